#include "readers/TextPreview.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "compose/Compose.h"
#include "tests/TestUtil.h"

namespace peekwell {
namespace {

using namespace std::string_literals;
const std::string Footer = "(Provided by Peekwell)";

std::string Repeat(char c, std::size_t n) { return std::string(n, c); }

TEST(TextPreview, Rules) {
  const std::string nothing = "File is empty...\r\n\r\n" + Footer;
  struct Case {
    const char *Name;
    std::string Content;
    std::string Tip;
  } cases[] = {
      {"empty file", "", nothing},
      {"blanks and breaks only", "  \r\n\t\n\r   \n", nothing},
      {"starts with a zero byte", "\0abc"s, nothing},
      {"three short lines", "one\ntwo\r\nthree", "one\r\ntwo\r\nthree\r\n\r\n" + Footer},
      {"blank lines dropped", "a\n\n  \nb\n", "a\r\nb\r\n\r\n" + Footer},
      {"LF CR is two breaks", "a\n\rb", "a\r\nb\r\n\r\n" + Footer},
      {"five lines keep the gap", "1\n2\n3\n4\n5\n", "1\r\n2\r\n3\r\n4\r\n5\r\n\r\n" + Footer},
      {"six lines lose the gap", "1\n2\n3\n4\n5\n6\n", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n" + Footer},
      {"ten lines show seven", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n",
       "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n" + Footer},
      {"blank lines do not count toward seven", "1\n\n2\n\n3\n\n4\n\n5\n\n6\n\n7\n\n8\n",
       "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n" + Footer},
      {"51 letters cut", Repeat('x', 51), Repeat('x', 49) + "\x85\r\n\r\n" + Footer},
      {"50 letters whole", Repeat('x', 50), Repeat('x', 50) + "\r\n\r\n" + Footer},
      {"trimmed 48 kept whole with its blanks", "    " + Repeat('y', 48),
       "    " + Repeat('y', 48) + "\r\n\r\n" + Footer},
      {"leading blanks count in the cut", "    " + Repeat('z', 60),
       "    " + Repeat('z', 45) + "\x85\r\n\r\n" + Footer},
      {"only the first 769 bytes", Repeat('w', 2000), Repeat('w', 49) + "\x85\r\n\r\n" + Footer},
      {"bytes after a zero are ignored", "ab\ncd\0ef\ngh"s, "ab\r\ncd\r\n\r\n" + Footer},
      {"UTF-16LE with its mark", "\xFF\xFEH\0i\0"s, "Hi\r\n\r\n" + Footer},
      {"UTF-16BE with its mark, lines and code page letters",
       "\xFE\xFF" + test::Utf16BE(u"caf\u00E9\r\n\n\u20AC5\u4E2D\rz"),
       "caf\xE9\r\n\x80"
       "5?\r\nz\r\n\r\n" +
           Footer},
      {"UTF-16: a surrogate pair is one character, a lone surrogate too",
       "\xFF\xFE" + test::Utf16LE(u"\xD83C\xDFB5x\xDC00"), "?x?\r\n\r\n" + Footer},
      {"UTF-16: an odd last byte is dropped", "\xFF\xFE"s + "a\0b"s, "a\r\n\r\n" + Footer},
      {"UTF-16: a zero unit ends the text", "\xFF\xFE" + test::Utf16LE(u"a\nb\0c"s),
       "a\r\nb\r\n\r\n" + Footer},
      {"UTF-16: line lengths count characters",
       "\xFF\xFE" + test::Utf16LE(u"\u00E9"s + std::u16string(50, u'x')),
       "\xE9" + Repeat('x', 48) + "\x85\r\n\r\n" + Footer},
      {"UTF-8 with its mark",
       "\xEF\xBB\xBF"
       "caf\xC3\xA9\n\xE2\x82\xAC\xF0\x9F\x8E\xB5\n",
       "caf\xE9\r\n\x80?\r\n\r\n" + Footer},
      {"UTF-8: an invalid sequence ends the text",
       "\xEF\xBB\xBF"
       "a\nb\xC3(\nc",
       "a\r\nb\r\n\r\n" + Footer},
      {"UTF-8: a zero byte ends the text",
       "\xEF\xBB\xBF"
       "a\0b"s,
       "a\r\n\r\n" + Footer},
      {"a mark alone is an empty file", "\xEF\xBB\xBF", nothing},
      {"a UTF-16 mark alone too", "\xFE\xFF", nothing},
      {"a mark and blanks", "\xFF\xFE" + test::Utf16LE(u" \r\n\t"), nothing},
      {"half a mark is single-byte text", "\xEF\xBBx", "\xEF\xBBx\r\n\r\n" + Footer},
      {"a mark after the start is single-byte text", "x\xFF\xFEy", "x\xFF\xFEy\r\n\r\n" + Footer},
      {"no conversion of high bytes", "caf\xE9\n", "caf\xE9\r\n\r\n" + Footer},
  };
  test::TTempDir dir;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const auto path = dir.Write("case.txt", c.Content);
    std::string text = "stale";
    ComposeTextPreviewTip(path, text);
    EXPECT_EQ(text, c.Tip);
    // Read from memory, the same bytes give the same lines.
    TTextPreview fromFile, fromMemory;
    ASSERT_TRUE(fromFile.Analyze(path));
    TMemorySource memory(AsBytes(c.Content));
    ASSERT_TRUE(fromMemory.Analyze(memory));
    ASSERT_EQ(fromMemory.Lines().size(), fromFile.Lines().size());
    for (std::size_t i = 0; i < fromFile.Lines().size(); ++i) {
      EXPECT_EQ(fromMemory.Lines()[i].Text, fromFile.Lines()[i].Text);
      EXPECT_EQ(fromMemory.Lines()[i].Cut, fromFile.Lines()[i].Cut);
    }
  }
}

TEST(TextPreview, LastLineCutByTheReadLimit) {
  // 15 lines of 60 bytes: only lines beginning within 769 bytes exist, and
  // the 13th is cut mid-line by the limit; seven are shown either way.
  std::string content;
  for (int i = 0; i < 15; ++i) content += Repeat(static_cast<char>('a' + i), 20) + "\n";
  test::TTempDir dir;
  std::string text;
  ComposeTextPreviewTip(dir.Write("x.log", content), text);
  std::string expected;
  for (int i = 0; i < 7; ++i) expected += Repeat(static_cast<char>('a' + i), 20) + "\r\n";
  EXPECT_EQ(text, expected + Footer);
}

TEST(TextPreview, TheReadStopsAtByte769) {
  // The 768th and 769th bytes are the last ones read: a line that starts at
  // them loses the 770th.
  test::TTempDir dir;
  std::string text;
  ComposeTextPreviewTip(dir.Write("edge.txt", std::string(767, '\n') + "abc"), text);
  EXPECT_EQ(text, "ab\r\n\r\n" + Footer);
  ComposeTextPreviewTip(dir.Write("edge.txt", std::string(769, ' ') + "abc"), text);
  EXPECT_EQ(text, "File is empty...\r\n\r\n" + Footer);
}

TEST(TextPreview, MarkedTextEndsWithTheRead) {
  // 769 bytes read: the mark and 383 units, the last byte of the read
  // alone (dropped); a UTF-8 character cut by the end of the read is lost.
  test::TTempDir dir;
  std::string text;
  const std::u16string units = u"a\n" + std::u16string(382, u'b');
  ComposeTextPreviewTip(dir.Write("u16.txt", "\xFF\xFE" + test::Utf16LE(units + u"cd")), text);
  EXPECT_EQ(text, "a\r\n" + Repeat('b', 49) + "\x85\r\n\r\n" + Footer);
  ComposeTextPreviewTip(
      dir.Write("u8.txt", "\xEF\xBB\xBF" + std::string(762, '\n') + "ab\xC3\xA9\xC3\xA9z"), text);
  EXPECT_EQ(text, "ab\xE9\r\n\r\n" + Footer);
}

// The lines the reader finds in Head, read from memory, each with its
// ellipsis when it was cut.
std::vector<std::string> LinesOf(std::string_view Head) {
  TMemorySource source(AsBytes(Head));
  TTextPreview preview;
  EXPECT_TRUE(preview.Analyze(source));
  std::vector<std::string> lines;
  for (const auto &line : preview.Lines())
    lines.push_back(std::string(line.Text) + (line.Cut ? "\x85" : ""));
  return lines;
}

TEST(TextPreview, LinesFromBytes) {
  struct Case {
    const char *Name;
    std::string Head;
    std::vector<std::string> Lines;
  } cases[] = {
      {"nothing", "", {}},
      {"blanks only", " \t\r\n\x01", {}},
      {"CR, LF and CR LF each end a line", "a\rb\nc\r\nd", {"a", "b", "c", "d"}},
      {"a break at the end adds no line", "a\r\n", {"a"}},
      {"the zero byte ends the text", "a\nb\0c\nd"s, {"a", "b"}},
      {"blank lines are dropped, others kept as they stand", "\n  x \n\n", {"  x "}},
      {"seven lines at most", "1\n2\n3\n4\n5\n6\n7\n8", {"1", "2", "3", "4", "5", "6", "7"}},
      {"a trimmed length of 50 stays whole",
       " xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx ",
       {" xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx "}},
      {"51 is cut to 49 bytes and the ellipsis", Repeat('x', 51), {Repeat('x', 49) + "\x85"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(LinesOf(c.Head), c.Lines);
  }
}

}  // namespace
}  // namespace peekwell
