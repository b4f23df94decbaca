/*
 * Checks how failed host transfers are reported and how an image moves bytes to and from its file.
 * The first test feeds error numbers straight into the translation to a device status, with no
 * image involved. The second puts a FatImage with 4,096-byte blocks over a temporary file and
 * keeps a copy in memory of what the file should hold. Each range is read against that copy,
 * overwritten in both, and then the two are compared in full.
 */
#include "pc/kernel/fat/fat_image.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

namespace pc::kernel {
namespace {

TEST(FatImageFailure, DeviceErrorsBecomeTheDosDeviceErrors) {
  struct Case {
    int err;
    bool writing;
    std::uint8_t code;
  };
  // The direction counts as well as the number: EIO is a read fault or a write fault, and -1 is a
  // missing sector when reading but a write fault when writing.
  const Case cases[] = {
      {.err = ENOMEDIUM, .writing = false, .code = device::notReady},
      {.err = ENXIO, .writing = false, .code = device::notReady},
      {.err = ENODEV, .writing = true, .code = device::notReady},
      {.err = EMEDIUMTYPE, .writing = false, .code = device::unknownMedia},
      {.err = EROFS, .writing = true, .code = device::writeProtect},
      {.err = EIO, .writing = false, .code = device::readFault},
      {.err = EIO, .writing = true, .code = device::writeFault},
      {.err = -1, .writing = false, .code = device::sectorNotFound},
      {.err = -1, .writing = true, .code = device::writeFault},
      {.err = EINVAL, .writing = false, .code = device::readFault},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("errno " + std::to_string(c.err) + (c.writing ? " writing" : " reading"));
    const Status s =
        transferFailure(c.err, Area::data, c.writing ? Transfer::write : Transfer::read);
    EXPECT_EQ(s.kind, Status::Kind::device);
    EXPECT_EQ(s.code, c.code);
    EXPECT_EQ(s.transfer == Transfer::write, c.writing);
    EXPECT_EQ(s.area, Area::data);
  }
}

// Transfers in whole blocks must give and change exactly the bytes asked
// for, wherever they start and end in a block.
TEST(FatImageBlocks, TransfersOfAnyRangeTouchOnlyThatRange) {
  char name[] = "/tmp/fat_image_blocksXXXXXX";
  const int fd = ::mkstemp(name);
  ASSERT_GE(fd, 0);
  ::unlink(name);
  std::vector<std::uint8_t> content(4 * 4096);
  std::iota(content.begin(), content.end(), std::uint8_t{0});
  ASSERT_EQ(::pwrite(fd, content.data(), content.size(), 0), static_cast<ssize_t>(content.size()));

  FatImage image(fd, true, 4096);
  // The volume begins 512 bytes into the file, so volume offsets and file blocks do not line up:
  // offset 3000 is file byte 3512, and its 2,000 bytes cross the block boundary at 4096, while
  // offset 3584 begins exactly on it.
  image.setVolume(512, content.size() - 512);
  struct Range {
    std::uint64_t offset;
    std::size_t length;
  };
  for (const Range r : {Range{0, 512}, Range{3000, 2000}, Range{4096 - 512, 4096}, Range{1, 1},
                        Range{0, 4 * 4096 - 512}}) {
    SCOPED_TRACE(std::to_string(r.offset) + "+" + std::to_string(r.length));
    std::vector<std::uint8_t> got(r.length);
    ASSERT_TRUE(image.read(r.offset, got, Area::data).ok());
    EXPECT_TRUE(std::equal(got.begin(), got.end(), content.begin() + 512 + r.offset));

    std::vector<std::uint8_t> data(r.length, 0xE5);
    ASSERT_TRUE(image.write(r.offset, data, Area::data).ok());
    std::copy(data.begin(), data.end(), content.begin() + 512 + r.offset);
    std::vector<std::uint8_t> file(content.size());
    ASSERT_EQ(::pread(fd, file.data(), file.size(), 0), static_cast<ssize_t>(file.size()));
    // Comparing the 512 bytes before the volume as well shows whether a write spilled out in front
    // of it.
    EXPECT_TRUE(file == content);
  }
}

}  // namespace
}  // namespace pc::kernel
