// TkyrFileVersionInfo over built PE images: the translation list and its
// fallback, the file flags, the predefined values and the failures.
#include "readers/VerInfo.h"

#include <gtest/gtest.h>

#include "tests/PeBuilder.h"

namespace peekwell {
namespace {

using test::TVersionLayout;

std::string Write(const test::TTempDir &Dir, const TVersionLayout &Layout) {
  return Dir.Write("v.exe", test::PeWithVersion(Layout).Bytes);
}

std::vector<std::string> TranslationsOf(const TkyrFileVersionInfo &Info) {
  std::vector<std::string> out;
  for (std::int32_t i = 0; i < Info.TranslationCount(); ++i) out.push_back(Info.Translation(i));
  return out;
}

TEST(VerInfo, TranslationRules) {
  struct Case {
    const char *Name;
    std::optional<std::vector<std::uint32_t>> Codes;
    std::size_t Tail;
    std::vector<std::string> Expected;
  };
  using Codes = std::vector<std::uint32_t>;
  const std::vector<Case> cases = {
      {"one code", Codes{0x04E40409}, 0, {"040904E4"}},
      {"a good code and a zero", Codes{0x04B00407, 0}, 0, {"040704B0", "040904E4"}},
      {"a zero language first", Codes{0x04E40000, 0x04E4040C}, 0, {"040C04E4", "040904E4"}},
      {"no table", std::nullopt, 0, {"040904E4"}},
      {"an empty table", Codes{}, 0, {"040904E4"}},
      {"six bytes: one code", Codes{0x04E40407}, 2, {"040704E4"}},
      {"uppercase digits, zero padding", Codes{0x00000C0A}, 0, {"0C0A0000"}},
      {"duplicates kept, order kept",
       Codes{0x04B00409, 0x04E40407, 0x04B00409},
       0,
       {"040904B0", "040704E4", "040904B0"}},
  };
  test::TTempDir dir;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const TkyrFileVersionInfo info(
        Write(dir, {.Translations = c.Codes, .TranslationTail = c.Tail}));
    ASSERT_TRUE(info.IsValid());
    EXPECT_EQ(TranslationsOf(info), c.Expected);
    EXPECT_EQ(info.TranslationCount(), static_cast<std::int32_t>(c.Expected.size()));
  }
}

TEST(VerInfo, ValuesComeFromTheFirstTranslation) {
  test::TTempDir dir;
  const TVersionLayout layout{
      .Tables = {{u"040904E4", {{u"FileVersion", u"english"}}},
                 {u"040704B0", {{u"FileVersion", u"deutsch"}, {u"Comments", u""}}}},
      .Translations = std::vector<std::uint32_t>{0x04B00407, 0}};
  const TkyrFileVersionInfo info(Write(dir, layout));
  EXPECT_EQ(info.PredefinedValue(4), "deutsch");
  EXPECT_EQ(info.LanguageName(0), "German (Germany)");
  // The fallback entry "040904E4" carries the code 0, so language 0.
  EXPECT_EQ(info.LanguageName(1), "Language Neutral");
  const TkyrFileVersionInfo none(Write(dir, {.Translations = std::nullopt}));
  EXPECT_EQ(none.LanguageName(0), "Language Neutral");
  EXPECT_EQ(none.PredefinedValue(4), "1.2.3.4");  // looked up under 040904E4
  // An empty value and a missing key are both empty.
  EXPECT_EQ(info.PredefinedValue(1), "");
  EXPECT_EQ(info.PredefinedValue(2), "");
  EXPECT_EQ(info.PredefinedValue(0), "");
  EXPECT_EQ(info.PredefinedValue(13), "");
  EXPECT_THROW(info.LanguageName(2), std::out_of_range);
  EXPECT_THROW(info.LanguageName(-1), std::out_of_range);
}

// Language-neutral strings (the 0000/04B0 of .NET assemblies) answer the
// keys the first entry lacks, under the first translation of language 0;
// nothing else of the translation rules changes.
TEST(VerInfo, LanguageNeutralStringsFillAbsentKeys) {
  using Codes = std::vector<std::uint32_t>;
  using Values = std::vector<std::pair<std::u16string, std::u16string>>;
  struct Case {
    const char *Name;
    TVersionLayout Layout;
    std::vector<std::string> Translations;
    std::string FileVersion, CompanyName;
    std::string Language = "Language Neutral";  // of the first entry
  } cases[] = {
      {"neutral only",
       {.Tables = {{u"000004B0", Values{{u"FileVersion", u"1.0"}, {u"CompanyName", u"Co"}}}},
        .Translations = Codes{0x04B00000}},
       {"040904E4"},
       "1.0",
       "Co"},
      {"a blank value under the first entry is not looked up again",
       {.Tables = {{u"040904E4", Values{{u"CompanyName", u""}}},
                   {u"000004B0", Values{{u"FileVersion", u"1.0"}, {u"CompanyName", u"Co"}}}},
        .Translations = Codes{0x04B00000}},
       {"040904E4"},
       "1.0",
       ""},
      {"the first neutral translation only",
       {.Tables = {{u"000004B0", Values{{u"FileVersion", u"first"}}},
                   {u"000004E4", Values{{u"FileVersion", u"second"}, {u"CompanyName", u"Co"}}}},
        .Translations = Codes{0x04B00000, 0x04E40000}},
       {"040904E4"},
       "first",
       ""},
      {"after a good first entry",
       {.Tables = {{u"040904B0", Values{{u"FileVersion", u"en"}}},
                   {u"000004B0", Values{{u"FileVersion", u"n"}, {u"CompanyName", u"Co"}}}},
        .Translations = Codes{0x04B00409, 0x04B00000}},
       {"040904B0", "040904E4"},
       "en",
       "Co",
       "English (United States)"},
      {"a neutral table the translations do not name",
       {.Tables = {{u"040904E4", Values{}}, {u"000004B0", Values{{u"FileVersion", u"n"}}}},
        .Translations = Codes{0x04E40409}},
       {"040904E4"},
       "",
       "",
       "English (United States)"},
      {"a neutral translation without its table",
       {.Tables = {{u"040904E4", Values{{u"FileVersion", u"en"}}}},
        .Translations = Codes{0x04B00000}},
       {"040904E4"},
       "en",
       ""},
  };
  test::TTempDir dir;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const auto path = Write(dir, c.Layout);
    const TkyrFileVersionInfo one(path);
    EXPECT_EQ(TranslationsOf(one), c.Translations);
    EXPECT_EQ(one.LanguageName(0), c.Language);
    EXPECT_EQ(one.PredefinedValue(4), c.FileVersion);
    EXPECT_EQ(one.PredefinedValue(2), c.CompanyName);
    // Looked up together, as the tip does, the same.
    const TkyrFileVersionInfo both(path);
    const std::int32_t keys[] = {2, 4, 9};
    both.LookUpPredefinedValues(keys);
    EXPECT_EQ(both.PredefinedValue(4), c.FileVersion);
    EXPECT_EQ(both.PredefinedValue(2), c.CompanyName);
    EXPECT_EQ(both.PredefinedValue(9), "");
  }
}

TEST(VerInfo, EveryPredefinedKey) {
  test::TTempDir dir;
  TVersionLayout layout{.Tables = {{u"040904E4", {}}}};
  for (const char *key : PredefinedKeys) {
    std::u16string k(key, key + std::char_traits<char>::length(key));
    layout.Tables[0].Values.push_back({k, u"=" + k});
  }
  const TkyrFileVersionInfo info(Write(dir, layout));
  for (std::int32_t i = 1; i <= 12; ++i)
    EXPECT_EQ(info.PredefinedValue(i),
              std::string("=") + PredefinedKeys[static_cast<std::size_t>(i - 1)]);
}

TEST(VerInfo, FileFlagsAreTheFlagsUnderTheMask) {
  struct Case {
    std::uint32_t Flags, Mask;
    std::vector<TkyrFileFlag> Expected;
  };
  using enum TkyrFileFlag;
  const std::vector<Case> cases = {
      {0x3F, 0x17, {ffDebug, ffPreRelease, ffPatched, ffInfoInferred}},
      {0x3F, 0x28, {ffPrivateBuild, ffSpecialBuild}},
      {0x20, 0x3F, {ffSpecialBuild}},
      {0xFFFFFFC0, 0xFFFFFFFF, {}},
      {0x3F, 0, {}},
  };
  const TkyrFileFlag all[] = {ffDebug,      ffInfoInferred, ffPatched,
                              ffPreRelease, ffPrivateBuild, ffSpecialBuild};
  test::TTempDir dir;
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.Flags << " & " << c.Mask);
    const TkyrFileVersionInfo info(
        Write(dir, {.Fixed = test::FixedInfo({.FileFlagsMask = c.Mask, .FileFlags = c.Flags})}));
    EXPECT_EQ(info.FixedFileInfo().dwFileFlags, c.Flags);
    for (const auto f : all) {
      const bool expected = std::find(c.Expected.begin(), c.Expected.end(), f) != c.Expected.end();
      EXPECT_EQ(info.FileFlags().Contains(f), expected) << static_cast<int>(f);
    }
    EXPECT_EQ(info.FileFlags().Empty(), c.Expected.empty());
  }
}

TEST(VerInfo, ShortFixedPartIsNotValid) {
  test::TTempDir dir;
  for (const std::size_t size : {std::size_t{0}, std::size_t{48}, std::size_t{51}}) {
    SCOPED_TRACE(size);
    auto fixed = test::FixedInfo({.FileFlagsMask = 0x3F, .FileFlags = 0x3F});
    fixed.resize(size);
    const TkyrFileVersionInfo info(Write(dir, {.Fixed = fixed}));
    EXPECT_FALSE(info.IsValid());
    EXPECT_EQ(info.TranslationCount(), 0);
    EXPECT_TRUE(info.FileFlags().Empty());
    EXPECT_EQ(info.PredefinedValue(4), "");
  }
  // 52 bytes are enough.
  const TkyrFileVersionInfo info(Write(dir, {}));
  EXPECT_TRUE(info.IsValid());
  EXPECT_EQ(info.FixedFileInfo().dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(info.FixedFileInfo().dwFileVersionLS, 0x00030004u);
  EXPECT_EQ(info.FileName(), dir.Path() / "v.exe");
}

TEST(VerInfo, NoVersionInformationThrows) {
  test::TTempDir dir;
  const std::string paths[] = {
      dir.Write("text.exe", "MZ is not enough\r\n"),
      dir.Write("other.dll", test::PeWithResource(test::VersionBlock(), {.ResourceType = 6}).Bytes),
      (dir.Path() / "missing.exe").string(),
      (test::SourceDir() / "tests/data/ver/noresource.exe").string(),
  };
  for (const auto &p : paths) {
    SCOPED_TRACE(p);
    try {
      TkyrFileVersionInfo info(p);
      ADD_FAILURE() << "no exception";
    } catch (const EkyrFileVersionInfo &e) {
      EXPECT_STREQ(e.what(), "File contains no version information");
    }
  }
}

TEST(VerInfo, TheDataIsReadOnceAtConstruction) {
  test::TTempDir dir;
  const auto path = Write(dir, {});
  const TkyrFileVersionInfo info(path);
  std::filesystem::remove(path);  // later answers come from memory
  EXPECT_EQ(info.PredefinedValue(4), "1.2.3.4");
  EXPECT_EQ(info.LanguageName(0), "English (United States)");
}

}  // namespace
}  // namespace peekwell
