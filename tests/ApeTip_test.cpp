#include <gtest/gtest.h>

#include <filesystem>

#include "compose/Compose.h"
#include "tests/ApeTagBuilder.h"
#include "tests/FixtureTable.h"
#include "tests/TestUtil.h"

namespace peekwell {
namespace {

using test::ApeFile;
using test::TApeTagLayout;
using test::TByteVec;

const std::string Footer = "\r\n(Provided by Peekwell)";

TEST(ApeTip, Lines) {
  struct Case {
    const char *Name;
    TByteVec Bytes;
    std::string Tip;
  } cases[] = {
      {"all six fields in order, track and copyright not shown",
       ApeFile({.Items = {{.Key = "Comment", .Value = "c"},
                          {.Key = "Year", .Value = "1999"},
                          {.Key = "Genre", .Value = "g"},
                          {.Key = "Album", .Value = "al"},
                          {.Key = "Artist", .Value = "ar"},
                          {.Key = "Title", .Value = "t"},
                          {.Key = "Track", .Value = "4"},
                          {.Key = "Copyright", .Value = "(c)"}}}),
       "Title: t\r\nArtist: ar\r\nAlbum: al\r\nGenre: g\r\nYear: 1999\r\nComment: c" + Footer},
      {"comment only: starts with a line break",
       ApeFile({.Items = {{.Key = "Comment", .Value = "only"}}}), "\r\nComment: only" + Footer},
      {"all values blank: empty tip",
       ApeFile({.Items = {{.Key = "Title", .Value = "  "}, {.Key = "Artist", .Value = "\t\x01"}}}),
       ""},
      {"tag with unknown keys only: empty tip",
       ApeFile({.Items = {{.Key = "Composer", .Value = "x"}}}), ""},
      {"UTF-8 value in the code page",
       ApeFile({.Items = {{.Key = "Artist", .Value = "Caf\xC3\xA9"}}}),
       "\r\nArtist: Caf\xE9" + Footer},
      {"before an ID3v1 tag", ApeFile({.Items = {{.Key = "Title", .Value = "ape"}}}, true),
       "Title: ape" + Footer},
      {"no tag: empty tip", TByteVec(1000, 'x'), ""},
      {"file too short: empty tip", TByteVec(50, 'x'), ""},
      {"empty file: empty tip", {}, ""},
  };
  test::TTempDir dir;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const auto path = dir.Write("case.ape", c.Bytes);
    std::string text = "stale";
    ComposeApeTip(path, text);
    EXPECT_EQ(fixtures::Escape(text), fixtures::Escape(c.Tip));
    // Through the dispatch as the browser gets it.
    const auto tip = ComposeTip(path);
    EXPECT_TRUE(tip.Completed);
    EXPECT_EQ(fixtures::Escape(tip.Text), fixtures::Escape(c.Tip));
  }
}

}  // namespace
}  // namespace peekwell
