#include "compose/TipLayout.h"

#include <gtest/gtest.h>

namespace peekwell {
namespace {

using namespace std::string_literals;

TEST(FormatDuration, WholeSecondsNeverRoundedUp) {
  struct Case {
    double Seconds;
    const char *Text;
  } cases[] = {
      {0.5, "0:00:00"},
      {225.7, "0:03:45"},
      {225.9, "0:03:45"},
      {59.999, "0:00:59"},
      {3599, "0:59:59"},
      {3600, "1:00:00"},
      {3659, "1:00:59"},
      {3660, "1:01:00"},
      {3725, "1:02:05"},
      {36000, "10:00:00"},
      {360000, "100:00:00"},
      {25165.82, "6:59:25"},
      // The largest count, and negative ones, as printf's "%d:%.2d:%.2d" writes them.
      {2147483647.5, "596523:14:07"},
      {-5, "0:00:-05"},
      {-3725.9, "-1:-02:-05"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Seconds);
    EXPECT_EQ(FormatDuration(c.Seconds), c.Text);
  }
}

TEST(FormatDuration, UnrepresentableGivesEmptyText) {
  EXPECT_EQ(FormatDuration(1e12), "");
  EXPECT_EQ(FormatDuration(std::numeric_limits<double>::quiet_NaN()), "");
  EXPECT_EQ(FormatDuration(std::numeric_limits<double>::infinity()), "");
}

TEST(IsBlank, ControlCharactersAndBlanksOnly) {
  EXPECT_TRUE(IsBlank(""));
  EXPECT_TRUE(IsBlank(std::string(" \t\r\n\0\x1f ", 7)));
  EXPECT_FALSE(IsBlank(" x "));
  EXPECT_FALSE(IsBlank("\x85"));
}

TEST(AppendTagLine, TitleFirstThenSeparatedLines) {
  std::string t;
  AppendTagLine(t, "Title: ", "Song", true);
  AppendTagLine(t, "Artist: ", "  ");
  AppendTagLine(t, "Album: ", " Padded ");
  EXPECT_EQ(t, "Title: Song\r\nAlbum:  Padded ");
}

// Zero bytes keep several values of one field apart: each run is shown as
// "; ", after the blank test, which sees the zero bytes.
TEST(AppendTagLine, ZeroRunsSeparateValues) {
  const std::pair<std::string, std::string> cases[] = {
      {"A\0B"s, "\r\nArtist: A; B"},
      {"A\0\0\0B\0C"s, "\r\nArtist: A; B; C"},
      {"\0A\0"s, "\r\nArtist: ; A; "},
      {"A \0 B"s, "\r\nArtist: A ;  B"},
      {"\0\0\t\0"s, ""},
      {"A;B", "\r\nArtist: A;B"},
  };
  for (const auto &[value, line] : cases) {
    SCOPED_TRACE(value);
    std::string t;
    AppendTagLine(t, "Artist: ", value);
    EXPECT_EQ(t, line);
  }
  std::string title;
  AppendTagLine(title, "Title: ", "T\0U"s, true);
  EXPECT_EQ(title, "Title: T; U");
}

TEST(AppendTagLine, BlankTitleMakesTheTipStartWithALineBreak) {
  std::string t;
  AppendTagLines(t, {{"Title: ", "\t"}, {"Artist: ", "Band"}, {"Album: ", ""}});
  EXPECT_EQ(t, "\r\nArtist: Band");
  std::string u;
  AppendTagLines(u, {{"Title: ", "T"}, {"Artist: ", "A"}});
  EXPECT_EQ(u, "Title: T\r\nArtist: A");
}

TEST(AppendTagFields, SixLinesInTipOrderWithTheYearLabelGiven) {
  const TTagFields full{.Title = "T",
                        .Artist = "A",
                        .Album = "B",
                        .Year = "1999",
                        .Genre = "Rock",
                        .Comment = "C",
                        .Track = 7};
  struct Case {
    const char *Name;
    TTagFields Tag;
    const char *YearLabel;
    std::string Text;
  } cases[] = {
      {"all six, genre before year", full,
       "Year: ", "Title: T\r\nArtist: A\r\nAlbum: B\r\nGenre: Rock\r\nYear: 1999\r\nComment: C"},
      {"the Ogg label", full,
       "Date: ", "Title: T\r\nArtist: A\r\nAlbum: B\r\nGenre: Rock\r\nDate: 1999\r\nComment: C"},
      {"blank fields and the track leave no line",
       {.Title = " ", .Year = "2001", .Track = 3},
       "Year: ",
       "\r\nYear: 2001"},
      {"nothing", {}, "Year: ", ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    std::string t;
    AppendTagFields(t, c.Tag, c.YearLabel);
    EXPECT_EQ(t, c.Text);
  }
  TTagFields other = full;
  EXPECT_EQ(other, full);
  other.Track = 8;
  EXPECT_NE(other, full);
}

TEST(AppendListLine, EveryLineEndsWithALineBreak) {
  std::string t;
  AppendListLine(t, "Arguments: ", "-x");
  AppendListLine(t, "Start In: ", " ");
  AppendListLine(t, "Comment: ", "c");
  EXPECT_EQ(t, "Arguments: -x\r\nComment: c\r\n");
}

TEST(AppendStreamLines, Block) {
  struct Case {
    const char *Name;
    std::string Before;
    double Duration;
    int BitRate, SampleRate;
    const char *Suffix;
    std::string Expected;
  } cases[] = {
      {"after tags", "Title: x", 225.7, 128, 44100, "",
       "Title: x\r\nDuration: 0:03:45\r\nBit Rate: 128 KBps\r\nSample Rate: 44 KHz"},
      {"no tags", "", 62.5, 64, 22050, "",
       "Duration: 0:01:02\r\nBit Rate: 64 KBps\r\nSample Rate: 22 KHz"},
      {"suffix", "", 10, 128, 48000, ", nominal 112 KBps",
       "Duration: 0:00:10\r\nBit Rate: 128 KBps, nominal 112 KBps\r\nSample Rate: 48 KHz"},
      {"no bit rate, no suffix", "", 10, 0, 8000, ", nominal 1 KBps",
       "Duration: 0:00:10\r\nSample Rate: 8000 Hz"},
      {"no duration after tags", "T", 0, 128, 44100, "",
       "T\r\n\r\nBit Rate: 128 KBps\r\nSample Rate: 44 KHz"},
      {"nothing at all", "", 0, 0, 0, "", "\r\nSample Rate: 0 Hz"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    std::string t = c.Before;
    AppendStreamLines(t, c.Duration, c.BitRate, c.SampleRate, c.Suffix);
    EXPECT_EQ(t, c.Expected);
  }
}

TEST(AppendStreamLines, SampleRateFormats) {
  struct Case {
    int Rate;
    const char *Line;
  } cases[] = {
      {0, "Sample Rate: 0 Hz"},         {8000, "Sample Rate: 8000 Hz"},
      {10000, "Sample Rate: 10000 Hz"}, {10001, "Sample Rate: 10 KHz"},
      {11025, "Sample Rate: 11 KHz"},   {12500, "Sample Rate: 12 KHz"},
      {13500, "Sample Rate: 14 KHz"},   {22050, "Sample Rate: 22 KHz"},
      {44100, "Sample Rate: 44 KHz"},   {48000, "Sample Rate: 48 KHz"},
      {-5, "Sample Rate: -5 Hz"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Rate);
    std::string t;
    AppendStreamLines(t, 0, 0, c.Rate, "");
    EXPECT_EQ(t, std::string("\r\n") + c.Line);
  }
}

TEST(AppendFooter, OnlyAfterSomething) {
  std::string empty;
  AppendFooter(empty);
  EXPECT_EQ(empty, "");
  std::string t = "a\r\n";
  AppendFooter(t);
  EXPECT_EQ(t, "a\r\n\r\n(Provided by Peekwell)");
}

}  // namespace
}  // namespace peekwell
