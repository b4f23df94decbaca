// Drive selection, disk figures, the version and the vector functions.

#include "kernel_fixture.h"

namespace kernel_test {
namespace {

// Mounting drive 0 adds an A: to the C: the test starts on, while B: stays unmounted. The rows run
// in order on one kernel, so each expected drive depends on the selections before it.
TEST_F(KernelTest, SelectDriveChangesOnlyToDrivesThatExist) {
  mount(0, at(c()));
  struct Case {
    std::uint8_t dl, current;
  };
  const Case cases[] = {{.dl = 0, .current = 0},
                        {.dl = 1, .current = 0},
                        {.dl = 2, .current = 2},
                        {.dl = 25, .current = 2},
                        {.dl = 200, .current = 2}};
  for (const Case& c : cases) {
    pc::Registers r;
    r.ax = 0x0E00;
    r.dx = c.dl;
    EXPECT_EQ(call(r).al(), 5);  // at least A to E
    r.ax = 0x1900;
    EXPECT_EQ(call(r).al(), c.current) << int(c.dl);
  }
}

// A free space given alone that no 65,535 clusters hold exactly (an odd
// number of sectors above 32 MiB, say) is shown to within one cluster, never
// cut to what 65,535 one-sector clusters hold.
TEST_F(KernelTest, AFreeSpaceGivenAloneIsShownToWithinOneCluster) {
  for (const std::uint64_t free : {std::uint64_t{100'000'256}, std::uint64_t{1'073'745'920},
                                   std::uint64_t{3'000'000'000}, std::uint64_t{40'960'000}}) {
    SCOPED_TRACE(free);
    mount(3, at(root.path()), {std::nullopt, free});
    pc::Registers r;
    r.ax = 0x3600;
    // Function 36h counts drives from 1, so 4 is the D: that was mounted as 3; 0 would ask for the
    // current drive.
    r.dx = 4;
    r = call(r);
    ASSERT_NE(r.ax, 0xFFFF);
    const std::uint64_t clusterBytes = std::uint64_t{r.ax} * r.cx;
    const std::uint64_t shown = clusterBytes * r.bx;
    // 65,535 clusters of 64 sectors of 512 bytes make 2,147,450,880 bytes, so the row of
    // 3,000,000,000 bytes is held to that figure.
    const std::uint64_t showable = std::min<std::uint64_t>(free, 2'147'450'880u);
    EXPECT_LE(shown, showable);
    // With clusters of 2,048 bytes, 100,000,256 free bytes show as 48,828 clusters or 99,999,744
    // bytes: not above the figure, and one more cluster would pass it.
    EXPECT_GT(shown + clusterBytes, showable);
  }
}

TEST_F(KernelTest, DiskFiguresFollowTheDriveOptions) {
  struct Case {
    std::optional<std::uint64_t> size, free;
    std::uint16_t perCluster, freeClusters, totalClusters;
  };
  // One sector per cluster is enough for the first row: 204,800 / 512 is 400. The second disk has
  // 204,800 sectors, and clusters of two would still make 102,400 of them, too many for 16 bits,
  // so each takes 4.
  const Case cases[] = {
      {.size = 2'097'152,
       .free = 204'800,
       .perCluster = 1,
       .freeClusters = 400,
       .totalClusters = 4096},
      {.size = 104'857'600,
       .free = 40'960'000,
       .perCluster = 4,
       .freeClusters = 20000,
       .totalClusters = 51200},
      {.size = std::nullopt,
       .free = 362'496,
       .perCluster = 0,
       .freeClusters = 0,
       .totalClusters = 0},  // total from the host
  };
  for (const Case& c : cases) {
    mount(3, at(root.path()), {c.size, c.free});
    pc::Registers r;
    r.ax = 0x3600;
    r.dx = 4;
    r = call(r);
    EXPECT_EQ(r.cx, 512);
    const std::uint64_t freeBytes = std::uint64_t{r.ax} * r.bx * r.cx;
    EXPECT_EQ(freeBytes, *c.free);
    // Without a size the total depends on the host's disk, so just the product of the free figures
    // can be checked.
    if (c.size) {
      EXPECT_EQ(r.ax, c.perCluster);
      EXPECT_EQ(r.bx, c.freeClusters);
      EXPECT_EQ(r.dx, c.totalClusters);
    }
  }
  // The host's own figures stay below 2 GiB.
  pc::Registers r;
  r.ax = 0x3600;
  r.dx = 0;
  r = call(r);
  EXPECT_NE(r.ax, 0xFFFF);
  EXPECT_LE(std::uint64_t{r.ax} * r.dx * r.cx, 2'147'450'880u);
  EXPECT_LE(r.bx, r.dx);
  r.ax = 0x3600;
  r.dx = 10;
  EXPECT_EQ(call(r).ax, 0xFFFF);
}

TEST_F(KernelTest, VersionIsConfigurable) {
  pc::Registers r;
  r.ax = 0x3000;
  r = call(r);
  EXPECT_EQ(r.al(), 5);
  EXPECT_EQ(r.ah(), 0);
  EXPECT_EQ(r.bh(), 0xFF);
  kernel.setVersion(2, 11);
  r.ax = 0x3000;
  r = call(r);
  EXPECT_EQ(r.al(), 2);
  EXPECT_EQ(r.ah(), 11);
}

TEST_F(KernelTest, TheDosVectorCanBeHookedAndChained) {
  pc::Registers get;
  get.ax = 0x3521;
  const pc::Vector saved = call(get).vector;
  ASSERT_TRUE(saved);
  int seen = 0;
  pc::Registers set;
  set.ax = 0x2521;
  set.vector = pc::makeVector([&](pc::Registers& r) {
    ++seen;
    (*saved)(r);
  });
  call(set);
  pc::Registers r;
  r.ax = 0x1900;
  EXPECT_EQ(call(r).al(), 2);
  EXPECT_EQ(seen, 1);
  set.ax = 0x2521;
  set.vector = saved;
  call(set);  // still through the hook
  call(r);
  // The second count is the request that put the old vector back; the request after it no longer
  // meets the hook.
  EXPECT_EQ(seen, 2);
}

}  // namespace
}  // namespace kernel_test
