/*
 * Runs the installer inside the test's own process by two routes. runInProcess hands the arguments
 * to the command line's emulate and turns exceptions into exit statuses, while runWithChangeOnHost
 * builds the clock, machine, keys, BIOS and kernel itself, so that it can mount a wrapped drive
 * before ProgramMain starts. Both report through InProcessRun.
 */
#include "in_process.h"

#include <exception>
#include <iostream>
#include <sstream>

#include "changing_drive.h"
#include "flow/flow.h"
#include "host/command_line/run.h"
#include "host/drive_setup.h"
#include "host/drive_unusable.h"
#include "host/key_script.h"
#include "host/options.h"
#include "host/sound/null_sound.h"
#include "host/usage_error.h"
#include "pc/bios/bios.h"
#include "pc/bios/scripted_keys.h"
#include "pc/kernel/fat/fat_drive.h"
#include "pc/kernel/host/host_drive.h"
#include "pc/kernel/kernel.h"
#include "pc/program_exit.h"

namespace reliability {

InProcessRun runInProcess(const std::vector<std::string>& arguments) {
  InProcessRun result;
  std::ostringstream captured;
  // std::cerr belongs to the whole process, so runs on several threads must not overlap here.
  std::streambuf* const saved = std::cerr.rdbuf(captured.rdbuf());
  try {
    result.status = host::command_line::emulate(host::parseOptions(arguments));
  } catch (const host::UsageError& error) {
    // Appended after whatever the run had already written to std::cerr, since both go to the same
    // buffer.
    captured << error.what();
    result.status = 64;
  } catch (const host::DriveUnusable& error) {
    captured << error.what();
    result.status = 66;
  } catch (const std::exception& error) {
    captured << "internal error: " << error.what();
    result.status = 70;
  }
  std::cerr.rdbuf(saved);
  result.err = captured.str();
  return result;
}

InProcessRun runWithChangeOnHost(const std::vector<std::string>& arguments, char letter,
                                 unsigned operation, const std::function<void()>& change,
                                 bool& changed) {
  // Parsing and planning stand outside the try below, so their exceptions reach the caller.
  const host::Options options = host::parseOptions(arguments);
  const host::DrivePlan plan = host::planDrives(options);
  pc::VirtualClock clock;
  pc::Machine machine(clock);
  pc::bios::ScriptedKeys scripted;
  // The arguments must include a key script, as options.keys is dereferenced here.
  for (const auto& key : host::parseKeyScript(*options.keys)) scripted.push(key.key, key.typed);
  host::sound::NullSound sound;
  pc::bios::Bios bios(machine, *pc::bios::displayPreset(options.display), scripted, sound);
  pc::kernel::Kernel kernel(machine);
  kernel.setVersion(options.dosVersion.major, options.dosVersion.minor);
  host::mountDrives(plan, kernel);
  ChangingDrive* changing = nullptr;
  for (const host::DrivePlan::Entry& entry : plan.drives) {
    if (entry.letter != letter || entry.empty) continue;
    std::unique_ptr<pc::kernel::Drive> backend =
        entry.image ? pc::kernel::makeImageDrive(entry.host)
                    : std::make_unique<pc::kernel::HostDrive>(entry.host, entry.space);
    auto wrapped = std::make_unique<ChangingDrive>(std::move(backend), operation, change);
    // Taken before the move empties wrapped; it stays null when no filled drive has this letter,
    // and changed then ends false.
    changing = wrapped.get();
    kernel.mount(static_cast<std::uint8_t>(letter - 'A'), std::move(wrapped));
  }
  InProcessRun result;
  try {
    // A plain return, without ProgramExit, leaves status at -1.
    flow::ProgramMain(machine);
  } catch (const pc::ProgramExit& exit) {
    result.status = exit.returnCode;
  } catch (const pc::bios::KeysExhausted& exhausted) {
    result.status = 65;
    result.err = exhausted.what();
  }
  changed = changing != nullptr && changing->changed();
  return result;
}

std::string shellLine(const std::vector<std::string>& arguments) {
  std::string line = "fk3-install";
  for (const std::string& argument : arguments) {
    line += " '";
    // A quote cannot be escaped inside single quotes, so each one closes the string, adds \' and
    // reopens it: it's becomes 'it'\''s'.
    for (char c : argument) line += c == '\'' ? std::string("'\\''") : std::string(1, c);
    line += "'";
  }
  return line;
}

}  // namespace reliability
