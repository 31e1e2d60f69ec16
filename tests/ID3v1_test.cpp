#include "readers/ID3v1.h"

#include <gtest/gtest.h>

#include "tests/FileCounters.h"
#include "tests/Id3Builders.h"
#include "tests/TestUtil.h"

namespace peekwell {
namespace {

using namespace std::string_literals;
using test::TByteVec;

// One field per line; each text is padded with zero bytes to its width.
struct TTagLayout {
  std::string Magic = "TAG";
  std::string Title = "Title";
  std::string Artist = "Artist";
  std::string Album = "Album";
  std::string Year = "2001";
  std::string Comment = "Comment";  // up to 30 bytes; bytes 28 and 29 are the v1.1 pair
  unsigned Genre = 17;
};

TByteVec Id3v1Block(const TTagLayout &s) {
  return test::Id3v1Tag({.Magic = s.Magic,
                         .Title = s.Title,
                         .Artist = s.Artist,
                         .Album = s.Album,
                         .Year = s.Year,
                         .Comment = s.Comment,
                         .Genre = s.Genre});
}

// A 28-byte comment, then the v1.1 separator and track bytes.
std::string Comment28(const std::string &Text, char Separator, char Track) {
  std::string c = Text;
  c.resize(28, '\0');
  return c + Separator + Track;
}

TEST(ID3v1, DecodeRules) {
  struct Case {
    const char *Name;
    TTagLayout Layout;
    bool Found;
    int Version;
    std::string Title, Comment;
    int Track;
  } cases[] = {
      {"plain 1.0 tag", {}, true, 1, "Title", "Comment", 0},
      {"lower-case magic is no tag", {.Magic = "tag"}, false, 1, "", "", 0},
      {"zero separator and track 7 is 1.1",
       {.Comment = Comment28("Nice", '\0', 7)},
       true,
       2,
       "Title",
       "Nice",
       7},
      {"both bytes zero is 1.0",
       {.Comment = Comment28("Nice", '\0', '\0')},
       true,
       1,
       "Title",
       "Nice",
       0},
      {"space separator and a letter is 1.1: the letter is the track",
       {.Comment = std::string(28, 'c') + " Z"},
       true,
       2,
       "Title",
       std::string(28, 'c'),
       'Z'},
      {"space then space is 1.0",
       {.Comment = "ab" + std::string(28, ' ')},
       true,
       1,
       "Title",
       "ab",
       0},
      {"zero byte inside a field is kept", {.Title = "AB\0CD"s}, true, 1, "AB\0CD"s, "Comment", 0},
      {"leading blanks stay, trailing blanks and tabs go",
       {.Title = "  x \t \x01"},
       true,
       1,
       "  x",
       "Comment",
       0},
      {"30-character title whole",
       {.Title = std::string(30, 'T')},
       true,
       1,
       std::string(30, 'T'),
       "Comment",
       0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    TID3v1 tag;
    tag.Decode(Id3v1Block(c.Layout));
    EXPECT_EQ(tag.TagFound(), c.Found);
    EXPECT_EQ(tag.TagVersion(), c.Version);
    EXPECT_EQ(tag.Title(), c.Title);
    EXPECT_EQ(tag.Comment(), c.Comment);
    EXPECT_EQ(tag.Track(), c.Track);
    if (c.Found) {
      EXPECT_EQ(tag.Artist(), "Artist");
      EXPECT_EQ(tag.Album(), "Album");
      EXPECT_EQ(tag.Year(), "2001");
      EXPECT_EQ(tag.Genre(), "Rock");
    } else {
      EXPECT_EQ(tag.GenreIndex(), 255);
      EXPECT_EQ(tag.Genre(), "");
    }
  }
}

TEST(ID3v1, GenreNameLookup) {
  const std::pair<unsigned, const char *> cases[] = {
      {0, "Blues"}, {133, "Negerpunk"}, {147, "Synthpop"}, {148, ""}, {255, ""}};
  for (const auto &[index, name] : cases) {
    SCOPED_TRACE(index);
    TID3v1 tag;
    tag.Decode(Id3v1Block({.Genre = index}));
    EXPECT_EQ(tag.GenreIndex(), index);
    EXPECT_EQ(tag.Genre(), name);
  }
  EXPECT_EQ(GenreNames.size(), 148u);
}

TEST(ID3v1, AnalyzeReadsTheLastBlock) {
  test::TTempDir dir;
  TByteVec audio(1000, 0xAB);
  test::Put(audio, Id3v1Block({.Title = "Last"}));
  struct Case {
    const char *Name;
    TByteVec Content;
    bool Result, Found;
  } cases[] = {
      {"tag after audio", audio, true, true},
      {"exactly 128 bytes of tag", Id3v1Block({.Title = "Last"}), true, true},
      {"no tag", TByteVec(500, 1), true, false},
      {"100 bytes", TByteVec(100, 0), false, false},
      {"127 bytes", TByteVec(127, 0), false, false},
      {"empty", {}, false, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    TID3v1 tag;
    tag.Decode(Id3v1Block({}));  // stale values from an earlier file
    platform::ResetFileCounters();
    EXPECT_EQ(tag.Analyze(dir.Write("f.mp3", c.Content)), c.Result);
    EXPECT_EQ(tag.TagFound(), c.Found);
    EXPECT_EQ(tag.Title(), c.Found ? "Last" : "");
    EXPECT_EQ(tag.GenreIndex(), c.Found ? 17 : 255);
    EXPECT_LE(platform::FileCounters().ReadCalls, 1u);
  }
  TID3v1 tag;
  EXPECT_FALSE(tag.Analyze((dir.Path() / "missing.mp3").string()));
  EXPECT_FALSE(tag.Analyze(dir.Path().string()));  // a directory
}

}  // namespace
}  // namespace peekwell
