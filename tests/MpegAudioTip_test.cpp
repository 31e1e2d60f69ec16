#include <gtest/gtest.h>

#include "compose/Compose.h"
#include "readers/MPEGaudio.h"
#include "tests/Id3Builders.h"
#include "tests/TestUtil.h"

namespace peekwell {
namespace {

using namespace std::string_literals;
using test::TByteVec;

const std::string Footer = "\r\n(Provided by Peekwell)";

// MPEG 1 Layer III frames at 128 kbit/s (417 bytes each), or 8 kbit/s
// MPEG 2.5 at 8000 Hz (72 bytes each).
TByteVec Frames(std::size_t Bytes, bool Slow = false) {
  const TByteVec header =
      Slow ? TByteVec{0xFF, 0xE3, 0x18, 0xC0} : TByteVec{0xFF, 0xFB, 0x90, 0x40};
  const std::size_t length = Slow ? 72 : 417;
  TByteVec out;
  while (out.size() + length <= Bytes) {
    test::Put(out, header);
    out.resize(out.size() + length - 4, 0);
  }
  out.resize(Bytes, 0);
  return out;
}

struct TText {
  std::string Id, Value;
};
// A version 2.3 tag of text frames.
TByteVec Id3v2(const std::vector<TText> &Frames) {
  test::TId3v2Layout layout;
  for (const auto &f : Frames) layout.Frames.push_back({f.Id, test::Id3Text(f.Value)});
  return test::Id3v2Tag(layout);
}

using TV1 = test::TId3v1Layout;
TByteVec Id3v1(const TV1 &v) { return test::Id3v1Tag(v); }

TByteVec Join(std::initializer_list<TByteVec> Parts) {
  TByteVec out;
  for (const auto &p : Parts) test::Put(out, p);
  return out;
}

TEST(MpegAudioTip, Layout) {
  // 160,000 bytes of audio at 128 kbit/s: 10 s.
  const auto audio = Frames(160'000);
  const std::string stream = "Duration: 0:00:10\r\nBit Rate: 128 KBps\r\nSample Rate: 44 KHz";
  const std::vector<TText> full = {{"TIT2", "Song"},     {"TPE1", "Band"}, {"TALB", "Record"},
                                   {"TCON", "(17)Rock"}, {"TYER", "1999"}, {"COMM", "eng\0Fine"s}};
  const TV1 v1{.Title = std::string(30, 'T'), .Artist = "Old band", .Year = "1980", .Genre = 0};
  struct Case {
    const char *Name;
    TByteVec Bytes;
    std::string Tip;
  } cases[] = {
      {"all ID3v2 fields in order", Join({Id3v2(full), audio}),
       "Title: Song\r\nArtist: Band\r\nAlbum: Record\r\nGenre: Rock\r\nYear: 1999\r\n"
       "Comment: Fine\r\n" +
           stream + Footer},
      {"blank title: the tip starts with CR LF",
       Join({Id3v2({{"TIT2", "  "}, {"TPE1", "Band"}}), audio}),
       "\r\nArtist: Band\r\n" + stream + Footer},
      {"a blank ID3v2 tag hides the ID3v1 tag", Join({Id3v2({{"TIT2", " "}}), audio, Id3v1(v1)}),
       stream + Footer},
      {"ID3v1 only: 30-character title whole, genre by name", Join({audio, Id3v1(v1)}),
       "Title: " + std::string(30, 'T') + "\r\nArtist: Old band\r\nGenre: Blues\r\nYear: 1980\r\n" +
           stream + Footer},
      {"ID3v1 genre without a name: no genre line",
       Join({audio, Id3v1({.Title = "t", .Genre = 200})}), "Title: t\r\n" + stream + Footer},
      {"ID3v1 zero bytes inside a value show as \"; \"",
       Join({audio, Id3v1({.Title = "A\0\0B"s, .Artist = "\0"s})}),
       "Title: A; B\r\n" + stream + Footer},
      {"two UTF-8 artists of an ID3v2.4 frame",
       Join({test::Id3v2Tag({.Version = 4, .Frames = {{"TPE1", "\x03"s + "One\0Tw\xC3\xB6"s}}}),
             audio}),
       "\r\nArtist: One; Tw\xF6\r\n" + stream + Footer},
      {"no tags", audio, stream + Footer},
      {"8000 Hz in Hz", Frames(8000, true),
       "Duration: 0:00:08\r\nBit Rate: 8 KBps\r\nSample Rate: 8000 Hz" + Footer},
      {"a stream too short to be valid: tags and footer only",
       Join({Id3v2({{"TIT2", "Song"}}), Frames(417 * 3)}), "Title: Song" + Footer},
      {"tags without frames: nothing", Join({Id3v2(full), TByteVec(5000, 0x11), Id3v1(v1)}), ""},
      {"one byte: nothing", {0xFF}, ""},
  };
  test::TTempDir dir;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    std::string text = "stale";
    ComposeMpegAudioTip(dir.Write("song.mp3", c.Bytes), text);
    EXPECT_EQ(text, c.Tip);
  }
}

}  // namespace
}  // namespace peekwell
