// Our .lnk decoder (the stand-in for the shell-link object): where the
// target path comes from, the texts, and damaged files.
#include "platform/linux/LnkFile.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/LnkBuilder.h"
#include "tests/LnkDecoded.h"

namespace peekwell::platform {
namespace {

using test::TByteVec;

using test::DecodeLnk;
using TLnkFile = test::TLnkDecoded;

TLnkFile Parsed(const TByteVec &Bytes) {
  TLnkFile link;
  EXPECT_TRUE(DecodeLnk(Bytes, link));
  return link;
}

// A link as the shell writes one: ID list, link info, strings, extra data.
test::TLnk FullLink() {
  return {
      .IdList =
          test::ComputerIdList("C:\\", {{.ShortName = "Tools", .LongName = u"Tools", .Type = 0x31},
                                        {.ShortName = "APP~1.EXE", .LongName = u"app.exe"}}),
      .LinkInfo = test::LinkInfo({.LocalBasePath = "C:\\Tools\\app.exe"}),
      .Description = u"Runs the app",
      .WorkingDir = u"C:\\Work",
      .Arguments = u"--verbose",
      .IconLocation = u"C:\\Tools\\app.exe",
      .IconIndex = 2,
      .ShowCommand = 3,
      .HotKey = 0x0641,
      .ExtraData = test::EnvironmentBlock("%ProgramFiles%\\app.exe", u"%ProgramFiles%\\app.exe"),
  };
}

TEST(LnkFile, ReadsEveryPartOfAFullLink) {
  const auto link = Parsed(test::LnkFile(FullLink()));
  EXPECT_EQ(link.Description, "Runs the app");
  EXPECT_EQ(link.WorkingDir, "C:\\Work");
  EXPECT_EQ(link.Arguments, "--verbose");
  EXPECT_EQ(link.IconLocation, "C:\\Tools\\app.exe");
  EXPECT_EQ(link.IconIndex, 2);
  EXPECT_EQ(link.ShowCommand, 3u);
  EXPECT_EQ(link.HotKey, 0x0641);
  EXPECT_EQ(link.UncTargetPath, "C:\\Tools\\app.exe");
  EXPECT_EQ(link.TargetPath, "C:\\Tools\\app.exe");
}

TEST(LnkFile, TargetPathSources) {
  using test::TFileItem;
  const TByteVec computerList = test::ComputerIdList(
      "C:\\", {{.ShortName = "PROGRA~1", .LongName = u"Program Files", .Type = 0x31},
               {.ShortName = "APP.EXE"}});
  struct Case {
    const char *Name;
    test::TLnk Link;
    const char *UncPriority;  // the path with SLGP_UNCPRIORITY
    const char *Plain;        // and without
  } cases[] = {
      {"ID list only: long names from the extension blocks",
       {.IdList = computerList},
       "C:\\Program Files\\APP.EXE",
       "C:\\Program Files\\APP.EXE"},
      {"ID list of a drive alone", {.IdList = test::ComputerIdList("D:\\", {})}, "D:\\", "D:\\"},
      {"link info wins over the ID list",
       {.IdList = computerList, .LinkInfo = test::LinkInfo({.LocalBasePath = "C:\\Tools\\"})},
       "C:\\Tools\\",
       "C:\\Tools\\"},
      {"local base path + common path suffix",
       {.LinkInfo =
            test::LinkInfo({.LocalBasePath = "C:\\Tools\\", .CommonPathSuffix = "app.exe"})},
       "C:\\Tools\\app.exe",
       "C:\\Tools\\app.exe"},
      {"Unicode link info",
       {.LinkInfo = test::LinkInfo(
            {.LocalBasePath = "C:\\Caf\xE9\\", .CommonPathSuffix = "x.exe", .Unicode = true})},
       "C:\\Caf\xE9\\x.exe",
       "C:\\Caf\xE9\\x.exe"},
      {"network share: the share first with UNC priority, else the mapped drive",
       {.IdList = computerList,
        .LinkInfo = test::LinkInfo({.NetName = "\\\\server\\share",
                                    .DeviceName = "X:",
                                    .CommonPathSuffix = "dir\\app.exe"})},
       "\\\\server\\share\\dir\\app.exe",
       "X:\\dir\\app.exe"},
      {"network share without a drive",
       {.LinkInfo = test::LinkInfo({.NetName = "\\\\server\\share", .CommonPathSuffix = ""})},
       "\\\\server\\share",
       "\\\\server\\share"},
      {"ForceNoLinkInfo: the link info is skipped",
       {.IdList = computerList,
        .LinkInfo = test::LinkInfo({.LocalBasePath = "C:\\Other.exe"}),
        .ExtraFlags = lnk::ForceNoLinkInfo},
       "C:\\Program Files\\APP.EXE",
       "C:\\Program Files\\APP.EXE"},
      {"network ID list",
       {.IdList = test::IdList(
            {test::RootItem(test::NetworkClsid), test::NetworkItem("\\\\server", 0x42),
             test::NetworkItem("\\\\server\\share"), test::FileItem({.ShortName = "app.exe"})})},
       "\\\\server\\share\\app.exe",
       "\\\\server\\share\\app.exe"},
      {"environment target only without any other path, unexpanded",
       {.ExtraData = test::EnvironmentBlock("%WINDIR%\\a.exe", u"%SystemRoot%\\notepad.exe")},
       "%SystemRoot%\\notepad.exe",
       "%SystemRoot%\\notepad.exe"},
      {"environment target: the ANSI one when the Unicode one is empty",
       {.ExtraData = test::EnvironmentBlock("%WINDIR%\\a.exe", u"")},
       "%WINDIR%\\a.exe",
       "%WINDIR%\\a.exe"},
      {"environment target after an ID list path: unused",
       {.IdList = computerList, .ExtraData = test::EnvironmentBlock("%X%", u"%X%")},
       "C:\\Program Files\\APP.EXE",
       "C:\\Program Files\\APP.EXE"},
      {"a virtual folder has no path",
       {.IdList = test::IdList(
            {test::RootItem(test::ControlPanelClsid), test::FileItem({.ShortName = "x"})})},
       "",
       ""},
      {"an item that is no file entry ends the path",
       {.IdList = test::IdList({test::RootItem(test::MyComputerClsid), test::DriveItem("C:\\"),
                                test::RootItem(test::MyComputerClsid)})},
       "",
       ""},
      {"no target at all", {.Arguments = u"/s"}, "", ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const auto link = Parsed(test::LnkFile(c.Link));
    EXPECT_EQ(link.UncTargetPath, c.UncPriority);
    EXPECT_EQ(link.TargetPath, c.Plain);
  }
}

TEST(LnkFile, LongNamesOfEveryExtensionVersion) {
  struct Case {
    std::uint16_t Version;
    std::uint8_t Type;
    std::uint32_t Signature;
    const char *Path;
  } cases[] = {
      {3, 0x32, 0xBEEF0004, "C:\\Long Name.txt"}, {7, 0x32, 0xBEEF0004, "C:\\Long Name.txt"},
      {8, 0x32, 0xBEEF0004, "C:\\Long Name.txt"}, {9, 0x32, 0xBEEF0004, "C:\\Long Name.txt"},
      {9, 0x36, 0xBEEF0004, "C:\\Long Name.txt"},  // Unicode primary name
      {3, 0x32, 0xBEEF0005, "C:\\LONGNA~1.TXT"},   // another block: the primary name
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Version);
    const auto link = Parsed(test::LnkFile(
        {.IdList = test::ComputerIdList("C:\\", {{.ShortName = "LONGNA~1.TXT",
                                                  .LongName = u"Long Name.txt",
                                                  .Type = c.Type,
                                                  .ExtensionVersion = c.Version,
                                                  .ExtensionSignature = c.Signature}})}));
    EXPECT_EQ(link.TargetPath, c.Path);  // the ID list is the only target
  }
}

TEST(LnkFile, TextsInTheAnsiCodePage) {
  // Unicode texts are converted; a character the code page lacks is '?'.
  auto link = Parsed(test::LnkFile({.Description = u"na\u00EFve \u4E2D \u20AC", .Arguments = u""}));
  EXPECT_EQ(link.Description, "na\xEFve ? \x80");
  EXPECT_EQ(link.Arguments, "");
  // ANSI texts are taken byte for byte, a zero byte included.
  link =
      Parsed(test::LnkFile({.Description = std::u16string(u"caf\u00E9\0x", 6), .Unicode = false}));
  EXPECT_EQ(link.Description, std::string("caf\xE9\0x", 6));
}

TEST(LnkFile, ExtraDataMayEndWithoutTerminalBlock) {
  EXPECT_TRUE(Parsed(test::LnkFile({.Arguments = u"a", .TerminalBlock = false})).Arguments == "a");
  // Blocks of other kinds are stepped over.
  TByteVec blocks = test::OtherBlock(0xA0000003, 0x58);
  test::Put(blocks, test::EnvironmentBlock("%A%", u"%A%"));
  const auto link = Parsed(test::LnkFile({.ExtraData = blocks}));
  EXPECT_EQ(link.TargetPath, "%A%");  // the environment block is the only target
}

// Every damaged form gives a failure and a cleared record.
TEST(LnkFile, DamagedLinksFail) {
  const TByteVec base = test::LnkFile(FullLink());
  const std::size_t idList = 76;             // IDListSize
  const std::size_t firstItem = idList + 2;  // first ItemIDSize
  const std::size_t linkInfo =
      idList + 2 + static_cast<std::size_t>(base[idList] | base[idList + 1] << 8);
  const std::size_t strings =
      linkInfo + static_cast<std::size_t>(base[linkInfo] | base[linkInfo + 1] << 8);
  const std::size_t extra = base.size() - 4 - 0x314;  // the environment block
  auto put32 = [](TByteVec &b, std::size_t at, std::uint32_t v) {
    for (std::size_t i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  auto put16 = [](TByteVec &b, std::size_t at, unsigned v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
  };
  struct Case {
    const char *Name;
    std::function<void(TByteVec &)> Mutate;
  } cases[] = {
      {"empty file", [](TByteVec &b) { b.clear(); }},
      {"header cut short", [](TByteVec &b) { b.resize(75); }},
      {"wrong header size", [&](TByteVec &b) { put32(b, 0, 0x4D); }},
      {"wrong class identifier", [](TByteVec &b) { b[4] ^= 1; }},
      {"ID list size past the end", [&](TByteVec &b) { put16(b, idList, 0xFFFF); }},
      {"ID list without its terminal ID",
       [&](TByteVec &b) {
         put16(b, idList, static_cast<unsigned>((b[idList] | b[idList + 1] << 8) - 2));
       }},
      {"item size below 2", [&](TByteVec &b) { put16(b, firstItem, 1); }},
      {"item size past the list", [&](TByteVec &b) { put16(b, firstItem, 0x7FFF); }},
      {"link info size of 2 GiB", [&](TByteVec &b) { put32(b, linkInfo, 0x80000000u); }},
      {"link info size of 4 GiB - 1", [&](TByteVec &b) { put32(b, linkInfo, 0xFFFFFFFFu); }},
      {"link info header larger than the structure",
       [&](TByteVec &b) { put32(b, linkInfo + 4, 0x1000); }},
      {"link info header too small", [&](TByteVec &b) { put32(b, linkInfo + 4, 0x10); }},
      {"local base path offset past the structure",
       [&](TByteVec &b) { put32(b, linkInfo + 16, 0x7FFFFFF0u); }},
      {"local base path without terminator",
       [&](TByteVec &b) {
         put32(b, linkInfo + 24, 0);
         b[strings - 1] = 'x';
         b[strings - 2] = 'x';
       }},
      {"network link past the structure",
       [&](TByteVec &b) {
         put32(b, linkInfo + 8, 3);
         put32(b, linkInfo + 20, 0x10000);
       }},
      {"string count past the end", [&](TByteVec &b) { put16(b, strings, 0xFFFF); }},
      {"extra block of 2 GiB", [&](TByteVec &b) { put32(b, extra, 0x80000000u); }},
      {"extra block between terminal and header size", [&](TByteVec &b) { put32(b, extra, 5); }},
      {"extra block size past the end", [&](TByteVec &b) { put32(b, extra, 0x316); }},
      {"terminal block cut short", [](TByteVec &b) { b.erase(b.end() - 2, b.end()); }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    TByteVec bytes = base;
    c.Mutate(bytes);
    TLnkFile link;
    link.Arguments = "stale";
    EXPECT_FALSE(DecodeLnk(bytes, link));
    EXPECT_EQ(link.Arguments, "");
    EXPECT_EQ(link.UncTargetPath, "");
  }
}

TEST(LnkFile, EveryTruncationFailsButAtABlockBoundary) {
  const TByteVec base = test::LnkFile(FullLink());
  const std::size_t extra = base.size() - 4 - 0x314;
  for (std::size_t n = 0; n < base.size(); ++n) {
    SCOPED_TRACE(n);
    TLnkFile link;
    const bool boundary = n == extra || n == base.size() - 4;
    EXPECT_EQ(DecodeLnk(TBytes(base.data(), n), link), boundary);
  }
}

TEST(LnkFile, CountsFromTheFileAreCapped) {
  // More ID list items than any path has: refused, not walked.
  std::vector<TByteVec> items(600, TByteVec{0x00});
  TLnkFile link;
  EXPECT_FALSE(DecodeLnk(test::LnkFile({.IdList = test::IdList(items)}), link));
  std::vector<TByteVec> fewer(100, TByteVec{0x00});
  EXPECT_TRUE(DecodeLnk(test::LnkFile({.IdList = test::IdList(fewer)}), link));
  // A run of minimal extra blocks longer than the cap.
  TByteVec blocks;
  for (int i = 0; i < 65; ++i) test::Put(blocks, test::OtherBlock(0xA0000099, 0));
  EXPECT_FALSE(DecodeLnk(test::LnkFile({.ExtraData = blocks}), link));
  blocks.resize(8 * 64);
  EXPECT_TRUE(DecodeLnk(test::LnkFile({.ExtraData = blocks}), link));
}

}  // namespace
}  // namespace peekwell::platform
