// Our stand-in for the version library on Linux: finding the resource in the
// PE file, walking the VS_VERSIONINFO tree, and the language names.
#include "platform/PeResource.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "platform/File.h"
#include "platform/VersionInfo.h"
#include "tests/FileCounters.h"
#include "tests/PeBuilder.h"

namespace peekwell::platform {
namespace {

using test::TByteVec;

std::uint32_t SizeOf(const std::string &Path) {
  std::uint32_t handle = 99;
  const auto size = VersionInfoSize(Path, handle);
  EXPECT_EQ(handle, 0u);
  return size;
}

// The version data of Path, as the reader gets it.
std::vector<std::uint8_t> DataOf(const std::string &Path) {
  std::uint32_t handle = 0;
  std::vector<std::uint8_t> data(VersionInfoSize(Path, handle));
  if (data.empty() || !VersionInfoData(Path, handle, data)) data.clear();
  return data;
}

std::string TextAt(const std::vector<std::uint8_t> &Data, const TVersionValue &V) {
  std::string s;
  for (std::size_t i = V.Offset; i < Data.size() && Data[i] != 0; ++i)
    s.push_back(static_cast<char>(Data[i]));
  return s;
}

TEST(PeResource, ToolchainFixturesOfBothWidthsHaveVersionData) {
  // full.exe is PE32+, partial.dll PE32 (tests/data/ver/make.sh).
  for (const char *name : {"full.exe", "partial.dll", "twotrans.exe", "notrans.dll"}) {
    SCOPED_TRACE(name);
    const auto path = (test::SourceDir() / "tests/data/ver" / name).string();
    const auto data = DataOf(path);
    ASSERT_FALSE(data.empty());
    EXPECT_EQ(data.size() % 2, 0u);
    EXPECT_EQ(data[6], 'V');  // the key "VS_VERSION_INFO" in UTF-16
  }
  for (const char *name : {"noversion.dll", "noresource.exe"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(SizeOf((test::SourceDir() / "tests/data/ver" / name).string()), 0u);
    EXPECT_EQ(LastErrorCode(), oserror::ResourceTypeNotFound);
  }
}

TEST(PeResource, BuiltImagesOfBothWidths) {
  test::TTempDir dir;
  for (const bool plus : {false, true}) {
    SCOPED_TRACE(plus ? "PE32+" : "PE32");
    const auto path = dir.Write("a.exe", test::PeWithVersion({}, {.Pe32Plus = plus}).Bytes);
    EXPECT_EQ(SizeOf(path), 2 * test::VersionBlock().size());
  }
}

// One mutation of a valid image per case; every one is "no version
// information", with no crash, hang or large allocation.
TEST(PeResource, DamagedImagesHaveNoVersionInformation) {
  using Mutation = std::function<void(test::TPeImage &)>;
  struct Case {
    const char *Name;
    Mutation Mutate;
    std::uint32_t Error;
  };
  auto u32 = [](std::function<std::size_t(const test::TPeImage &)> At, std::uint32_t V) {
    return [At, V](test::TPeImage &p) { test::SetU32(p.Bytes, At(p), V); };
  };
  auto u16 = [](std::function<std::size_t(const test::TPeImage &)> At, unsigned V) {
    return [At, V](test::TPeImage &p) { test::SetU16(p.Bytes, At(p), V); };
  };
  const std::vector<Case> cases = {
      {"a text file named .exe",
       [](test::TPeImage &p) { p.Bytes = test::Bytes("hello, world\r\n"); }, oserror::BadFormat},
      {"empty file", [](test::TPeImage &p) { p.Bytes.clear(); }, oserror::BadFormat},
      {"MZ header only", [](test::TPeImage &p) { p.Bytes.resize(64); }, oserror::BadFormat},
      {"e_lfanew past the end", u32([](auto &) { return 0x3C; }, 0x7FFFFFF0), oserror::BadFormat},
      {"e_lfanew at the top of the range", u32([](auto &) { return 0x3C; }, 0xFFFFFFFF),
       oserror::BadFormat},
      {"an NE program", u16([](auto &p) { return p.PeHeader; }, 'N' | ('E' << 8)),
       oserror::BadFormat},
      {"unknown optional header magic", u16([](auto &p) { return p.Optional; }, 0x107),
       oserror::BadFormat},
      {"65535 sections", u16([](auto &p) { return p.PeHeader + 6; }, 0xFFFF), oserror::BadFormat},
      {"optional header past the end", u16([](auto &p) { return p.PeHeader + 20; }, 0xFFFF),
       oserror::BadFormat},
      {"optional header too short for the directories",
       u16([](auto &p) { return p.PeHeader + 20; }, 100), oserror::ResourceTypeNotFound},
      {"two data directories only", u32([](auto &p) { return p.RvaCount; }, 2),
       oserror::ResourceTypeNotFound},
      {"no resource directory", u32([](auto &p) { return p.ResourceDir; }, 0),
       oserror::ResourceTypeNotFound},
      {"resource RVA in no section", u32([](auto &p) { return p.ResourceDir; }, 0x9000),
       oserror::ResourceTypeNotFound},
      {"section raw data past the end", u32([](auto &p) { return p.Section + 20; }, 0xFFFFFFF0),
       oserror::ResourceTypeNotFound},
      {"no type entries", u16([](auto &p) { return p.Resources + 14; }, 0),
       oserror::ResourceTypeNotFound},
      {"131070 type entries", u32([](auto &p) { return p.Resources + 12; }, 0xFFFFFFFF),
       oserror::ResourceTypeNotFound},
      {"no version type", u32([](auto &p) { return p.Resources + 16; }, 3),
       oserror::ResourceTypeNotFound},
      {"type entry leads to a data entry", u32([](auto &p) { return p.Resources + 20; }, 72),
       oserror::ResourceTypeNotFound},
      {"name directory points back at the root",
       u32([](auto &p) { return p.NameDir + 20; }, 0x80000000u), oserror::ResourceTypeNotFound},
      {"language directory points at itself",
       u32([](auto &p) { return p.LanguageDir + 20; }, 0x80000000u | 48),
       oserror::ResourceTypeNotFound},
      {"subdirectory offset past the section",
       u32([](auto &p) { return p.Resources + 20; }, 0x80000000u | 0x7FFFFFF0),
       oserror::ResourceTypeNotFound},
      {"data entry past the section", u32([](auto &p) { return p.LanguageDir + 20; }, 0x7FFFFFF0),
       oserror::ResourceDataNotFound},
      {"data RVA in no section", u32([](auto &p) { return p.DataEntry; }, 0x50),
       oserror::ResourceDataNotFound},
      {"data size past the section", u32([](auto &p) { return p.DataEntry + 4; }, 0xFFFFFFFF),
       oserror::ResourceDataNotFound},
      {"data too small for the root block", u32([](auto &p) { return p.DataEntry + 4; }, 20),
       oserror::ResourceDataNotFound},
      {"block longer than the resource", u16([](auto &p) { return p.Data; }, 0xFFFF),
       oserror::ResourceDataNotFound},
      {"block length 0", u16([](auto &p) { return p.Data; }, 0), oserror::ResourceDataNotFound},
      {"wrong root key", u16([](auto &p) { return p.Data + 6; }, 'X'),
       oserror::ResourceDataNotFound},
      {"file cut inside the resource", [](test::TPeImage &p) { p.Bytes.resize(p.Data + 100); },
       oserror::ResourceDataNotFound},
  };
  test::TTempDir dir;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    auto pe = test::PeWithVersion();
    c.Mutate(pe);
    const auto path = dir.Write("damaged.exe", pe.Bytes);
    ResetFileCounters();
    EXPECT_EQ(SizeOf(path), 0u);
    EXPECT_EQ(LastErrorCode(), c.Error);
    EXPECT_LT(FileCounters().BytesRead, 40'000u);
    std::vector<std::uint8_t> data(64);
    EXPECT_FALSE(VersionInfoData(path, 0, data));
  }
  EXPECT_EQ(SizeOf((dir.Path() / "missing.exe").string()), 0u);
  EXPECT_EQ(LastErrorCode(), oserror::FileNotFound);
}

TEST(PeResource, ToleratedOddities) {
  // What real files do and the system accepts: a raw size beyond the file
  // (the last section is often cut), padding after the block, a named type
  // before the version type.
  struct Case {
    const char *Name;
    std::function<void(test::TPeImage &)> Mutate;
  };
  const std::vector<Case> cases = {
      {"raw size beyond the file",
       [](test::TPeImage &p) { test::SetU32(p.Bytes, p.Section + 16, 0xFFFFFF00u); }},
      {"resource longer than its block",
       [](test::TPeImage &p) {
         test::SetU32(p.Bytes, p.DataEntry + 4,
                      static_cast<std::uint32_t>(test::VersionBlock().size() + 0x80));
       }},
      {"named entry before the version type",
       [](test::TPeImage &p) {
         // Two entries: a named one (high bit) first, then ID 16. The
         // second entry overwrites the name directory's header, so the
         // name level moves to a copy placed after the data.
         test::SetU16(p.Bytes, p.Resources + 12, 1);
         test::SetU16(p.Bytes, p.Resources + 14, 1);
         const std::size_t copy = p.Data + test::VersionBlock().size() + 8;  // in the padding
         for (std::size_t i = 0; i < 24; ++i) p.Bytes[copy + i] = p.Bytes[p.NameDir + i];
         const auto copyOffset = static_cast<std::uint32_t>(copy - p.Resources);
         test::SetU32(p.Bytes, p.Resources + 16, 0x80000000u | 0x300);
         test::SetU32(p.Bytes, p.Resources + 20, 0x80000000u | 24);
         test::SetU32(p.Bytes, p.Resources + 24, 16);
         test::SetU32(p.Bytes, p.Resources + 28, 0x80000000u | copyOffset);
       }},
  };
  test::TTempDir dir;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    auto pe = test::PeWithVersion({}, {.TrailingBytes = 0x200});
    c.Mutate(pe);
    EXPECT_EQ(SizeOf(dir.Write("odd.exe", pe.Bytes)), 2 * test::VersionBlock().size());
  }
}

// The block tree is checked whole before any value is read out of it: every
// block a lookup may reach inside its parent, its key and its value inside
// itself, the children of the walked levels on their 32-bit grid.
TEST(PeResource, VersionTreesAreCheckedWhole) {
  using test::TVerBlock;
  const TVerBlock good = test::VersionTree({});
  // good with one block changed: the root's, a child's (index path), ...
  auto with = [&](std::vector<std::size_t> Path, std::function<void(TVerBlock &)> Change) {
    TVerBlock tree = good;
    TVerBlock *b = &tree;
    for (const auto i : Path) b = &b->Children.at(i);
    Change(*b);
    return test::EncodeBlock(tree);
  };
  // StringFileInfo is child 0, its table 0, the string FileVersion 2 in it.
  const std::vector<std::size_t> table{0, 0}, string{0, 0, 2};
  TByteVec cutKey = test::EncodeBlock({.Key = u"VS_VERSION_INFO", .Length = 12});
  struct Case {
    const char *Name;
    TByteVec Bytes;
    bool Whole;
  } cases[] = {
      {"a full tree", test::EncodeBlock(good), true},
      {"the root's wLength past the data", with({}, [](TVerBlock &b) { b.Length = 0x800; }), false},
      {"a table's wLength past its parent", with(table, [](TVerBlock &b) { b.Length = 0x7F0; }),
       false},
      {"a table's wLength of 2", with(table, [](TVerBlock &b) { b.Length = 2; }), false},
      {"the fixed part past the root", with({}, [](TVerBlock &b) { b.ValueLength = 0x400; }),
       false},
      {"a block of type 2", with(table, [](TVerBlock &b) { b.Type = 2; }), false},
      {"a text without its zero",
       with(string, [](TVerBlock &b) { b.Value = test::Utf16z(u"1.2.3.4", false); }), false},
      {"a key without its zero", cutKey, false},
      // The system converts a text by its stored length: one counted in
      // bytes would be read past its block.
      {"a text's length counted in bytes", with(string, [](TVerBlock &b) { b.ValueLength = 16; }),
       false},
      {"a text's length past the data", with(string, [](TVerBlock &b) { b.ValueLength = 0x7811; }),
       false},
      // What real files hold and the lookups take in their stride.
      {"a text's length without its zero", with(string, [](TVerBlock &b) { b.ValueLength = 7; }),
       true},
      {"an empty text of length 0",
       with(string,
            [](TVerBlock &b) {
              b.Value = {};
              b.ValueLength = 0;
            }),
       true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(pe::VersionTreeIsWhole(c.Bytes), c.Whole);
  }
  // A file whose tree is not whole has no version information at all.
  test::TTempDir dir;
  auto pe = test::PeWithResource(with(table, [](TVerBlock &b) { b.Length = 0x7F0; }));
  EXPECT_EQ(SizeOf(dir.Write("cut.exe", pe.Bytes)), 0u);
  EXPECT_EQ(LastErrorCode(), oserror::ResourceDataNotFound);
}

// Of several languages, the one the system takes for a neutral request on a
// U.S. English system; the name VS_VERSION_INFO (1), else the first.
TEST(PeResource, ChoosesTheResourceAsTheSystemDoes) {
  auto version = [](std::u16string_view FileVersion) {
    return test::VersionBlock(
        {.Tables = {{u"040904E4", {{u"FileVersion", std::u16string(FileVersion)}}}}});
  };
  struct Case {
    const char *Name;
    std::vector<std::uint32_t> Languages;
    std::uint32_t ResourceName;
    std::u16string Expected;  // the FileVersion of the language chosen
  };
  const std::vector<Case> cases = {
      {"U.S. English after Arabic", {0x0001, 0x0407, 0x0409}, 1, u"0409"},
      {"neutral before U.S. English", {0x0409, 0x0000}, 1, u"0000"},
      {"English when there is no U.S. English", {0x0407, 0x0009}, 1, u"0009"},
      {"else the first", {0x0407, 0x040C}, 1, u"0407"},
      {"a resource named other than 1", {0x0407}, 7, u"0407"},
  };
  test::TTempDir dir;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    test::TPeLayout layout{.ResourceName = c.ResourceName};
    for (const auto id : c.Languages) {
      char16_t hex[5];
      for (int i = 0; i < 4; ++i) hex[i] = u"0123456789ABCDEF"[(id >> (12 - 4 * i)) & 15];
      hex[4] = 0;
      layout.Languages.push_back({id, version(hex)});
    }
    auto data = DataOf(dir.Write("many.dll", test::PeWithResource({}, layout).Bytes));
    TVersionValue v;
    ASSERT_TRUE(VersionQueryValue(data, "\\StringFileInfo\\040904E4\\FileVersion", v));
    EXPECT_EQ(TextAt(data, v), std::string(c.Expected.begin(), c.Expected.end()));
  }
  // The name 1 is preferred to an earlier name.
  auto pe = test::PeWithVersion();
  auto &b = pe.Bytes;
  // Two names, 7 then 1, both leading to the language directory; the second
  // entry takes the place of the language directory's header, which moves.
  const std::size_t moved = pe.Data + test::VersionBlock().size() + 8;  // in the padding
  for (std::size_t i = 0; i < 24; ++i) b[moved + i] = b[pe.LanguageDir + i];
  const auto movedOffset = static_cast<std::uint32_t>(moved - pe.Resources);
  test::SetU16(b, pe.NameDir + 14, 2);
  test::SetU32(b, pe.NameDir + 16, 7);
  test::SetU32(b, pe.NameDir + 20, 0x80000000u | 0x7FFF0);  // a name that leads nowhere
  test::SetU32(b, pe.NameDir + 24, 1);
  test::SetU32(b, pe.NameDir + 28, 0x80000000u | movedOffset);
  auto named = DataOf(dir.Write("names.dll", b));
  TVersionValue v;
  ASSERT_TRUE(VersionQueryValue(named, "\\StringFileInfo\\040904E4\\FileVersion", v));
  EXPECT_EQ(TextAt(named, v), "1.2.3.4");
}

TEST(PeResource, ReadsOnlyHeadersAndTheResource) {
  test::TTempDir dir;
  const auto path = dir.Write("big.exe", test::PeWithVersion({}, {.TrailingBytes = 4 << 20}).Bytes);
  ResetFileCounters();
  const auto data = DataOf(path);
  ASSERT_FALSE(data.empty());
  // At most the three 4 KiB blocks of the headers, the resource tree and the
  // version data; never the 4 MiB behind them.
  EXPECT_LE(FileCounters().BytesRead, 3 * 4096u);
}

// Queries on the data of a built block.
class VersionQuery : public ::testing::Test {
 protected:
  std::vector<std::uint8_t> Data(const test::TVerBlock &Root) {
    const auto block = test::EncodeBlock(Root);
    std::vector<std::uint8_t> data(block.begin(), block.end());
    data.resize(2 * block.size());
    return data;
  }
  std::vector<std::uint8_t> Data(const test::TVersionLayout &Layout = {}) {
    return Data(test::VersionTree(Layout));
  }
};

TEST_F(VersionQuery, FixedInfoAndTranslationTable) {
  auto data = Data({.Translations = std::vector<std::uint32_t>{0x04E40409, 0x04B00407}});
  TVersionValue v;
  ASSERT_TRUE(VersionQueryValue(data, "\\", v));
  EXPECT_EQ(v.Length, 52u);
  EXPECT_EQ(data[v.Offset], 0xBD);  // dwSignature 0xFEEF04BD
  EXPECT_EQ(v.Offset % 4, 0u);
  ASSERT_TRUE(VersionQueryValue(data, "\\VarFileInfo\\Translation", v));
  EXPECT_EQ(v.Length, 8u);
  EXPECT_EQ(data[v.Offset + 4], 0x07);
  EXPECT_FALSE(VersionQueryValue(data, "\\VarFileInfo\\Nothing", v));
  EXPECT_FALSE(VersionQueryValue(data, "\\Nothing", v));
}

TEST_F(VersionQuery, PathsIgnoreCaseAndEmptyComponents) {
  auto data = Data();
  for (const char *path :
       {"\\StringFileInfo\\040904E4\\FileVersion", "\\stringfileinfo\\040904e4\\FILEVERSION",
        "StringFileInfo\\040904E4\\FileVersion", "\\\\StringFileInfo\\\\040904E4\\FileVersion\\"}) {
    SCOPED_TRACE(path);
    TVersionValue v;
    ASSERT_TRUE(VersionQueryValue(data, path, v));
    EXPECT_EQ(TextAt(data, v), "1.2.3.4");
    EXPECT_EQ(v.Length, 8u);
  }
}

TEST_F(VersionQuery, TextIsConvertedToTheAnsiCodePage) {
  auto data = Data({.Tables = {{u"040904E4",
                                {{u"LegalCopyright", u"\u00A9 caf\u00E9 \u2122 \u4E2D\U0001F3B5"},
                                 {u"Comments", u""}}}}});
  TVersionValue v;
  ASSERT_TRUE(VersionQueryValue(data, "\\StringFileInfo\\040904E4\\LegalCopyright", v));
  EXPECT_EQ(TextAt(data, v), "\xA9 caf\xE9 \x99 ???");  // a pair is two units
  // Asking twice gives the same answer (the conversion has its own place).
  TVersionValue again;
  ASSERT_TRUE(VersionQueryValue(data, "\\StringFileInfo\\040904E4\\LegalCopyright", again));
  EXPECT_EQ(again.Offset, v.Offset);
  ASSERT_TRUE(VersionQueryValue(data, "\\StringFileInfo\\040904E4\\Comments", v));
  EXPECT_EQ(TextAt(data, v), "");
  // Without the spare area a text cannot be answered; binary values can.
  data.resize(data.size() / 2);
  EXPECT_FALSE(VersionQueryValue(data, "\\StringFileInfo\\040904E4\\LegalCopyright", v));
  EXPECT_TRUE(VersionQueryValue(data, "\\VarFileInfo\\Translation", v));
}

TEST_F(VersionQuery, ChildWalkStopsAtZeroLengthAndAtTheParentsEnd) {
  auto tableWith = [](test::TVerBlock First) {
    test::TVerBlock table{.Key = u"040904E4", .Type = 1};
    table.Children = {std::move(First), test::VerString(u"FileVersion", u"1.0")};
    return test::TVerBlock{
        .Key = u"VS_VERSION_INFO",
        .Value = test::FixedInfo(),
        .Children = {{.Key = u"StringFileInfo", .Type = 1, .Children = {table}}}};
  };
  struct Case {
    const char *Name;
    test::TVerBlock First;
    bool Found;
  };
  auto zero = test::VerString(u"Comments", u"x");
  zero.Length = 0;
  auto tooLong = test::VerString(u"Comments", u"x");
  tooLong.Length = 0x4000;
  auto tiny = test::VerString(u"Comments", u"x");
  tiny.Length = 4;
  auto noTerminator =
      test::TVerBlock{.Key = u"Comments", .Type = 1, .Value = test::Utf16z(u"unterminated", false)};
  auto lengthInBytes = test::VerString(u"Comments", u"bytes");
  lengthInBytes.ValueLength = 12;
  const std::vector<Case> cases = {
      {"a sound sibling", test::VerString(u"Comments", u"x"), true},
      {"a text without its zero", noTerminator, true},
      {"a value length in bytes", lengthInBytes, true},
      {"a zero length", zero, false},
      {"a length past the parent", tooLong, false},
      {"a length shorter than a header", tiny, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    auto data = Data(tableWith(c.First));
    TVersionValue v;
    EXPECT_EQ(VersionQueryValue(data, "\\StringFileInfo\\040904E4\\FileVersion", v), c.Found);
    if (c.Found) {
      EXPECT_EQ(TextAt(data, v), "1.0");
    }
  }
}

TEST_F(VersionQuery, DamagedDataGivesNoAnswer) {
  TVersionValue v;
  std::vector<std::uint8_t> none;
  EXPECT_FALSE(VersionQueryValue(none, "\\", v));
  std::vector<std::uint8_t> header{0x06, 0x00, 0x00, 0x00, 0x00, 0x00};
  EXPECT_FALSE(VersionQueryValue(header, "\\", v));  // no key terminator
  auto data = Data();
  data[0] = 0xFF;
  data[1] = 0xFF;  // the root claims more than the data holds
  EXPECT_FALSE(VersionQueryValue(data, "\\", v));
  // A key without a zero before the end of its block.
  auto cut = Data();
  cut[0] = 20;
  cut[1] = 0;
  EXPECT_FALSE(VersionQueryValue(cut, "\\", v));
  // A fixed part claimed longer than the root block holds is cut to it.
  test::TVerBlock root{
      .Key = u"VS_VERSION_INFO", .Value = test::FixedInfo(), .ValueLength = 0xFFF0};
  auto big = Data(root);
  ASSERT_TRUE(VersionQueryValue(big, "\\", v));
  EXPECT_EQ(v.Length, 52u);
  EXPECT_FALSE(VersionQueryValue(big, "\\StringFileInfo", v));
}

TEST(LanguageName, DisplayNamesAndNeutral) {
  struct Case {
    std::uint32_t Id;
    const char *Name;
  };
  const Case cases[] = {
      {0x0409, "English (United States)"},
      {0x0407, "German (Germany)"},
      {0x040C, "French (France)"},
      {0x0809, "English (United Kingdom)"},
      {0x0414, "Norwegian Bokm\xE5l (Norway)"},
      {0x0421, "Indonesian (Indonesia)"},
      {0x042A, "Vietnamese (Vietnam)"},
      {0x040A, "Spanish (Spain, Traditional Sort)"},
      {0x0C0A, "Spanish (Spain)"},
      {0x0804, "Chinese (Simplified, China)"},
      {0x0404, "Chinese (Traditional, Taiwan)"},
      {0x0001, "Arabic"},               // a primary language alone
      {0x0481, "M?ori (New Zealand)"},  // a letter the code page lacks
      {0x0000, "Language Neutral"},
      {0x1234, "Language Neutral"},
      {0x10409, "Language Neutral"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    std::array<char, 260> buf{};
    const auto n = VersionLanguageName(c.Id, buf);
    EXPECT_EQ(std::string(buf.data(), n), c.Name);
    EXPECT_EQ(buf[n], '\0');
  }
  std::array<char, 8> small{};
  EXPECT_EQ(VersionLanguageName(0x0409, small), 7u);
  EXPECT_EQ(std::string(small.data()), "English");
  EXPECT_EQ(VersionLanguageName(0x0409, std::span<char>()), 0u);
}

}  // namespace
}  // namespace peekwell::platform
