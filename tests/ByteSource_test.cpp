// The byte reader, the byte search and the two byte sources every reader
// decodes through: what a read gives inside, across and at the end of the
// data, and what a file source costs in system calls.
#include "platform/ByteSource.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "platform/ByteReader.h"
#include "platform/ByteScan.h"
#include "platform/File.h"
#include "tests/FileCounters.h"
#include "tests/TestUtil.h"

namespace peekwell {
namespace {

using namespace std::string_literals;

constexpr std::string_view Data = "0123456789";

// A source over Data, in memory or as a file (with its own block size).
class TSourceUnderTest {
 public:
  TSourceUnderTest(bool InFile, std::size_t BlockBytes = TFileSource::BlockSize) {
    if (!InFile) return;
    const auto path = FDir.Write("data.bin", std::string(Data));
    EXPECT_TRUE(FFile.Open(path));
    FFileSource.emplace(FFile, BlockBytes);
  }
  TByteSource &Source() {
    if (FFileSource) return *FFileSource;
    return FMemorySource;
  }

 private:
  test::TTempDir FDir;
  platform::TFile FFile;
  TMemorySource FMemorySource{AsBytes(Data)};
  std::optional<TFileSource> FFileSource;
};

TEST(ByteSource, ReadsInsideAcrossAndAtTheEnd) {
  struct Case {
    const char *Name;
    std::int64_t Offset;
    std::size_t Count;
    bool Ok;
    std::string Bytes;
    bool Exact;  // ReadExact of the same request
  } cases[] = {
      {"inside", 2, 3, true, "234", true},
      {"the whole data", 0, 10, true, "0123456789", true},
      {"across the end: what there is", 8, 5, true, "89", false},
      {"at the end: nothing, and no failure", 10, 4, true, "", false},
      {"past the end: nothing, and no failure", 15, 4, true, "", false},
      {"no bytes asked", 3, 0, true, "", true},
      {"a negative offset fails", -1, 4, false, "", false},
  };
  for (const bool inFile : {false, true}) {
    for (const auto &c : cases) {
      SCOPED_TRACE(std::string(inFile ? "file: " : "memory: ") + c.Name);
      TSourceUnderTest s(inFile);
      EXPECT_EQ(s.Source().Size(), 10);
      TBytes out = AsBytes("stale");
      EXPECT_EQ(s.Source().Read(c.Offset, c.Count, out), c.Ok);
      EXPECT_EQ(AsText(out), c.Bytes);
      TBytes exact = AsBytes("stale");
      EXPECT_EQ(s.Source().ReadExact(c.Offset, c.Count, exact), c.Exact);
      EXPECT_EQ(AsText(exact), c.Exact ? c.Bytes : "");
    }
  }
}

TEST(FileSource, ReadsABlockAndAnswersFromItUntilARequestLeavesIt) {
  // 10 bytes in blocks of 4. Each step: a request, what it gives, and the
  // system calls it costs.
  struct Step {
    std::int64_t Offset;
    std::size_t Count;
    std::string Bytes;
    std::uint64_t Calls;
  };
  struct Case {
    const char *Name;
    std::size_t BlockBytes;
    std::vector<Step> Steps;
  } cases[] = {
      {"inside the block: from memory", 4, {{0, 2, "01", 1}, {1, 3, "123", 0}, {0, 4, "0123", 0}}},
      {"past the block: a fresh block at the request",
       4,
       {{0, 2, "01", 1}, {2, 4, "2345", 1}, {5, 1, "5", 0}}},
      {"a large request brings a block more", 4, {{0, 6, "012345", 1}, {6, 4, "6789", 0}}},
      {"the block that reached the end answers past it without a read",
       4,
       {{8, 1, "8", 1}, {8, 5, "89", 0}, {9, 9, "9", 0}}},
      {"a block larger than the file is cut at its end",
       8192,
       {{0, 1, "0", 1}, {4, 100, "456789", 0}, {10, 1, "", 0}}},
      {"at or past the end no read is made", 4, {{10, 1, "", 0}, {40, 1, "", 0}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    TSourceUnderTest s(true, c.BlockBytes);
    for (const auto &step : c.Steps) {
      SCOPED_TRACE(step.Offset);
      platform::ResetFileCounters();
      TBytes out;
      EXPECT_TRUE(s.Source().Read(step.Offset, step.Count, out));
      EXPECT_EQ(AsText(out), step.Bytes);
      EXPECT_EQ(platform::FileCounters().ReadCalls, step.Calls);
    }
  }
}

TEST(FileSource, BlocksLargerThanItsOwnBufferAndBackAgain) {
  // A block of up to BlockSize bytes is kept in the source itself, a larger
  // one apart: moving between the two must give the file's bytes each time.
  std::string data(3 * TFileSource::BlockSize, '\0');
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i % 251);
  test::TTempDir dir;
  platform::TFile file;
  ASSERT_TRUE(file.Open(dir.Write("big.bin", data)));
  TFileSource source(file);
  struct Step {
    std::int64_t Offset;
    std::size_t Count;
    std::uint64_t Calls;
  } steps[] = {
      {0, TFileSource::BlockSize + 100, 1},       // larger than the own buffer
      {TFileSource::BlockSize + 50, 40, 0},       // inside that block
      {2 * TFileSource::BlockSize + 500, 64, 1},  // past it: a block of the usual size
      {2 * TFileSource::BlockSize + 502, 8, 0},
      {5, TFileSource::BlockSize * 2, 1},  // larger again
      {TFileSource::BlockSize, 1, 0},
  };
  for (const auto &step : steps) {
    SCOPED_TRACE(step.Offset);
    platform::ResetFileCounters();
    TBytes out;
    ASSERT_TRUE(source.Read(step.Offset, step.Count, out));
    EXPECT_EQ(AsText(out), data.substr(static_cast<std::size_t>(step.Offset), step.Count));
    EXPECT_EQ(platform::FileCounters().ReadCalls, step.Calls);
  }
}

TEST(FindFirstOf, FindsTheFirstOfThreeWhereverItStands) {
  // Long texts are searched sixteen bytes at a time and the rest one by
  // one: a match must be found at every offset, from every start, and not
  // past the text.
  for (std::size_t length = 0; length <= 40; ++length) {
    for (std::size_t at = 0; at <= length; ++at) {
      for (const char match : {'\r', '\n', '\0'}) {
        std::string text(length, 'x');
        if (at < length) text[at] = match;
        for (const std::size_t from : {std::size_t{0}, at / 2, at, at + 1, length + 3}) {
          const std::size_t expected = from <= at && at < length ? at : length;
          ASSERT_EQ(platform::FindFirstOf(text, from, '\r', '\n', '\0'), expected)
              << "length " << length << " at " << at << " from " << from;
        }
      }
    }
  }
  // Only the part given is searched: a match just past it is not found.
  const std::string longer = std::string(20, 'x') + "\n";
  EXPECT_EQ(platform::FindFirstOf(std::string_view(longer).substr(0, 20), 0, '\r', '\n', '\0'),
            20u);
}

TEST(ByteReader, Contract) {
  // Each case runs a few reads over "0123456789" and says what the last one
  // gave, where the reader stands and whether it is still good.
  struct Case {
    const char *Name;
    std::function<std::uint64_t(TByteReader &)> Run;
    std::uint64_t Value;
    std::size_t Position;
    bool Ok;
  } cases[] = {
      {"a read inside", [](TByteReader &r) { return r.U16LE(); }, 0x3130, 2, true},
      {"big-endian", [](TByteReader &r) { return r.U32BE(); }, 0x30313233, 4, true},
      {"a read that ends at the end",
       [](TByteReader &r) {
         r.Seek(6);
         return r.U32LE();
       },
       0x39383736, 10, true},
      {"a read across the end gives 0 and stays put",
       [](TByteReader &r) {
         r.Seek(8);
         return r.U32LE();
       },
       0, 8, false},
      {"a read at the end fails",
       [](TByteReader &r) {
         r.Seek(10);
         return r.U8();
       },
       0, 10, false},
      {"seeking to the end is good",
       [](TByteReader &r) {
         r.Seek(10);
         return r.Remaining();
       },
       0, 10, true},
      {"seeking past the end fails and stays put",
       [](TByteReader &r) {
         r.Seek(3);
         r.Seek(11);
         return r.Position();
       },
       3, 3, false},
      {"skipping past the end fails",
       [](TByteReader &r) {
         r.Skip(11);
         return r.Position();
       },
       0, 0, false},
      {"a miss does not consume", [](TByteReader &r) { return std::uint64_t{r.Match("013")}; }, 0,
       0, true},
      {"a match consumes", [](TByteReader &r) { return std::uint64_t{r.Match("012")}; }, 1, 3,
       true},
      {"a magic longer than the rest misses",
       [](TByteReader &r) {
         r.Seek(8);
         return std::uint64_t{r.Match("890")};
       },
       0, 8, true},
      {"failure stays failed: a read that would fit gives 0",
       [](TByteReader &r) {
         r.Seek(11);
         return r.U8();
       },
       0, 0, false},
      {"failure stays failed: a match misses",
       [](TByteReader &r) {
         r.Skip(20);
         return std::uint64_t{r.Match("0")};
       },
       0, 0, false},
      {"bytes past the end are empty",
       [](TByteReader &r) { return std::uint64_t{r.Bytes(11).size()}; }, 0, 0, false},
  };
  for (const bool inFile : {false, true}) {
    for (const auto &c : cases) {
      SCOPED_TRACE(std::string(inFile ? "file: " : "memory: ") + c.Name);
      TSourceUnderTest s(inFile);
      TBytes bytes;
      ASSERT_TRUE(s.Source().ReadExact(0, Data.size(), bytes));
      TByteReader r(bytes);
      EXPECT_EQ(c.Run(r), c.Value);
      EXPECT_EQ(r.Position(), c.Position);
      EXPECT_EQ(r.Ok(), c.Ok);
    }
  }
}

TEST(ByteReader, Texts) {
  const std::string text = "ab\0cd"s;
  const auto bytes = AsBytes(text);
  TByteReader fixed(bytes);
  EXPECT_EQ(fixed.FixedText(5), "ab");
  EXPECT_EQ(fixed.Position(), 5u);
  TByteReader raw(bytes);
  EXPECT_EQ(raw.RawText(5), "ab\0cd"s);
  TByteReader past(bytes);
  EXPECT_EQ(past.FixedText(6), "");
  EXPECT_FALSE(past.Ok());
}

}  // namespace
}  // namespace peekwell
