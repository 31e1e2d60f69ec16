#include "readers/OggVorbis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <string_view>

#include "platform/File.h"
#include "tests/FileCounters.h"
#include "tests/OggVorbisBuilders.h"
#include "tests/TestUtil.h"

namespace peekwell {
namespace {

using namespace std::string_literals;
using test::OggFile;
using test::OggFileFields;
using test::TByteVec;

void ExpectCleared(const TOggVorbis &Ogg) {
  EXPECT_FALSE(Ogg.IsValid());
  EXPECT_EQ(Ogg.FileSize(), 0);
  EXPECT_EQ(Ogg.ChannelModeID(), 0);
  EXPECT_EQ(Ogg.SampleRate(), 0);
  EXPECT_EQ(Ogg.BitRateNominal(), 0);
  EXPECT_EQ(Ogg.Samples(), 0);
  EXPECT_EQ(Ogg.Title() + Ogg.Artist() + Ogg.Album() + Ogg.Date() + Ogg.Genre() + Ogg.Comment() +
                Ogg.Vendor(),
            "");
  EXPECT_EQ(Ogg.Track(), 0);
  EXPECT_EQ(Ogg.Duration(), 0.0);
  EXPECT_EQ(Ogg.BitRate(), 0);
  EXPECT_FALSE(Ogg.Corrupted());
}

// Analyzes Bytes in memory.
struct TAnalyzed {
  bool Result = false;
  TOggVorbis Ogg;
};
void AnalyzeBytes(const TByteVec &Bytes, TAnalyzed &Out) {
  TMemorySource source(Bytes);
  Out.Result = Out.Ogg.Analyze(source);
}

TEST(OggVorbis, ReadsAWholeStream) {
  OggFileFields f;
  f.Comments.Vendor = "Xiph.Org libVorbis I 20200704 (Reducing Environment)";
  f.Comments.Comments = {"TITLE=Song",      "ARTIST=Band",   "ALBUM=Record", "TRACKNUMBER=4/12",
                         "DATE=2026-12-24", "GENRE=Ambient", "COMMENT=Quiet"};
  f.LastGranule = 441000;
  const auto bytes = OggFile(f);
  TAnalyzed a;
  AnalyzeBytes(bytes, a);
  ASSERT_TRUE(a.Result);
  const auto &o = a.Ogg;
  EXPECT_TRUE(o.IsValid());
  EXPECT_EQ(o.FileSize(), static_cast<std::int64_t>(bytes.size()));
  EXPECT_EQ(o.ChannelModeID(), 2);
  EXPECT_EQ(o.SampleRate(), 44100);
  EXPECT_EQ(o.BitRateNominal(), 128);
  EXPECT_EQ(o.Samples(), 441000);
  EXPECT_EQ(o.Title(), "Song");
  EXPECT_EQ(o.Artist(), "Band");
  EXPECT_EQ(o.Album(), "Record");
  EXPECT_EQ(o.Track(), 4);
  EXPECT_EQ(o.Date(), "2026-12-24");
  EXPECT_EQ(o.Genre(), "Ambient");
  EXPECT_EQ(o.Comment(), "Quiet");
  EXPECT_EQ(o.Vendor(), f.Comments.Vendor);
  EXPECT_DOUBLE_EQ(o.Duration(), 10.0);
  EXPECT_EQ(o.BitRate(), static_cast<std::uint16_t>(
                             std::nearbyint(static_cast<double>(bytes.size()) / 10.0 / 125)));
  EXPECT_FALSE(o.Corrupted());
}

TEST(OggVorbis, IdentificationHeaderRanges) {
  struct Case {
    const char *Name;
    unsigned Channels;
    std::uint32_t SampleRate;
    std::int32_t Nominal;
    std::uint8_t ChannelMode;
    std::uint16_t Rate;
    std::uint16_t Kbps;
  } cases[] = {
      {"mono", 1, 22050, 64000, 1, 22050, 64},
      {"three channels are not a mode", 3, 44100, 128000, 0, 44100, 128},
      {"no channels", 0, 44100, 128000, 0, 44100, 128},
      {"lowest rate", 2, 8000, 16000, 2, 8000, 16},
      {"below the lowest rate", 2, 7999, 16000, 2, 0, 16},
      {"highest rate", 2, 48000, 350999, 2, 48000, 350},
      {"96 kHz", 2, 96000, 128000, 2, 0, 128},
      {"rate beyond 32 bits signed", 2, 0x80000000u, 128000, 2, 0, 128},
      {"nominal cut toward zero below 16", 2, 44100, 15999, 2, 44100, 0},
      {"nominal above 350", 2, 44100, 351000, 2, 44100, 0},
      {"nominal 0", 2, 44100, 0, 2, 44100, 0},
      {"nominal -1", 2, 44100, -1, 2, 44100, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    OggFileFields f;
    f.Id.Channels = c.Channels;
    f.Id.SampleRate = c.SampleRate;
    f.Id.BitRateNominal = c.Nominal;
    TAnalyzed a;
    AnalyzeBytes(OggFile(f), a);
    ASSERT_TRUE(a.Result);
    EXPECT_TRUE(a.Ogg.IsValid());
    EXPECT_EQ(a.Ogg.ChannelModeID(), c.ChannelMode);
    EXPECT_EQ(a.Ogg.SampleRate(), c.Rate);
    EXPECT_EQ(a.Ogg.BitRateNominal(), c.Kbps);
  }
}

TEST(OggVorbis, FailuresLeaveEverythingCleared) {
  test::TTempDir dir;
  std::filesystem::create_directory(dir.Path() / "folder.ogg");
  const auto whole = OggFile({});
  struct Case {
    const char *Name;
    std::string Path;
  } cases[] = {
      {"missing file", (dir.Path() / "gone.ogg").string()},
      {"directory", (dir.Path() / "folder.ogg").string()},
      {"empty file", dir.Write("empty.ogg", TByteVec{})},
      {"one byte", dir.Write("one.ogg", TByteVec{'O'})},
      {"57 bytes: the header one short",
       dir.Write("short.ogg", TByteVec(whole.begin(), whole.begin() + 57))},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    TOggVorbis o;
    EXPECT_FALSE(o.Analyze(c.Path));
    ExpectCleared(o);
  }
}

TEST(OggVorbis, JustTheIdentificationHeaderIsEnough) {
  const auto whole = OggFile({});
  TAnalyzed a;
  AnalyzeBytes(TByteVec(whole.begin(), whole.begin() + 58), a);
  EXPECT_TRUE(a.Result);
  EXPECT_TRUE(a.Ogg.IsValid());
  EXPECT_EQ(a.Ogg.SampleRate(), 44100);
  EXPECT_EQ(a.Ogg.Samples(), 0);  // fewer than 250 bytes: no end search
  EXPECT_EQ(a.Ogg.Title(), "");
  // No page found: the play time comes from the nominal bit rate.
  EXPECT_DOUBLE_EQ(a.Ogg.Duration(), 58.0 / 128 / 125);
}

TEST(OggVorbis, WrongSignatureIsReadButNotValid) {
  for (const auto *signature : {"\x01Vorbis", "\x03vorbis", "\x01vorbiz", "OggS\0\0\0"}) {
    SCOPED_TRACE(signature);
    OggFileFields f;
    f.Id.Signature = std::string(signature, 7);
    f.Comments.Comments = {"TITLE=Hidden"};
    TAnalyzed a;
    AnalyzeBytes(OggFile(f), a);
    EXPECT_TRUE(a.Result);
    ExpectCleared(a.Ogg);
  }
}

TEST(OggVorbis, CommentRules) {
  struct Case {
    const char *Name;
    std::vector<std::string> Comments;
    std::string Title;
    std::string Artist;
    std::uint8_t Track;
  } cases[] = {
      {"names ignore the case of a to z", {"title=Foo", "ArTiSt=Bar"}, "Foo", "Bar", 0},
      {"a later comment wins", {"ARTIST=First", "ARTIST=Second"}, "", "Second", 0},
      {"a later empty value wins too", {"ARTIST=First", "ARTIST="}, "", "", 0},
      {"comment trimmed before the split",
       {"TITLE=Song  \t", "ARTIST=  Band"},
       "Song",
       "  Band",
       0},
      {"blanks around the name keep it from matching",
       {" TITLE=Lead", "TITLE =Name"},
       "Lead",
       "",
       0},
      {"unknown names and bare texts are ignored", {"TITLEX=No", "NOTES", "=x"}, "", "", 0},
      {"value may hold '='", {"TITLE=a=b"}, "a=b", "", 0},
      {"track before the slash", {"TRACKNUMBER=3/12"}, "", "", 3},
      {"track with a blank before the slash", {"TRACKNUMBER=3 /12"}, "", "", 0},
      {"track with blanks around", {"TRACKNUMBER= 7 "}, "", "", 7},
      {"track not a number", {"TRACKNUMBER=abc"}, "", "", 0},
      {"track modulo 256", {"TRACKNUMBER=300"}, "", "", 44},
      {"track in hexadecimal", {"TRACKNUMBER=$10"}, "", "", 16},
      {"two-byte UTF-8", {"TITLE=Caf\xC3\xA9"}, "Caf\xE9", "", 0},
      {"cut inside a sequence keeps what came before", {"TITLE=Caf\xC3"}, "Caf", "", 0},
      {"emoji keeps the text after it",
       {"TITLE=Note \xF0\x9F\x8E\xB5 after"},
       "Note ? after",
       "",
       0},
      {"character outside the code page", {"ARTIST=\xD0\x96ok"}, "", "?ok", 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    OggFileFields f;
    f.Comments.Comments = c.Comments;
    TAnalyzed a;
    AnalyzeBytes(OggFile(f), a);
    ASSERT_TRUE(a.Result);
    EXPECT_EQ(a.Ogg.Title(), c.Title);
    EXPECT_EQ(a.Ogg.Artist(), c.Artist);
    EXPECT_EQ(a.Ogg.Track(), c.Track);
  }
}

TEST(OggVorbis, VendorIsTheFirstTextWithoutEquals) {
  struct Case {
    const char *Name;
    std::string Vendor;
    std::vector<std::string> Comments;
    std::string Expected;
  } cases[] = {
      {"vendor string", "  libVorbis 1.3  ", {"LATER"}, "libVorbis 1.3"},
      {"empty vendor: first bare comment", "", {"TITLE=x", "First", "Second"}, "First"},
      {"vendor in UTF-8", "Caf\xC3\xA9", {}, "Caf\xE9"},
      {"vendor with '=' is a comment", "TITLE=FromVendor", {"Bare"}, "Bare"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    OggFileFields f;
    f.Comments.Vendor = c.Vendor;
    f.Comments.Comments = c.Comments;
    TAnalyzed a;
    AnalyzeBytes(OggFile(f), a);
    EXPECT_EQ(a.Ogg.Vendor(), c.Expected);
  }
}

TEST(OggVorbis, LongCommentKeepsItsFirst250BytesAndTheNextIsRead) {
  OggFileFields f;
  f.Comments.Comments = {"TITLE=" + std::string(1000, 'x'), "ARTIST=After"};
  TAnalyzed a;
  AnalyzeBytes(OggFile(f), a);
  EXPECT_EQ(a.Ogg.Title(), std::string(250 - 6, 'x'));
  EXPECT_EQ(a.Ogg.Artist(), "After");
}

// The comment walk on memory: where it ends and what it keeps.
TEST(DecodeComments, EndsQuietlyKeepingWhatWasRead) {
  auto header = [](std::uint32_t Count, std::initializer_list<TByteVec> Comments) {
    TByteVec out;
    test::PutU32LE(out, 4);
    test::Put(out, "Vend");
    test::PutU32LE(out, Count);
    for (const auto &c : Comments) test::Put(out, c);
    return out;
  };
  auto comment = [](std::uint32_t Length, std::string_view Text) {
    TByteVec out;
    test::PutU32LE(out, Length);
    test::Put(out, Text);
    return out;
  };
  struct Case {
    const char *Name;
    TByteVec Data;
    std::string Title;
    std::string Artist;
  } cases[] = {
      {"count 0 reads no comment", header(0, {comment(7, "TITLE=x")}), "", ""},
      {"negative count reads no comment", header(0xFFFFFFFF, {comment(7, "TITLE=x")}), "", ""},
      {"count limits the comments", header(1, {comment(7, "TITLE=x"), comment(8, "ARTIST=y")}), "x",
       ""},
      {"negative length ends", header(2, {comment(7, "TITLE=x"), comment(0x80000000, "ARTIST=y")}),
       "x", ""},
      {"cut inside a comment ends", header(2, {comment(7, "TITLE=x"), comment(9, "ARTIST=y")}), "x",
       ""},
      {"cut inside a length ends", header(2, {comment(7, "TITLE=x"), TByteVec{8, 0}}), "x", ""},
      {"count beyond the data", header(1000, {comment(7, "TITLE=x"), comment(8, "ARTIST=y")}), "x",
       "y"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    // The header starts 100 bytes into the data.
    TByteVec data(100, 0x7F);
    test::Put(data, c.Data);
    ogg::TCommentTexts texts;
    TMemorySource source(data);
    ogg::DecodeComments(source, 100, texts);
    EXPECT_EQ(texts[ogg::SlotVendor], "Vend");
    EXPECT_EQ(texts[SlotTitle], c.Title);
    EXPECT_EQ(texts[SlotArtist], c.Artist);
  }
  ogg::TCommentTexts texts;
  TMemorySource empty(TBytes{});
  ogg::DecodeComments(empty, 0, texts);
  EXPECT_EQ(texts[ogg::SlotVendor], "");
}

TEST(DecodeComments, StopsAtTheBoundOnTheHeaderSize) {
  // Vendor (8 bytes) + count (4) + a comment so long that the next one starts
  // exactly at the bound (read) or one byte past it (not read).
  for (const std::int64_t past : {0, 1}) {
    SCOPED_TRACE(past);
    TByteVec data;
    test::PutU32LE(data, 4);
    test::Put(data, "Vend");
    test::PutU32LE(data, 2);
    const auto longLength = static_cast<std::uint32_t>(ogg::MaxCommentHeaderBytes - 16 + past);
    test::PutU32LE(data, longLength);
    test::Put(data, "TITLE=long");
    data.resize(data.size() + longLength - 10, 'x');
    test::PutU32LE(data, 8);
    test::Put(data, "ARTIST=y");
    ogg::TCommentTexts texts;
    TMemorySource source(data);
    ogg::DecodeComments(source, 0, texts);
    EXPECT_EQ(texts[SlotTitle], "long" + std::string(250 - 10, 'x'));
    EXPECT_EQ(texts[SlotArtist], past == 0 ? "y" : "");
  }
}

TEST(OggVorbis, HugeCommentCountOnALargeFileStaysBounded) {
  // 2^31 - 1 empty comments: every four zero bytes of a 256 MiB sparse file
  // would be one. The walk stops at the bound on the header's size.
  TByteVec bytes = test::OggPage({.HeaderType = 2, .Data = test::IdentificationHeader({})});
  auto comments = test::CommentHeader({.Vendor = "", .Comments = {}, .Count = 0x7FFFFFFF});
  comments.pop_back();  // the framing bit: zeros follow the count
  test::Put(bytes, test::OggPage({.Sequence = 1, .Data = comments}));
  test::TTempDir dir;
  const auto path = dir.Write("sparse.ogg", bytes);
  std::filesystem::resize_file(path, std::uintmax_t{256} << 20);
  platform::ResetFileCounters();
  TOggVorbis o;
  ASSERT_TRUE(o.Analyze(path));
  const auto used = platform::FileCounters();
  EXPECT_TRUE(o.IsValid());
  EXPECT_LE(used.BytesRead, static_cast<std::uint64_t>(ogg::MaxCommentHeaderBytes) + (1u << 20));
  EXPECT_LE(used.ReadCalls, ogg::MaxCommentHeaderBytes / TFileSource::BlockSize + 8);
  EXPECT_EQ(o.Samples(), 0);
}

TEST(OggVorbis, CommentHeaderMustStartInTheFirstWindow) {
  // The identification page is 58 bytes; a page of Padding zero bytes moves
  // the comment page so that its signature lands at 58 + Padding + 28 + 27
  // + segments. The search tries the offsets 0 to 243 of the first 250 bytes.
  struct Case {
    const char *Name;
    std::size_t SignatureAt;
    bool Found;
  } cases[] = {
      {"at 243", 243, true},
      {"at 244", 244, false},
      {"right after the identification page", 58, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    OggFileFields f;
    f.Comments.Comments = {"TITLE=Found"};
    auto bytes = OggFile(f);
    // Move the comment header (and what follows) by inserting zero bytes.
    const auto sigAt = std::search(bytes.begin(), bytes.end(), std::begin("\x03vorbis"),
                                   std::begin("\x03vorbis") + 7) -
                       bytes.begin();
    if (c.SignatureAt == 58) {
      bytes.erase(bytes.begin() + 58, bytes.begin() + sigAt);
    } else {
      ASSERT_LE(static_cast<std::size_t>(sigAt), c.SignatureAt);
      bytes.insert(bytes.begin() + sigAt, c.SignatureAt - static_cast<std::size_t>(sigAt), 0);
    }
    TAnalyzed a;
    AnalyzeBytes(bytes, a);
    EXPECT_TRUE(a.Ogg.IsValid());
    EXPECT_EQ(a.Ogg.Title(), c.Found ? "Found" : "");
  }
}

// A page with Padding zero-length segments ahead of the ones that carry
// Data: a long segment table in few bytes, as a picture comment makes it.
TByteVec PaddedPage(const TByteVec &Data, std::size_t Padding = 0, std::uint32_t Serial = 0x5EED) {
  TByteVec out = test::Bytes("OggS");
  test::PutU8(out, 0);
  test::PutU8(out, 0);  // header type
  test::PutU64LE(out, 0);
  test::PutU32LE(out, Serial);
  test::PutU32LE(out, 1);  // sequence
  test::PutU32LE(out, 0);  // CRC
  std::vector<unsigned> lacing(Padding, 0);
  for (std::size_t n = Data.size(); n > 0; n -= std::min<std::size_t>(n, 255))
    lacing.push_back(static_cast<unsigned>(std::min<std::size_t>(n, 255)));
  test::PutU8(out, static_cast<unsigned>(lacing.size()));
  for (const auto l : lacing) test::PutU8(out, l);
  test::Put(out, Data);
  return out;
}

// The comment header on the pages after the identification page, in the
// cuts given (bytes of the header per page, the rest on the last). The
// second page's segment table starts with 200 empty segments, so the
// header begins past the search window.
struct SpreadFields {
  test::CommentFields Comments;
  std::vector<std::size_t> Cuts;
  std::function<void(std::vector<TByteVec> &Pages)> Edit;  // changes to the pages
  bool AudioPage = true;  // false: the file ends with the comment pages
};
TByteVec SpreadFile(const SpreadFields &F) {
  auto header = test::CommentHeader(F.Comments);
  test::Put(header, "\x05vorbis");
  std::vector<TByteVec> pages;
  std::size_t at = 0;
  for (std::size_t i = 0; i <= F.Cuts.size(); ++i) {
    const std::size_t n = i < F.Cuts.size() ? F.Cuts[i] : header.size() - at;
    pages.push_back(PaddedPage(TByteVec(header.begin() + static_cast<std::ptrdiff_t>(at),
                                        header.begin() + static_cast<std::ptrdiff_t>(at + n)),
                               i == 0 ? 200 : 0));
    at += n;
  }
  if (F.Edit) F.Edit(pages);
  TByteVec out = test::OggPage({.HeaderType = 2, .Data = test::IdentificationHeader({})});
  for (const auto &p : pages) test::Put(out, p);
  if (F.AudioPage)
    test::Put(
        out, test::OggPage(
                 {.HeaderType = 4, .Granule = 44100, .Sequence = 9, .Data = TByteVec(3000, 0x55)}));
  return out;
}

// Where the window holds no comment header, it is read from the start of
// the second page, across the pages that carry it.
TEST(OggVorbis, CommentHeaderAcrossPages) {
  test::CommentFields comments;
  comments.Comments = {"TITLE=Across", "ARTIST=" + std::string(300, 'a'), "ALBUM=After"};
  const std::string artist(250 - 7, 'a');  // 250 bytes of the comment are kept
  // Offsets in the header: "\x03vorbis" 7, vendor 4 + 12, count 4, then the
  // title's length at 27, its text at 31, the artist's length at 43.
  const auto otherStream = [](std::vector<TByteVec> &Pages) {
    Pages.insert(Pages.begin() + 1, PaddedPage(test::Bytes("TITLE=Other stream"), 0, 0xBEEF));
  };
  const auto cutShort = [](std::vector<TByteVec> &Pages) { Pages[1].resize(40); };
  const auto noCapture = [](std::vector<TByteVec> &Pages) { Pages[1][0] = 'X'; };
  struct Case {
    const char *Name;
    SpreadFields Fields;
    std::string Title, Artist, Album;
  } cases[] = {
      {"all on the second page", {comments, {}, {}}, "Across", artist, "After"},
      {"a comment's text split", {comments, {35}, {}}, "Across", artist, "After"},
      {"a length field split", {comments, {29}, {}}, "Across", artist, "After"},
      {"the signature split", {comments, {3}, {}}, "Across", artist, "After"},
      {"a long comment's skipped part split",
       {comments, {200, 100}, {}},
       "Across",
       artist,
       "After"},
      {"a page of another stream between",
       {comments, {35}, otherStream},
       "Across",
       artist,
       "After"},
      {"the file ends inside the third page", {comments, {100}, cutShort, false}, "Across", "", ""},
      {"the third page without its capture pattern",
       {comments, {100}, noCapture},
       "Across",
       "",
       ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    TAnalyzed a;
    AnalyzeBytes(SpreadFile(c.Fields), a);
    EXPECT_TRUE(a.Ogg.IsValid());
    EXPECT_EQ(a.Ogg.Title(), c.Title);
    EXPECT_EQ(a.Ogg.Artist(), c.Artist);
    EXPECT_EQ(a.Ogg.Album(), c.Album);
    EXPECT_EQ(a.Ogg.Vendor(), "Test encoder");
    if (c.Fields.AudioPage) {
      EXPECT_EQ(a.Ogg.Samples(), 44100);
    }
  }
}

TEST(OggVorbis, CommentHeaderAcrossPagesNeedsThePageStructure) {
  test::CommentFields comments;
  comments.Comments = {"TITLE=Across"};
  struct Case {
    const char *Name;
    std::function<void(TByteVec &)> Edit;
  } cases[] = {
      {"the first page without its capture pattern", [](TByteVec &B) { B[0] = 'X'; }},
      {"the second page without its capture pattern", [](TByteVec &B) { B[58] = 'X'; }},
      {"the second page's data is no comment header",
       [](TByteVec &B) {
         const std::string_view signature("\x03vorbis", 7);
         *std::search(B.begin(), B.end(), signature.begin(), signature.end()) = 5;
       }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    auto bytes = SpreadFile({comments, {}, {}});
    c.Edit(bytes);
    TAnalyzed a;
    AnalyzeBytes(bytes, a);
    EXPECT_TRUE(a.Ogg.IsValid());
    EXPECT_EQ(a.Ogg.Title(), "");
    EXPECT_EQ(a.Ogg.Vendor(), "");
  }
}

// Pages of another stream, or empty ones, between the comment pages: the
// walk over them ends at the bound on the header's size.
TEST(OggVorbis, CommentPagesWalkStaysBounded) {
  SpreadFields f;
  f.Comments.Comments = {"TITLE=Across", "ALBUM=Never"};
  f.Cuts = {50};  // the title on the second page, the album behind the empty ones
  f.Edit = [](std::vector<TByteVec> &Pages) {
    const TByteVec empty = PaddedPage({}, 0);
    std::vector<TByteVec> many(std::size_t{1} << 20, empty);  // 27 MiB of empty pages
    Pages.insert(Pages.begin() + 1, many.begin(), many.end());
  };
  const auto bytes = SpreadFile(f);
  test::TTempDir dir;
  const auto path = dir.Write("many.ogg", bytes);
  platform::ResetFileCounters();
  TOggVorbis o;
  ASSERT_TRUE(o.Analyze(path));
  EXPECT_EQ(o.Title(), "Across");
  EXPECT_EQ(o.Album(), "");
  EXPECT_LE(platform::FileCounters().BytesRead,
            static_cast<std::uint64_t>(ogg::MaxCommentHeaderBytes) + (1u << 20));
}

TEST(FindCommentHeader, WindowRules) {
  auto window = [](std::size_t Size, std::size_t At) {
    TByteVec w(Size, 0);
    if (At != std::string::npos)
      for (std::size_t i = 0; i < 7 && At + i < Size; ++i)
        w[At + i] = static_cast<std::uint8_t>("\x03vorbis"[i]);
    return w;
  };
  EXPECT_EQ(ogg::FindCommentHeader(window(250, 0)), 7u);
  EXPECT_EQ(ogg::FindCommentHeader(window(250, 243)), 250u);
  EXPECT_EQ(ogg::FindCommentHeader(window(300, 244)), 0u);  // only the first 250 bytes count
  EXPECT_EQ(ogg::FindCommentHeader(window(249, 0)), 0u);    // a short window is not searched
  EXPECT_EQ(ogg::FindCommentHeader(window(250, std::string::npos)), 0u);
  auto twice = window(250, 100);
  std::copy_n("\x03vorbis", 7, twice.begin() + 20);
  EXPECT_EQ(ogg::FindCommentHeader(twice), 27u);  // the first one wins
}

// A file of Size zero bytes with page headers ("OggS" and a granule) at the
// given offsets.
TByteVec Tail(std::size_t Size, std::initializer_list<std::pair<std::size_t, std::int64_t>> Pages) {
  TByteVec out(Size, 0);
  for (const auto &[at, granule] : Pages) {
    TByteVec page;
    test::Put(page, "OggS");
    test::PutU8(page, 0);
    test::PutU8(page, 4);
    test::PutU64LE(page, static_cast<std::uint64_t>(granule));
    for (std::size_t i = 0; i < page.size() && at + i < Size; ++i) out[at + i] = page[i];
  }
  return out;
}

TEST(FindLastGranule, BackwardWindows) {
  constexpr std::size_t N = 20000;
  struct Case {
    const char *Name;
    TByteVec File;
    std::int64_t Granule;
  } cases[] = {
      {"no page", Tail(N, {}), 0},
      {"last possible start, size - 14", Tail(N, {{N - 14, 77}}), 77},
      {"granule cut by the end of the file", Tail(N, {{N - 10, 77}}), 0},
      {"a cut-off last page ends the search: no earlier page is taken",
       Tail(N, {{N - 1000, 5}, {N - 10, 77}}), 0},
      {"latest window wins", Tail(N, {{N - 5000, 1}, {N - 300, 2}}), 2},
      {"earliest match within one window", Tail(N, {{N - 250, 1}, {N - 20, 2}}), 1},
      {"windows overlap by one start", Tail(N, {{N - 250, 1}, {N - 490, 2}}), 1},
      {"farthest start, size - 12010", Tail(N, {{N - 12010, 5}}), 5},
      {"beyond the search", Tail(N, {{N - 12011, 5}}), 0},
      {"granule -1", Tail(N, {{N - 1000, -1}}), -1},
      {"granule beyond 32 bits", Tail(N, {{N - 1000, std::int64_t{3} << 32}}),
       std::int64_t{3} << 32},
      {"250 bytes: one window", Tail(250, {{0, 9}}), 9},
      {"249 bytes: none", Tail(249, {{0, 9}}), 0},
      {"window before the start ends the search", Tail(600, {{0, 9}}), 0},
      {"window at the start", Tail(490, {{0, 9}}), 9},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(ogg::FindLastGranule(c.File, 0, static_cast<std::int64_t>(c.File.size())), c.Granule);
  }
  // A block that does not reach back far enough ends the search too.
  const auto file = Tail(N, {{N - 5000, 3}});
  const TBytes all(file);
  EXPECT_EQ(ogg::FindLastGranule(all.subspan(N - 6000), N - 6000, N), 3);
  EXPECT_EQ(ogg::FindLastGranule(all.subspan(N - 4000), N - 4000, N), 0);
  // A block cut short of the end of the file (it shrank): nothing is found.
  EXPECT_EQ(ogg::FindLastGranule(all.first(N - 1), 0, N), 0);
}

TEST(OggVorbis, PlayTimeAndBitRate) {
  struct Case {
    const char *Name;
    unsigned Channels;
    std::uint32_t SampleRate;
    std::int32_t Nominal;
    std::int64_t Granule;
    bool LastPage;
    double Duration;  // < 0: the nominal estimate, bytes / (kbit/s * 125)
  } cases[] = {
      {"granule over the sample rate", 2, 44100, 128000, 88200, true, 2.0},
      {"granule beyond 2^31 samples", 2, 44100, 128000, std::int64_t{1} << 32, true,
       4294967296.0 / 44100},
      {"granule -1: nominal estimate", 2, 44100, 128000, -1, true, -1},
      {"granule 0: nominal estimate", 2, 44100, 128000, 0, true, -1},
      {"no last page: nominal estimate, stereo", 2, 44100, 128000, 0, false, -1},
      {"no last page: the same estimate for mono", 1, 44100, 128000, 0, false, -1},
      {"granule but no usable sample rate", 2, 96000, 128000, 96000, true, 0.0},
      {"no nominal rate and no page", 2, 44100, 0, 0, false, 0.0},
      {"no channel mode and no page", 3, 44100, 128000, 0, false, 0.0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    OggFileFields f;
    f.Id.Channels = c.Channels;
    f.Id.SampleRate = c.SampleRate;
    f.Id.BitRateNominal = c.Nominal;
    f.LastGranule = c.Granule;
    f.LastPage = c.LastPage;
    const auto bytes = OggFile(f);
    TAnalyzed a;
    AnalyzeBytes(bytes, a);
    ASSERT_TRUE(a.Result);
    const double size = static_cast<double>(bytes.size());
    const double expected = c.Duration < 0 ? size / (c.Nominal / 1000) / 125 : c.Duration;
    EXPECT_DOUBLE_EQ(a.Ogg.Duration(), expected);
    const auto rate = expected > 0 ? std::nearbyint(size / expected / 125) : 0.0;
    EXPECT_EQ(a.Ogg.BitRate(), static_cast<std::uint16_t>(rate));
  }
}

TEST(OggVorbis, Corrupted) {
  struct Case {
    const char *Name;
    unsigned Channels;
    std::uint32_t SampleRate;
    std::int64_t Granule;
    std::size_t AudioBytes;
    bool Corrupted;
  } cases[] = {
      {"sound stream", 2, 44100, 44100, 8000, false},
      {"three channels", 3, 44100, 44100, 8000, true},
      {"96 kHz", 2, 96000, 96000, 8000, true},
      {"play time under 0.1 s", 2, 44100, 4409, 8000, true},
      {"play time of 0.1 s", 2, 44100, 4410, 8000, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    OggFileFields f;
    f.Id.Channels = c.Channels;
    f.Id.SampleRate = c.SampleRate;
    f.LastGranule = c.Granule;
    f.AudioBytes = c.AudioBytes;
    TAnalyzed a;
    AnalyzeBytes(OggFile(f), a);
    EXPECT_EQ(a.Ogg.Corrupted(), c.Corrupted);
  }
}

// The average bit rate is kept in 16 bits, modulo 65536: in a file of
// 10240 bytes at 8000 Hz, G samples give 10240 * 64 / G kbit/s.
TEST(OggVorbis, AverageBitRateWrapsAt16Bits) {
  OggFileFields f;
  f.Id.SampleRate = 8000;
  // The segment table grows with the filler: adjust until the size holds.
  for (int i = 0; i < 4; ++i) f.AudioBytes += 10240 - OggFile(f).size();
  ASSERT_EQ(OggFile(f).size(), 10240u);
  struct Case {
    std::int64_t Granule;
    std::uint16_t BitRate;
  } cases[] = {
      {20, 32768},  // fits
      {10, 0},      // 65536: wraps to 0
      {9, 7282},    // 72817.8, rounded, less 65536
      {1, 0},       // 655360, ten times 65536
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Granule);
    f.LastGranule = c.Granule;
    TAnalyzed a;
    AnalyzeBytes(OggFile(f), a);
    EXPECT_EQ(a.Ogg.BitRate(), c.BitRate);
    if (c.BitRate == 0) {
      EXPECT_TRUE(a.Ogg.Corrupted());
    }
  }
}

TEST(OggVorbis, StreamBehindAnID3v2Tag) {
  OggFileFields f;
  f.Prefix = test::ID3v23Tag("Tag title", 1000);
  f.Comments.Comments = {"TITLE=Stream title"};
  f.LastGranule = 88200;
  const auto bytes = OggFile(f);
  TAnalyzed a;
  AnalyzeBytes(bytes, a);
  ASSERT_TRUE(a.Result);
  const auto &o = a.Ogg;
  EXPECT_TRUE(o.ID3v2Tag().TagFound());
  EXPECT_EQ(o.ID3v2Tag().TagSize(), static_cast<std::int64_t>(f.Prefix.size()));
  EXPECT_TRUE(o.IsValid());
  EXPECT_EQ(o.Title(), "Stream title");
  EXPECT_EQ(o.Samples(), 88200);
  EXPECT_EQ(o.FileSize(), static_cast<std::int64_t>(bytes.size()));
  const double audio = static_cast<double>(bytes.size() - f.Prefix.size());
  EXPECT_EQ(o.BitRate(), static_cast<std::uint16_t>(std::nearbyint(audio / 2.0 / 125)));
  // Without a page at the end the estimate leaves the tag out as well.
  f.LastPage = false;
  const auto headersOnly = OggFile(f);
  AnalyzeBytes(headersOnly, a);
  EXPECT_DOUBLE_EQ(a.Ogg.Duration(),
                   static_cast<double>(headersOnly.size() - f.Prefix.size()) / 128 / 125);
}

TEST(OggVorbis, TagLongerThanTheFileIsNotSkipped) {
  // The tag would end past the end of the file: its size counts as 0 and
  // the stream is looked for at the start, where "ID3" is no Vorbis header.
  auto bytes = test::ID3v23Tag("x", 100000);
  bytes.resize(2000);
  TAnalyzed a;
  AnalyzeBytes(bytes, a);
  EXPECT_TRUE(a.Result);
  EXPECT_FALSE(a.Ogg.IsValid());
}

TEST(OggVorbis, AnalyzeAgainClearsTheEarlierFile) {
  test::TTempDir dir;
  OggFileFields f;
  f.Prefix = test::ID3v23Tag("Tag", 10);
  f.Comments.Comments = {"TITLE=First", "TRACKNUMBER=9"};
  const auto first = dir.Write("a.ogg", OggFile(f));
  OggFileFields g;
  g.Id.Channels = 1;
  const auto second = dir.Write("b.ogg", OggFile(g));
  TOggVorbis o;
  ASSERT_TRUE(o.Analyze(first));
  EXPECT_EQ(o.Title(), "First");
  ASSERT_TRUE(o.Analyze(second));
  EXPECT_EQ(o.Title(), "");
  EXPECT_EQ(o.Track(), 0);
  EXPECT_EQ(o.ChannelModeID(), 1);
  EXPECT_FALSE(o.ID3v2Tag().TagFound());
  EXPECT_FALSE(o.Analyze((dir.Path() / "gone.ogg").string()));
  ExpectCleared(o);
}

TEST(OggVorbis, ReadsAFewBlocksWhateverTheSize) {
  // One open for the ID3v2 tag and the stream; one block at the start holds
  // the tag header, the identification and the comment header; one block
  // at the end holds the end search.
  struct Case {
    const char *Name;
    std::size_t AudioBytes;
    std::uint64_t ReadCalls;
  } cases[] = {
      {"small file: one block", 3000, 1},
      {"larger file: two blocks", 60000, 2},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    OggFileFields f;
    f.Comments.Comments = {"TITLE=x"};
    f.AudioBytes = c.AudioBytes;
    test::TTempDir dir;
    const auto path = dir.Write("t.ogg", OggFile(f));
    platform::ResetFileCounters();
    TOggVorbis o;
    ASSERT_TRUE(o.Analyze(path));
    const auto used = platform::FileCounters();
    EXPECT_EQ(o.Title(), "x");
    EXPECT_EQ(used.Opens, 1u);
    EXPECT_EQ(used.ReadCalls, c.ReadCalls);
    EXPECT_LE(used.BytesRead, TFileSource::BlockSize + ogg::EndSearchBytes);
  }
}

// The files made by tests/data/ogg/make.sh (oggenc), with what ffprobe
// reports for them: duration_ts (samples), sample_rate, channels, and the
// stream's nominal bit_rate.
TEST(OggVorbis, RealFiles) {
  struct Case {
    const char *File;
    std::int64_t Samples;
    std::uint16_t SampleRate;
    std::uint8_t Channels;
    std::uint16_t Nominal;
    std::int64_t TagSize;
    const char *Title;
    double Duration;  // ffprobe's duration
  } cases[] = {
      {"mono.ogg", 37485, 22050, 1, 24, 0, "Mono Tone", 1.7},
      {"stereo.ogg", 52920, 44100, 2, 64, 0, "Stereo Tone", 1.2},
      {"id3v23.ogg", 52920, 44100, 2, 64, 94, "Stereo Tone", 1.2},
      {"utf8.ogg", 22050, 22050, 1, 24, 0, "Caf\xE9 au lait", 1.0},
      {"phone.ogg", 20800, 8000, 1, 0, 0, "", 2.6},  // nominal 14 kbit/s is below 16
      {"silence.ogg", 600000, 8000, 1, 0, 0, "Silence", 75.0},
      {"hires.ogg", 96000, 0, 1, 0, 0, "High Rate", 0.0},  // 96000 Hz not taken, nominal -1
      // vorbiscomment with a picture: the comment header at 251 and at 340
      {"picture.ogg", 22050, 22050, 1, 24, 0, "Cover Tone", 1.0},
      {"cover.ogg", 22050, 22050, 1, 24, 0, "Cover Tone", 1.0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.File);
    TOggVorbis o;
    const auto path = test::SourceDir() / "tests" / "data" / "ogg" / c.File;
    ASSERT_TRUE(o.Analyze(path.string()));
    EXPECT_TRUE(o.IsValid());
    EXPECT_EQ(o.Samples(), c.Samples);
    EXPECT_EQ(o.SampleRate(), c.SampleRate);
    EXPECT_EQ(o.ChannelModeID(), c.Channels);
    EXPECT_EQ(o.BitRateNominal(), c.Nominal);
    EXPECT_EQ(o.ID3v2Tag().TagSize(), c.TagSize);
    EXPECT_EQ(o.Title(), c.Title);
    EXPECT_NEAR(o.Duration(), c.Duration, 1e-9);
    const auto bytes =
        static_cast<double>(std::filesystem::file_size(path)) - static_cast<double>(c.TagSize);
    EXPECT_EQ(o.BitRate(), static_cast<std::uint16_t>(
                               c.Duration > 0 ? std::nearbyint(bytes / c.Duration / 125) : 0));
    EXPECT_EQ(o.Corrupted(), c.SampleRate == 0);
  }
}

}  // namespace
}  // namespace peekwell
