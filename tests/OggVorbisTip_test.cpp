// The Ogg Vorbis tip: which lines appear, in which order, with which labels.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "compose/Compose.h"
#include "tests/FixtureTable.h"
#include "tests/OggVorbisBuilders.h"
#include "tests/TestUtil.h"

namespace peekwell {
namespace {

using test::OggFileFields;

std::string TipOf(const OggFileFields &F) {
  test::TTempDir dir;
  std::string text = "stale";
  ComposeOggVorbisTip(dir.Write("t.ogg", test::OggFile(F)), text);
  return text;
}

// 44100 Hz stereo at a nominal 112 kbit/s; the granule gives 4 seconds.
OggFileFields Stream(std::vector<std::string> Comments) {
  OggFileFields f;
  f.Id.BitRateNominal = 112000;
  f.Comments.Comments = std::move(Comments);
  f.LastGranule = 4 * 44100;
  return f;
}

// The bit rate the reader derives for F: file bytes over seconds over 125.
std::string AverageKbps(const OggFileFields &F, double Seconds) {
  return std::to_string(static_cast<int>(
      std::nearbyint(static_cast<double>(test::OggFile(F).size()) / Seconds / 125)));
}

TEST(OggVorbisTip, Layouts) {
  const auto all = Stream({"TITLE=Song", "ARTIST=Band", "ALBUM=Record", "GENRE=Ambient",
                           "DATE=2026-12-24", "COMMENT=Quiet", "TRACKNUMBER=3"});
  const auto noTitle = Stream({"ARTIST=Band"});
  auto noNominal = Stream({"TITLE=Song"});
  noNominal.Id.BitRateNominal = 0;
  auto phone = Stream({"TITLE=Call"});
  phone.Id.SampleRate = 8000;
  phone.LastGranule = 4 * 8000;
  auto corrupted = Stream({"TITLE=Song", "DATE=1999"});
  corrupted.Id.Channels = 6;
  auto corruptedBare = Stream({});
  corruptedBare.Id.SampleRate = 96000;
  auto noTags = Stream({"TRACKNUMBER=1"});
  auto fallback = Stream({"TITLE=Song"});
  fallback.LastGranule = -1;    // a page on which no packet ends
  fallback.AudioBytes = 11000;  // 0.8 seconds at 112 kbit/s
  auto notVorbis = Stream({"TITLE=Song"});
  notVorbis.Id.Signature = std::string(
      "\x01"
      "FLAC__",
      7);

  struct Case {
    const char *Name;
    OggFileFields File;
    std::string Tip;
  } cases[] = {
      {"complete tip in order, date labelled Date", all,
       "Title: Song\r\nArtist: Band\r\nAlbum: Record\r\nGenre: Ambient\r\nDate: 2026-12-24\r\n"
       "Comment: Quiet\r\nDuration: 0:00:04\r\nBit Rate: " +
           AverageKbps(all, 4) +
           " KBps, nominal 112 KBps\r\nSample Rate: 44 KHz\r\n(Provided by Peekwell)"},
      {"no title: the tip starts with CR LF", noTitle,
       "\r\nArtist: Band\r\nDuration: 0:00:04\r\nBit Rate: " + AverageKbps(noTitle, 4) +
           " KBps, nominal 112 KBps\r\nSample Rate: 44 KHz\r\n(Provided by Peekwell)"},
      {"no nominal rate: no suffix", noNominal,
       "Title: Song\r\nDuration: 0:00:04\r\nBit Rate: " + AverageKbps(noNominal, 4) +
           " KBps\r\nSample Rate: 44 KHz\r\n(Provided by Peekwell)"},
      {"8000 Hz in Hz", phone,
       "Title: Call\r\nDuration: 0:00:04\r\nBit Rate: " + AverageKbps(phone, 4) +
           " KBps, nominal 112 KBps\r\nSample Rate: 8000 Hz\r\n(Provided by Peekwell)"},
      {"no tag lines: the stream block starts the tip", noTags,
       "Duration: 0:00:04\r\nBit Rate: " + AverageKbps(noTags, 4) +
           " KBps, nominal 112 KBps\r\nSample Rate: 44 KHz\r\n(Provided by Peekwell)"},
      {"granule -1: average equals nominal, both shown", fallback,
       "Title: Song\r\nDuration: 0:00:00\r\nBit Rate: 112 KBps, nominal 112 KBps\r\nSample Rate: "
       "44 KHz\r\n(Provided by Peekwell)"},
      {"corrupted stream: tag lines only", corrupted,
       "Title: Song\r\nDate: 1999\r\n(Provided by Peekwell)"},
      {"corrupted stream without tags: empty", corruptedBare, ""},
      {"not a Vorbis stream: empty", notVorbis, ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(fixtures::Escape(TipOf(c.File)), fixtures::Escape(c.Tip));
  }
}

TEST(OggVorbisTip, AOneByteFileGivesAnEmptyTipWithoutFailing) {
  test::TTempDir dir;
  const auto tip = ComposeTip(dir.Write("one.ogg", test::TByteVec{0x4F}));
  EXPECT_TRUE(tip.Completed);
  EXPECT_EQ(tip.Text, "");
}

}  // namespace
}  // namespace peekwell
