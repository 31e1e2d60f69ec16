// The check made before a link is given to the system's shell-link object.
#include "platform/LnkIdList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/ByteSource.h"
#include "platform/File.h"
#include "tests/FileCounters.h"
#include "tests/FixtureTable.h"
#include "tests/TestUtil.h"
// g++ 12 sees out-of-bounds copies in the builder's vector inserts once they
// are inlined here (a known false positive of its flow analysis).
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wstringop-overread"
#include "tests/LnkBuilder.h"

namespace peekwell::platform {
namespace {

using test::TByteVec;

TByteVec Link(const TByteVec &IdList) {
  return test::LnkFile({.IdList = IdList, .Description = u"d"});
}

// A link of the case tables, and whether the check takes it as whole.
struct TWholeCase {
  const char *Name;
  TByteVec Bytes;
  bool Whole;
};

// Good with Bytes written at Offset.
TByteVec Patched(TByteVec Good, std::size_t Offset, std::initializer_list<std::uint8_t> Bytes) {
  for (const auto b : Bytes) Good.at(Offset++) = b;
  return Good;
}

TEST(LnkIdList, WholeListsPassCutOnesFail) {
  const TByteVec good = Link(test::ComputerIdList(
      "C:\\", {test::TFileItem{.ShortName = "APP.EXE", .LongName = u"app.exe"}}));
  const TByteVec rootOnly = Link(test::IdList({test::RootItem(test::MyComputerClsid)}));
  constexpr std::size_t List = 0x4C;  // the list's size field
  const TWholeCase cases[] = {
      {"a full link", good, true},
      // The flag says there is no list: what follows the header is not one.
      {"no ID list at all", Patched(good, 0x14, {static_cast<std::uint8_t>(good[0x14] & ~1u)}),
       true},
      {"an empty list", Link(TByteVec{2, 0, 0, 0}), true},
      {"cut inside the list", TByteVec(good.begin(), good.begin() + List + 10), false},
      {"cut inside the header", TByteVec(good.begin(), good.begin() + 40), false},
      {"empty file", {}, false},
      {"wrong header size", Patched(good, 0, {0x4D}), false},
      {"list size past the end", Patched(good, List, {0xFF, 0xFF}), false},
      {"first item larger than the list", Patched(good, List + 2, {0xF0, 0x0F}), false},
      {"item of size 1 never advances", Patched(good, List + 2, {0x01, 0x00}), false},
      // The list stops before its terminator.
      {"no terminator inside the list",
       Patched(rootOnly, List, {static_cast<std::uint8_t>(rootOnly[List] - 2)}), false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(LnkIdListIsWhole(c.Bytes), c.Whole);
  }
}

TEST(LnkIdList, VolumeLabelsEndInsideTheLinkInfo) {
  // No ID list: the LinkInfo starts right after the header, and its
  // VolumeID right after the LinkInfo header (0x1C bytes).
  const TByteVec good =
      test::LnkFile({.LinkInfo = test::LinkInfo({.LocalBasePath = "C:\\app.exe"})});
  constexpr std::size_t Info = 0x4C, Volume = Info + 0x1C, Label = Volume + 0x10;
  // A LinkInfo cut right after the VolumeID's label byte, made non-zero.
  TByteVec Unterminated(good.begin(), good.begin() + Label + 1);
  Unterminated[Label] = 'D';
  Unterminated[Info] = static_cast<std::uint8_t>(Label + 1 - Info);
  const TWholeCase cases[] = {
      {"a full link", good, true},
      {"no LinkInfo", Link(test::IdList({test::RootItem(test::MyComputerClsid)})), true},
      {"a LinkInfo without a VolumeID",
       test::LnkFile({.LinkInfo = test::LinkInfo({.NetName = "\\\\server\\share"})}), true},
      // The VolumeID is read as far as its size says, and holds 16 bytes of
      // fields; its label may still run on past that size, inside the LinkInfo.
      {"VolumeID size too small", Patched(good, Volume, {0x04}), false},
      {"VolumeID size past the LinkInfo", Patched(good, Volume, {0xFF, 0xFF, 0xFF, 0x7F}), false},
      {"a label that runs on into the local path", Patched(good, Label, {'D'}), true},
      {"label offset past the LinkInfo", Patched(good, Volume + 12, {0x40}), false},
      {"VolumeID offset past the LinkInfo", Patched(good, Info + 12, {0xF0}), false},
      {"LinkInfo past the end of the file", Patched(good, Info, {0xFF, 0xFF}), false},
      // A UTF-16 label whose offset field is the first bytes of the local path.
      {"UTF-16 label mark", Patched(good, Volume + 12, {0x14}), false},
      // The LinkInfo ends right after the label, which has no zero.
      {"label without its zero at the end of the LinkInfo", Unterminated, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(LnkIsWhole(c.Bytes), c.Whole);
  }
}

// A link with a LinkInfo (at 0x4C) and nothing after it but what Tail adds.
TByteVec WithInfo(const TByteVec &Info, const TByteVec &Tail = {}) {
  TByteVec link = test::LnkFile({.LinkInfo = Info, .TerminalBlock = false});
  test::Put(link, Tail);
  return link;
}

// A LinkInfo of flags 0 whose VolumeID offset (0x1C) points at a VolumeID
// of the given size: 0x34 bytes, which with the header make 128.
TByteVec StrayVolumeInfo(std::uint32_t VolumeSize) {
  TByteVec info;
  for (const std::uint32_t v : {0x34u, 0x1Cu, 0u, 0x1Cu, 0u, 0u, 0u}) test::PutU32LE(info, v);
  for (const std::uint32_t v : {VolumeSize, 3u, 0x1234u, 0x10u}) test::PutU32LE(info, v);
  test::PutZeros(info, 0x34 - info.size());
  return info;
}

TEST(LnkIdList, EveryStructureIsCheckedWhateverTheFlagsSay) {
  const TByteVec info = test::LinkInfo({.LocalBasePath = "C:\app.exe", .Unicode = true});
  const TByteVec good = test::LnkFile(
      {.IdList = test::ComputerIdList("C:\\", {test::TFileItem{.ShortName = "APP.EXE"}}),
       .LinkInfo = info,
       .Description = u"d",
       .ExtraData = test::EnvironmentBlock("%A%", u"%A%")});
  // A LinkInfo of flags 0 whose offsets still point somewhere.
  TByteVec strayText = StrayVolumeInfo(0x10);
  strayText[12] = 0;     // no VolumeID
  strayText[16] = 0x1C;  // local base path offset
  std::fill(strayText.begin() + 0x1C, strayText.end(), 'A');
  TByteVec noZeroEnv = test::EnvironmentBlock("%A%", u"%A%");
  std::fill(noZeroEnv.begin() + 8 + 260, noZeroEnv.end(), 'A');
  TByteVec vista = test::OtherBlock(0xA000000C, 6);
  vista[8] = 0x10;  // an item of 16 bytes in a list of 6
  TByteVec store = test::OtherBlock(0xA0000009, 4);
  store[8] = 0x40;  // a storage of 64 bytes in a block of 12
  TByteVec special = test::OtherBlock(0xA0000005, 8);
  special[12] = 0xF0;  // an offset past the ID list
  const TWholeCase cases[] = {
      {"a full link", good, true},
      {"a LinkInfo of flags 0 and offsets 0", WithInfo(StrayVolumeInfo(0x10)), true},
      // 128 bytes: the VolumeID is read however the flags say there is none.
      {"flags 0 and a VolumeID of size 0x7FFFFFFF", WithInfo(StrayVolumeInfo(0x7FFFFFFF)), false},
      {"flags 0 and an unterminated local base path", WithInfo(strayText), false},
      {"string data past the end", TByteVec(good.begin(), good.end() - 0x318 - 1), false},
      {"an extra block past the end", TByteVec(good.begin(), good.end() - 8), false},
      {"a link that ends after its string data", TByteVec(good.begin(), good.end() - 0x318), true},
      {"an environment block without its zero", WithInfo(info, noZeroEnv), false},
      {"a known block shorter than its fields", WithInfo(info, test::OtherBlock(0xA0000001, 8)),
       false},
      {"a cut ID list in a Vista block", WithInfo(info, vista), false},
      {"a property storage past its block", WithInfo(info, store), false},
      {"a special folder offset past the ID list", WithInfo(info, special), false},
      {"an unknown block", WithInfo(info, test::OtherBlock(0xA0000099, 3)), true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(LnkIsWhole(c.Bytes), c.Whole);
  }
  EXPECT_EQ(WithInfo(StrayVolumeInfo(0x7FFFFFFF)).size(), 128u);
}

// The link is read as far as its own sizes reach, through 8 KiB blocks: a
// link padded to 1 MiB costs the one read a bare one does.
TEST(LnkIdList, ReadsOnlyAsFarAsTheLinkReaches) {
  test::TTempDir dir;
  const TByteVec link = test::LnkFile({.Description = u"d"});
  TByteVec big =
      test::LnkFile({.Description = u"d", .ExtraData = test::OtherBlock(0xA0000099, 20000)});
  TByteVec capped = test::LnkFile({.ExtraData = test::OtherBlock(0xA0000099, (1u << 20) + 8)});
  struct Case {
    const char *Name;
    TByteVec Bytes;
    std::size_t Padding;
    std::size_t Length;  // of the link read; 0 when it is refused
    std::uint64_t Reads, MaxBytes;
  } cases[] = {
      {"a bare link", link, 0, link.size(), 1, link.size()},
      {"the same link padded to 1 MiB", link, (1u << 20) - link.size(), link.size(), 1, 8192},
      {"a link of 20 KB, padded", big, 1u << 20, big.size(), 2, big.size() + 2 * 8192},
      {"a link larger than 1 MiB", capped, 0, 0, 1, 8192},
      {"a link cut inside its string data", TByteVec(link.begin(), link.end() - 5), 0, 0, 1, 8192},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    TByteVec file = c.Bytes;
    file.resize(file.size() + c.Padding, 0xAB);
    const auto path = dir.Path() / "a.lnk";
    {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char *>(file.data()),
                static_cast<std::streamsize>(file.size()));
    }
    platform::TFile f;
    ASSERT_TRUE(f.Open(platform::TFilePath(path.string())));
    platform::ResetFileCounters();
    TFileSource source(f);
    std::vector<std::uint8_t> read;
    EXPECT_EQ(ReadWholeLnk(source, read), c.Length != 0);
    EXPECT_EQ(read.size(), c.Length);
    if (c.Length != 0) {
      EXPECT_TRUE(std::equal(read.begin(), read.end(), c.Bytes.begin()));
    }
    const auto counters = platform::FileCounters();
    EXPECT_EQ(counters.ReadCalls, c.Reads);
    EXPECT_LE(counters.BytesRead, c.MaxBytes);
  }
}

TEST(LnkIdList, EveryShortcutThatGivesATipPasses) {
  for (const auto &f : fixtures::LoadFixtureTable(test::SourceDir())) {
    if (!f.Path.ends_with(".lnk") || f.Tip == "Could not extract shell link info...") continue;
    SCOPED_TRACE(f.Path);
    std::ifstream in(test::SourceDir() / f.Path, std::ios::binary);
    const TByteVec bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(LnkIdListIsWhole(bytes));
    TMemorySource source(bytes);
    std::vector<std::uint8_t> link;
    EXPECT_TRUE(ReadWholeLnk(source, link));
  }
}

}  // namespace
}  // namespace peekwell::platform
