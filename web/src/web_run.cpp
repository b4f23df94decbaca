#include "web_run.h"

#include <filesystem>

#include "browser_wait.h"
#include "export_directory.h"
#include "host/display.h"
#include "host/drive_setup.h"
#include "host/options.h"
#include "host/program_ending.h"
#include "host/screen_dump.h"
#include "pc/bios/bios.h"
#include "pc/kernel/kernel.h"
#include "screen_layers.h"
#include "web_clock.h"
#include "web_keys.h"
#include "web_session.h"
#include "web_sound.h"

namespace web {

// The PC of one run, in the order it is put together.
struct InstallerRun::Parts {
  explicit Parts(const host::Display& display)
      : layers(display.look),
        clock([this] { refresh(); }),
        machine(clock),
        keys(clock, [this] { refresh(); }),
        session(keys, [this] { refresh(); }),
        bios(machine, display.config, keys, sound),
        kernel(machine) {
    machine.addObserver(session);
  }
  ~Parts() { machine.removeObserver(session); }

  // Shows the screen when it has changed since it was last shown.
  void refresh() {
    session.yielded();
    if (!layers.update(bios.screen().active())) return;
    browser::show({layers.base().data(), layers.blinkShown() ? layers.blink().data() : nullptr,
                   layers.cursorShown() ? layers.cursor().data() : nullptr, layers.width(),
                   layers.height()});
  }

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

// The directory a completed installation put its files in, copied out for
// the page to offer.
void exportTarget(pc::kernel::Kernel& kernel, const host::InstalledPlace& target) {
  const std::string name = target.directory.empty()
                               ? std::string(1, static_cast<char>('A' + target.drive))
                               : target.directory.back();
  exportDirectory(*kernel.drive(target.drive), target.directory,
                  std::filesystem::path(InstallerRun::kExportRoot) / name);
}

}  // namespace

int InstallerRun::run() {
  std::error_code ignored;
  std::filesystem::remove_all(kExportRoot, ignored);
  try {
    const host::Options options = host::parseOptions(arguments_);
    const host::Display display = host::lookUpDisplay(options.display);
    const host::DrivePlan plan = host::planDrives(options);
    parts_ = std::make_unique<Parts>(display);
    parts_->kernel.setVersion(options.dosVersion.major, options.dosVersion.minor);
    host::mountDrives(plan, parts_->kernel);
    ending_ = host::programEnding(parts_->machine, parts_->kernel, plan);
    parts_->refresh();
  } catch (const Stopped&) {
    parts_->kernel.abandonOpenFiles();
    return kStopped;
  } catch (...) {
    ending_ = host::failedEnding(std::current_exception());
  }
  // The installation stands whether or not its files can be offered.
  try {
    if (ending_.status == 0 && ending_.target) {
      exportTarget(parts_->kernel, *ending_.target);
      installed_ = ending_.target->dosPath;
    }
  } catch (const std::exception& error) {
    ending_.complaint = std::string("the installed files cannot be offered: ") + error.what();
  }
  return ending_.status;
}

void InstallerRun::press(pc::KeyStroke key) {
  if (parts_) parts_->keys.press(key);
}

void InstallerRun::stop() {
  if (parts_) parts_->keys.stop();
}

std::string InstallerRun::screenText() const {
  if (!parts_) return {};
  return host::formatScreenText(parts_->bios.screen().active());
}

}  // namespace web
