// The check made before a link is given to the system's shell-link object.
#include "platform/LnkIdList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/FixtureTable.h"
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
  struct Case {
    const char *Name;
    TByteVec Bytes;
    bool Whole;
  } cases[] = {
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
  struct Case {
    const char *Name;
    TByteVec Bytes;
    bool Whole;
  } cases[] = {
      {"a full link", good, true},
      {"no LinkInfo", Link(test::IdList({test::RootItem(test::MyComputerClsid)})), true},
      {"a LinkInfo without a VolumeID",
       test::LnkFile({.LinkInfo = test::LinkInfo({.NetName = "\\\\server\\share"})}), true},
      // The VolumeID's own size is not what bounds the label: the LinkInfo is.
      {"VolumeID size too small", Patched(good, Volume, {0x04}), true},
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
    EXPECT_EQ(LnkVolumeIdIsWhole(c.Bytes), c.Whole);
  }
}

TEST(LnkIdList, EveryShortcutThatGivesATipPasses) {
  for (const auto &f : fixtures::LoadFixtureTable(test::SourceDir())) {
    if (!f.Path.ends_with(".lnk") || f.Tip == "Could not extract shell link info...") continue;
    SCOPED_TRACE(f.Path);
    std::ifstream in(test::SourceDir() / f.Path, std::ios::binary);
    const TByteVec bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(LnkIdListIsWhole(bytes));
    EXPECT_TRUE(LnkVolumeIdIsWhole(bytes));
  }
}

}  // namespace
}  // namespace peekwell::platform
