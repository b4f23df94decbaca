// The screen's text for screen readers, as the screen-reader modes of
// terminal emulators keep it: the 25 rows in the page as text (out of sight,
// read like any text), and what changed said politely: the rows that
// changed, and the row under the cursor, which holds the field being typed.

// The text screen's rows.
const ROWS = 25;

export class ScreenReader {
  constructor(rowsElement, newsElement) {
    this.rowsElement = rowsElement;
    this.newsElement = newsElement;
    this.rows = [];
    this.rowElements = [];
    for (let row = 0; row < ROWS; ++row) {
      const element = document.createElement("div");
      rowsElement.appendChild(element);
      this.rowElements.push(element);
    }
    this.cursor = null;
  }

  // The screen as it is now: its 25 lines of text and the cursor's row and
  // column (1-based), or null while the cursor is hidden.
  update(text, cursor) {
    const rows = text.split("\n").slice(0, ROWS).map((line) => line.trimEnd());
    const changed = [];
    rows.forEach((line, index) => {
      if (line === this.rows[index]) return;
      this.rowElements[index].textContent = line === "" ? "\u00a0" : line;
      changed.push(index);
    });
    const cursorMoved = JSON.stringify(cursor) !== JSON.stringify(this.cursor);
    this.rows = rows;
    this.cursor = cursor;
    if (changed.length === 0 && !cursorMoved) return;
    const said = changed.map((index) => rows[index].trim()).filter((line) => line !== "");
    // The field under the cursor, once more at the end, so that typing is
    // heard as the field's text.
    if (cursor) {
      const field = (rows[cursor.row - 1] || "").trim();
      if (field !== "" && said[said.length - 1] !== field) said.push(field);
    }
    if (said.length > 0) this.newsElement.textContent = said.join("\n");
  }

  text() {
    return this.rows.join("\n");
  }
}
