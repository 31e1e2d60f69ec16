// The peekwell tool: its three output modes and its exit status.
#include <gtest/gtest.h>

#include <string>

#include "tests/TestUtil.h"

namespace peekwell {
namespace {

using test::RunPeekwell;
std::string Q(const std::string &Arg) { return test::ShellQuote(Arg); }

class CliTest : public ::testing::Test {
 protected:
  test::TTempDir Dir;
  std::string A = Dir.Write("a.txt", "first\nsecond\n");
  std::string B = Dir.Write("b.log", "caf\xE9\n");
  std::string Missing = (Dir.Path() / "missing.txt").string();
};

TEST_F(CliTest, TextModeIsUtf8WithLfAndHeadStyleHeaders) {
  auto one = RunPeekwell(Q(A));
  EXPECT_EQ(one.Status, 0);
  EXPECT_EQ(one.Out, "first\nsecond\n\n(Provided by Peekwell)\n");

  auto two = RunPeekwell(Q(A) + " " + Q(B));
  EXPECT_EQ(two.Status, 0);
  EXPECT_EQ(two.Out, "==> " + A + " <==\nfirst\nsecond\n\n(Provided by Peekwell)\n\n==> " + B +
                         " <==\ncaf\xC3\xA9\n\n(Provided by Peekwell)\n");
}

TEST_F(CliTest, RawModeGivesTheTipBytes) {
  auto one = RunPeekwell("--raw " + Q(B));
  EXPECT_EQ(one.Status, 0);
  EXPECT_EQ(one.Out, "caf\xE9\r\n\r\n(Provided by Peekwell)");

  auto two = RunPeekwell("--raw " + Q(A) + " " + Q(Missing) + " " + Q(B));
  EXPECT_EQ(two.Status, 1);
  using namespace std::string_literals;
  EXPECT_EQ(two.Out,
            "first\r\nsecond\r\n\r\n(Provided by Peekwell)\0\0"
            "caf\xE9\r\n\r\n(Provided by Peekwell)\0"s);
}

TEST_F(CliTest, JsonModeOneObjectPerLine) {
  auto r = RunPeekwell("--json " + Q(B) + " " + Q(Missing));
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(r.Out, "{\"path\": \"" + B +
                       "\", \"result\": \"S_OK\", \"tip\": \"caf\xC3\xA9\\r\\n\\r\\n(Provided by "
                       "Peekwell)\"}\n{\"path\": \"" +
                       Missing + "\", \"result\": \"E_NOTIMPL\", \"tip\": \"\"}\n");
}

TEST_F(CliTest, ExitStatus) {
  struct Case {
    std::string Args;
    int Status;
  } cases[] = {
      {Q(A), 0},     {Q(Missing), 1},        {Q(Dir.Write("c.unknown", "x")), 0},
      {"", 2},       {"--bogus " + Q(A), 2}, {"--raw --json " + Q(A), 2},
      {"--help", 0}, {"--version", 0},       {"-- " + Q(A), 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Args);
    EXPECT_EQ(RunPeekwell(c.Args).Status, c.Status);
  }
}

}  // namespace
}  // namespace peekwell
