// What a finished run leaves to download, as links under the screen: the
// zip of the directory the program installed into and, when drive C: was
// the user's image, that image. The page loads this module when a run first
// ends, since the first screen does not need it. Each download is taken on
// its own: the zip of C:\FK3 taken still leaves the C: image to lose.

const EXPORT_ROOT = "/export";

export class Downloads {
  // `element` holds the links; `files` are the program's files.
  constructor(element, files) {
    this.element = element;
    this.files = files;
    this.notTaken = new Set();
    this.zipWriter = null;
  }

  clear() {
    for (const link of this.element.querySelectorAll("a")) URL.revokeObjectURL(link.href);
    this.element.textContent = "";
    this.notTaken.clear();
  }

  offer(name, bytes, type, text) {
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([bytes], { type }));
    link.download = name;
    link.textContent = text;
    link.addEventListener("click", () => this.notTaken.delete(link));
    this.notTaken.add(link);
    this.element.appendChild(link);
  }

  // The names of what was offered and not downloaded yet.
  left() {
    return [...this.notTaken].map((link) => link.download);
  }

  // The zip writer, loaded the first time it is needed: most of the page's
  // visitors never download.
  loadZipWriter() {
    this.zipWriter ??= new Promise((loaded, failed) => {
      const script = document.createElement("script");
      script.src = "fflate.js";
      script.onload = () => loaded(window.fflate);
      script.onerror = () => failed(new Error("fflate.js cannot be loaded"));
      document.head.appendChild(script);
    });
    return this.zipWriter;
  }

  // The files of the directory the program installed into (`directory`, in
  // the program's words; "" for none), as a zip of it, the files with their
  // DOS dates.
  async offerInstalledFiles(directory) {
    if (!directory) return;
    const files = this.files;
    const trees = files.list(EXPORT_ROOT).map((folder) => {
      const tree = {};
      for (const name of files.list(EXPORT_ROOT + "/" + folder)) {
        const path = EXPORT_ROOT + "/" + folder + "/" + name;
        tree[name] = [files.get(path), { mtime: files.modified(path) }];
      }
      return [folder, tree];
    });
    const fflate = await this.loadZipWriter();
    for (const [folder, tree] of trees) {
      const zip = fflate.zipSync({ [folder]: tree }, { level: 6 });
      this.offer(folder + ".zip", zip, "application/zip",
        "Download " + directory + " (" + folder + ".zip)");
    }
  }
}
