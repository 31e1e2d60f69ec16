#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "compose/Compose.h"
#include "platform/File.h"
#include "tests/FileAttributeSource.h"
#include "tests/FileCounters.h"
#include "tests/FixtureTable.h"
#include "tests/TestUtil.h"

namespace peekwell {
namespace {

TEST(ComposeTip, TheExtensionIsFromTheLastDotAfterTheLastSeparator) {
  // Names as Windows paths (the separators are plain bytes of a Linux
  // name): a text file's tip, or none.
  test::TTempDir dir;
  const std::string lines = "hello\r\n\r\n(Provided by Peekwell)";
  struct Case {
    const char *Name;
    bool Served;
  } cases[] = {
      {"C:\\Notes\\Readme.TXT", true}, {"archive.tar.txt", true},
      {"C:\\dir.txt\\readme", false},  {"C:x.txt:stream", false},
      {"\\\\srv\\sh.txt\\f", false},   {"song.txt ", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const auto tip = ComposeTip(dir.Write(c.Name, "hello\n"));
    EXPECT_TRUE(tip.Completed);
    EXPECT_EQ(tip.Text, c.Served ? lines : "");
  }
}

TEST(ComposeTip, EveryKindIsDispatchedWhateverTheCaseOfItsExtension) {
  // Every served extension: a fixture file of that kind, copied under an
  // upper-case and a mixed-case name, gives the tip the fixture table
  // expects.
  const auto rows = fixtures::LoadFixtureTable(test::SourceDir());
  test::TTempDir dir;
  for (const auto &kind : ServedKinds) {
    const std::string ext(kind.Extension);
    SCOPED_TRACE(ext);
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const fixtures::TFixture &f) {
      return std::filesystem::path(f.Path).extension() == ext;
    });
    ASSERT_NE(row, rows.end());
    std::string upper = ext, mixed = ext;
    for (std::size_t i = 1; i < ext.size(); ++i) {
      if (ext[i] >= 'a' && ext[i] <= 'z') upper[i] = static_cast<char>(ext[i] - 'a' + 'A');
      if (i % 2 == 1) mixed[i] = upper[i];
    }
    for (const auto &name : {"UPPER" + upper, "Mixed" + mixed}) {
      SCOPED_TRACE(name);
      const auto copy = dir.Path() / name;
      std::filesystem::copy_file(test::SourceDir() / row->Path, copy,
                                 std::filesystem::copy_options::overwrite_existing);
      const auto tip = ComposeTip(copy.string());
      EXPECT_EQ(tip.Completed, row->Completed);
      EXPECT_EQ(fixtures::Escape(tip.Text), fixtures::Escape(row->Tip));
    }
  }
}

TEST(ComposeTip, NamesThatAreNoServedKindGetNoTip) {
  test::TTempDir dir;
  const std::string body = "hello\n";
  // Extensions of the served length that are none of the served ones too.
  for (const char *name :
       {"readme", "notes.", "song.txt ", "x.text", "y.md", "x.jpg", "X.MP4", "a.tx\xC9"}) {
    SCOPED_TRACE(name);
    const auto tip = ComposeTip(dir.Write(name, body));
    EXPECT_TRUE(tip.Completed);
    EXPECT_EQ(tip.Text, "");
  }
}

class TRecordingAllocator final : public TTipAllocator {
 public:
  bool Fails = false;
  std::vector<std::size_t> Requests;
  std::vector<std::vector<char16_t>> Blocks;
  void *Alloc(std::size_t Bytes) override {
    Requests.push_back(Bytes);
    if (Fails) return nullptr;
    // Filled with garbage so a missing terminator shows.
    Blocks.emplace_back(Bytes / 2 + 1, u'#');
    return Blocks.back().data();
  }
};

TEST(HandOverTip, BlockSizeTextAndTerminator) {
  TRecordingAllocator alloc;
  char16_t *out = nullptr;
  const TComposedTip tip{std::string(100, 'a') + "\xE9\x80", true};
  EXPECT_EQ(HandOverTip(tip, &alloc, &out), hr::Ok);
  ASSERT_EQ(alloc.Requests.size(), 1u);
  EXPECT_EQ(alloc.Requests[0], 2u * (102 + 1));
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(std::u16string(out), std::u16string(100, u'a') + u"\u00E9\u20AC");

  // A tip with zero bytes inside: the count of units marks its end, past them.
  using namespace std::string_literals;
  std::size_t units = 99;
  EXPECT_EQ(HandOverTip({"a\0b\0"s, true}, &alloc, &out, &units), hr::Ok);
  EXPECT_EQ(units, 4u);
  EXPECT_EQ(std::u16string(out, units + 1), u"a\0b\0\0"s);
}

TEST(HandOverTip, Results) {
  TRecordingAllocator alloc;
  char16_t *out = nullptr;
  EXPECT_EQ(HandOverTip({"", true}, &alloc, &out), hr::Ok);
  EXPECT_EQ(alloc.Requests.back(), 2u);
  EXPECT_EQ(out[0], u'\0');

  // A failed composition hands over its partial text with NotImpl.
  EXPECT_EQ(HandOverTip({"part", false}, &alloc, &out), hr::NotImpl);
  EXPECT_EQ(std::u16string(out), u"part");

  // No block: the pointer is null and the result stands.
  alloc.Fails = true;
  out = reinterpret_cast<char16_t *>(&alloc);
  EXPECT_EQ(HandOverTip({"x", true}, &alloc, &out), hr::Ok);
  EXPECT_EQ(out, nullptr);

  // Safe forms: no out-pointer, no allocator.
  EXPECT_EQ(HandOverTip({"x", true}, &alloc, nullptr), hr::Pointer);
  out = reinterpret_cast<char16_t *>(&alloc);
  EXPECT_EQ(HandOverTip({"x", true}, nullptr, &out), hr::Fail);
  EXPECT_EQ(out, nullptr);
}

TEST(GetInfoTipFor, UnopenableTextFileGivesNotImplAndAnEmptyBlock) {
  TRecordingAllocator alloc;
  char16_t *out = nullptr;
  EXPECT_EQ(GetInfoTipFor("/nonexistent/dir/x.txt", &alloc, &out), hr::NotImpl);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(alloc.Requests.back(), 2u);
  EXPECT_EQ(out[0], u'\0');
  // Before any Load the name is empty: empty tip, Ok.
  EXPECT_EQ(GetInfoTipFor("", &alloc, &out), hr::Ok);
  EXPECT_EQ(out[0], u'\0');
}

// Reading an online-only file makes its sync provider download it; resting
// the pointer on a folder of them must not. A placeholder of every served
// kind is neither opened nor read and gets no tip (S_OK, null); a file whose
// data is here (pinned, archived, or with no attributes) is read as ever.
TEST(GetInfoTipFor, ACloudFilesPlaceholderIsNotOpened) {
  struct Case {
    const char *Name;
    std::uint32_t Attributes;
    bool Placeholder;
  };
  const Case cases[] = {
      {"offline", 0x1000, true},
      {"recall on open", 0x40000, true},
      {"recall on data access, unpinned", 0x400000 | 0x100000 | 0x20, true},
      {"pinned, here", 0x80000 | 0x20, false},
      {"archive", 0x20, false},
      {"no attributes to be had", 0xFFFFFFFF, false},
  };
  const auto rows = fixtures::LoadFixtureTable(test::SourceDir());
  for (const auto &kind : ServedKinds) {
    SCOPED_TRACE(kind.Extension);
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const fixtures::TFixture &f) {
      return std::filesystem::path(f.Path).extension() == kind.Extension;
    });
    ASSERT_NE(row, rows.end());
    const std::string path = (test::SourceDir() / row->Path).string();
    // Linux files have no such attributes.
    EXPECT_FALSE(platform::IsCloudPlaceholder(path));
    for (const auto &c : cases) {
      SCOPED_TRACE(c.Name);
      std::vector<std::string> asked;
      platform::TFileAttributeScope attributes([&](const platform::TFilePath &P) {
        asked.push_back(P.Ansi());
        return c.Attributes;
      });
      TRecordingAllocator alloc;
      char16_t *out = reinterpret_cast<char16_t *>(&alloc);
      platform::ResetFileCounters();
      const auto result = GetInfoTipFor(path, &alloc, &out);
      const auto counters = platform::FileCounters();
      EXPECT_EQ(asked, std::vector<std::string>{path});
      if (c.Placeholder) {
        EXPECT_EQ(result, hr::Ok);
        EXPECT_EQ(out, nullptr);
        EXPECT_TRUE(alloc.Requests.empty());
        EXPECT_EQ(counters.Opens, 0u);
        EXPECT_EQ(counters.ReadCalls, 0u);
      } else {
        EXPECT_EQ(result, row->Completed ? hr::Ok : hr::NotImpl);
        ASSERT_NE(out, nullptr);
        EXPECT_GT(counters.Opens, 0u);
      }
    }
  }
}

}  // namespace
}  // namespace peekwell
