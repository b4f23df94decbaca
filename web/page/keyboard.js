// The keyboard of the installer: the keys typed while the screen has the
// focus, the row of keys of a touch screen, and the characters a phone's
// keyboard types, each handed to the program, which maps it to the BIOS
// codes as every front end does (web/src/browser_keys.cpp).

const KEY_TEXT_SIZE = 64;

// The chord that gives the keyboard back to the page, as telnet's and a
// virtual machine console's escape does: the PC has little use for it.
function isEscapeChord(event) {
  return event.ctrlKey && !event.altKey && !event.metaKey && event.code === "BracketRight";
}

function modifiersOf(event) {
  return (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
    (event.metaKey ? 8 : 0);
}

export class Keyboard {
  // `input` is the screen's text field, which holds the focus for the
  // installer; `program()` gives the program once it is loaded; `typed` is
  // told of each key the installer is given; `leave` moves the focus on.
  constructor({ input, keyRow, program, typed, leave }) {
    this.input = input;
    this.program = program;
    this.typed = typed;
    this.leave = leave;
    input.addEventListener("keydown", (event) => this.onKeyDown(event));
    input.addEventListener("beforeinput", (event) => this.onBeforeInput(event));
    input.addEventListener("input", (event) => this.onInput(event));
    input.addEventListener("compositionend", () => this.onInput({ isComposing: false }));
    for (const button of keyRow.querySelectorAll("button")) {
      // The button must not take the focus: the phone's keyboard would close.
      button.addEventListener("pointerdown", (event) => event.preventDefault());
      button.addEventListener("click", () => {
        this.press(button.dataset.key, button.dataset.code || button.dataset.key, 0);
        if (document.activeElement !== this.input) this.input.focus({ preventScroll: true });
      });
    }
  }

  // Hands one key to the program; says whether the PC has a code for it.
  press(key, code, modifiers) {
    const program = this.program();
    if (!program) return false;
    const text = program._fk3_key_text();
    program.stringToUTF8(key, text, KEY_TEXT_SIZE);
    program.stringToUTF8(code, text + KEY_TEXT_SIZE, KEY_TEXT_SIZE);
    const known = Boolean(program._fk3_key(modifiers));
    if (known) this.typed();
    return known;
  }

  onKeyDown(event) {
    if (isEscapeChord(event)) {
      event.preventDefault();
      this.leave();
      return;
    }
    // A phone's keyboard and an input method tell the character only with
    // the input that follows.
    if (event.isComposing || event.key === "Unidentified" || event.key === "Process") return;
    // The PC has a code for the key: the installer may answer to it, so the
    // browser must not take it (Backspace, Alt+letters, F-keys, Tab).
    if (this.press(event.key, event.code, modifiersOf(event))) event.preventDefault();
  }

  onBeforeInput(event) {
    const keys = {
      deleteContentBackward: "Backspace",
      deleteContentForward: "Delete",
      insertLineBreak: "Enter",
      insertParagraph: "Enter",
    };
    const key = keys[event.inputType];
    if (!key) return;
    event.preventDefault();
    this.press(key, key, 0);
  }

  // What a phone's keyboard or an input method typed: each character a key.
  onInput(event) {
    if (event.isComposing) return;
    const text = this.input.value;
    this.input.value = "";
    for (const character of text) {
      if (character === "\n") this.press("Enter", "Enter", 0);
      else this.press(character, "", 0);
    }
  }
}
