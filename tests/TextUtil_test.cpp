#include "readers/TextUtil.h"

#include <gtest/gtest.h>

namespace peekwell {
namespace {

using namespace std::string_literals;

TEST(Trim, BothEndsKeepInnerZeros) {
  EXPECT_EQ(Trim("\0 \tAB\0CD \0\0"s), "AB\0CD"s);
  EXPECT_EQ(Trim(" \r\n"), "");
  EXPECT_EQ(TrimRight("  x \0"s), "  x");
}

TEST(TextToInt, Rules) {
  struct Case {
    std::string Text;
    std::int32_t Value;
  } cases[] = {
      {"7", 7},
      {"  42", 42},
      {"+5", 5},
      {"-12", -12},
      {"$1F", 31},
      {"x10", 16},
      {"X10", 16},
      {"0x1a", 26},
      {"0XFF", 255},
      {"12\0junk"s, 12},
      {"", 0},
      {" ", 0},
      {"5 ", 0},
      {"abc", 0},
      {"1.5", 0},
      {"2147483647", 2147483647},
      {"2147483648", 0},
      {"-2147483648", INT32_MIN},
      {"-2147483649", 0},
      {"$", 0},
      {"99999999999999999999", 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(TextToInt(c.Text), c.Value);
  }
}

TEST(TrackNumber, PartBeforeSlashModulo256) {
  EXPECT_EQ(TrackNumber("2/12"), 2);
  EXPECT_EQ(TrackNumber("07/12"), 7);
  EXPECT_EQ(TrackNumber("5 /12"), 0);
  EXPECT_EQ(TrackNumber("300"), 44);
  EXPECT_EQ(TrackNumber("-1"), 255);
  EXPECT_EQ(TrackNumber("abc"), 0);
}

TEST(DecodeUTF8, Sequences) {
  struct Case {
    const char *Name;
    std::string Bytes;
    std::string Ansi;
  } cases[] = {
      {"ascii", "Plain", "Plain"},
      {"two-byte", "Caf\xC3\xA9", "Caf\xE9"},
      {"three-byte euro",
       "\xE2\x82\xAC"
       "5",
       "\x80"
       "5"},
      {"not in the code page", "\xC4\x80x", "?x"},
      {"bad continuation stops", "ab\xC3\x41zz", "ab"},
      {"cut off at the end", "ab\xC3", "ab"},
      {"three-byte cut off", "ab\xE2\x82", "ab"},
      {"four-byte is one default character and decoding goes on", "a\xF0\x9F\x8E\xB5 b", "a? b"},
      // Any other 11110xxx lead is taken as a three-byte lead: its two
      // continuation bytes make one unit, and decoding goes on.
      {"four-byte cut off: a three-byte form", "a\xF0\x9F\x8E", "a?"},
      {"four-byte cut after two bytes stops", "a\xF0\x9F", "a"},
      {"F5 lead: a three-byte form",
       "a\xF5\x80\x80"
       "b",
       "a?b"},
      {"overlong four-byte: a three-byte form of 0, its fourth byte a lead",
       "a\xF0\x80\x80\x80"
       "b",
       std::string("a\0", 2)},
      {"beyond U+10FFFF: a three-byte form",
       "a\xF4\x90\x80\x80"
       "b",
       "a?"},
      {"F7 then text: the text is the three-byte form's tail", "\xF7\x81\x82z", "?z"},
      {"encoded surrogate has no character", "\xED\xA0\x80z", "?z"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(DecodeUTF8(c.Bytes), c.Ansi);
  }
}

}  // namespace
}  // namespace peekwell
