// The PC's two drives, as the page lays them out in the program's file
// system for every run: drive A: a floppy drive holding the sample disk, the
// user's image or nothing; drive C: a folder in memory or the user's
// hard-disk image. The labels beside the drives' controls say what is in
// them.

const SAMPLE_DISK_URL = "sample-disk.img";
const FLOPPY_IMAGE = "/disks/A.IMG";
const OFFERED_IMAGE = "/offered/IMAGE";
// The program says where the files are by this path: "C:\FK3 (/memory/C/FK3)
// holds 12 of the 36 files".
const MEMORY_DRIVE_C = "/memory/C";

// A disk is the user's image as { name, bytes }, "sample" for the sample
// disk, or null for none.
export const isPicked = (disk) => disk !== null && disk !== "sample";

export class Drives {
  // `labels` are the elements that name the disks in A: and C:; `running`
  // says whether a run has the drives now; `notice` says a problem to the
  // person.
  constructor({ labels, running, notice }) {
    this.labels = labels;
    this.running = running;
    this.notice = notice;
    this.a = "sample"; // the disk in drive A:
    this.c = null; // the user's hard-disk image, or null for a drive in memory
    this.sampleDisk = null; // its bytes, once fetched
    this.sampleFetched = null;
    this.files = null; // the program's files, once it has loaded
  }

  // Fetched when first asked for, once the first screen shows (or at once
  // when a link's keys may need it at the disk prompt): the first screen
  // does not need it, and a person needs a moment to reach the disk prompt.
  fetchSampleDisk() {
    this.sampleFetched ??= fetch(SAMPLE_DISK_URL).then((response) => {
      if (!response.ok) throw new Error(response.status + " " + response.statusText);
      return response.arrayBuffer();
    }).then((bytes) => {
      this.sampleDisk = new Uint8Array(bytes);
      if (this.running() && this.a === "sample") this.insertFloppy();
    }, (error) => {
      this.notice("The sample disk could not be loaded: " + error.message);
    });
    return this.sampleFetched;
  }

  // Puts the chosen disk in drive A:. A new file at the drive's path is a new
  // disk to the drive, so this may happen while the program runs, at any
  // moment it has handed the page control; a file it still has open stays
  // readable as on the old disk. The sample disk is write-protected, and
  // until it has come the drive is empty.
  insertFloppy() {
    this.files.remove(FLOPPY_IMAGE);
    if (this.a === null || (this.a === "sample" && !this.sampleDisk)) return;
    const bytes = this.a === "sample" ? this.sampleDisk : this.a.bytes;
    this.files.put(FLOPPY_IMAGE, bytes, this.a === "sample");
  }

  // Where the user's hard-disk image lies, by its own name where that is a
  // plain one, so that the program's words name it.
  hardDiskImage() {
    const name = this.c.name;
    return "/disks/" + (/^[A-Za-z0-9][A-Za-z0-9._-]{0,63}$/.test(name) ? name : "C.IMG");
  }

  // The user's hard-disk image as the last run left it.
  hardDiskBytes() {
    return this.files.get(this.hardDiskImage());
  }

  // Lays the drives out afresh for a run, and gives the program's options
  // that name them.
  prepare() {
    this.files.remove("/disks");
    this.files.remove(MEMORY_DRIVE_C);
    this.files.makeDirectory("/disks");
    this.insertFloppy();
    const options = ["--drive", "A=" + FLOPPY_IMAGE + ",floppy"];
    if (this.c) {
      this.files.put(this.hardDiskImage(), this.c.bytes, false);
      options.push("--drive", "C=" + this.hardDiskImage());
    } else {
      this.files.makeDirectory(MEMORY_DRIVE_C);
      options.push("--drive", "C=" + MEMORY_DRIVE_C);
    }
    return options;
  }

  // Why the user's file cannot go in the drive ("A:" or "C:"), in the words
  // of the command line's refusal, or "" when it is a disk the PC reads.
  refusal(disk, drive) {
    this.files.put(OFFERED_IMAGE, disk.bytes, true);
    const problem = this.files.imageProblem(OFFERED_IMAGE);
    this.files.remove(OFFERED_IMAGE);
    if (!problem) return "";
    const keeps = drive === "A:" ? this.floppyName() : (this.c ? this.c.name : "its memory");
    return `${disk.name} is not a FAT disk image: ${problem}. Drive ${drive} keeps ${keeps}.`;
  }

  floppyName() {
    if (this.a === null) return "no disk";
    return this.a === "sample" ? "the sample disk" : this.a.name;
  }

  setFloppy(disk) {
    this.a = disk;
    this.labels.a.textContent = this.floppyName();
  }

  setHardDisk(disk) {
    this.c = disk;
    this.labels.c.textContent = disk ? disk.name : "in memory";
  }
}
