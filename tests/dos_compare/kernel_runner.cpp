/*
 * Plays a scenario on the emulated PC by issuing INT 21h requests from C++ and records what each
 * one answered. runOnKernel builds a new machine for each call, mounts the drives, lets
 * EmulatedProgram run the steps and then has Lister walk drive C through the same interrupt. The
 * DOS side writes into buffers these two classes own, so each must exist for as long as its
 * transfer area is in use. The end of a program arrives as a pc::ProgramExit exception, which
 * EmulatedProgram::run catches.
 */
#include "dos_compare/kernel_runner.h"

#include <array>
#include <map>
#include <memory>
#include <stdexcept>

#include "pc/clock.h"
#include "pc/dos_functions.h"
#include "pc/kernel/fat/fat_drive.h"
#include "pc/kernel/host/host_drive.h"
#include "pc/kernel/kernel.h"
#include "pc/machine.h"
#include "pc/program_exit.h"
#include "pc/requests.h"

namespace dos_compare {

namespace {

namespace fn = pc::dos_fn;

// Drives count from A = 0.
constexpr std::uint8_t kDriveC = 2, kDriveD = 3;
// The search attributes of the walk: read-only, hidden, system, directory
// and archive.
constexpr std::uint16_t kEveryEntryButTheLabel = 0x37;

// DOS finds the end of a name by its zero byte. The caller has to keep the vector until the
// interrupt has returned.
std::vector<std::uint8_t> zeroTerminated(const std::string& name) {
  std::vector<std::uint8_t> bytes(name.begin(), name.end());
  bytes.push_back(0);
  return bytes;
}

// What the scenario program does on the independent DOS, request for
// request, with its memory as C++ buffers of the same sizes.
class EmulatedProgram {
 public:
  // Sets the INT 24h handler and the transfer area before the first step. The handler holds `this`
  // and the area is a member array, so the object must stay where it was built.
  explicit EmulatedProgram(pc::Machine& machine) : machine_(machine) {
    for (std::size_t i = 0; i < pattern_.size(); ++i) {
      pattern_[i] = patternByte(static_cast<std::uint32_t>(i));
    }
    pc::Registers vector = pc::Request(fn::setVector, pc::interrupt::criticalError);
    // Runs inside the request that met the error, and so adds to that step's record. The count
    // covers every call, while AH and the error code in the low byte of DI are those of the last
    // one. AL = 3 answers "fail", which gives the request back to the program as an error.
    vector.vector = pc::makeVector([this](pc::Registers& r) {
      ++record_.criticalErrors;
      record_.criticalAh = r.ah();
      record_.criticalCode = static_cast<std::uint8_t>(r.di);
      r.setAl(3);
    });
    machine_.interrupt(pc::interrupt::dos, vector);
    pc::Registers area = pc::Request(fn::setTransferArea);
    area.dsDx = dta_;
    machine_.interrupt(pc::interrupt::dos, area);
  }

  // Every step's record, up to a terminate request, which ends the program.
  std::vector<StepRecord> run(const Scenario& scenario) {
    // A terminate step throws before its record is added, so two steps followed by terminate give
    // two records, the same count that requestsBeforeEnd expects of DOSBox.
    std::vector<StepRecord> records;
    try {
      for (const Step& step : scenario.steps) records.push_back(request(scenario, step));
    } catch (const pc::ProgramExit&) {
      return records;
    }
    // A scenario without a terminate step is ended here, so the program is over before the drive
    // is listed.
    const pc::Registers end = pc::Request(fn::terminate);
    try {
      pc::Interrupt(machine_, pc::interrupt::dos, end);
    } catch (const pc::ProgramExit&) {
    }
    return records;
  }

 private:
  StepRecord request(const Scenario& scenario, const Step& step) {
    // Must come before the interrupt, as the INT 24h handler fills in part of the record while the
    // request runs.
    record_ = StepRecord{};
    pc::Registers r;
    r.ax = step.ax;
    r.bx = step.bx;
    r.cx = step.cx;
    r.dx = step.dx;
    // A named handle replaces the step's BX: if the step labelled "f" got handle 5, a later step
    // naming "f" runs with BX = 5. A name that no earlier step set is a mistake in the scenario
    // and throws.
    if (!step.handle.empty()) {
      const auto handle = handles_.find(step.handle);
      if (handle == handles_.end()) {
        throw std::invalid_argument(scenario.name + ": no step returns handle " + step.handle);
      }
      r.bx = handle->second;
    }
    // Declared outside the branch so that the bytes outlive it and are still there when the
    // interrupt reads them.
    std::vector<std::uint8_t> name;
    if (step.name) {
      name = zeroTerminated(*step.name);
      r.dsDx = name;
    } else if (step.buffer == Buffer::pattern) {
      r.dsDx = pattern_;
    } else if (step.buffer == Buffer::readArea) {
      r.dsDx = readArea_;
    }
    machine_.interrupt(pc::interrupt::dos, r);

    // The step's own registers are saved first; function 59h is then asked after every step,
    // failed or not, with registers of its own.
    record_.flags = r.carry ? 1 : 0;
    record_.ax = r.ax;
    record_.bx = r.bx;
    record_.cx = r.cx;
    record_.dx = r.dx;
    const pc::Registers error =
        pc::Interrupt(machine_, pc::interrupt::dos, pc::Request(fn::extendedError));
    record_.extendedCode = error.ax;
    record_.errorClass = error.bh();
    record_.action = error.bl();
    record_.locus = error.ch();
    // The area is not cleared between steps, so a step that writes nothing there records what an
    // earlier one left.
    std::copy_n(dta_.begin(), record_.dta.size(), record_.dta.begin());
    // After a successful read AX is the number of bytes read. The sum wraps at 16 bits: 300 bytes
    // of 0xFF add up to 76500, kept as 10964.
    if (step.buffer == Buffer::readArea && !r.carry) {
      for (std::uint16_t i = 0; i < r.ax && i < readArea_.size(); ++i) {
        record_.readSum = static_cast<std::uint16_t>(record_.readSum + readArea_[i]);
      }
    }
    // On failure AX holds an error code, and code 5 could pass for handle 5, so 0xFFFF is stored
    // instead and later steps can still run.
    if (!step.label.empty()) handles_[step.label] = r.carry ? 0xFFFF : r.ax;
    return record_;
  }

  pc::Machine& machine_;
  std::array<std::uint8_t, kPatternBytes> pattern_{};
  std::array<std::uint8_t, kReadBytes> readArea_{};
  std::array<std::uint8_t, 128> dta_{};
  std::map<std::string, std::uint16_t> handles_;
  StepRecord record_;
};

// The walk of the listing program, made through the same requests.
class Lister {
 public:
  explicit Lister(pc::Machine& machine) : machine_(machine) {}

  std::vector<ListedEntry> list(char letter) {
    entries_.clear();
    walk(std::string(1, letter) + ":\\", 0);
    return entries_;
  }

 private:
  // Each depth has its own transfer area, because DOS keeps the state of a search there.
  static constexpr std::size_t kLevels = 24;
  static constexpr std::size_t kLongestParent = 80;

  void setArea(std::size_t level) {
    pc::Registers r = pc::Request(fn::setTransferArea);
    r.dsDx = levels_[level];
    machine_.interrupt(pc::interrupt::dos, r);
  }

  // Depth first: a directory's entry comes before its contents. Carry ends the loop, so an empty
  // or unreadable directory adds nothing.
  void walk(const std::string& directory, std::size_t level) {
    if (level >= kLevels) return;
    setArea(level);
    std::vector<std::uint8_t> pattern = zeroTerminated(directory + "*.*");
    pc::Registers r = pc::Request(fn::findFirst);
    r.cx = kEveryEntryButTheLabel;
    r.dsDx = pattern;
    machine_.interrupt(pc::interrupt::dos, r);
    const std::array<std::uint8_t, 48>& dta = levels_[level];
    while (!r.carry) {
      const std::string name(reinterpret_cast<const char*>(&dta[0x1E]));
      // Skips "." and "..", which would lead the walk back into directories it is already in.
      if (name.front() != '.') {
        ListedEntry entry;
        entry.path = directory + name;
        entry.attributes = dta[0x15];
        entry.time = static_cast<std::uint16_t>(dta[0x16] | dta[0x17] << 8);
        entry.date = static_cast<std::uint16_t>(dta[0x18] | dta[0x19] << 8);
        // Low byte first, so 34 12 00 00 is 0x1234. The top byte is widened before its shift
        // because 0x80 or more would not fit a signed int.
        entry.size = dta[0x1A] | dta[0x1B] << 8 | dta[0x1C] << 16 | std::uint32_t{dta[0x1D]} << 24;
        entries_.push_back(entry);
        if ((entry.attributes & 0x10) && directory.size() <= kLongestParent) {
          walk(entry.path + "\\", level + 1);
          // The deeper walk left its own area set; without this, find next would carry on the
          // child's search.
          setArea(level);
        }
      }
      r = pc::Request(fn::findNext);
      machine_.interrupt(pc::interrupt::dos, r);
    }
  }

  pc::Machine& machine_;
  std::array<std::array<std::uint8_t, 48>, kLevels> levels_{};
  std::vector<ListedEntry> entries_;
};

// The two directory media are served straight from the host, the others as disk images.
std::unique_ptr<pc::kernel::Drive> driveC(Medium medium, const std::filesystem::path& where) {
  pc::kernel::DriveOptions options;
  options.path = where;
  options.readOnly = medium == Medium::readOnlyDirectory;
  options.floppy = medium == Medium::floppy || medium == Medium::smallFloppy;
  if (medium == Medium::directory || medium == Medium::readOnlyDirectory) {
    return std::make_unique<pc::kernel::HostDrive>(options);
  }
  return pc::kernel::makeImageDrive(options);
}

}  // namespace

Outcome runOnKernel(const Scenario& scenario, Medium medium, const std::filesystem::path& drive,
                    const std::filesystem::path& driveD) {
  pc::VirtualClock clock;
  pc::Machine machine{clock};
  pc::kernel::Kernel kernel{machine};
  kernel.mount(kDriveC, driveC(medium, drive));
  pc::kernel::DriveOptions d;
  d.path = driveD;
  kernel.mount(kDriveD, std::make_unique<pc::kernel::HostDrive>(d));
  kernel.setCurrentDrive(kDriveC);

  // The kernel leaves the program's INT 24h handler in its vector when the
  // program ends, so the program outlives the listing that follows.
  EmulatedProgram program(machine);
  Outcome outcome;
  outcome.steps = program.run(scenario);
  outcome.listing = Lister(machine).list('C');
  return outcome;
}

}  // namespace dos_compare
