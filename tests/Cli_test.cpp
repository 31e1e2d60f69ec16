// The peekwell tool: its three output modes and its exit status.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>

#include "compose/Compose.h"
#include "tests/ApeTagBuilder.h"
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

TEST_F(CliTest, ListKindsNamesEveryServedExtension) {
  // For the scripts: one extension a line, in the table's order, and
  // nothing of it in the usage text.
  std::string expected;
  for (const auto &kind : ServedKinds) expected += std::string(kind.Extension) + "\n";
  const auto r = RunPeekwell("--list-kinds");
  EXPECT_EQ(r.Status, 0);
  EXPECT_EQ(r.Out, expected);
  EXPECT_EQ(RunPeekwell("--help").Out.find("list-kinds"), std::string::npos);
}

// A tag value of several parts, zero bytes apart, reaches both outputs whole
// as the tag line shows it, "; " between the parts, and the rest of the tip
// after it. (The tag line was how a zero byte got into a tip; the
// outputs' handling of zero units, by the count of units the hand-over
// gives, is tested with HandOverTip.)
TEST_F(CliTest, JsonAndTextShowEveryPartOfAValue) {
  using namespace std::string_literals;
  const auto song =
      Dir.Write("zero.ape", test::ApeFile({.Items = {{.Key = "Title", .Value = "ab\0cd"s}}}));
  auto json = RunPeekwell("--json " + Q(song));
  EXPECT_NE(json.Out.find("ab; cd\\r\\n(Provided by Peekwell)"), std::string::npos) << json.Out;
  auto text = RunPeekwell(Q(song));
  EXPECT_NE(text.Out.find("ab; cd\n(Provided by Peekwell)"s), std::string::npos) << text.Out;
}

TEST_F(CliTest, ExitStatus) {
  struct Case {
    std::string Args;
    int Status;
  } cases[] = {
      {Q(A), 0},
      {Q(Missing), 1},
      {Q(Dir.Write("c.unknown", "x")), 0},
      {"", 2},
      {"--bogus " + Q(A), 2},
      {"--raw --json " + Q(A), 2},
      {"--help", 0},
      {"--version", 0},
      {"-- " + Q(A), 0},
      // No registry here to report on; and --status takes nothing else.
      {"--status", 2},
      {"--status " + Q(A), 2},
      {"--status --json", 2},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Args);
    EXPECT_EQ(RunPeekwell(c.Args).Status, c.Status);
  }
}

// Standard output and standard error of one run; Redirect is appended to
// the command line (an output redirection, a pipe).
struct TRun {
  int Status = -1;
  std::string Out, Err;
};
TRun RunWithErrors(const test::TTempDir &Dir, const std::string &Args,
                   const std::string &Redirect = "") {
  const auto err = (Dir.Path() / "stderr").string();
  const auto r = test::RunCommand(Q(PEEKWELL_CLI) + " " + Args + " 2>" + Q(err) + " " + Redirect);
  std::ifstream in(err, std::ios::binary);
  return {r.Status, r.Out, std::string(std::istreambuf_iterator<char>(in), {})};
}

TEST_F(CliTest, StatusSaysThereIsNoRegistryToLookAt) {
  const TRun run = RunWithErrors(Dir, "--status");
  EXPECT_EQ(run.Status, 2);
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Err, "peekwell: --status: this system has no registry to look at\n");
}

// A file that cannot be opened is named on standard error with the reason,
// and the exit status is 1; standard output is what it always was.
TEST_F(CliTest, FilesThatCannotBeOpenedAreNamedOnStandardError) {
  const auto fifo = (Dir.Path() / "pipe.mp3").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string Path, Why;
  } cases[] = {
      {Missing, "No such file or directory"},
      {(Dir.Path() / "song.mp3").string(), "No such file or directory"},
      {Dir.Path().string(), "Is a directory"},
      {fifo, "Not a regular file"},
      {A + "/x.txt", "Not a directory"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Path);
    const auto r = RunWithErrors(Dir, "--raw " + Q(A) + " " + Q(c.Path));
    EXPECT_EQ(r.Status, 1);
    std::string message = "peekwell: ";
    message.append(c.Path).append(": ").append(c.Why).append("\n");
    EXPECT_EQ(r.Err, message);
    EXPECT_EQ(r.Out, RunPeekwell("--raw " + Q(A) + " " + Q(c.Path)).Out);
    EXPECT_EQ(r.Out.substr(0, r.Out.find('\0')), ComposeTip(A).Text);
  }
  const auto fine = RunWithErrors(Dir, Q(A) + " " + Q(B));
  EXPECT_EQ(fine.Status, 0);
  EXPECT_EQ(fine.Err, "");
}

TEST_F(CliTest, WriteErrorsAreReportedAClosedPipeIsNot) {
  // Enough output that the writes meet the closed pipe, not just a buffer.
  std::string many = " --raw";
  for (int i = 0; i < 3000; ++i) many.append(" ").append(Q(A));
  const auto full = RunWithErrors(Dir, Q(A), ">/dev/full");
  EXPECT_EQ(full.Status, 1);
  EXPECT_EQ(full.Err, "peekwell: write error: No space left on device\n");
  const auto closed = RunWithErrors(Dir, Q(A), ">&-");
  EXPECT_EQ(closed.Status, 1);
  EXPECT_EQ(closed.Err, "peekwell: write error: Bad file descriptor\n");

  const auto err = (Dir.Path() / "stderr").string();
  for (const std::string prefix : {"", "trap '' PIPE; "}) {
    SCOPED_TRACE(prefix);
    const auto piped =
        test::RunCommand(prefix + Q(PEEKWELL_CLI) + many + " 2>" + Q(err) + " | head -c1");
    EXPECT_EQ(piped.Out, "f");
    std::ifstream in(err, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "");
  }
}

// The tool opens each argument by its own bytes: names the code page cannot
// hold, names that are no UTF-8, and names with "?" or "*" all open.
TEST_F(CliTest, EveryNameOpens) {
  for (const std::string name : {"\xD0\x9F\xD0\xB5\xD1\x81\xD0\xBD\xD1\x8F.txt", "\xFF.txt",
                                 "what?.txt", "star*.log", "tune \xF0\x9F\x8E\xB5.txt"}) {
    SCOPED_TRACE(name);
    const auto path = Dir.Write(name, "line\n");
    const auto r = RunWithErrors(Dir, "--raw " + Q(path));
    EXPECT_EQ(r.Status, 0);
    EXPECT_EQ(r.Out, "line\r\n\r\n(Provided by Peekwell)");
    EXPECT_EQ(r.Err, "");
  }
}

}  // namespace
}  // namespace peekwell
