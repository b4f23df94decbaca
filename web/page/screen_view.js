// The installer's screen on the page: three stacked canvases at the
// adapter's native resolution (every cell, what the blinking characters add,
// the cursor), blinking on the compositor at the adapter's rates, and shown
// at a whole number of device pixels per dot across and per scan line down,
// so that every glyph keeps even strokes whatever the pixel ratio.

// The monitors' refresh rates; the cursor blinks every 16 frames and the
// blinking characters every 32, as the adapters' controllers count them.
const REFRESH_HZ = {
  mda: 50, hercules: 50, cga: 60, ega: 60, "ega-mono": 50, "ega-std": 60,
  vga: 70, "vga-mono": 70, mcga: 70,
};

// How far from 4:3 a whole-pixel size may be before a smaller, truer one is
// preferred, as a ratio of the shapes.
const FOUR_BY_THREE = 4 / 3;
const SHAPE_TOLERANCE = 1.12;
// The largest screen in the page's column, in CSS pixels across.
const WIDEST_CSS = 1440;
// From this pixel ratio on, a dot is two device pixels or more whatever the
// scale, and uneven ones no longer show: the screen fills the width it has
// rather than keep whole pixels in a much smaller picture (a phone's).
const DENSE_RATIO = 2;
const FILLED_ENOUGH = 0.8;

// The whole device pixels per dot across and per scan line down for a screen
// of width x height dots in a room of roomWidth x roomHeight device pixels:
// square dots for "native"; for "4:3", the largest within the tolerance of
// 4:3, or when none is, the one nearest 4:3 and the largest of those (the
// VGA's 720 x 400 keeps its shape at 2 x 2 rather than shrink to 1 x 1).
// Null when not even one device pixel per dot fits.
export function wholePixelScale(width, height, roomWidth, roomHeight, aspect) {
  const most = (room, size) => Math.floor(room / size);
  if (aspect !== "4:3") {
    const scale = Math.min(most(roomWidth, width), most(roomHeight, height));
    return scale >= 1 ? { across: scale, down: scale } : null;
  }
  const within = (candidate) => candidate.error <= SHAPE_TOLERANCE;
  const better = (candidate, best) => {
    if (within(candidate) !== within(best)) return within(candidate);
    // Equal shapes give equal errors exactly: the division is rounded once.
    if (!within(candidate) && candidate.error !== best.error) return candidate.error < best.error;
    return candidate.area > best.area;
  };
  let best = null;
  for (let across = 1; across <= most(roomWidth, width); ++across) {
    for (let down = 1; down <= most(roomHeight, height); ++down) {
      const shape = (width * across) / (height * down);
      const candidate = {
        across,
        down,
        error: Math.max(shape / FOUR_BY_THREE, FOUR_BY_THREE / shape),
        area: width * across * height * down,
      };
      if (!best || better(candidate, best)) best = candidate;
    }
  }
  return best && { across: best.across, down: best.down };
}

const first = (list) => list[0];
// Positions in the layout are kept in 64ths of a CSS pixel.
const LAYOUT_STEPS = 64;
const LAYOUT_STEPS_TRIED = 8 * LAYOUT_STEPS;

export class ScreenView {
  constructor(box, canvases) {
    this.box = box;
    this.canvases = canvases;
    this.aspect = "native";
    window.addEventListener("resize", () => this.fit());
    document.addEventListener("fullscreenchange", () => this.fit());
    // A change of the pixel ratio (zoom, another monitor) calls for another fit.
    this.watchPixelRatio();
  }

  watchPixelRatio() {
    const ratio = window.matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`);
    ratio.addEventListener("change", () => {
      this.fit();
      this.watchPixelRatio();
    }, { once: true });
  }

  // The layers straight from the program's memory (an upper layer that
  // shows nothing comes as 0, and is cleared).
  show(heap, base, blink, cursor, width, height) {
    const [first] = this.canvases;
    if (first.width !== width || first.height !== height) {
      for (const canvas of this.canvases) {
        canvas.width = width;
        canvas.height = height;
      }
      this.fit();
    }
    [base, blink, cursor].forEach((pointer, index) => {
      const context = this.canvases[index].getContext("2d");
      if (pointer === 0) {
        context.clearRect(0, 0, width, height);
        return;
      }
      const pixels = new Uint8ClampedArray(heap.buffer, pointer, width * height * 4);
      context.putImageData(new ImageData(pixels, width, height), 0, 0);
    });
  }

  setAspect(aspect) {
    this.aspect = aspect;
    this.fit();
  }

  setBlinkRates(adapter) {
    const frame = 1 / (REFRESH_HZ[adapter] || 70);
    this.box.style.setProperty("--cursor-period", (16 * frame).toFixed(4) + "s");
    this.box.style.setProperty("--blink-period", (32 * frame).toFixed(4) + "s");
  }

  // The room the screen has, in CSS pixels: the whole display in full
  // screen; otherwise the page's column, and the window's height less a
  // little, so that the whole screen can be seen at once.
  room() {
    if (document.fullscreenElement === this.box) {
      return { width: window.innerWidth, height: window.innerHeight };
    }
    const parent = this.box.parentElement;
    const style = getComputedStyle(parent);
    const column = parent.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
    return { width: Math.min(column, WIDEST_CSS), height: Math.max(200, window.innerHeight - 24) };
  }

  fit() {
    const [first] = this.canvases;
    const width = first.width || 720;
    const height = first.height || 400;
    const ratio = window.devicePixelRatio || 1;
    const room = this.room();
    const scale = wholePixelScale(width, height, Math.floor(room.width * ratio),
      Math.floor(room.height * ratio), this.aspect);
    const wholeWidth = scale ? (width * scale.across) / ratio : 0;
    const whole = scale && (ratio < DENSE_RATIO || wholeWidth >= FILLED_ENOUGH * room.width);
    let cssWidth;
    let cssHeight;
    if (whole) {
      cssWidth = wholeWidth;
      cssHeight = (height * scale.down) / ratio;
    } else {
      // Narrower than the adapter's dots at a low pixel ratio, or much wider
      // at a high one: the room's width, smoothed.
      cssWidth = room.width;
      cssHeight = this.aspect === "4:3" ? (room.width * 3) / 4 : (room.width * height) / width;
    }
    this.box.classList.toggle("smoothed", !whole);
    for (const canvas of this.canvases) {
      canvas.style.width = cssWidth + "px";
      canvas.style.height = cssHeight + "px";
    }
    this.scale = whole ? scale : null;
    this.alignToDevicePixels(ratio);
  }

  // At a fractional pixel ratio the page's layout can put the screen between
  // two device pixels, and the browser would then blend every dot with its
  // neighbour: the screen is moved by a margin of less than a few pixels to
  // where it starts on a device pixel. Layout positions are in 64ths of a
  // pixel, so at a ratio of 1.5 that is the next even CSS pixel.
  alignToDevicePixels(ratio) {
    const screen = first(this.canvases).parentElement;
    screen.style.margin = "0";
    const rect = screen.getBoundingClientRect();
    const shift = (position) => {
      for (let step = 0; step < LAYOUT_STEPS_TRIED; ++step) {
        const moved = (Math.round(position * LAYOUT_STEPS) + step) / LAYOUT_STEPS;
        const device = moved * ratio;
        if (Math.abs(device - Math.round(device)) < 1e-6) return moved - position;
      }
      return 0;
    };
    const left = shift(rect.left + window.scrollX);
    const top = shift(rect.top + window.scrollY);
    screen.style.margin = `${top}px 0 0 ${left}px`;
  }

  async toggleFullScreen() {
    if (document.fullscreenElement) {
      await document.exitFullscreen();
    } else {
      await this.box.requestFullscreen();
    }
  }

  // The screen with both blinking layers in their visible phase, as the PNG
  // screenshots of the command line show it.
  pixels() {
    const [first] = this.canvases;
    const canvas = document.createElement("canvas");
    canvas.width = first.width;
    canvas.height = first.height;
    const context = canvas.getContext("2d");
    for (const layer of this.canvases) context.drawImage(layer, 0, 0);
    return { width: canvas.width, height: canvas.height,
      data: context.getImageData(0, 0, canvas.width, canvas.height).data };
  }
}
