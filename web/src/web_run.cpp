#include "web_run.h"

#include <filesystem>

#include <algorithm>

#include "browser_wait.h"
#include "export_directory.h"
#include "flow/installer_state.h"
#include "host/display.h"
#include "host/drive_setup.h"
#include "host/key_script.h"
#include "host/options.h"
#include "host/picture/phosphor.h"
#include "host/picture/scaling.h"
#include "host/picture/text_renderer.h"
#include "host/program_ending.h"
#include "host/screen_dump.h"
#include "page_ending.h"
#include "pc/bios/bios.h"
#include "pc/cp437.h"
#include "pc/kernel/kernel.h"
#include "screen_layers.h"
#include "web_clock.h"
#include "web_keys.h"
#include "web_session.h"
#include "web_sound.h"

namespace web {

// The PC of one run, in the order it is put together.
struct InstallerRun::Parts {
  Parts(const host::Display& display, host::picture::Phosphor phosphor)
      : layers(display.look, phosphor),
        clock([this] { beforeWait(); }),
        machine(clock),
        keys(clock, [this] { beforeWait(); }),
        session(keys, [this] { refresh(); }),
        bios(machine, display.config, keys, sound),
        kernel(machine) {
    machine.addObserver(session);
  }
  ~Parts() { machine.removeObserver(session); }

  // The program is about to wait for a key or on the clock.
  void beforeWait() {
    session.checkMayWait();
    refresh();
  }

  // Shows the screen when it has changed since it was last shown (or is to
  // be shown in other colours).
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

// The files of the directory the program installed into, copied out for the
// page to offer, and what they are of the product.
InstalledFiles exportTarget(pc::kernel::Kernel& kernel, const host::InstalledPlace& target) {
  pc::kernel::Drive& drive = *kernel.drive(target.drive);
  // The folder and the zip are named for the people who download them: a DOS
  // name's bytes are code page 437, which the browser's file names are not.
  const std::string name = target.directory.empty()
                               ? std::string(1, static_cast<char>('A' + target.drive))
                               : pc::cp437::toUtf8(target.directory.back());
  InstalledFiles files;
  files.dosPath = target.dosPath;
  std::vector<pc::kernel::DirEntry> entries;
  if (drive.list(target.directory, entries).ok()) {
    const auto& manifest = flow::Manifest();
    for (const pc::kernel::DirEntry& entry : entries) {
      if (std::find(manifest.begin(), manifest.end(), entry.name) == manifest.end()) continue;
      ++files.productFiles;
      files.bytes += entry.size;
    }
  }
  if (exportDirectory(drive, target.directory,
                      std::filesystem::path(InstallerRun::kExportRoot) / name) > 0) {
    files.zipName = name + ".zip";
  }
  return files;
}

}  // namespace

int InstallerRun::run() {
  std::error_code ignored;
  std::filesystem::remove_all(kExportRoot, ignored);
  try {
    const host::Options options = host::parseOptions(arguments_);
    const host::Display display = host::lookUpDisplay(options.display);
    const host::DrivePlan plan = host::planDrives(options);
    parts_ = std::make_unique<Parts>(display, options.picture.phosphor);
    if (options.keys) parts_->keys.type(host::parseKeyScript(*options.keys));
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
  // The installation stands whether or not its files can be offered. What a
  // run that failed or was left put in place is offered too: nothing the
  // person has is thrown away.
  std::optional<InstalledFiles> installed;
  try {
    if (ending_.target && parts_) {
      installed = exportTarget(parts_->kernel, *ending_.target);
      if (!installed->zipName.empty()) installed_ = ending_.target->dosPath;
    }
  } catch (const std::exception& error) {
    ending_.complaint = std::string("the installed files cannot be offered: ") + error.what();
  }
  words_ = pageEndingWords(ending_, installed);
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

std::optional<std::pair<int, int>> InstallerRun::cursor() const {
  if (!parts_) return std::nullopt;
  const pc::bios::ScreenSnapshot screen = parts_->bios.screen().active();
  if (!screen.cursor.visible) return std::nullopt;
  return std::pair{screen.cursor.row, screen.cursor.column};
}

void InstallerRun::setPhosphor(host::picture::Phosphor phosphor) {
  if (!parts_) return;
  parts_->layers.setPhosphor(phosphor);
  parts_->refresh();
}

std::vector<std::uint8_t> InstallerRun::screenshot(host::picture::Aspect aspect, int& width,
                                                   int& height) const {
  if (!parts_) return {};
  const pc::bios::ScreenSnapshot screen = parts_->bios.screen().active();
  const host::picture::Picture picture =
      host::picture::scaled(host::picture::renderText(screen, parts_->layers.look()), 1, aspect);
  const host::picture::Palette& palette =
      host::picture::paletteOf(screen.monochrome(), parts_->layers.phosphor());
  std::vector<std::uint8_t> rgba(picture.pixels.size() * 4);
  for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
    const host::picture::Rgb colour = palette[picture.pixels[i]];
    rgba[i * 4] = colour.red;
    rgba[i * 4 + 1] = colour.green;
    rgba[i * 4 + 2] = colour.blue;
    rgba[i * 4 + 3] = 0xFF;
  }
  width = picture.width;
  height = picture.height;
  return rgba;
}

}  // namespace web
