/*
 * Sets up the emulated machine the DOS tests run on and gives them ways to prepare and inspect it.
 * The constructor connects the request log and the fault queue, so a test can read back INT 21h
 * requests and make chosen ones fail. The static builders only fill in values, which take effect
 * once a test hands them to mount or adds them to faults. The host-side helpers reach the
 * directories or drive objects directly, so results can be checked without the services under
 * test.
 */
#include "dos_fixture.h"

#include "test_support/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace dos_test {

namespace fs = std::filesystem;

void RequestLog::answered(std::uint8_t number, const pc::Registers& in, const pc::Registers& out) {
  // The function number comes from the request, because the answer's AX may already hold a result.
  // A request with AH = 4Eh is counted under 0x4E.
  if (number == 0x21) entries.push_back({in.ah(), in, out});
}

int RequestLog::count(std::uint8_t function) const {
  return static_cast<int>(std::count_if(entries.begin(), entries.end(),
                                        [&](const Entry& e) { return e.function == function; }));
}

DosWorld::DosWorld() {
  machine.addObserver(log);
  kernel.setFaultInjection(&faults);
}

DosWorld::~DosWorld() {
  // The log is the last member and so is destroyed first, while the machine still exists; it has
  // to be taken off before that.
  machine.removeObserver(log);
}

pc::kernel::DriveOptions DosWorld::floppy() {
  pc::kernel::DriveOptions options;
  options.floppy = true;
  return options;
}

pc::kernel::FixedSpace DosWorld::sized(std::uint64_t size, std::uint64_t free) {
  return {size, free};
}

pc::kernel::DriveOptions DosWorld::readOnly() {
  pc::kernel::DriveOptions options;
  options.readOnly = true;
  return options;
}

pc::kernel::DriveOptions DosWorld::withBadFile(const std::string& name) {
  pc::kernel::DriveOptions options;
  options.badFiles.push_back({name, 0});
  return options;
}

pc::kernel::InjectedFault DosWorld::deviceFault(std::uint8_t function, std::uint8_t deviceCode,
                                                pc::kernel::Area area, unsigned skip) {
  pc::kernel::InjectedFault fault;
  fault.function = function;
  fault.skip = skip;
  fault.kind = pc::kernel::InjectedFault::Kind::device;
  fault.deviceCode = deviceCode;
  fault.area = area;
  return fault;
}

pc::kernel::InjectedFault DosWorld::refusal(std::uint8_t function, std::uint16_t dosCode,
                                            unsigned skip) {
  pc::kernel::InjectedFault fault;
  fault.function = function;
  fault.skip = skip;
  fault.kind = pc::kernel::InjectedFault::Kind::refusal;
  fault.dosCode = dosCode;
  return fault;
}

pc::kernel::InjectedFault DosWorld::conflict(std::uint8_t function,
                                             pc::kernel::InjectedFault::Kind kind) {
  pc::kernel::InjectedFault fault;
  fault.function = function;
  fault.kind = kind;
  fault.area = pc::kernel::Area::directory;
  return fault;
}

fs::path DosWorld::host(std::uint8_t drive) const {
  return temp.path() / std::string(1, static_cast<char>('A' + drive));
}

fs::path DosWorld::mount(std::uint8_t drive, pc::kernel::DriveOptions options, bool makeDirectory,
                         pc::kernel::FixedSpace space) {
  const fs::path directory = host(drive);
  // Without makeDirectory the drive still gets its path, but no directory is created there, which
  // is how a test gets a drive with no disk.
  if (makeDirectory) fs::create_directories(directory);
  options.path = directory;
  // The options are moved from here, so the path must be in them by now; the return value is a
  // separate copy.
  kernel.mount(drive, std::make_unique<pc::kernel::HostDrive>(std::move(options), space));
  return directory;
}

void DosWorld::put(std::uint8_t drive, const std::string& relative, const std::string& content) {
  test_support::writeFile(host(drive) / relative, content);
}

std::string DosWorld::contents(std::uint8_t drive, const std::string& relative) const {
  return test_support::readFile(host(drive) / relative);
}

bool DosWorld::exists(std::uint8_t drive, const std::string& relative) const {
  return fs::exists(host(drive) / relative);
}

void DosWorld::makeHostDirectory(std::uint8_t drive, const std::string& relative) {
  fs::create_directories(host(drive) / relative);
}

void DosWorld::setAttributes(std::uint8_t drive, const pc::kernel::Path& path,
                             std::uint8_t attributes) {
  // The drive must be mounted. A failed ASSERT leaves only this helper: the calling test is marked
  // as failed but runs on.
  ASSERT_TRUE(kernel.drive(drive)->setAttributes(path, attributes).ok());
}

pc::kernel::DirEntry DosWorld::entry(std::uint8_t drive, const pc::kernel::Path& path) {
  pc::kernel::DirEntry found;
  EXPECT_TRUE(kernel.drive(drive)->stat(path, found).ok());
  return found;
}

void DosWorld::ageFile(std::uint8_t drive, const std::string& relative) {
  // 3 February 2001, 04:05:06 UTC: far from any time a test runs at.
  const struct timespec times[2] = {{981173106, 0}, {981173106, 0}};
  const std::string name = (host(drive) / relative).string();
  // Both the access and the modification time are set. Failure throws, which also ends the calling
  // test, unlike an ASSERT in a helper.
  if (::utimensat(AT_FDCWD, name.c_str(), times, 0) != 0) {
    throw std::runtime_error("cannot age " + relative);
  }
}

}  // namespace dos_test
