#include <functional>

#include "fat_fixture.h"

// Writable images whose chains were damaged before this program met them:
// cross-linked, looping, or leaving the volume. Whatever a run does on one,
// it must not add damage of its own, and what is sound stays readable.
namespace fat_test {
namespace {

// A 1.44M disk: FATs at sectors 1 and 10, the root at 19, clusters of one
// sector from sector 33 on.
constexpr std::uint64_t kFat0 = 512, kFat1 = 10 * 512, kRoot = 19 * 512;

class FatHostileTest : public FatTest {
 protected:
  void SetUp() override {
    must("mformat -C -f 1440 -i a.img ::");
    put("a.img", "A.TXT", std::string(1536, 'a'));
    put("a.img", "B.TXT", std::string(1536, 'b'));
    put("a.img", "OTHER.TXT", "other");
  }

 public:
  using FatTest::path;

  std::uint16_t firstCluster(const std::string& fcb) {
    const auto root = peek(path("a.img"), kRoot, 224 * 32);
    for (std::size_t at = 0; at < root.size(); at += 32) {
      if (std::equal(fcb.begin(), fcb.end(), root.begin() + static_cast<std::ptrdiff_t>(at))) {
        return static_cast<std::uint16_t>(root[at + 26] | root[at + 27] << 8);
      }
    }
    ADD_FAILURE() << fcb;
    return 0;
  }
  // Both FAT copies, as a damaged disk would have it.
  void setFat(std::uint32_t cluster, std::uint16_t value) {
    for (const std::uint64_t fat : {kFat0, kFat1}) {
      const std::uint64_t at = fat + cluster + cluster / 2;
      const auto b = peek(path("a.img"), at, 2);
      const auto pair = static_cast<std::uint16_t>(b[0] | b[1] << 8);
      const auto next = cluster % 2 ? static_cast<std::uint16_t>((pair & 0x000F) | value << 4)
                                    : static_cast<std::uint16_t>((pair & 0xF000) | (value & 0xFFF));
      patch(path("a.img"), at,
            {static_cast<std::uint8_t>(next), static_cast<std::uint8_t>(next >> 8)});
    }
  }
};

TEST_F(FatHostileTest, AVolumeWithDamagedChainsTakesNoWriteAndStaysReadable) {
  struct Case {
    const char* what;
    std::function<void(FatHostileTest&)> damage;
    bool aReadable;  // whether A.TXT's own chain is still whole
  };
  const Case cases[] = {
      {.what = "B runs into the middle of A",
       .damage =
           [](FatHostileTest& t) {
             t.setFat(t.firstCluster("B       TXT"),
                      static_cast<std::uint16_t>(t.firstCluster("A       TXT") + 1));
           },
       .aReadable = true},
      {.what = "two entries start at one cluster",
       .damage =
           [](FatHostileTest& t) {
             const std::uint16_t a = t.firstCluster("A       TXT");
             const auto root = peek(t.path("a.img"), kRoot, 224 * 32);
             for (std::size_t at = 0; at < root.size(); at += 32) {
               if (root[at] == 'B')
                 patch(t.path("a.img"), kRoot + at + 26,
                       {static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(a >> 8)});
             }
           },
       .aReadable = true},
      {.what = "A loops",
       .damage =
           [](FatHostileTest& t) {
             const std::uint16_t a = t.firstCluster("A       TXT");
             t.setFat(a + 2u, a);
           },
       .aReadable = false},
      {.what = "A leaves the volume",
       .damage = [](FatHostileTest& t) { t.setFat(t.firstCluster("A       TXT") + 1u, 0xF00); },
       .aReadable = false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(path("a.img"));
    SetUp();
    c.damage(*this);
    const std::string checkBefore = tool("fsck.fat -n a.img").output;
    const std::string imageBefore = readHost(path("a.img"));
    mountImage(0, "a.img");
    recordCriticalErrors();

    // What an installation asks of the target, each refused as a failing
    // device rather than carried out over clusters that others use.
    EXPECT_TRUE(call(0x3C00, "A:\\B.TXT").carry);
    EXPECT_EQ(lastCritical(), pc::device::generalFailure);
    EXPECT_TRUE(call(0x3C00, "A:\\A.TXT").carry);
    EXPECT_EQ(lastCritical(), pc::device::generalFailure);
    EXPECT_TRUE(call(0x3C00, "A:\\NEW.TXT").carry);
    EXPECT_EQ(lastCritical(), pc::device::generalFailure);
    EXPECT_TRUE(call(0x3900, "A:\\DIR").carry);
    EXPECT_EQ(lastCritical(), pc::device::generalFailure);
    EXPECT_TRUE(call(0x4100, "A:\\B.TXT").carry);
    EXPECT_EQ(lastCritical(), pc::device::generalFailure);

    EXPECT_EQ(readFile("A:\\OTHER.TXT"), "other");
    if (c.aReadable) {
      EXPECT_EQ(readFile("A:\\A.TXT"), std::string(1536, 'a'));
    }
    EXPECT_EQ(readHost(path("a.img")), imageBefore);
    EXPECT_EQ(tool("fsck.fat -n a.img").output, checkBefore);
  }
}

// The check reads every directory, so damage below the root counts too, and
// a sound volume with subdirectories and empty files is not taken for a
// damaged one.
TEST_F(FatHostileTest, TheCheckReachesEveryDirectoryAndPassesASoundVolume) {
  must("mmd -i a.img ::SUB");
  must("mmd -i a.img ::SUB/DEEP");
  put("a.img", "SUB/DEEP/IN.TXT", "inside");
  put("a.img", "EMPTY.TXT", "");
  mountImage(0, "a.img");
  const std::uint16_t h = create("A:\\SUB\\NEW.TXT");
  EXPECT_EQ(write(h, "sound").ax, 5);
  close(h);
  expectClean("a.img");

  // IN.TXT's one cluster now leads on into A.TXT's chain.
  const std::string chain = must("mshowfat -i a.img ::SUB/DEEP/IN.TXT");
  const auto in = static_cast<std::uint32_t>(std::stoul(chain.substr(chain.find('<') + 1)));
  setFat(in, firstCluster("A       TXT"));
  const std::string imageBefore = readHost(path("a.img"));
  mountImage(1, "a.img");
  recordCriticalErrors();
  EXPECT_TRUE(call(0x3C00, "B:\\SUB\\NEW2.TXT").carry);
  EXPECT_EQ(lastCritical(), pc::device::generalFailure);
  EXPECT_EQ(readFile("B:\\SUB\\NEW.TXT"), "sound");
  EXPECT_EQ(readHost(path("a.img")), imageBefore);
}

}  // namespace
}  // namespace fat_test
