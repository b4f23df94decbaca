// The program's files, through its own calls (web/src/page_files.cpp): the
// disk images put in its drives, the folder that stands for drive C:, the
// installed files to download. They are called directly, not through
// ccall: while the program waits, ccall would take any call for one that
// waits too.

export class ProgramFiles {
  constructor(program) {
    this.program = program;
  }

  withText(text, call) {
    const program = this.program;
    const size = text.length * 3 + 1;
    const pointer = program._malloc(size);
    try {
      program.stringToUTF8(text, pointer, size);
      return call(pointer);
    } finally {
      program._free(pointer);
    }
  }

  // A new file at the path, in place of one there: to a drive, a new disk.
  put(path, bytes, readOnly) {
    const program = this.program;
    const buffer = program._fk3_buffer(bytes.length);
    program.HEAPU8.set(bytes, buffer);
    if (!this.withText(path, (name) => program._fk3_put_file(name, bytes.length, readOnly ? 1 : 0))) {
      throw new Error(path + " cannot be written");
    }
  }

  get(path) {
    const program = this.program;
    const size = this.withText(path, (name) => program._fk3_get_file(name));
    if (size < 0) throw new Error(path + " cannot be read");
    const start = program._fk3_buffer_data();
    return program.HEAPU8.slice(start, start + size);
  }

  remove(path) {
    this.withText(path, (name) => this.program._fk3_remove(name));
  }

  makeDirectory(path) {
    this.withText(path, (name) => this.program._fk3_make_directory(name));
  }

  list(path) {
    const names = this.withText(path, (name) => this.program.UTF8ToString(this.program._fk3_list(name)));
    return names.split("\n").filter((name) => name !== "");
  }

  modified(path) {
    return new Date(this.withText(path, (name) => this.program._fk3_modified(name)) * 1000);
  }

  // Why the file cannot be a drive's disk, in the program's words, or "".
  imageProblem(path) {
    return this.withText(path, (name) => this.program.UTF8ToString(this.program._fk3_image_problem(name)));
  }

  keyScriptProblem(script) {
    return this.withText(script,
      (text) => this.program.UTF8ToString(this.program._fk3_key_script_problem(text)));
  }
}
