// Bounded work whatever the file's size: each kind's tip of a sample grown
// to 5 GiB (a sparse hole after its bytes) costs the opens and bytes its
// reads allow, and no more than the tip of the sample itself plus the blocks
// read at the end of the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>

#include "compose/Compose.h"
#include "platform/File.h"
#include "readers/OggVorbis.h"
#include "tests/FileCounters.h"
#include "tests/SlowShapes.h"
#include "tests/TestUtil.h"

namespace peekwell {
namespace {

constexpr std::uintmax_t Huge = 5ull << 30;

unsigned long long ull(std::uint64_t v) { return v; }

struct TBudget {
  TComposer Composer;
  std::uint64_t Opens;
  std::uint64_t Bytes;
};

// What each kind may read: its fixed blocks, rounded up to the 8 KiB blocks
// the readers read in (64 KiB for the WMA header and the PE headers).
constexpr TBudget Budgets[] = {
    // ID3v2 header and frames, the last 128 bytes, two 3458-byte windows
    {ComposeMpegAudioTip, 3, 4 * 8192},
    // the first pages, and the last 12010 bytes for the end search
    {ComposeOggVorbisTip, 2, 4 * 8192},
    // the Header Object
    {ComposeWmaTip, 1, 2 * 65536},
    // the footer before the end (or before an ID3v1 tag) and the items
    {ComposeApeTip, 2, 4 * 8192},
    // one read of 769 bytes
    {ComposeTextPreviewTip, 1, 769},
    // the link as far as its own sizes reach, in one 8 KiB block
    {ComposeShortcutTip, 1, 8192},
    // headers, section table, resource directory and the one resource, in one open
    {ComposeVersionTip, 1, 2 * 65536},
};

TEST(Budget, FiveGibFilesCostWhatTheirSamplesCost) {
  test::TTempDir dir;
  // Every served kind, with the sample of its extension.
  for (const auto &kind : ServedKinds) {
    const std::string extension(kind.Extension);
    SCOPED_TRACE(extension);
    const auto found = std::find_if(std::begin(Budgets), std::end(Budgets),
                                    [&](const TBudget &B) { return B.Composer == kind.Composer; });
    ASSERT_NE(found, std::end(Budgets)) << "a budget for every composer";
    const TBudget &b = *found;
    std::filesystem::path sample;
    for (const auto &e : std::filesystem::directory_iterator(test::SourceDir() / "samples"))
      if (e.path().extension() == extension) {
        sample = e.path();
        break;
      }
    ASSERT_FALSE(sample.empty()) << "a sample of every served extension";
    SCOPED_TRACE(sample.filename().string());
    const auto small = dir.Path() / ("small" + extension);
    const auto big = dir.Path() / ("big" + extension);
    std::filesystem::copy_file(sample, small);
    std::filesystem::copy_file(sample, big);
    std::filesystem::resize_file(big, Huge);

    platform::ResetFileCounters();
    ComposeTip(small.string());
    const auto smallCost = platform::FileCounters();
    platform::ResetFileCounters();
    ComposeTip(big.string());
    const auto bigCost = platform::FileCounters();

    // The figures, for the record of what a tip costs.
    std::printf(
        "budget %s: sample %llu opens %llu reads %llu bytes; 5 GiB %llu opens %llu reads %llu "
        "bytes\n",
        extension.c_str(), ull(smallCost.Opens), ull(smallCost.ReadCalls), ull(smallCost.BytesRead),
        ull(bigCost.Opens), ull(bigCost.ReadCalls), ull(bigCost.BytesRead));
    EXPECT_LE(bigCost.Opens, b.Opens);
    EXPECT_LE(bigCost.BytesRead, b.Bytes);
    EXPECT_LE(smallCost.BytesRead, b.Bytes);
    EXPECT_LE(bigCost.ReadCalls, smallCost.ReadCalls + 4);
  }
}

// The slowest shapes known for the walks: the work each costs is bounded by
// the walk's own cap, linear in what it reads, whatever the shape claims.
struct TSlowShape {
  const char *Name;
  const char *Extension;
  std::function<test::TShapeFile()> Make;
  std::uint64_t Reads;  // at most
  std::uint64_t Bytes;  // at most
};

TEST(Budget, SlowestShapesCostTheirWalksBounds) {
  constexpr std::uint64_t Block = 8192;
  const TSlowShape shapes[] = {
      // The comment walk ends 16 MiB past the comment header: the pages'
      // headers are read once, in blocks, forward.
      {"one-byte Ogg pages over 16 MiB", ".ogg",
       [] { return test::OggOneBytePages(ogg::MaxCommentHeaderBytes + (1 << 20)); },
       ogg::MaxCommentHeaderBytes / Block + 64, ogg::MaxCommentHeaderBytes + 64 * Block},
      // 10 million objects claimed (the first 65,536 written, far past the
      // cap): the walk stops at its cap, in the first few blocks.
      {"10 million 24-byte WMA objects", ".wma",
       [] { return test::WmaTinyObjects(10'000'000, 65'536); }, 5, 5 * Block},
      // The frame walk stops at its cap of frames.
      {"ID3v2 tag of 50,000 frames", ".mp3", [] { return test::Id3v2ManyFrames(50'000); }, 10,
       8 * Block},
      // The link is read only as far as its sizes reach: past the most
      // extra blocks a link may have it is refused, inside the first block.
      {"1 MiB shortcut of extra blocks", ".lnk", [] { return test::LnkManyBlocks(1 << 20); }, 1,
       Block},
      // The type directory is read once.
      {"program with 3,000 resource types", ".exe", [] { return test::PeManyResourceTypes(3000); },
       8, 4 * Block},
  };
  test::TTempDir dir;
  for (const auto &shape : shapes) {
    SCOPED_TRACE(shape.Name);
    const auto path = dir.Path() / (std::string("shape") + shape.Extension);
    ASSERT_TRUE(test::WriteShape(path, shape.Make()));
    platform::ResetFileCounters();
    const auto started = std::chrono::steady_clock::now();
    const auto tip = ComposeTip(path.string());
    const std::chrono::duration<double, std::milli> took =
        std::chrono::steady_clock::now() - started;
    const auto cost = platform::FileCounters();
    // The figures, for the record (the time is not checked).
    std::printf("slow shape %s: %llu opens %llu reads %llu bytes, %.1f ms\n", shape.Name,
                ull(cost.Opens), ull(cost.ReadCalls), ull(cost.BytesRead), took.count());
    EXPECT_TRUE(tip.Completed);
    EXPECT_LE(cost.ReadCalls, shape.Reads);
    EXPECT_LE(cost.BytesRead, shape.Bytes);
    std::filesystem::remove(path);
  }
}

}  // namespace
}  // namespace peekwell
