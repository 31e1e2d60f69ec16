#include "readers/APEtag.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>

#include "platform/File.h"
#include "tests/ApeTagBuilder.h"
#include "tests/FileCounters.h"
#include "tests/FixtureTable.h"
#include "tests/TestUtil.h"

namespace peekwell {
namespace {

using namespace std::string_literals;
using test::ApeFile;
using test::TApeItemLayout;
using test::TApeTagLayout;
using test::TByteVec;

// The text properties and the track of a reader, compared as one.
struct TFields {
  std::string Title{}, Artist{}, Album{}, Year{}, Genre{}, Comment{}, Copyright{};
  int Track = 0;
  bool operator==(const TFields &) const = default;
};
void PrintTo(const TFields &f, std::ostream *os) {
  const auto q = [](const std::string &s) {
    std::string out(1, '"');
    out += fixtures::Escape(s);
    out += '"';
    return out;
  };
  *os << "{Title " << q(f.Title) << ", Artist " << q(f.Artist) << ", Album " << q(f.Album)
      << ", Year " << q(f.Year) << ", Genre " << q(f.Genre) << ", Comment " << q(f.Comment)
      << ", Copyright " << q(f.Copyright) << ", Track " << f.Track << "}";
}
TFields FieldsOf(const TAPEtag &t) {
  return {t.Title(),   t.Artist(),           t.Album(), t.Year(), t.Genre(),
          t.Comment(), t.CopyrightMessage(), t.Track()};
}

void ExpectCleared(const TAPEtag &t) {
  EXPECT_FALSE(t.TagFound());
  EXPECT_EQ(t.TagVersion(), 0);
  EXPECT_EQ(t.TagSize(), 0);
  EXPECT_EQ(FieldsOf(t), TFields{});
}

TByteVec Concat(TByteVec A, const TByteVec &B) {
  test::Put(A, B);
  return A;
}

// Analyzes Bytes in memory.
bool AnalyzeBytes(TAPEtag &Reader, const TByteVec &Bytes) {
  TMemorySource source(Bytes);
  return Reader.Analyze(source);
}

TEST(APEtag, ReadsTheKnownItems) {
  const TApeTagLayout layout{.Items = {
                                 {.Key = "Title", .Value = "A Title"},
                                 {.Key = "Artist", .Value = "An Artist"},
                                 {.Key = "Album", .Value = "An Album"},
                                 {.Key = "Track", .Value = "3/10"},
                                 {.Key = "Year", .Value = "1999"},
                                 {.Key = "Genre", .Value = "Jazz"},
                                 {.Key = "Comment", .Value = "A comment"},
                                 {.Key = "Copyright", .Value = "(c) nobody"},
                                 {.Key = "Composer", .Value = "dropped"},
                             }};
  const auto bytes = ApeFile(layout);
  TAPEtag tag;
  ASSERT_TRUE(AnalyzeBytes(tag, bytes));
  EXPECT_TRUE(tag.TagFound());
  EXPECT_EQ(tag.TagVersion(), 2000);
  EXPECT_EQ(tag.TagSize(), static_cast<std::int32_t>(test::ApeItems(layout).size() + 32));
  EXPECT_EQ(FieldsOf(tag), (TFields{.Title = "A Title",
                                    .Artist = "An Artist",
                                    .Album = "An Album",
                                    .Year = "1999",
                                    .Genre = "Jazz",
                                    .Comment = "A comment",
                                    .Copyright = "(c) nobody",
                                    .Track = 3}));
}

// Files around the footer: where it is looked for and when Analyze fails.
TEST(APEtag, FooterPlace) {
  const TApeTagLayout titled{.Items = {{.Key = "Title", .Value = "T"}}};
  const TFields title{.Title = "T"};
  // A footer with no items fills exactly the 32 bytes before an ID3v1 tag.
  const TApeTagLayout bare{.Header = false};
  struct Case {
    const char *Name;
    TByteVec Bytes;
    bool Result;
    bool Found;
    TFields Fields;
  } cases[] = {
      {"empty file", {}, false, false, {}},
      {"1-byte file", TByteVec(1, 'A'), false, false, {}},
      {"100-byte file", TByteVec(100, 'A'), false, false, {}},
      {"127 bytes holding a whole tag",
       ApeFile(titled, false, 127 - test::ApeTag(titled).size()),
       false,
       false,
       {}},
      {"128 bytes without a footer", TByteVec(128, 'A'), true, false, {}},
      {"128 bytes ending in a tag", ApeFile(titled, false, 128 - test::ApeTag(titled).size()), true,
       true, title},
      {"tag at the end", ApeFile(titled), true, true, title},
      {"tag before an ID3v1 tag", ApeFile(titled, true), true, true, title},
      {"ID3v1 tag only", Concat(TByteVec(300, 'A'), test::ID3v1Block()), true, false, {}},
      {"ID3v1 tag with 31 bytes before it",
       Concat(TByteVec(31, 'A'), test::ID3v1Block()),
       false,
       false,
       {}},
      {"ID3v1 tag with a bare footer just before it",
       Concat(test::ApeTag(bare), test::ID3v1Block()),
       true,
       true,
       {}},
      {"ID3v1 tag alone, 128 bytes", test::ID3v1Block(), false, false, {}},
      {"last 32 bytes are not a footer", Concat(ApeFile(titled), TByteVec(1, 0)), true, false, {}},
      {"identifier in small letters",
       ApeFile({.Items = titled.Items, .Identifier = "apetagex"}),
       true,
       false,
       {}},
      {"tag before 128 bytes that are not an ID3v1 tag",
       Concat(ApeFile(titled), TByteVec(128, 'T')),
       true,
       false,
       {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    TAPEtag tag;
    EXPECT_EQ(AnalyzeBytes(tag, c.Bytes), c.Result);
    EXPECT_EQ(tag.TagFound(), c.Found);
    EXPECT_EQ(FieldsOf(tag), c.Fields);
    if (!c.Found) ExpectCleared(tag);
  }
}

// The item scan: keys, values and the bounds of the walk.
TEST(APEtag, ItemScan) {
  const std::string s300 = std::string(250, 'a') + std::string(50, 'b');
  const std::string s250 = std::string(249, 'c') + "d";
  const TApeItemLayout after{.Key = "Album", .Value = "after"};
  struct Case {
    const char *Name;
    TApeTagLayout Layout;
    TFields Fields;
  } cases[] = {
      {"key in capitals", {.Items = {{.Key = "ARTIST", .Value = "x"}}}, {.Artist = "x"}},
      {"key in small letters", {.Items = {{.Key = "artist", .Value = "x"}}}, {.Artist = "x"}},
      {"key with blanks around it",
       {.Items = {{.Key = " Artist ", .Value = "x"}}},
       {.Artist = "x"}},
      {"longer key is another key", {.Items = {{.Key = "Artists", .Value = "x"}}}, {}},
      {"the later of two items wins",
       {.Items = {{.Key = "Title", .Value = "one"}, {.Key = "TITLE", .Value = "two"}}},
       {.Title = "two"}},
      {"value trimmed, inner zero and blanks kept",
       {.Items = {{.Key = "Title", .Value = "\0 \t a\0b  c \r\n\0"s}}},
       {.Title = "a\0b  c"s}},
      {"blank value", {.Items = {{.Key = "Title", .Value = " \x01 "}}}, {}},
      {"300-byte value: 250 kept, the next item after all 300",
       {.Items = {{.Key = "Comment", .Value = s300}, after}},
       {.Album = "after", .Comment = s300.substr(0, 250)}},
      {"250-byte value kept whole",
       {.Items = {{.Key = "Comment", .Value = s250}, after}},
       {.Album = "after", .Comment = s250}},
      {"binary and link items read like text",
       {.Items = {{.Key = "Title", .Value = "bin", .Flags = 2},
                  {.Key = "Genre", .Value = "lnk", .Flags = 4}}},
       {.Title = "bin", .Genre = "lnk"}},
      {"count smaller than the items",
       {.Items = {{.Key = "Title", .Value = "t"}, after}, .ItemCount = 1},
       {.Title = "t"}},
      {"count zero", {.Items = {{.Key = "Title", .Value = "t"}}, .ItemCount = 0}, {}},
      {"count negative", {.Items = {{.Key = "Title", .Value = "t"}}, .ItemCount = -1}, {}},
      {"count 2^31 (negative as a signed number)",
       {.Items = {{.Key = "Title", .Value = "t"}}, .ItemCount = INT32_MIN},
       {}},
      {"count far past the items: the scan ends at the footer",
       {.Items = {{.Key = "Title", .Value = "t"}, after}, .ItemCount = INT32_MAX},
       {.Title = "t", .Album = "after"}},
      {"key without its zero byte before the footer",
       {.Items = {{.Key = "Title", .Value = "t"}, {.Key = "Artist", .KeyZero = false}},
        .ItemCount = 5},
       {.Title = "t"}},
      {"key of 255 bytes is read past",
       {.Items = {{.Key = std::string(255, 'k'), .Value = "v"}, after}},
       {.Album = "after"}},
      {"key of 256 bytes ends the scan",
       {.Items = {{.Key = std::string(256, 'k'), .Value = "v"}, after}},
       {}},
      {"value size past the footer: kept when its first bytes are there, then the end",
       {.Items = {{.Key = "Title", .Value = std::string(260, 't'), .ValueSize = 0xFFFFFFFF},
                  after}},
       {.Title = std::string(250, 't')}},
      {"value cut by the footer ends the scan",
       {.Items = {after, {.Key = "Title", .Value = "short", .ValueSize = 100}}},
       {.Album = "after"}},
      {"tag size past the start of the file",
       {.Items = {{.Key = "Title", .Value = "t"}}, .TagSize = 1 << 30},
       {}},
      {"tag size of the largest signed number",
       {.Items = {{.Key = "Title", .Value = "t"}}, .TagSize = INT32_MAX},
       {}},
      {"tag size of a bare footer: no items",
       {.Items = {{.Key = "Title", .Value = "t"}}, .TagSize = 32},
       {}},
      {"tag size inside the footer", {.Items = {{.Key = "Title", .Value = "t"}}, .TagSize = 8}, {}},
      {"tag size negative", {.Items = {{.Key = "Title", .Value = "t"}}, .TagSize = -100}, {}},
      {"no header", {.Items = {{.Key = "Title", .Value = "t"}}, .Header = false}, {.Title = "t"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    TAPEtag tag;
    EXPECT_TRUE(AnalyzeBytes(tag, ApeFile(c.Layout)));
    EXPECT_TRUE(tag.TagFound());
    EXPECT_EQ(tag.TagSize(), c.Layout.TagSize.value_or(tag.TagSize()));
    EXPECT_EQ(FieldsOf(tag), c.Fields);
  }
}

TEST(APEtag, Utf8ForVersionsAbove1000) {
  const std::string cafe = "\x43\x61\x66\xC3\xA9";
  struct Case {
    const char *Name;
    std::int32_t Version;
    std::string Value;
    std::string Artist;
  } cases[] = {
      {"version 2000 decodes", 2000, cafe, "Caf\xE9"},
      {"version 1001 decodes", 1001, cafe, "Caf\xE9"},
      {"version 1000 keeps the bytes", 1000, cafe, cafe},
      {"negative version keeps the bytes", -1, cafe, cafe},
      {"three-byte sequence", 2000,
       "\xE2\x82\xAC"
       "5",
       "\x80"
       "5"},
      {"character the code page lacks", 2000, "\xD0\x96", "?"},
      {"bad continuation stops before the lead", 2000,
       "AB\xC3\x41"
       "CD",
       "AB"},
      {"lead byte at the end stops", 2000, "AB\xC3", "AB"},
      {"four-byte sequence is one default character", 2000, "a\xF0\x9F\x8E\xB5z", "a?z"},
      // C0 A0 is an overlong form of the blank: decoded, it stays at the end.
      {"trimmed before decoding, not after", 2000, " x\xC0\xA0 ", "x "},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    TAPEtag tag;
    const TApeTagLayout layout{.Items = {{.Key = "Artist", .Value = c.Value}},
                               .Version = c.Version};
    ASSERT_TRUE(AnalyzeBytes(tag, ApeFile(layout)));
    EXPECT_EQ(tag.TagVersion(), c.Version);
    EXPECT_EQ(fixtures::Escape(tag.Artist()), fixtures::Escape(c.Artist));
  }
}

TEST(APEtag, TrackRule) {
  struct Case {
    std::string Value;
    int Track;
  } cases[] = {
      {"3/10", 3}, {"3", 3},   {"03", 3},  {"07", 7},          {"3 /10", 0},
      {"abc", 0},  {"260", 4}, {" 5 ", 5}, {"$1F", 31},        {"0x10", 16},
      {"-1", 255}, {"", 0},    {"/4", 0},  {"99999999999", 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Value);
    TAPEtag tag;
    const TApeTagLayout layout{.Items = {{.Key = "Track", .Value = c.Value}}};
    ASSERT_TRUE(AnalyzeBytes(tag, ApeFile(layout)));
    EXPECT_EQ(tag.Track(), c.Track);
  }
}

TEST(APEtag, AnalyzeStartsAfresh) {
  test::TTempDir dir;
  const auto tagged = dir.Write(
      "a.ape",
      ApeFile({.Items = {{.Key = "Title", .Value = "t"}, {.Key = "Track", .Value = "9"}}}));
  const auto plain = dir.Write("b.ape", TByteVec(500, 'x'));
  TAPEtag tag;
  ASSERT_TRUE(tag.Analyze(tagged));
  EXPECT_EQ(tag.Title(), "t");
  EXPECT_TRUE(tag.Analyze(plain));
  ExpectCleared(tag);
  ASSERT_TRUE(tag.Analyze(tagged));
  EXPECT_FALSE(tag.Analyze((dir.Path() / "missing.ape").string()));
  ExpectCleared(tag);
}

TEST(APEtag, UnreadablePaths) {
  test::TTempDir dir;
  std::filesystem::create_directory(dir.Path() / "x.ape");
  for (const auto &path :
       {(dir.Path() / "x.ape").string(), (dir.Path() / "none.ape").string(), std::string()}) {
    SCOPED_TRACE(path);
    TAPEtag tag;
    EXPECT_FALSE(tag.Analyze(path));
    ExpectCleared(tag);
  }
}

// The file is opened once and read in few, bounded blocks.
TEST(APEtag, BoundedReads) {
  const std::string art(100000, '\xAB');
  struct Case {
    const char *Name;
    TApeTagLayout Layout;
    std::size_t AudioBytes;
    std::uint64_t MaxReadCalls;
    std::uint64_t MaxBytes;
    TFields Fields;
  } cases[] = {
      {"small tag: one read of the end",
       {.Items = {{.Key = "Title", .Value = "t"}, {.Key = "Artist", .Value = "a"}}},
       1 << 20,
       1,
       8192,
       {.Title = "t", .Artist = "a"}},
      {"no tag in a large file: one read",
       {.Items = {}, .Identifier = "NOTATAG!"},
       1 << 20,
       1,
       8192,
       {}},
      {"cover art before the fields: skipped, not read",
       {.Items = {{.Key = "Title", .Value = "t"},
                  {.Key = "Cover Art (Front)", .Value = art, .Flags = 2},
                  {.Key = "Artist", .Value = "a"}}},
       1000,
       2,
       8192 + 4096,
       {.Title = "t", .Artist = "a"}},
      {"count of 2^31 - 1 over three items",
       {.Items = {{.Key = "Title", .Value = "t"},
                  {.Key = "Year", .Value = "y"},
                  {.Key = "Genre", .Value = "g"}},
        .ItemCount = INT32_MAX},
       1000,
       1,
       8192,
       {.Title = "t", .Year = "y", .Genre = "g"}},
  };
  test::TTempDir dir;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const auto bytes = ApeFile(c.Layout, false, c.AudioBytes);
    const auto path = dir.Write("case.ape", bytes);
    TAPEtag tag;
    platform::ResetFileCounters();
    EXPECT_TRUE(tag.Analyze(path));
    const auto counters = platform::FileCounters();
    EXPECT_EQ(counters.Opens, 1u);
    EXPECT_LE(counters.ReadCalls, c.MaxReadCalls);
    EXPECT_LE(counters.BytesRead, c.MaxBytes);
    EXPECT_EQ(FieldsOf(tag), c.Fields);

    // The same bytes in memory: the same tag, and no file touched.
    TMemorySource source(bytes);
    TAPEtag onMemory;
    platform::ResetFileCounters();
    EXPECT_TRUE(onMemory.Analyze(source));
    EXPECT_EQ(platform::FileCounters().Opens, 0u);
    EXPECT_EQ(FieldsOf(onMemory), c.Fields);
    EXPECT_EQ(onMemory.TagSize(), tag.TagSize());
  }
}

// A thousand small items, 30 KB of them: read in blocks (items that cross
// the end of a block are read again from their start), and the walk stops
// after MaxItemCount of them.
TEST(APEtag, ItemCountCap) {
  TApeTagLayout layout;
  for (int i = 0; i < MaxItemCount - 1; ++i)
    layout.Items.push_back({.Key = "X", .Value = std::string(20, 'v')});
  layout.Items.push_back({.Key = "Title", .Value = "last walked"});
  layout.Items.push_back({.Key = "Artist", .Value = "past the cap"});
  TAPEtag tag;
  platform::ResetFileCounters();
  ASSERT_TRUE(AnalyzeBytes(tag, ApeFile(layout)));
  EXPECT_EQ(tag.Title(), "last walked");
  EXPECT_EQ(tag.Artist(), "");
  EXPECT_LE(platform::FileCounters().ReadCalls, 8u);
}

// The decoding steps on memory.
TEST(APEtagDecode, Footer) {
  TByteVec footer;
  test::Put(footer, "APETAGEX");
  test::PutU32LE(footer, 2000);
  test::PutU32LE(footer, 0x12345);
  test::PutU32LE(footer, 0xFFFFFFFF);
  test::PutU32LE(footer, 0x80000000);
  test::PutZeros(footer, 8);
  TApeFooter f;
  ASSERT_TRUE(DecodeApeFooter(footer, f));
  EXPECT_EQ(f.Version, 2000);
  EXPECT_EQ(f.Size, 0x12345);
  EXPECT_EQ(f.ItemCount, -1);
  EXPECT_EQ(f.Flags, 0x80000000u);
  EXPECT_FALSE(DecodeApeFooter(TBytes(footer).first(31), f));
  footer[0] = 'a';
  EXPECT_FALSE(DecodeApeFooter(footer, f));
}

TEST(APEtagDecode, FooterPlace) {
  TByteVec file(200, 'A');
  TApeFooterPlace p;
  ASSERT_TRUE(LocateApeFooter(file, 200, p));
  EXPECT_EQ(p.TrailerShift, 0);
  EXPECT_EQ(p.FooterOffset, 168);
  // A tail that is only the last 160 bytes of a larger file.
  const auto id3 = test::ID3v1Block();
  std::copy(id3.begin(), id3.end(), file.end() - 128);
  ASSERT_TRUE(LocateApeFooter(TBytes(file).last(160), 100000, p));
  EXPECT_EQ(p.TrailerShift, 128);
  EXPECT_EQ(p.FooterOffset, 100000 - 160);
  EXPECT_EQ(p.Footer.data(), file.data() + 40);
  EXPECT_FALSE(LocateApeFooter(TBytes(file).last(159), 100000, p));  // footer outside the tail
  EXPECT_FALSE(LocateApeFooter(TBytes(file).first(127), 127, p));
  EXPECT_FALSE(LocateApeFooter(file, 100, p));  // tail larger than the file
}

TEST(APEtagDecode, Item) {
  struct Case {
    const char *Name;
    TByteVec Bytes;
    bool Ok;
    std::string Key, Value;
    std::uint64_t Length;
  } cases[] = {
      {"plain", test::ApeItems({.Items = {{.Key = "Title", .Value = "abc"}}}), true, "Title", "abc",
       8 + 6 + 3},
      {"huge value size",
       test::ApeItems(
           {.Items = {{.Key = "K", .Value = std::string(250, 'v'), .ValueSize = 0xFFFFFFFF}}}),
       true, "K", std::string(250, 'v'), 8 + 2 + 0xFFFFFFFFull},
      {"empty key", test::ApeItems({.Items = {{.Key = "", .Value = "v"}}}), true, "", "v", 10},
      {"header cut", TByteVec(7, 1), false, "", "", 0},
      {"no key byte", TByteVec(8, 0), false, "", "", 0},
      {"value cut", test::ApeItems({.Items = {{.Key = "K", .Value = "ab", .ValueSize = 3}}}), false,
       "", "", 0},
      {"key without zero",
       test::ApeItems({.Items = {{.Key = std::string(20, 'k'), .KeyZero = false}}}), false, "", "",
       0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    TApeItem item;
    EXPECT_EQ(DecodeApeItem(c.Bytes, item), c.Ok);
    if (!c.Ok) continue;
    EXPECT_EQ(item.Key, c.Key);
    EXPECT_EQ(item.Value, c.Value);
    EXPECT_EQ(item.Length, c.Length);
  }
}

TEST(APEtag, ItemValuesByVersion) {
  // Values of version 2000 are UTF-8, of 1000 bytes as they stand; an
  // unknown key is passed over, and the count ends the walk.
  const std::vector<TApeItemLayout> items = {{.Key = "genre", .Value = "g\xC3\xA9"},
                                             {.Key = "Junk", .Value = std::string(1000, 'j')},
                                             {.Key = "YEAR", .Value = "2020"}};
  TAPEtag tag;
  ASSERT_TRUE(AnalyzeBytes(tag, ApeFile({.Items = items, .Version = 2000})));
  EXPECT_EQ(tag.Genre(), "g\xE9");
  EXPECT_EQ(tag.Year(), "2020");
  ASSERT_TRUE(AnalyzeBytes(tag, ApeFile({.Items = items, .Version = 1000, .ItemCount = 1})));
  EXPECT_EQ(tag.Genre(), "g\xC3\xA9");
  EXPECT_EQ(tag.Year(), "");
}

}  // namespace
}  // namespace peekwell
