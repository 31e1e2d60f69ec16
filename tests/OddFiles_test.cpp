// Files in odd states, named with every served extension: each gets the
// result its kind gives for a file that cannot be read, and nothing blocks.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "compose/Compose.h"
#include "platform/File.h"
#include "tests/FileCounters.h"
#include "tests/TestUtil.h"

namespace peekwell {
namespace {

struct TUnreadable {
  std::string Extension;
  bool Completed;
  const char *Text;
};

// What each kind gives when its file cannot be opened or read at all.
constexpr const char *NoVersion =
    "Version information is not found in this file.\r\n\r\n(Provided by Peekwell)";
constexpr const char *NoShortcut = "Could not extract shell link info...";
// Every served kind, by its composer: a text preview fails, a shortcut
// and a program say so, the audio kinds give nothing.
const std::vector<TUnreadable> Kinds = [] {
  std::vector<TUnreadable> kinds;
  for (const auto &kind : ServedKinds) {
    const std::string_view ext = kind.Extension;
    if (kind.Composer == ComposeTextPreviewTip)
      kinds.push_back({std::string(ext), false, ""});
    else if (kind.Composer == ComposeShortcutTip)
      kinds.push_back({std::string(ext), true, NoShortcut});
    else if (kind.Composer == ComposeVersionTip)
      kinds.push_back({std::string(ext), true, NoVersion});
    else
      kinds.push_back({std::string(ext), true, ""});
  }
  return kinds;
}();

void ExpectUnreadable(const std::string &Path, const TUnreadable &Kind) {
  const auto tip = ComposeTip(Path);
  EXPECT_EQ(tip.Completed, Kind.Completed);
  EXPECT_EQ(tip.Text, Kind.Text);
}

TEST(OddFiles, EachComposerEmptiesItsTextOrThrowsForAMissingFile) {
  // The composer itself, not the dispatch: what it had in Text goes, and
  // only the text preview reports the failure by throwing.
  test::TTempDir dir;
  for (const auto &k : Kinds) {
    SCOPED_TRACE(std::string(k.Extension));
    const auto kind =
        std::find_if(ServedKinds.begin(), ServedKinds.end(),
                     [&](const TServedKind &s) { return s.Extension == k.Extension; });
    ASSERT_NE(kind, ServedKinds.end());
    std::string text = "stale";
    const auto path = (dir.Path() / ("missing" + std::string(k.Extension))).string();
    if (k.Completed)
      EXPECT_NO_THROW(kind->Composer(path, text));
    else
      EXPECT_ANY_THROW(kind->Composer(path, text));
    EXPECT_EQ(text, k.Text);
  }
}

TEST(OddFiles, MissingDirectoryFifoSocket) {
  test::TTempDir dir;
  for (const auto &k : Kinds) {
    SCOPED_TRACE(std::string(k.Extension));
    const std::string ext(k.Extension);
    ExpectUnreadable((dir.Path() / ("missing" + ext)).string(), k);

    const auto folder = dir.Path() / ("folder" + ext);
    std::filesystem::create_directory(folder);
    ExpectUnreadable(folder.string(), k);

    // Opening a FIFO for reading would wait for a writer: it must not.
    const auto fifo = (dir.Path() / ("fifo" + ext)).string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ExpectUnreadable(fifo, k);

    const auto sock = (dir.Path() / ("s" + ext)).string();
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", sock.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
    ExpectUnreadable(sock, k);
    ::close(fd);
  }
}

TEST(OddFiles, NamesOutsideTheCodePageAndVeryLongPaths) {
  test::TTempDir dir;
  for (const auto &k : Kinds) {
    SCOPED_TRACE(std::string(k.Extension));
    // A file whose name the code page cannot hold exists on disk, but the
    // ANSI name that reaches the composer has '?' in its place.
    dir.Write(std::string("\xE4\xB8\xAD") + k.Extension, "some bytes");
    ExpectUnreadable((dir.Path() / (std::string("?") + k.Extension)).string(), k);

    ExpectUnreadable((dir.Path() / (std::string(5000, 'a') + k.Extension)).string(), k);
  }
}

TEST(OddFiles, FilesThatChangeBetweenReads) {
  // The file shrinks to nothing, or grows, after the first read of an
  // analysis: whatever the kind, composing ends normally.
  const auto samples = test::SourceDir() / "samples";
  test::TTempDir dir;
  for (const auto &entry : std::filesystem::directory_iterator(samples)) {
    if (!entry.is_regular_file() || entry.path().extension().empty()) continue;
    for (const bool shrink : {true, false}) {
      SCOPED_TRACE(entry.path().filename().string() + (shrink ? " shrinking" : " growing"));
      const auto copy = dir.Path() / entry.path().filename();
      std::filesystem::copy_file(entry.path(), copy,
                                 std::filesystem::copy_options::overwrite_existing);
      int reads = 0;
      platform::SetReadHook([&] {
        if (++reads == 2)
          std::filesystem::resize_file(copy, shrink ? 0 : std::filesystem::file_size(copy) * 3);
      });
      const auto tip = ComposeTip(copy.string());
      platform::SetReadHook(nullptr);
      EXPECT_TRUE(tip.Completed || entry.path().extension() == ".txt");
    }
  }
}

}  // namespace
}  // namespace peekwell
