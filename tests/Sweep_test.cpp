// Every truncation and a fixed set of byte mutations of every fixture and
// sample, through the whole composition: each must end with a tip that is
// either complete (ending with the footer) or one of the kinds' failure
// results. Run under the sanitizers by the test command.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

#include "compose/Compose.h"
#include "fuzz/FuzzUtil.h"
#include "tests/FixtureTable.h"
#include "tests/TestUtil.h"

namespace peekwell {
namespace {

constexpr std::size_t MutationsPerFile = 300;
constexpr std::size_t MaxSweptBytes = 64 * 1024;  // truncations beyond this are sampled

std::vector<std::filesystem::path> SweptFiles() {
  std::set<std::filesystem::path> files;
  for (const auto &f : fixtures::LoadFixtureTable(test::SourceDir()))
    files.insert(test::SourceDir() / f.Path);
  for (const auto &e : std::filesystem::directory_iterator(test::SourceDir() / "samples"))
    if (e.is_regular_file() && !e.path().extension().empty()) files.insert(e.path());
  return {files.begin(), files.end()};
}

std::string Read(const std::filesystem::path &Path) {
  std::ifstream in(Path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A tip is acceptable when it is empty, the shortcut message, or ends with
// the footer; only a text file that cannot be opened may fail, and these
// can always be opened.
void ExpectSoundTip(const std::string &Path, const std::string &What) {
  const auto tip = ComposeTip(Path);
  EXPECT_TRUE(fuzz::IsSoundTip(tip)) << What << ": " << fixtures::Escape(tip.Text);
}

TEST(Sweep, EveryTruncation) {
  test::TTempDir dir;
  for (const auto &file : SweptFiles()) {
    const std::string bytes = Read(file);
    const std::string name = "cut" + file.extension().string();
    const auto path = dir.Write(name, bytes);
    // From the whole file down to nothing, one byte at a time (larger files
    // in even steps), cutting the same file shorter each time.
    const std::size_t step = bytes.size() <= MaxSweptBytes ? 1 : bytes.size() / MaxSweptBytes + 1;
    for (std::size_t len = bytes.size(); len-- > 0;) {
      if (len % step != 0) continue;
      std::filesystem::resize_file(path, len);
      ExpectSoundTip(path, file.filename().string() + " cut to " + std::to_string(len));
      if (HasFailure()) return;
    }
  }
}

TEST(Sweep, FixedSeedMutations) {
  test::TTempDir dir;
  std::mt19937 rng(20261224);
  for (const auto &file : SweptFiles()) {
    const std::string bytes = Read(file);
    if (bytes.empty()) continue;
    const std::string name = "mut" + file.extension().string();
    const auto path = (dir.Path() / name).string();
    for (std::size_t m = 0; m < MutationsPerFile; ++m) {
      std::string copy = bytes;
      // One to four bytes set to random values, zero or all ones.
      const int count = 1 + static_cast<int>(rng() % 4);
      for (int i = 0; i < count; ++i) {
        const auto at = rng() % copy.size();
        const auto kind = rng() % 3;
        copy[at] = static_cast<char>(kind == 0 ? 0 : kind == 1 ? 0xFF : rng() & 0xFF);
      }
      dir.Write(name, copy);
      ExpectSoundTip(path, file.filename().string() + " mutation " + std::to_string(m));
      if (HasFailure()) return;
    }
  }
}

}  // namespace
}  // namespace peekwell
