#include <gtest/gtest.h>

#include <filesystem>

#include "compose/Compose.h"
#include "tests/AsfWriter.h"
#include "tests/TestUtil.h"

namespace peekwell {
namespace {

using namespace std::string_literals;
using namespace test::asf;
using test::TByteVec;

const std::string Footer = "\r\n(Provided by Peekwell)";

// Files of 16000 bytes at a maximum of 64000 bit/s: two seconds.
TByteVec Song(std::vector<TByteVec> Tags, const TStreamProperties &Stream = {}) {
  auto bytes = File(Audio(std::move(Tags), {.MaxBitRate = 64000}, Stream));
  bytes.resize(16000, 0);
  return bytes;
}

TEST(WmaTip, Layout) {
  const auto everything = [] {
    return std::vector<TByteVec>{
        ContentDescription({.Title = u"Song", .Author = u"Band", .Description = u"Notes"}),
        ExtendedContent({Text(u"WM/AlbumTitle", u"Record"), Text(u"WM/Year", u"2003"),
                         Text(u"WM/Genre", u"Rock"), Text(u"WM/Track", u"4")})};
  };
  const std::string stream = "Duration: 0:00:02\r\nBit Rate: 128 KBps\r\nSample Rate: 44 KHz";
  struct Case {
    const char *Name;
    TByteVec Bytes;
    std::string Tip;
  } cases[] = {
      {"every line, in order", Song(everything()),
       "Title: Song\r\nArtist: Band\r\nAlbum: Record\r\nGenre: Rock\r\nYear: 2003\r\n"
       "Comment: Notes\r\n" +
           stream + Footer},
      {"no title: the tip starts with CR LF", Song({ContentDescription({.Author = u"Band"})}),
       "\r\nArtist: Band\r\n" + stream + Footer},
      {"no descriptions: the tip starts with the duration", Song({}), stream + Footer},
      {"blank values give no line",
       Song({ContentDescription({.Title = u"  \t ", .Author = u"\x01\x1F"})}), stream + Footer},
      {"blanks around a value are trimmed by the reader",
       Song({ContentDescription({.Title = u"  Song  "})}), "Title: Song\r\n" + stream + Footer},
      {"characters the code page lacks show as '?'",
       Song({ContentDescription({.Title = u"\u4E2D\u6587"})}), "Title: ??\r\n" + stream + Footer},
      {"code page letters in the ANSI code page",
       Song({ContentDescription({.Title = u"Caf\u00E9 \u20AC5"})}),
       "Title: Caf\xE9 \x80"
       "5\r\n" +
           stream + Footer},
      {"zero units inside a value are shown as \"; \"",
       Song({ContentDescription({.Title = u"A\0\0B"s})}), "Title: A; B\r\n"s + stream + Footer},
      {"a byte rate below 125 gives no bit-rate line", Song({}, {.ByteRate = 124}),
       "Duration: 0:00:02\r\nSample Rate: 44 KHz" + Footer},
      {"8000 Hz in Hz", Song({}, {.SampleRate = 8000}),
       "Duration: 0:00:02\r\nBit Rate: 128 KBps\r\nSample Rate: 8000 Hz" + Footer},
      {"96000 Hz in KHz", Song({}, {.SampleRate = 96000}),
       "Duration: 0:00:02\r\nBit Rate: 128 KBps\r\nSample Rate: 96 KHz" + Footer},
      {"11025 Hz rounds to 11 KHz", Song({}, {.SampleRate = 11025}),
       "Duration: 0:00:02\r\nBit Rate: 128 KBps\r\nSample Rate: 11 KHz" + Footer},
      {"an unusable stream: empty tip", Song(everything(), {.Channels = 3}), ""},
      {"not ASF: empty tip", test::Bytes("ID3\x04\0\0\0\0\0\0"s), ""},
      {"a header cut short: empty tip",
       [&] {
         auto b = Song(everything());
         b.resize(200);
         return b;
       }(),
       ""},
  };
  test::TTempDir dir;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const auto path = dir.Write("tip.wma", c.Bytes);
    std::string text = "stale";
    ComposeWmaTip(path, text);
    EXPECT_EQ(text, c.Tip);
    const auto tip = ComposeTip(path);  // as dispatched
    EXPECT_TRUE(tip.Completed);
    EXPECT_EQ(tip.Text, c.Tip);
  }
}

}  // namespace
}  // namespace peekwell
