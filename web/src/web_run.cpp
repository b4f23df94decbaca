/*
 * Puts a PC together from command-line options, runs the installer on it and turns each way of
 * ending into an exit status, some with a message. The refresh callback given to the clock, keys
 * and session ties them to the screen, which is brought up to date just before control goes to the
 * browser. The parts outlive run(), so the last screen can still be read; keys and stop requests
 * that come before the parts exist are dropped.
 */
#include "web_run.h"

#include <filesystem>
#include <optional>

#include "browser_wait.h"
#include "export_directory.h"
#include "flow/flow.h"
#include "host/drive_setup.h"
#include "host/drive_unusable.h"
#include "host/options.h"
#include "host/picture/adapter_look.h"
#include "host/usage_error.h"
#include "pc/bios/bios.h"
#include "pc/kernel/kernel.h"
#include "pc/program_exit.h"
#include "screen_layers.h"
#include "web_clock.h"
#include "web_keys.h"
#include "web_session.h"
#include "web_sound.h"

namespace web {

// The PC of one run, in the order it is put together.
struct InstallerRun::Parts {
  explicit Parts(const host::Options& options, const host::picture::AdapterLook& look)
      : layers(look),
        clock([this] { refresh(); }),
        machine(clock),
        keys(clock, [this] { refresh(); }),
        session(keys, [this] { refresh(); }),
        bios(machine, *pc::bios::displayPreset(options.display), keys, sound),
        kernel(machine) {
    machine.addObserver(session);
  }
  // Session is destroyed before machine, so it must be unregistered here or machine would briefly
  // hold a dangling observer.
  ~Parts() { machine.removeObserver(session); }

  // Shows the screen when it has changed since it was last shown.
  void refresh() {
    // Restarts the yield timer even when nothing is redrawn, because the callbacks refresh just
    // before handing control to the browser.
    session.yielded();
    if (!layers.update(bios.screen().active())) return;
    browser::show({layers.base().data(), layers.blinkShown() ? layers.blink().data() : nullptr,
                   layers.cursorShown() ? layers.cursor().data() : nullptr, layers.width(),
                   layers.height()});
  }

  // Construction follows this order: machine needs clock, session needs keys, and bios needs
  // machine, keys and sound. The callbacks capture this, so a Parts object must stay where it was
  // built.
  ScreenLayers layers;
  WebClock clock;
  pc::Machine machine;
  WebKeys keys;
  WebSession session;
  WebSound sound;
  pc::bios::Bios bios;
  pc::kernel::Kernel kernel;
};

InstallerRun::InstallerRun(std::vector<std::string> arguments) : arguments_(std::move(arguments)) {}

InstallerRun::~InstallerRun() = default;

namespace {

// The directory that a completed installation has made current, copied out;
// gives its DOS name.
std::string exportTarget(pc::kernel::Kernel& kernel) {
  // With drive 2 and directory {FK3}, the copy goes to /export/FK3 and the result is C:\FK3; at
  // the root they are /export/C and C:\.
  const std::uint8_t drive = kernel.currentDrive();
  const pc::kernel::Path& directory = kernel.currentDirectory(drive);
  const char letter = static_cast<char>('A' + drive);
  const std::string name = directory.empty() ? std::string(1, letter) : directory.back();
  exportDirectory(*kernel.drive(drive), directory,
                  std::filesystem::path(InstallerRun::kExportRoot) / name);
  std::string dosName = std::string(1, letter) + ":";
  for (const std::string& part : directory) dosName += "\\" + part;
  return directory.empty() ? dosName + "\\" : dosName;
}

}  // namespace

int InstallerRun::run() {
  std::error_code ignored;
  std::filesystem::remove_all(kExportRoot, ignored);
  int status = 70;
  try {
    const host::Options options = host::parseOptions(arguments_);
    const auto look = host::picture::adapterLook(options.display);
    if (!look || !pc::bios::displayPreset(options.display)) {
      throw host::UsageError("--display " + options.display + ": unknown adapter");
    }
    const host::DrivePlan plan = host::planDrives(options);
    parts_ = std::make_unique<Parts>(options, *look);
    parts_->kernel.setVersion(options.dosVersion.major, options.dosVersion.minor);
    host::mountDrives(plan, parts_->kernel);
    try {
      // The exit code arrives as a thrown ProgramExit; a plain return would leave status at 70.
      flow::ProgramMain(parts_->machine);
    } catch (const pc::ProgramExit& exit) {
      status = exit.returnCode;
    }
    parts_->refresh();
    // The installation stands whether or not its files can be offered.
    try {
      if (status == 0) installed_ = exportTarget(parts_->kernel);
    } catch (const std::exception& error) {
      complaint_ = std::string("the installed files cannot be offered: ") + error.what();
    }
  } catch (const host::UsageError& error) {
    status = 64;
    complaint_ = error.what();
  } catch (const host::DriveUnusable& error) {
    status = 66;
    complaint_ = error.what();
  } catch (const Stopped&) {
    // Stopped comes from the keys inside parts_, so parts_ is set here. It does not derive from
    // std::exception and needs its own handler.
    parts_->kernel.abandonOpenFiles();
    status = kStopped;
  } catch (const std::exception& error) {
    // Parsing options or planning drives can throw before parts_ is built.
    if (parts_) parts_->kernel.abandonOpenFiles();
    status = 70;
    complaint_ = std::string("internal error: ") + error.what();
  }
  return status;
}

void InstallerRun::press(pc::KeyStroke key) {
  if (parts_) parts_->keys.press(key);
}

void InstallerRun::stop() {
  if (parts_) parts_->keys.stop();
}

std::string InstallerRun::screenText() const {
  if (!parts_) return {};
  std::string text;
  for (const std::string& row : parts_->bios.screen().active().rows) text += row + "\n";
  return text;
}

}  // namespace web
