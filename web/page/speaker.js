// The PC speaker through Web Audio: square waves at the speaker's
// frequencies. A tone that follows the last without a gap starts where that
// one's length ends on the audio clock, so every tone keeps the length the
// PC's timer gave it. Muted, the tones are still counted but not heard.

const AUDIO_LEAD_S = 0.03;
const VOLUME = 0.08;

export class Speaker {
  constructor() {
    this.context = null;
    this.gain = null;
    this.tone = null;
    this.lastEndPc = -1;
    this.lastEndAudio = 0;
    this.muted = false;
    this.tones = [];
  }

  // The audio opens with the first tone, not with the page or the first
  // key: opening it takes the browser tens of milliseconds, and a browser
  // lets a page sound only once the person has used it (a key is pressed
  // before any tune).
  open() {
    if (this.context || typeof AudioContext === "undefined") return;
    if (navigator.userActivation && !navigator.userActivation.hasBeenActive) return;
    this.context = new AudioContext();
    this.gain = this.context.createGain();
    this.gain.gain.value = this.muted ? 0 : VOLUME;
    this.gain.connect(this.context.destination);
  }

  // Audio opened before the page was used waits for a gesture.
  resume() {
    if (this.context && this.context.state === "suspended") this.context.resume();
  }

  setMuted(muted) {
    this.muted = muted;
    if (this.gain) this.gain.gain.value = muted ? 0 : VOLUME;
  }

  state() {
    return this.context ? this.context.state : "closed";
  }

  started(frequencyHz, atMs) {
    this.tones.push({ frequencyHz, atMs, durationMs: null });
    this.open();
    const context = this.context;
    if (!context) return;
    const follows = Math.abs(atMs - this.lastEndPc) < 0.5 && this.lastEndAudio > context.currentTime;
    const start = follows ? this.lastEndAudio : context.currentTime + AUDIO_LEAD_S;
    const oscillator = context.createOscillator();
    oscillator.type = "square";
    oscillator.frequency.value = frequencyHz;
    oscillator.connect(this.gain);
    oscillator.start(start);
    this.tone = { oscillator, start, atMs };
  }

  ended(durationMs) {
    const last = this.tones[this.tones.length - 1];
    if (last) last.durationMs = durationMs;
    if (!this.tone) return;
    const end = this.tone.start + durationMs / 1000;
    this.tone.oscillator.stop(end);
    this.lastEndPc = this.tone.atMs + durationMs;
    this.lastEndAudio = end;
    this.tone = null;
  }
}
