// Replays the fixture table: every file's tip and result, through the
// composition and through the peekwell tool.
#include <gtest/gtest.h>

#include "compose/Compose.h"
#include "platform/CodePage.h"
#include "platform/Unicode.h"
#include "tests/FixtureTable.h"
#include "tests/TestUtil.h"

namespace peekwell {
namespace {

std::vector<fixtures::TFixture> Table() { return fixtures::LoadFixtureTable(test::SourceDir()); }

// A row's file as the tool names it: the path's bytes (UTF-8) open it, its
// ANSI form is the name the composers see.
platform::TFilePath PathOf(const fixtures::TFixture &f) {
  const auto path = (test::SourceDir() / f.Path).string();
  return {platform::WideToAnsi(platform::Utf8ToWide(path)), path};
}

std::string Where(const fixtures::TFixture &f) {
  return f.Table + ":" + std::to_string(f.Line) + " " + f.Path;
}

TEST(FixtureTable, EveryRowNamesAnExistingFile) {
  const auto rows = Table();
  EXPECT_FALSE(rows.empty());
  for (const auto &f : rows)
    EXPECT_TRUE(std::filesystem::is_regular_file(test::SourceDir() / f.Path)) << Where(f);
}

TEST(FixtureTable, ComposeTipGivesTheExpectedTips) {
  for (const auto &f : Table()) {
    SCOPED_TRACE(Where(f));
    const auto tip = ComposeTip(PathOf(f));
    EXPECT_EQ(fixtures::Escape(tip.Text), fixtures::Escape(f.Tip));
    EXPECT_EQ(tip.Completed, f.Completed);
  }
}

TEST(FixtureTable, PeekwellRawGivesTheSameBytes) {
  // One process over the whole table, as a user would run it.
  const auto rows = Table();
  std::string cmd = test::ShellQuote(PEEKWELL_CLI) + " --raw";
  std::string expected;
  bool allCompleted = true;
  for (const auto &f : rows) {
    cmd += ' ';
    cmd += test::ShellQuote((test::SourceDir() / f.Path).string());
    expected += f.Tip;
    expected.push_back('\0');
    allCompleted = allCompleted && f.Completed;
  }
  if (rows.size() == 1) expected.pop_back();
  const auto run = test::RunCommand(cmd);
  const std::string &out = run.Out;
  const int status = run.Status;
  EXPECT_EQ(fixtures::Escape(out), fixtures::Escape(expected));
  EXPECT_EQ(status, allCompleted ? 0 : 1);
}

}  // namespace
}  // namespace peekwell
