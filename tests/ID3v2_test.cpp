#include "readers/ID3v2.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <span>

#include "tests/FileCounters.h"
#include "tests/Id3Builders.h"
#include "tests/TestUtil.h"

namespace peekwell {
namespace {

using namespace std::string_literals;
using test::TByteVec;

using TFrame = test::TId3v2Frame;
using TTagLayout = test::TId3v2Layout;
using test::Id3v2Tag;
std::string Text(const std::string &Value, char Encoding = '\0') {
  return test::Id3Text(Value, Encoding);
}

TByteVec WithAudio(TByteVec Tag, std::size_t Audio = 64) {
  Tag.insert(Tag.end(), Audio, 0xEE);
  return Tag;
}

struct TResult {
  bool Ok;
  TID3v2 Tag;
};
TResult Analyzed(const TByteVec &Bytes) {
  TMemorySource source(Bytes);
  TResult r{false, {}};
  r.Ok = r.Tag.Analyze(source);
  return r;
}

// One text property of the tag that Layout makes.
struct TFieldCase {
  const char *Name;
  TTagLayout Layout;
  const std::string &(TID3v2::*Field)() const;
  std::string Expected;
};
void ExpectFields(std::span<const TFieldCase> Cases) {
  for (const auto &c : Cases) {
    SCOPED_TRACE(c.Name);
    const auto r = Analyzed(WithAudio(Id3v2Tag(c.Layout)));
    EXPECT_TRUE(r.Ok);
    EXPECT_TRUE(r.Tag.TagFound());
    EXPECT_EQ((r.Tag.*c.Field)(), c.Expected);
  }
}

TEST(ID3v2, HeaderAndTagSize) {
  TByteVec raw = {'I', 'D', '3', 3, 0, 0, 0, 0, 2, 1};
  auto footer = raw;
  footer[5] = 0x10;
  auto unmasked = raw;  // size bytes are taken whole: 0x80 weighs 128
  unmasked[8] = 0, unmasked[9] = 0x80;
  auto lower = raw;
  lower[0] = 'i';
  struct Case {
    const char *Name;
    TByteVec Bytes;
    bool Ok, Found;
    int Version;
    std::int64_t Size;
  } cases[] = {
      {"size 2,1", WithAudio(raw, 300), true, true, 3, 267},
      {"footer flag adds 10", WithAudio(footer, 300), true, true, 3, 277},
      {"tag past the end of a 200-byte file", WithAudio(raw, 190), true, true, 3, 0},
      {"tag ending exactly at the end", WithAudio(raw, 257), true, true, 3, 267},
      {"size bytes not masked", WithAudio(unmasked, 200), true, true, 3, 138},
      {"version 5 found, not read", WithAudio({'I', 'D', '3', 5, 0, 0, 0, 0, 0, 5}), true, true, 5,
       15},
      {"lower-case magic", WithAudio(lower), true, false, 0, 0},
      {"no tag", TByteVec(20, 'x'), true, false, 0, 0},
      {"9 bytes", TByteVec(raw.begin(), raw.begin() + 9), false, false, 0, 0},
      {"empty", {}, false, false, 0, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const auto r = Analyzed(c.Bytes);
    EXPECT_EQ(r.Ok, c.Ok);
    EXPECT_EQ(r.Tag.TagFound(), c.Found);
    EXPECT_EQ(r.Tag.TagVersion(), c.Version);
    EXPECT_EQ(r.Tag.TagSize(), c.Size);
    EXPECT_EQ(r.Tag.Title(), "");
  }
}

TEST(ID3v2, FramesToFields) {
  const std::string big = Text(std::string(999, 'b'));  // 1000 bytes
  const TFieldCase cases[] = {
      {"title", {.Frames = {{"TIT2", Text("Song")}}}, &TID3v2::Title, "Song"},
      {"title trimmed on both ends",
       {.Frames = {{"TIT2", Text(" \tSong\x01 ")}}},
       &TID3v2::Title,
       "Song"},
      {"UTF-16 title beside a single-byte TIT1: the title",
       {.Frames = {{"TIT2", Text("\xFF\xFEX\0"s, 1)}, {"TIT1", Text("Group")}}},
       &TID3v2::Title,
       "X"},
      {"encoding 4 title skipped, TIT1 used",
       {.Frames = {{"TIT2", Text("Song", 4)}, {"TIT1", Text("Group")}}},
       &TID3v2::Title,
       "Group"},
      {"UTF-8 title", {.Frames = {{"TIT2", Text("Song", 3)}}}, &TID3v2::Title, "Song"},
      {"an empty second TPE1 empties the slot: TOPE used",
       {.Frames = {{"TPE1", Text("A")}, {"TOPE", Text("Orig")}, {"TPE1", ""}}},
       &TID3v2::Artist,
       "Orig"},
      {"an empty second TPE1 and no TOPE",
       {.Frames = {{"TPE1", Text("A")}, {"TPE1", ""}}},
       &TID3v2::Artist,
       ""},
      {"last frame wins",
       {.Frames = {{"TALB", Text("One")}, {"TALB", Text("Two")}}},
       &TID3v2::Album,
       "Two"},
      {"album falls back to TOAL", {.Frames = {{"TOAL", Text("Orig")}}}, &TID3v2::Album, "Orig"},
      {"ids are case-sensitive",
       {.Frames = {{"TIT2", Text("a")}, {"TALb", Text("b")}}},
       &TID3v2::Album,
       ""},
      {"comment", {.Frames = {{"COMM", "\0eng\0Nice"s}}}, &TID3v2::Comment, "Nice"},
      {"comment with description",
       {.Frames = {{"COMM", "\0engDesc\0Nice"s}}},
       &TID3v2::Comment,
       "Nice"},
      {"comment without terminator: the padding holds the first zero",
       {.Frames = {{"COMM", "\0engNice"s}}},
       &TID3v2::Comment,
       ""},
      {"comment shorter than its header", {.Frames = {{"COMM", "\0e"s}}}, &TID3v2::Comment, ""},
      {"year", {.Frames = {{"TYER", Text("1998")}, {"TDRC", Text("2003")}}}, &TID3v2::Year, "1998"},
      {"year from TDRC", {.Frames = {{"TDRC", Text("1999-12-31T10:00")}}}, &TID3v2::Year, "1999"},
      {"genre reference dropped", {.Frames = {{"TCON", Text("(17)Rock")}}}, &TID3v2::Genre, "Rock"},
      {"genre keeps the blank after the reference",
       {.Frames = {{"TCON", Text("(17) Rock")}}},
       &TID3v2::Genre,
       " Rock"},
      {"genre reference alone", {.Frames = {{"TCON", Text("(17)")}}}, &TID3v2::Genre, ""},
      {"genre cut after the last parenthesis",
       {.Frames = {{"TCON", Text("Rock (live)")}}},
       &TID3v2::Genre,
       ""},
      {"plain genre", {.Frames = {{"TCON", Text("Rock")}}}, &TID3v2::Genre, "Rock"},
      {"composer", {.Frames = {{"TCOM", Text("Bach")}}}, &TID3v2::Composer, "Bach"},
      {"encoded by", {.Frames = {{"TENC", Text("Enc")}}}, &TID3v2::EncodedBy, "Enc"},
      {"copyright", {.Frames = {{"TCOP", Text("(c)")}}}, &TID3v2::CopyrightMessage, "(c)"},
      {"languages", {.Frames = {{"TLAN", Text("eng")}}}, &TID3v2::Languages, "eng"},
      {"user URL", {.Frames = {{"WXXX", "\0home\0http://x/"s}}}, &TID3v2::UserUrl, "http://x/"},
      {"only 250 body bytes count; the next frame follows the whole body",
       {.Frames = {{"TIT2", big}, {"TPE1", Text("After")}}},
       &TID3v2::Artist,
       "After"},
      {"title of a 1000-byte frame is its first 249 characters",
       {.Frames = {{"TIT2", big}}},
       &TID3v2::Title,
       big.substr(1, 249)},
      {"padding ends the walk",
       {.Frames = {{"TIT2", Text("A")}}, .Padding = 40},
       &TID3v2::Title,
       "A"},
      {"a non-letter id ends the walk",
       {.Frames = {{"TIT2", Text("A")}, {"1ABC", ""}, {"TPE1", Text("B")}}},
       &TID3v2::Artist,
       ""},
      {"extended header read as a frame header: no frames",
       {.Flags = 0x40, .Frames = {{"\0\0\0\x0A"s, "\0\0\0\0\0\0"s}, {"TIT2", Text("A")}}},
       &TID3v2::Title,
       ""},
      {"a frame past the tag size is not read",
       {.Frames = {{"TIT2", Text("A")}, {"TPE1", Text("B")}}, .Size = 11},
       &TID3v2::Artist,
       ""},
      {"a body cut by the end of the file is not kept",
       {.Frames = {{"TIT2", Text("A")}, {"TPE1", Text("B"), 5000}}},
       &TID3v2::Artist,
       ""},
      {"version 4 sizes are 7 bits a byte",
       {.Version = 4, .Frames = {{"TIT2", Text(std::string(127, 't')), 128}, {"TPE1", Text("B")}}},
       &TID3v2::Artist,
       "B"},
      {"version 2 ids",
       {.Version = 2, .Frames = {{"TT2", Text("T")}, {"TP1", Text("P")}}},
       &TID3v2::Artist,
       "P"},
      {"version 2 comment",
       {.Version = 2, .Frames = {{"COM", "\0eng\0Hi"s}}},
       &TID3v2::Comment,
       "Hi"},
      {"version 2 ignores version 3 ids",
       {.Version = 2, .Frames = {{"TIT", "2\0Song"s}}},
       &TID3v2::Title,
       ""},
      {"version 2 year from TOR",
       {.Version = 2, .Frames = {{"TOR", Text("1987")}}},
       &TID3v2::Year,
       "1987"},
  };
  ExpectFields(cases);
}

// Frames in UTF-16 (encoding 1 with a mark per string, 2 big-endian) and
// UTF-8 (3): each string converted on its own to the ANSI code page
// (Windows-1252 here), each terminator one zero byte, and then the rules of
// single-byte text.
constexpr auto Le = test::Utf16LE, Be = test::Utf16BE;

TEST(ID3v2, ConvertedFrames) {
  const std::string le = "\xFF\xFE", be = "\xFE\xFF", zero16 = "\0\0"s;
  std::string longBE(1, '\x02');  // 124 units, then byte 249 and more
  for (int i = 0; i < 124; ++i) longBE += Be(u"a");
  longBE += "AB-more";
  const TFieldCase cases[] = {
      {"UTF-16 little-endian mark",
       {.Frames = {{"TIT2", Text(le + Le(u"ab"), 1)}}},
       &TID3v2::Title,
       "ab"},
      {"UTF-16 big-endian mark",
       {.Frames = {{"TIT2", Text(be + Be(u"ab"), 1)}}},
       &TID3v2::Title,
       "ab"},
      {"UTF-16 without a mark is little-endian",
       {.Frames = {{"TIT2", Text(Le(u"ab"), 1)}}},
       &TID3v2::Title,
       "ab"},
      {"UTF-16BE has no mark: FE FF is a character",
       {.Frames = {{"TIT2", Text(be + Be(u"ab"), 2)}}},
       &TID3v2::Title,
       "?ab"},
      {"UTF-16BE", {.Frames = {{"TIT2", Text(Be(u"ab"), 2)}}}, &TID3v2::Title, "ab"},
      {"UTF-8",
       {.Frames = {{"TIT2", Text("caf\xC3\xA9 \xE2\x82\xAC", 3)}}},
       &TID3v2::Title,
       "caf\xE9 \x80"},
      {"Windows-1252 characters",
       {.Frames = {{"TIT2", Text(le + Le(u"\u00E9\u20AC"), 1)}}},
       &TID3v2::Title,
       "\xE9\x80"},
      {"characters the code page lacks",
       {.Frames = {{"TIT2", Text(le + Le(u"\u0100\u4E2D"), 1)}}},
       &TID3v2::Title,
       "??"},
      {"a surrogate pair is one character, a lone surrogate one too",
       {.Frames = {{"TIT2", Text(le + Le(u"\xD83C\xDFB5x\xD800y"), 1)}}},
       &TID3v2::Title,
       "?x?y"},
      {"a UTF-8 character beyond 16 bits",
       {.Frames = {{"TIT2", Text("\xF0\x9F\x8E\xB5!", 3)}}},
       &TID3v2::Title,
       "?!"},
      {"several UTF-16 strings, each with its own mark",
       {.Frames = {{"TPE1", Text(le + Le(u"ab") + zero16 + be + Be(u"c") + zero16 + Le(u"d"), 1)}}},
       &TID3v2::Artist,
       "ab\0c\0d"s},
      {"several UTF-8 strings", {.Frames = {{"TPE1", Text("A\0B"s, 3)}}}, &TID3v2::Artist, "A\0B"s},
      {"an invalid UTF-8 sequence ends its string only",
       {.Frames = {{"TPE1", Text("A\xC3(\0B"s, 3)}}},
       &TID3v2::Artist,
       "A\0B"s},
      {"an odd-length frame pairs its last byte with the padding",
       {.Frames = {{"TIT2", Text(le + "a\0b"s, 1)}}},
       &TID3v2::Title,
       "ab"},
      {"byte 249 of a longer frame is dropped",
       {.Frames = {{"TIT2", longBE}}},
       &TID3v2::Title,
       std::string(124, 'a')},
      {"the last frame wins whatever its encoding",
       {.Frames = {{"TALB", Text(Le(u"ab"), 1)}, {"TALB", Text("One")}}},
       &TID3v2::Album,
       "One"},
      {"trimmed after conversion",
       {.Frames = {{"TIT2", Text(le + Le(u" a\t"), 1)}}},
       &TID3v2::Title,
       "a"},
      {"an empty UTF-16 title falls back to TIT1",
       {.Frames = {{"TIT2", Text(le, 1)}, {"TIT1", Text("Group")}}},
       &TID3v2::Title,
       "Group"},
      {"year from a UTF-8 TDRC",
       {.Frames = {{"TDRC", Text("1999-12-31", 3)}}},
       &TID3v2::Year,
       "1999"},
      {"genre reference dropped",
       {.Frames = {{"TCON", Text(Be(u"(17)Rock"), 2)}}},
       &TID3v2::Genre,
       "Rock"},
      {"UTF-16 comment: language kept as it is, description dropped",
       {.Frames = {{"COMM", "\x01XYZ"s + le + Le(u"d") + zero16 + le + Le(u"Ni")}}},
       &TID3v2::Comment,
       "Ni"},
      {"UTF-16BE comment without description",
       {.Frames = {{"COMM", "\x02"s + "eng" + zero16 + Be(u"Ni")}}},
       &TID3v2::Comment,
       "Ni"},
      {"UTF-8 comment",
       {.Frames = {{"COMM", "\x03"s + "engDesc\0Nice"s}}},
       &TID3v2::Comment,
       "Nice"},
      {"a UTF-16 comment after a single-byte one",
       {.Frames = {{"COMM", "\0eng\0One"s}, {"COMM", "\x01"s + "eng" + zero16 + Le(u"Two")}}},
       &TID3v2::Comment,
       "Two"},
      {"UTF-16 URL description; the URL stays single-byte",
       {.Frames = {{"WXXX", "\x01"s + le + Le(u"d") + zero16 + "http://x/\xE9"}}},
       &TID3v2::UserUrl,
       "http://x/\xE9"},
      {"UTF-8 URL description",
       {.Frames = {{"WXXX", "\x03"s + "d\xC3\xA9\0http://x/"s}}},
       &TID3v2::UserUrl,
       "http://x/"},
      {"version 2",
       {.Version = 2, .Frames = {{"TT2", Text(le + Le(u"ab"), 1)}}},
       &TID3v2::Title,
       "ab"},
  };
  ExpectFields(cases);
  const auto track =
      Analyzed(WithAudio(Id3v2Tag({.Frames = {{"TRCK", Text(le + Le(u"07/12"), 1)}}})));
  EXPECT_EQ(track.Tag.Track(), 7);
}

TEST(ID3v2, TrackNumbers) {
  const std::pair<std::string, int> cases[] = {
      {"07/12", 7}, {"2/12", 2}, {"5 /12", 0}, {"300", 44}, {"abc", 0}, {" 9 ", 9}, {"$0F", 15},
  };
  for (const auto &[text, track] : cases) {
    SCOPED_TRACE(text);
    const auto r = Analyzed(WithAudio(Id3v2Tag({.Frames = {{"TRCK", Text(text)}}})));
    EXPECT_EQ(r.Tag.Track(), track);
  }
}

TEST(ID3v2, FrameWalkIsCapped) {
  // Many empty frames, then a title: the walk stops before the title.
  std::vector<TFrame> frames(TID3v2::MaxFrameCount, TFrame{"PRIV", ""});
  frames.push_back({"TIT2", Text("Late")});
  auto r = Analyzed(WithAudio(Id3v2Tag({.Frames = frames})));
  EXPECT_TRUE(r.Ok);
  EXPECT_EQ(r.Tag.Title(), "");
  frames.erase(frames.begin());
  r = Analyzed(WithAudio(Id3v2Tag({.Frames = frames})));
  EXPECT_EQ(r.Tag.Title(), "Late");
}

TEST(ID3v2, AnalyzeReadsTheFileOnceInSmallBlocks) {
  test::TTempDir dir;
  const TTagLayout layout{.Frames = {
                              {"TIT2", Text("Song")},
                              {"TPE1", Text("Band")},
                              {"COMM", "\0eng\0Hi"s},
                          }};
  const auto small = dir.Write("small.mp3", WithAudio(Id3v2Tag(layout), 100));
  platform::ResetFileCounters();
  TID3v2 tag;
  EXPECT_TRUE(tag.Analyze(small));
  EXPECT_EQ(tag.Title(), "Song");
  EXPECT_EQ(tag.Comment(), "Hi");
  EXPECT_EQ(platform::FileCounters().Opens, 1u);
  EXPECT_EQ(platform::FileCounters().ReadCalls, 1u);

  // A picture of 100 KB between two text frames: one more read, after it.
  const auto picture =
      dir.Write("picture.mp3", WithAudio(Id3v2Tag({.Frames = {{"TIT2", Text("Song")},
                                                              {"APIC", std::string(100000, 'p')},
                                                              {"TPE1", Text("Band")}}})));
  platform::ResetFileCounters();
  EXPECT_TRUE(tag.Analyze(picture));
  EXPECT_EQ(tag.Artist(), "Band");
  EXPECT_EQ(platform::FileCounters().ReadCalls, 2u);
  EXPECT_LT(platform::FileCounters().BytesRead, 20000u);

  EXPECT_FALSE(tag.Analyze(dir.Write("nine.mp3", "ID3\3\0\0\0\0\0"s)));
  EXPECT_FALSE(tag.TagFound());
  EXPECT_FALSE(tag.Analyze((dir.Path() / "missing.mp3").string()));
  std::filesystem::create_directory(dir.Path() / "x.mp3");
  EXPECT_FALSE(tag.Analyze((dir.Path() / "x.mp3").string()));
}

TEST(ID3v2, HugeSizesStayBounded) {
  test::TTempDir dir;
  // A 256 MiB tag (sparse) whose first frame claims 4 GiB: one frame, then
  // the walk runs past the tag and stops.
  TByteVec head = Id3v2Tag({.Frames = {{"TIT2", Text("Big"), 0xFFFFFFF0u}}, .Size = 0x0FFFFFFF});
  const auto path = dir.Write("huge.mp3", head);
  std::filesystem::resize_file(path, 0x10000000 + 64);
  platform::ResetFileCounters();
  TID3v2 tag;
  EXPECT_TRUE(tag.Analyze(path));
  EXPECT_EQ(tag.TagSize(), 0x0FFFFFFF + 10);
  EXPECT_EQ(tag.Title(), "Big");
  EXPECT_LE(platform::FileCounters().ReadCalls, 2u);

  // 256 MiB of tiny frames: the walk gives up at its cap after a few reads.
  std::vector<TFrame> frames(TID3v2::MaxFrameCount + 100, TFrame{"TXXX", "\0a\0b"s});
  TByteVec tiny = Id3v2Tag({.Frames = frames, .Size = 0x0FFFFFFF});
  const auto tinyPath = dir.Write("tiny.mp3", tiny);
  std::filesystem::resize_file(tinyPath, 0x10000000 + 64);
  platform::ResetFileCounters();
  EXPECT_TRUE(tag.Analyze(tinyPath));
  EXPECT_LT(platform::FileCounters().BytesRead, 200000u);
}

}  // namespace
}  // namespace peekwell
