// Composing a tip never writes: every fixture keeps its content, size and
// modification time, and no file is even opened for writing.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "compose/Compose.h"
#include "tests/FixtureTable.h"
#include "tests/TestUtil.h"

namespace peekwell {
namespace {

struct TState {
  std::string Content;
  off_t Size;
  struct timespec Modified;
};

TState StateOf(const std::filesystem::path &Path) {
  struct stat st {};
  ::stat(Path.c_str(), &st);
  std::ifstream in(Path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return {s.str(), st.st_size, st.st_mtim};
}

TEST(NothingWritten, ComposingEveryFixtureLeavesItUntouched) {
  const auto rows = fixtures::LoadFixtureTable(test::SourceDir());
  std::map<std::string, TState> before;
  std::set<std::string> dirs;
  for (const auto &f : rows) {
    const auto p = test::SourceDir() / f.Path;
    before[p.string()] = StateOf(p);
    dirs.insert(p.parent_path().string());
  }

  // Watch for anything but reading: a write, a close after writing, a
  // change of attributes, a file made, removed or moved.
  const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(fd, 0);
  const auto mask = IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVE;
  for (const auto &d : dirs) ASSERT_GE(::inotify_add_watch(fd, d.c_str(), mask), 0) << d;

  for (const auto &f : rows) ComposeTip((test::SourceDir() / f.Path).string());

  char events[4096];
  const auto n = ::read(fd, events, sizeof events);
  ::close(fd);
  EXPECT_LE(n, 0) << "the file system saw a write while tips were composed";

  for (const auto &[path, state] : before) {
    SCOPED_TRACE(path);
    const auto now = StateOf(path);
    EXPECT_EQ(now.Size, state.Size);
    EXPECT_EQ(now.Content, state.Content);
    EXPECT_EQ(now.Modified.tv_sec, state.Modified.tv_sec);
    EXPECT_EQ(now.Modified.tv_nsec, state.Modified.tv_nsec);
  }
}

}  // namespace
}  // namespace peekwell
