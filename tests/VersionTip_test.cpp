// The program version tip: its lines, their order, and the two messages.
#include <gtest/gtest.h>

#include "compose/Compose.h"
#include "tests/FixtureTable.h"
#include "tests/PeBuilder.h"

namespace peekwell {
namespace {

using test::TVersionLayout;

constexpr std::string_view Footer = "\r\n(Provided by Peekwell)";

std::string TipOf(const std::string &Path) {
  std::string text = "left over";
  ComposeVersionTip(Path, text);
  return text;
}

TEST(VersionTip, Layouts) {
  struct Case {
    const char *Name;
    TVersionLayout Layout;
    std::string Expected;
  };
  const std::vector<Case> cases = {
      {"a full resource",
       {},
       "File Version: 1.2.3.4\r\n"
       "Description: Test program\r\n"
       "\r\n"
       "  Company Name: Peekwell Project\r\n"
       "  Product Name: Peekwell\r\n"
       "  Product Version: 1.2\r\n"
       "  Original Filename: test.exe\r\n"
       "  Internal Name: test\r\n"
       "  Language: English (United States)\r\n"
       "  Copyright: Copyright 2026\r\n"},
      {"no file version or description",
       {.Tables = {{u"040904E4", {{u"ProductName", u"P"}, {u"FileVersion", u" \t "}}}}},
       "\r\n"
       "  Product Name: P\r\n"
       "  Language: English (United States)\r\n"},
      {"values untrimmed, blank ones left out",
       {.Tables = {{u"040904E4",
                    {{u"FileVersion", u" 1.0 "},
                     {u"CompanyName", u"\u00A0"},
                     {u"InternalName", u"   "}}}}},
       "File Version:  1.0 \r\n"
       "\r\n"
       "  Company Name: \xA0\r\n"
       "  Language: English (United States)\r\n"},
      {"no string table, no translation",
       {.Tables = {}, .Translations = std::nullopt},
       "\r\n"
       "  Language: Language Neutral\r\n"},
      {"the first translation's language only",
       {.Tables = {{u"041104E4", {{u"FileVersion", u"5"}}}},
        .Translations = std::vector<std::uint32_t>{0x04E40411, 0x04E40409}},
       "File Version: 5\r\n"
       "\r\n"
       "  Language: Japanese (Japan)\r\n"},
      {"a fixed part that is too short",
       {.Fixed = test::TByteVec(40, 0)},
       "Version information is not valid .\r\n"},
  };
  test::TTempDir dir;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const auto path = dir.Write("v.dll", test::PeWithVersion(c.Layout).Bytes);
    EXPECT_EQ(fixtures::Escape(TipOf(path)), fixtures::Escape(c.Expected + std::string(Footer)));
  }
}

TEST(VersionTip, NotFound) {
  const std::string expected =
      "Version information is not found in this file.\r\n" + std::string(Footer);
  test::TTempDir dir;
  for (const auto &path : {dir.Write("text.exe", "not a program"), dir.Write("empty.ocx", ""),
                           (dir.Path() / "missing.dll").string(),
                           (test::SourceDir() / "tests/data/ver/noversion.dll").string()}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(TipOf(path), expected);
  }
}

}  // namespace
}  // namespace peekwell
