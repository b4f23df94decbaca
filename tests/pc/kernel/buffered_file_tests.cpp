// Reads and writes of small pieces go through a block of the host file;
// these check that nothing the program or the host sees changes by it.

#include <sys/stat.h>

#include "kernel_fixture.h"

namespace kernel_test {
namespace {

// Sends data through DOS file handles in pieces of different sizes and compares the host file with
// it byte for byte. The fixture's helpers write and read back through one handle and check each
// count, while the tests add a second handle, a cut, a size limit or a kernel that goes away with
// the file open. The test data comes from a fixed seed, so it is the same in each run, and a lost,
// repeated or shifted block shows as a difference.
std::string pattern(std::size_t length) {
  std::string bytes(length, '\0');
  std::uint32_t state = 2463534242u;
  for (char& b : bytes) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    b = static_cast<char>(state);
  }
  return bytes;
}

class BufferedFileTest : public KernelTest {
 protected:
  // Writes `bytes` in pieces of `piece` bytes, every count checked.
  void writeInPieces(std::uint16_t handle, const std::string& bytes, std::size_t piece) {
    // The last piece is whatever is left: 200,000 bytes in pieces of 777 make 257 full writes and
    // one of 311. A piece of 0 would never advance.
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
      const std::string part = bytes.substr(at, piece);
      const pc::Registers r = write(handle, part);
      ASSERT_FALSE(r.carry);
      ASSERT_EQ(r.ax, part.size());
    }
  }
  std::string readInPieces(std::uint16_t handle, std::size_t piece) {
    std::string got;
    std::vector<std::uint8_t> buffer(piece);
    for (;;) {
      // The count goes into 16 bits, so a piece may be 65535 at most; 65536 would turn into 0 and
      // look like the end of the file.
      const pc::Registers r = handleCall(0x3F00, handle, static_cast<std::uint16_t>(piece), buffer);
      EXPECT_FALSE(r.carry);
      if (r.carry || r.ax == 0) return got;
      got.append(buffer.begin(), buffer.begin() + r.ax);
    }
  }
};

constexpr std::size_t kPieces[] = {1, 777, 4096, 65535};

TEST_F(BufferedFileTest, PiecesOfAnySizeReadAndWriteTheHostBytesExactly) {
  const std::string bytes = pattern(200'000);
  for (const std::size_t piece : kPieces) {
    SCOPED_TRACE(piece);
    const std::uint16_t out = create("C:\\OUT.BIN");
    writeInPieces(out, bytes, piece);
    close(out);
    EXPECT_TRUE(readHost(c() / "OUT.BIN") == bytes);

    const std::uint16_t in = open("C:\\OUT.BIN");
    EXPECT_TRUE(readInPieces(in, piece) == bytes);
    close(in);
  }
}

// The second handle comes through the same drive, or through drive D on the
// same host directory, which reaches the same host file by another name.
TEST_F(BufferedFileTest, ASecondHandleOnTheFileSeesEveryWriteOfTheFirst) {
  mount(3, {});
  for (const char* reader : {"C:\\SHARED.BIN", "D:\\SHARED.BIN"}) {
    SCOPED_TRACE(reader);
    const std::string bytes = pattern(10'000);
    const std::uint16_t out = create("C:\\SHARED.BIN");
    writeInPieces(out, bytes.substr(0, 3000), 1000);
    const std::uint16_t in = open(reader);
    EXPECT_TRUE(readInPieces(in, 4096) == bytes.substr(0, 3000));
    writeInPieces(out, bytes.substr(3000), 1000);
    EXPECT_TRUE(readInPieces(in, 4096) == bytes.substr(3000));
    close(in);
    // Alone again, the writer still ends with every byte in place.
    writeInPieces(out, "tail", 4);
    close(out);
    EXPECT_TRUE(readHost(c() / "SHARED.BIN") == bytes + "tail");
  }
}

TEST_F(BufferedFileTest, ACutAfterSmallWritesKeepsExactlyWhatWasWritten) {
  writeHost(c() / "OLD.TXT", std::string(100'000, 'o'));
  const std::uint16_t out = open("C:\\OLD.TXT", 1);
  writeInPieces(out, "new text", 3);
  std::vector<std::uint8_t> none;
  // A write of zero bytes cuts the file at the current position. The pieces of 3, 3 and 2 bytes
  // put it at 8, so bytes still gathered must count towards it.
  EXPECT_FALSE(handleCall(0x4000, out, 0, none).carry);
  close(out);
  EXPECT_EQ(readHost(c() / "OLD.TXT"), "new text");
}

TEST_F(BufferedFileTest, AClosedFileHoldsNoHostSpacePastItsEnd) {
  const std::uint16_t out = create("C:\\SMALL.BIN");
  writeInPieces(out, pattern(5000), 4096);
  close(out);
  struct stat info {};
  ASSERT_EQ(::stat((c() / "SMALL.BIN").c_str(), &info), 0);
  EXPECT_EQ(info.st_size, 5000);
  // st_blocks counts units of 512 bytes, so space held past the end shows here and not in st_size.
  EXPECT_LE(info.st_blocks * 512, 16384);
}

// A copy as a DOS program makes one, each piece read into a buffer and
// written out of it, reserves host space up to the end of the file it
// copies and no further, so that its close has nothing to give back (a
// cut, which makes a discarding file system wait). Before the close the
// copy holds its own length in host blocks, not the length of the next
// reservation ahead.
TEST_F(BufferedFileTest, ACopyReservesHostSpaceUpToTheEndOfItsSourceOnly) {
  const std::string bytes = pattern(300'123);
  writeHost(c() / "SOURCE.BIN", bytes);
  const std::uint16_t in = open("C:\\SOURCE.BIN");
  const std::uint16_t out = create("C:\\COPY.BIN");
  std::vector<std::uint8_t> buffer(4096);
  for (;;) {
    const pc::Registers r = handleCall(0x3F00, in, 4096, buffer);
    ASSERT_FALSE(r.carry);
    if (r.ax == 0) break;
    const pc::Registers w = handleCall(0x4000, out, r.ax, buffer);
    ASSERT_FALSE(w.carry);
    ASSERT_EQ(w.ax, r.ax);
  }
  struct stat info {};
  ASSERT_EQ(::stat((c() / "COPY.BIN").c_str(), &info), 0);
  const auto block = static_cast<std::uint64_t>(info.st_blksize);
  EXPECT_LE(static_cast<std::uint64_t>(info.st_blocks) * 512,
            (bytes.size() + block - 1) / block * block);
  close(out);
  close(in);
  EXPECT_TRUE(readHost(c() / "COPY.BIN") == bytes);
}

TEST_F(BufferedFileTest, AFileSizeLimitIsAFullDiskAtTheWriteThatMeetsIt) {
  const std::string bytes = pattern(12'288);
  const FileSizeLimit limit(10'000);
  const std::uint16_t out = create("C:\\LIMITED.BIN");
  std::size_t written = 0;
  for (std::size_t at = 0; at < bytes.size(); at += 4096) {
    const pc::Registers r = write(out, bytes.substr(at, 4096));
    ASSERT_FALSE(r.carry) << at;
    // The last write is short but has no carry: 4096, 4096, then the 1808 bytes left below 10,000.
    written += r.ax;
  }
  EXPECT_EQ(written, 10'000u);
  EXPECT_EQ(failure(close(out)), 0);
  EXPECT_TRUE(readHost(c() / "LIMITED.BIN") == bytes.substr(0, 10'000));
}

TEST(BufferedFile, AKernelThatEndsWithAFileOpenLeavesItsWritesOnTheHost) {
  TempDir root;
  const std::string bytes = pattern(70'000);
  {
    pc::VirtualClock clock;
    pc::Machine machine{clock};
    pc::kernel::Kernel kernel{machine};
    pc::kernel::DriveOptions options;
    options.path = root.path();
    kernel.mount(2, std::make_unique<pc::kernel::HostDrive>(options));
    std::vector<std::uint8_t> name = {'C', ':', 'L', 'E', 'F', 'T', 0};
    pc::Registers create;
    create.ax = 0x3C00;
    create.dsDx = name;
    machine.interrupt(0x21, create);
    ASSERT_FALSE(create.carry);
    std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
    for (std::size_t at = 0; at < data.size(); at += 4096) {
      pc::Registers write;
      write.ax = 0x4000;
      write.bx = create.ax;
      write.cx = static_cast<std::uint16_t>(std::min<std::size_t>(4096, data.size() - at));
      write.dsDx = std::span(data).subspan(at, write.cx);
      machine.interrupt(0x21, write);
      ASSERT_EQ(write.ax, write.cx);
    }
  }
  EXPECT_TRUE(readHost(root.path() / "LEFT") == bytes);
}

}  // namespace
}  // namespace kernel_test
