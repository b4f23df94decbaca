// The copy loop in one process: CopyFile of the program's DOS services on
// a real Machine and kernel, host directories as drives A: and C:, through
// the 4,096-byte buffer the installer hands it. Shows what the emulated PC
// costs per request, without process start or terminal.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "dos/dos_services.h"
#include "flow/installer_state.h"
#include "pc/clock.h"
#include "pc/kernel/host/host_drive.h"
#include "pc/kernel/kernel.h"
#include "pc/machine.h"
#include "support/source_disk.h"
#include "test_support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint8_t kDriveA = 0;
constexpr std::uint8_t kDriveC = 2;

struct CopyWorld {
  test_support::TempDir scratch{"fk3-bench-copy"};
  pc::VirtualClock clock;
  pc::Machine machine{clock};
  pc::kernel::Kernel kernel{machine};
  dos::DosServices services{machine};

  explicit CopyWorld(std::uint64_t bytesPerFile) {
    const fs::path a = scratch.path() / "a";
    bench::makeSourceDisk(a, bytesPerFile);
    pc::kernel::DriveOptions source;
    source.path = a;
    source.floppy = true;
    kernel.mount(kDriveA, std::make_unique<pc::kernel::HostDrive>(source));
    pc::kernel::DriveOptions target;
    target.path = scratch.fresh("c");
    kernel.mount(kDriveC, std::make_unique<pc::kernel::HostDrive>(target));
  }
};

void BM_CopyFile(benchmark::State& state) {
  const auto bytes = static_cast<std::uint64_t>(state.range(0));
  CopyWorld world(bytes);
  const std::string source = "A:FK.COM";
  const std::string destination = "C:\\FK.COM";
  for (auto _ : state) {
    std::string buffer(flow::CopyBufferSize, ' ');
    std::int16_t result = 0;
    world.services.CopyFile(source, destination, buffer, result);
    if (world.services.DosError() != 0) {
      state.SkipWithError("the copy failed");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_CopyFile)->Arg(4 << 10)->Arg(64 << 10)->Arg(1 << 20)->Arg(8 << 20)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
