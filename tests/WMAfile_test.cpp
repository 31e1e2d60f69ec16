#include "readers/WMAfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/CodePage.h"
#include "platform/File.h"
#include "tests/AsfWriter.h"
#include "tests/FileCounters.h"
#include "tests/TestUtil.h"

namespace peekwell {

// A stored text compared with the expected units.
bool operator==(const TWmaText &Text, std::u16string_view Other) { return Text.View() == Other; }

namespace {

using namespace std::string_literals;
using namespace test::asf;
using test::TByteVec;

void ExpectCleared(const TWMAfile &W) {
  EXPECT_FALSE(W.IsValid());
  EXPECT_EQ(W.FileSize(), 0);
  EXPECT_EQ(W.ChannelModeID(), 0);
  EXPECT_EQ(W.SampleRate(), 0);
  EXPECT_EQ(W.Duration(), 0.0);
  EXPECT_EQ(W.BitRate(), 0);
  EXPECT_EQ(W.Track(), 0);
  for (const auto *t : {&W.Title(), &W.Artist(), &W.Album(), &W.Year(), &W.Genre(), &W.Comment()})
    EXPECT_TRUE(t->empty());
}

// A file with every field, analysed from a scratch file.
// Analyzes Bytes in memory.
bool AnalyzeBytes(TWMAfile &Reader, const TByteVec &Bytes) {
  TMemorySource source(Bytes);
  return Reader.Analyze(source);
}

TEST(WMAfile, ReadsEveryField) {
  const auto bytes =
      File(Audio({ContentDescription({.Title = u"Song",
                                      .Author = u"Band",
                                      .Copyright = u"(c) nobody",
                                      .Description = u"Liner notes",
                                      .Rating = u"5"}),
                  ExtendedContent({Text(u"WM/AlbumTitle", u"Record"), Text(u"WM/TRACK", u"7"),
                                   Text(u"WM/Year", u"2003"), Text(u"WM/Genre", u"Rock")})},
                 {.MaxBitRate = 64000}, {.Channels = 1, .SampleRate = 22050, .ByteRate = 8000}));
  TWMAfile w;
  ASSERT_TRUE(AnalyzeBytes(w, bytes));
  EXPECT_TRUE(w.IsValid());
  EXPECT_EQ(w.FileSize(), static_cast<std::int64_t>(bytes.size()));
  EXPECT_EQ(w.ChannelModeID(), 1);
  EXPECT_EQ(w.SampleRate(), 22050);
  EXPECT_DOUBLE_EQ(w.Duration(), static_cast<double>(bytes.size()) * 8.0 / 64000);
  EXPECT_EQ(w.BitRate(), 64);
  EXPECT_EQ(w.Title(), u"Song");
  EXPECT_EQ(w.Artist(), u"Band");
  EXPECT_EQ(w.Album(), u"Record");
  EXPECT_EQ(w.Track(), 7);
  EXPECT_EQ(w.Year(), u"2003");
  EXPECT_EQ(w.Genre(), u"Rock");
  EXPECT_EQ(w.Comment(), u"Liner notes");
}

TEST(WMAfile, ContentDescriptionAlone) {
  TWMAfile w;
  ASSERT_TRUE(AnalyzeBytes(
      w, File(Audio({ContentDescription(
             {.Title = u"T", .Author = u"A", .Copyright = u"C", .Description = u"D"})}))));
  EXPECT_TRUE(w.IsValid());
  EXPECT_EQ(w.Title(), u"T");
  EXPECT_EQ(w.Artist(), u"A");
  EXPECT_EQ(w.Comment(), u"D");
  EXPECT_EQ(w.Album(), u"");
  EXPECT_EQ(w.Year(), u"");
  EXPECT_EQ(w.Genre(), u"");
  EXPECT_EQ(w.Track(), 0);
}

using TTextOf = const std::u16string &(TWMAfile::*)() const;

// Which descriptor or description fills a field, and how its text comes out.
TEST(WMAfile, TextFields) {
  // "WM/Year" stored with an odd byte after its zero unit: the name is read
  // as its 8 units and the odd byte skipped.
  TByteVec oddName = Utf16(u"WM/Year");
  oddName.push_back('!');
  const std::u16string long300(300, u'x');
  // A Content Description whose title length (200 bytes) runs past its end.
  TByteVec shortBody;
  for (const unsigned length : {200u, 0u, 0u, 0u, 0u}) test::PutU16LE(shortBody, length);
  test::Put(shortBody, Utf16(u"CD"));
  const auto pastItsEnd = Object(ContentDescriptionId, shortBody);
  struct Case {
    const char *Name;
    std::vector<TByteVec> Objects;
    TTextOf Field;
    std::u16string Expected;
  } cases[] = {
      {"name in another ASCII case",
       {ExtendedContent({Text(u"wm/yEaR", u"1999")})},
       &TWMAfile::Year,
       u"1999"},
      {"blanks around the name",
       {ExtendedContent({Text(u"  WM/Genre\t", u"Pop")})},
       &TWMAfile::Genre,
       u"Pop"},
      {"odd name length",
       {ExtendedContent({{oddName, 0, Utf16(u"1988")}})},
       &TWMAfile::Year,
       u"1988"},
      {"only exact names: WM/AlbumArtist is no album",
       {ExtendedContent({Text(u"WM/AlbumArtist", u"X")})},
       &TWMAfile::Album,
       u""},
      {"ffmpeg's own names do not match",
       {ExtendedContent({Text(u"date", u"2024"), Text(u"Description", u"c")})},
       &TWMAfile::Year,
       u""},
      {"a value that is no string is skipped by its length",
       {ExtendedContent(
           {Binary(u"WM/Picture", 777), Dword(u"WM/Rating", 5), Text(u"WM/AlbumTitle", u"After")})},
       &TWMAfile::Album,
       u"After"},
      {"a matching name with a number keeps the earlier value",
       {ExtendedContent({Text(u"WM/Year", u"2001"), Dword(u"WM/YEAR", 1999)})},
       &TWMAfile::Year,
       u"2001"},
      {"a matching name with a number takes no other value",
       {ExtendedContent({Dword(u"WM/Year", 1999), Text(u"Other", u"2001")})},
       &TWMAfile::Year,
       u""},
      {"a later descriptor overwrites",
       {ExtendedContent({Text(u"WM/Genre", u"Rock"), Text(u"WM/GENRE", u"Jazz")})},
       &TWMAfile::Genre,
       u"Jazz"},
      {"a descriptor after the description overwrites it",
       {ContentDescription({.Title = u"CD"}), ExtendedContent({Text(u"WM/Title", u"EXT")})},
       &TWMAfile::Title,
       u"EXT"},
      {"a description after the descriptors overwrites them",
       {ExtendedContent({Text(u"WM/Title", u"EXT")}), ContentDescription({.Title = u"CD"})},
       &TWMAfile::Title,
       u"CD"},
      {"a description string past its object's end is left out",
       {ExtendedContent({Text(u"WM/Title", u"EXT")}), pastItsEnd},
       &TWMAfile::Title,
       u"EXT"},
      {"an empty description string leaves the field",
       {ExtendedContent({Text(u"WM/Author", u"EXT")}), ContentDescription({.Title = u"CD"})},
       &TWMAfile::Artist,
       u"EXT"},
      {"WM/DESCRIPTION fills the comment",
       {ExtendedContent({Text(u"WM/Description", u"Notes")})},
       &TWMAfile::Comment,
       u"Notes"},
      {"a title of 300 characters keeps 250",
       {ContentDescription({.Title = long300})},
       &TWMAfile::Title,
       long300.substr(0, 250)},
      {"a descriptor value of 300 characters keeps 250",
       {ExtendedContent({Text(u"WM/Genre", long300), Text(u"WM/Year", u"2")})},
       &TWMAfile::Genre,
       long300.substr(0, 250)},
      {"the descriptor after a long value is read",
       {ExtendedContent({Text(u"WM/Genre", long300), Text(u"WM/Year", u"2")})},
       &TWMAfile::Year,
       u"2"},
      {"a name is cut to 250 units before it is compared",
       {ExtendedContent({Text(u"WM/Genre" + std::u16string(242, u' ') + u"tail", u"G")})},
       &TWMAfile::Genre,
       u"G"},
      {"a name of 300 letters never matches",
       {ExtendedContent({Text(u"WM/Genre" + std::u16string(292, u'x'), u"G")})},
       &TWMAfile::Genre,
       u""},
      {"blanks and control characters trimmed",
       {ContentDescription({.Title = u" \t Padded \r\n"})},
       &TWMAfile::Title,
       u"Padded"},
      {"a zero unit inside stays",
       {ContentDescription({.Title = u"A\0B"s})},
       &TWMAfile::Title,
       u"A\0B"s},
      {"characters the code page lacks become '?'",
       {ContentDescription({.Title = u"\u4E2D\u6587 \u03A9"})},
       &TWMAfile::Title,
       u"?? ?"},
      {"each half of a surrogate pair is a unit without a character",
       {ContentDescription({.Title = u"a\U0001F600b"})},
       &TWMAfile::Title,
       u"a??b"},
      {"code page 1252 letters round-trip",
       {ContentDescription({.Title = u"Caf\u00E9 \u20AC"})},
       &TWMAfile::Title,
       u"Caf\u00E9 \u20AC"},
      {"descriptors past the count's reach: those inside are kept",
       {ExtendedContent({Text(u"WM/Genre", u"Kept")}, 3)},
       &TWMAfile::Genre,
       u"Kept"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    TWMAfile w;
    ASSERT_TRUE(AnalyzeBytes(w, File(Audio(c.Objects))));
    ASSERT_TRUE(w.IsValid());
    EXPECT_EQ((w.*c.Field)(), c.Expected);
  }
}

// A field's text as the tip shows it, and in UTF-16.
std::string AnsiOf(const TWMAfile &W, std::size_t Field) {
  switch (Field) {
    case SlotTitle:
      return W.Tag().Title;
    case SlotArtist:
      return W.Tag().Artist;
    case SlotAlbum:
      return W.Tag().Album;
    case SlotYear:
      return W.Tag().Year;
    case SlotGenre:
      return W.Tag().Genre;
    default:
      return W.Tag().Comment;
  }
}
const std::u16string &WideOf(const TWMAfile &W, std::size_t Field) {
  switch (Field) {
    case SlotTitle:
      return W.Title();
    case SlotArtist:
      return W.Artist();
    case SlotAlbum:
      return W.Album();
    case SlotYear:
      return W.Year();
    case SlotGenre:
      return W.Genre();
    default:
      return W.Comment();
  }
}

// Units at the edges of plain ASCII and of the blanks: a unit counts by both
// its bytes. Names and values at the ends of their bytes.
TEST(WMAfile, UnitsAndEnds) {
  const auto genreNamed = [](std::u16string_view Name) {
    return ExtendedContent({Text(Name, u"G")});
  };
  const auto genreValue = [](TByteVec Value) {
    return ExtendedContent({{Utf16(u"WM/Genre"), 0, std::move(Value)}});
  };
  TByteVec oddValue = Utf16(u"Jazz");
  oddValue.push_back('!');
  // The last value's stored length (just before its 10 bytes) made 2 more
  // than its object holds.
  auto pastTheEnd = ExtendedContent({Text(u"WM/Genre", u"Kept"), Text(u"WM/Year", u"2000")});
  pastTheEnd[pastTheEnd.size() - 12] += 2;
  struct Case {
    const char *Name;
    TByteVec Object;
    std::size_t Field;
    std::string Ansi;
  } cases[] = {
      {"units with an ASCII low byte are no ASCII", ContentDescription({.Title = u"\u0141\u0165x"}),
       SlotTitle, "??x"},
      {"a unit with a blank low byte is no blank", ContentDescription({.Title = u"\u0120A\u0120"}),
       SlotTitle, "?A?"},
      {"units 0x80 to 0x9F", ContentDescription({.Title = u"\u0080\u0081\u008D\u009D\u009F\u0178"}),
       SlotTitle, "?\x81\x8D\x9D?\x9F"},
      {"blanks around letters of the code page",
       ContentDescription({.Description = u" \u00E9t\u00E9\t\u20AC\r\n"}), SlotComment,
       "\xE9t\xE9\t\x80"},
      {"blanks around letters the code page lacks",
       ContentDescription({.Author = u"\t\u4E2D \u6587 "}), SlotArtist, "? ?"},
      {"zero units around and inside", ContentDescription({.Title = u"\0\0A\0B\0"s}), SlotTitle,
       "A\0B"s},
      {"a value of odd length", genreValue(oddValue), SlotGenre, "Jazz"},
      {"a value of one byte", genreValue({'x'}), SlotGenre, ""},
      {"a name with an ASCII low byte", genreNamed(u"WM/Genr\u0165"), SlotGenre, ""},
      {"a name with a blank low byte", genreNamed(u"WM/Genre\u0120"), SlotGenre, ""},
      {"a name with a zero unit inside", genreNamed(u"WM/Genre\0x"s), SlotGenre, ""},
      {"a name between zero units", genreNamed(u"\0 WM/Genre\0\0"s), SlotGenre, "G"},
      {"a name of letters the code page has", genreNamed(u"WM/G\u00E9nre"), SlotGenre, ""},
      {"a value running past its object: the ones before it stay", pastTheEnd, SlotGenre, "Kept"},
      {"a value running past its object is left out", pastTheEnd, SlotYear, ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    TWMAfile w;
    ASSERT_TRUE(AnalyzeBytes(w, File(Audio({c.Object}))));
    ASSERT_TRUE(w.IsValid());
    EXPECT_EQ(AnsiOf(w, c.Field), c.Ansi);
    EXPECT_EQ(WideOf(w, c.Field), platform::AnsiToWide(c.Ansi));
  }

  // The header ends with the last descriptor's value, and the file with the
  // header.
  const auto header = Header(Audio({ExtendedContent({Text(u"WM/Genre", u"Last")})}));
  TWMAfile w;
  ASSERT_TRUE(AnalyzeBytes(w, header));
  EXPECT_EQ(w.Tag().Genre, "Last");
}

TEST(WMAfile, TrackNumber) {
  struct Case {
    std::vector<TDescriptor> Descriptors;
    std::int32_t Track;
  } cases[] = {
      {{Text(u"WM/TRACK", u"7")}, 7},       {{Text(u"WM/Track", u"7/12")}, 0},  // no "/" rule
      {{Text(u"WM/Track", u" 12 ")}, 12},   {{Text(u"WM/Track", u"300")}, 44},
      {{Text(u"WM/Track", u"$1F")}, 31},    {{Text(u"WM/Track", u"-3")}, 253},
      {{Text(u"WM/Track", u"seven")}, 0},   {{Text(u"WM/Track", u"")}, 0},
      {{Text(u"WM/TrackNumber", u"5")}, 0},  // only the exact name
      {{Dword(u"WM/Track", 9)}, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "expected " << c.Track);
    TWMAfile w;
    ASSERT_TRUE(AnalyzeBytes(w, File(Audio({ExtendedContent(c.Descriptors)}))));
    EXPECT_EQ(w.Track(), c.Track);
  }
}

// Outside the accepted ranges the read succeeds but nothing is kept, the
// tag included.
TEST(WMAfile, ValidityRanges) {
  struct Case {
    const char *Name;
    std::uint32_t MaxBitRate;
    TStreamProperties Stream;
    bool Valid;
  } cases[] = {
      {"usual stereo", 128000, {}, true},
      {"mono", 128000, {.Channels = 1}, true},
      {"no channels", 128000, {.Channels = 0}, false},
      {"three channels", 128000, {.Channels = 3}, false},
      {"8000 Hz", 128000, {.SampleRate = 8000}, true},
      {"7999 Hz", 128000, {.SampleRate = 7999}, false},
      {"96000 Hz", 128000, {.SampleRate = 96000}, true},
      {"96001 Hz", 128000, {.SampleRate = 96001}, false},
      {"192000 Hz", 128000, {.SampleRate = 192000}, false},
      {"sample rate with the top bit set", 128000, {.SampleRate = 0x80001F40u}, false},
      {"maximum bit rate 0", 0, {}, false},
      {"maximum bit rate 319999", 319999, {}, true},
      {"maximum bit rate 320000", 320000, {}, false},
      {"maximum bit rate with the top bit set", 0x80000000u, {}, false},
      {"byte rate 0", 128000, {.ByteRate = 0}, false},
      {"byte rate 1", 128000, {.ByteRate = 1}, true},
      {"byte rate 39999", 128000, {.ByteRate = 39999}, true},
      {"byte rate 40000", 128000, {.ByteRate = 40000}, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    TWMAfile w;
    ASSERT_TRUE(AnalyzeBytes(
        w, File(Audio({ContentDescription({.Title = u"T"})}, {c.MaxBitRate}, c.Stream))));
    if (c.Valid) {
      EXPECT_TRUE(w.IsValid());
      EXPECT_EQ(w.Title(), u"T");
    } else {
      ExpectCleared(w);
    }
  }
}

TEST(WMAfile, WhichObjectsCount) {
  const auto fileProps = FileProperties();
  const auto stereo = StreamProperties();
  const auto surround = StreamProperties({.Channels = 6});
  // The walk takes the first 1024 header objects: Before others, then the
  // two that make the file valid.
  const auto after = [&](std::size_t Before) {
    std::vector<TByteVec> objects(Before, OtherObject(24));
    objects.push_back(fileProps);
    objects.push_back(stereo);
    return objects;
  };
  struct Case {
    const char *Name;
    std::vector<TByteVec> Objects;
    bool Valid;
  } cases[] = {
      {"the Stream Properties Object is the 1024th", after(1022), true},
      {"the Stream Properties Object is the 1025th, past the cap", after(1023), false},
      {"no File Properties", {stereo}, false},
      {"no Stream Properties", {fileProps}, false},
      {"the last stream's values stay (invalid last)", {fileProps, stereo, surround}, false},
      {"the last stream's values stay (valid last)", {fileProps, surround, stereo}, true},
      {"a stream without an audio format record is passed over",
       {fileProps, stereo, StreamProperties({.AudioFormat = false})},
       true},
      {"other objects in between", {OtherObject(), fileProps, OtherObject(100), stereo}, true},
      {"a File Properties Object cut short is passed over",
       {fileProps, Object(FilePropertiesId, TByteVec(60, 0xFF)), stereo},
       true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    TWMAfile w;
    ASSERT_TRUE(AnalyzeBytes(w, File({c.Objects})));
    EXPECT_EQ(w.IsValid(), c.Valid);
  }
}

TEST(WMAfile, DurationAndBitRate) {
  struct Case {
    std::size_t FileBytes;
    std::uint32_t MaxBitRate;
    std::uint32_t ByteRate;
    double Duration;
    std::int32_t BitRate;
  } cases[] = {
      {4000000, 128000, 16000, 250.0, 128},
      {4000000, 64000, 124, 500.0, 0},  // 0.992 kbit/s cut to 0
      {1000, 8000, 39999, 1.0, 319},
      {1000, 319999, 125, 8000.0 / 319999, 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.FileBytes << " bytes at " << c.MaxBitRate);
    auto bytes = File(Audio({}, {c.MaxBitRate}, {.ByteRate = c.ByteRate}));
    ASSERT_LE(bytes.size(), c.FileBytes);
    bytes.resize(c.FileBytes, 0);
    TWMAfile w;
    ASSERT_TRUE(AnalyzeBytes(w, bytes));
    EXPECT_DOUBLE_EQ(w.Duration(), c.Duration);
    EXPECT_EQ(w.BitRate(), c.BitRate);
  }
}

// 300,000,000 * 8 passes the signed 32-bit range: it must not wrap.
TEST(WMAfile, DurationOfALargeFile) {
  test::TTempDir dir;
  const auto path = dir.Write("big.wma", File(Audio({}, {.MaxBitRate = 128000})));
  std::filesystem::resize_file(path, 300000000);  // sparse
  TWMAfile w;
  ASSERT_TRUE(w.Analyze(path));
  EXPECT_EQ(w.FileSize(), 300000000);
  EXPECT_DOUBLE_EQ(w.Duration(), 18750.0);
}

TEST(WMAfile, MalformedFiles) {
  // The usual header with the tags and one more object after them.
  const auto base = [] { return Audio({ContentDescription({.Title = u"T"}), OtherObject()}); };
  const auto good = File(base());
  const auto headerSize = Header(base()).size();
  const auto cut = [&](std::size_t n) {
    return TByteVec(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
  };
  const auto withChildSize = [&](std::uint64_t Size) {
    auto h = base();
    h.Objects.push_back(Object(CodecListId, TByteVec(16, 0), Size));
    return File(h);
  };
  const auto withHeaderSize = [&](std::uint64_t Size) {
    auto h = base();
    h.Size = Size;
    return File(h);
  };
  const auto withCount = [&](std::uint32_t Count) {
    auto h = base();
    h.Count = Count;
    return File(h);
  };
  struct Case {
    const char *Name;
    TByteVec Bytes;
    bool Result;
    bool Valid;
  } cases[] = {
      {"empty file", {}, false, false},
      {"one byte", {0x30}, false, false},
      {"15 bytes of the header GUID", cut(15), false, false},
      {"the header GUID alone", cut(16), false, false},
      {"cut inside the header's fixed part", cut(29), false, false},
      {"cut inside the File Properties Object", cut(60), false, false},
      {"cut just before the data", cut(headerSize), true, true},
      {"cut inside the header, all needed objects read", cut(headerSize - 1), false, false},
      {"16 bytes, not ASF", test::Bytes("0123456789abcdef"), true, false},
      {"a RIFF file", test::Bytes("RIFF\x24\0\0\0WAVEfmt \x10\0\0\0\x01\0\x02\0"s), true, false},
      {"no header objects", withCount(0), true, false},
      {"a negative object count", withCount(0x80000000u), true, false},
      {"the tags left out of the count", withCount(2), true, true},
      // The walk is bounded by the file: the data that follows is walked as
      // one object more; two more run past the end.
      {"one object more than present", withCount(5), true, true},
      {"two objects more than present", withCount(6), false, false},
      {"a huge object count", withCount(0x7FFFFFFFu), false, false},
      {"an object of size 0", withChildSize(0), false, false},
      {"an object of size 23", withChildSize(23), false, false},
      {"an object of size 24, the smallest", withChildSize(24), true, true},
      {"an object of its true size", withChildSize(40), true, true},
      // The data that follows the header holds the few bytes more.
      {"an object past the Header Object, inside the file", withChildSize(41), true, true},
      {"an object past the end of the file", withChildSize(1u << 20), false, false},
      {"an object size beyond 32 bits", withChildSize((1ull << 32) + 40), false, false},
      // The header's own size is never used.
      {"a header size below its objects", withHeaderSize(headerSize - 1), true, true},
      {"a header size of 30, its fixed part", withHeaderSize(30), true, true},
      {"a header size of 0", withHeaderSize(0), true, true},
      {"a header size past the file, objects inside it", withHeaderSize(1u << 30), true, true},
  };
  test::TTempDir dir;
  const auto goodPath = dir.Write("good.wma", good);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    TWMAfile w;
    ASSERT_TRUE(w.Analyze(goodPath));  // stale values must go
    EXPECT_EQ(AnalyzeBytes(w, c.Bytes), c.Result);
    EXPECT_EQ(w.IsValid(), c.Valid);
    if (!c.Valid) ExpectCleared(w);
  }
}

TEST(WMAfile, PathsThatAreNoFile) {
  test::TTempDir dir;
  std::filesystem::create_directory(dir.Path() / "x.wma");
  for (const auto &path : {dir.Path() / "missing.wma", dir.Path() / "x.wma"}) {
    SCOPED_TRACE(path.string());
    TWMAfile w;
    EXPECT_FALSE(w.Analyze(path.string()));
    ExpectCleared(w);
  }
  TWMAfile w;
  EXPECT_FALSE(w.Analyze(""));
}

// Only the header is read, and in few calls, however long the audio or
// whatever lies in the header between the objects read.
TEST(WMAfile, ReadsOnlyTheHeader) {
  const auto tags = [] { return ContentDescription({.Title = u"T"}); };
  struct Case {
    const char *Name;
    TByteVec Bytes;
    std::uint64_t ReadCalls;
    std::uint64_t MaxBytesRead;
  } cases[] = {
      {"a small file: one read", File(Audio({tags()})), 1, 1000},
      {"4 MB of data packets stay unread", File(Audio({tags()}), 4000000), 1, 70000},
      {"a 3 MB object before the tags is skipped", File(Audio({OtherObject(3000000), tags()})), 2,
       140000},
      {"200 KB of pictures in the descriptors",
       File(Audio({ExtendedContent({Binary(u"WM/Picture", 65000), Binary(u"WM/Picture", 65000),
                                    Binary(u"WM/Picture", 65000), Text(u"WM/Genre", u"G")}),
                   tags()})),
       2, (300 << 10)},
  };
  test::TTempDir dir;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const auto path = dir.Write("r.wma", c.Bytes);
    platform::ResetFileCounters();
    TWMAfile w;
    ASSERT_TRUE(w.Analyze(path));
    EXPECT_TRUE(w.IsValid());
    EXPECT_EQ(w.Title(), u"T");
    const auto n = platform::FileCounters();
    EXPECT_EQ(n.Opens, 1u);
    EXPECT_EQ(n.ReadCalls, c.ReadCalls);
    EXPECT_LE(n.BytesRead, c.MaxBytesRead);
  }
}

// Of an Extended Content Description beyond 1 MiB only the first MiB is
// decoded; the walk goes on after it.
TEST(WMAfile, OversizedDescriptorObject) {
  std::vector<TDescriptor> d{Text(u"WM/Genre", u"Early")};
  for (int i = 0; i < 20; ++i) d.push_back(Binary(u"WM/Picture", 60000));
  d.push_back(Text(u"WM/Year", u"Late"));
  TWMAfile w;
  ASSERT_TRUE(
      AnalyzeBytes(w, File(Audio({ExtendedContent(d), ContentDescription({.Title = u"After"})}))));
  EXPECT_EQ(w.Genre(), u"Early");
  EXPECT_EQ(w.Year(), u"");
  EXPECT_EQ(w.Title(), u"After");
}

TEST(WMAfile, LeavesTheFileAsItWas) {
  test::TTempDir dir;
  const auto bytes = File(Audio({ContentDescription({.Title = u"T"})}));
  const auto path = dir.Write("same.wma", bytes);
  const auto before = std::filesystem::last_write_time(path);
  TWMAfile w;
  ASSERT_TRUE(w.Analyze(path));
  std::ifstream in(path, std::ios::binary);
  const TByteVec after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(after, bytes);
  EXPECT_EQ(std::filesystem::last_write_time(path), before);
}

// The decoders on memory.
TEST(WMAfile, StoredText) {
  // The units of an ASF string of Length bytes: an odd last byte and the
  // units past 250 are left out.
  struct Case {
    std::size_t Length;
    std::size_t Units;  // code units kept
  } cases[] = {
      {0, 0}, {1, 0}, {2, 1}, {3, 1}, {500, 250}, {501, 250}, {600, 250}, {65535, 250},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Length);
    TByteVec data;
    for (std::size_t i = 0; i < c.Length; ++i) data.push_back(static_cast<std::uint8_t>(i % 7));
    TWmaText text;
    text.Assign(data);
    const auto s = text.View();
    EXPECT_EQ(s.size(), c.Units);
    for (std::size_t i = 0; i < s.size(); ++i)
      ASSERT_EQ(s[i], static_cast<char16_t>((2 * i) % 7 | ((2 * i + 1) % 7) << 8));
  }
}

TEST(WMAfile, WalkOnMemory) {
  const auto bytes = File(Audio({ContentDescription({.Title = u"T", .Description = u"D"}),
                                 ExtendedContent({Text(u"WM/Year", u"1990")})}));
  FileData data;
  TMemorySource source(bytes);
  ASSERT_TRUE(wma::ReadData(source, data));
  EXPECT_EQ(data.FileSize, static_cast<std::int64_t>(bytes.size()));
  EXPECT_EQ(data.MaxBitRate, 128000);
  EXPECT_EQ(data.Channels, 2);
  EXPECT_EQ(data.SampleRate, 44100);
  EXPECT_EQ(data.ByteRate, 16000);
  EXPECT_EQ(data.Tag[SlotTitle], u"T"s + u'\0');  // the zero unit goes later
  EXPECT_EQ(data.Tag[SlotComment], u"D"s + u'\0');
  EXPECT_EQ(data.Tag[SlotYear], u"1990"s + u'\0');
  EXPECT_EQ(data.Tag[SlotAlbum], u"");

  FileData cutData;
  const TByteVec cutBytes(bytes.begin(), bytes.begin() + 120);
  TMemorySource cutSource(cutBytes);
  EXPECT_FALSE(wma::ReadData(cutSource, cutData));
}

// Real files from ffmpeg's WMA encoder (tests/data/wma/make.sh). Sample
// rate and channels as ffprobe reports them.
TEST(WMAfile, FfmpegFiles) {
  struct Case {
    const char *File;
    std::int32_t SampleRate;
    std::uint8_t Channels;
    std::int32_t BitRate;
    std::u16string Title, Artist, Album, Year, Genre, Comment;
    std::int32_t Track;
  } cases[] = {
      {"ffmpeg-default.wma", 22050, 1, 32, u"Morning Tone", u"Test Signal", u"Calibration Tones",
       u"", u"Ambient", u"", 0},
      {"ffmpeg-wm.wma", 44100, 2, 48, u"Caf\u00E9 ?", u"Zo\u00EB Tester", u"M\u00E9lange", u"1999",
       u"Jazz", u"Stereo tone, na\u00EFve test", 7},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.File);
    const auto path = test::SourceDir() / "tests" / "data" / "wma" / c.File;
    TWMAfile w;
    ASSERT_TRUE(w.Analyze(path.string()));
    ASSERT_TRUE(w.IsValid());
    EXPECT_EQ(w.SampleRate(), c.SampleRate);
    EXPECT_EQ(w.ChannelModeID(), c.Channels);
    EXPECT_EQ(w.BitRate(), c.BitRate);
    EXPECT_EQ(w.FileSize(), static_cast<std::int64_t>(std::filesystem::file_size(path)));
    EXPECT_DOUBLE_EQ(w.Duration(), static_cast<double>(w.FileSize()) * 8.0 / (c.BitRate * 1000));
    EXPECT_EQ(w.Title(), c.Title);
    EXPECT_EQ(w.Artist(), c.Artist);
    EXPECT_EQ(w.Album(), c.Album);
    EXPECT_EQ(w.Year(), c.Year);
    EXPECT_EQ(w.Genre(), c.Genre);
    EXPECT_EQ(w.Comment(), c.Comment);
    EXPECT_EQ(w.Track(), c.Track);
  }
}

}  // namespace
}  // namespace peekwell
