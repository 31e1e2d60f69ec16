#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <thread>
#include <tuple>

#include "platform/CodePage.h"
#include "platform/File.h"
#include "platform/Unicode.h"
#include "platform/linux/MemoryFile.h"
#include "tests/FileCounters.h"
#include "tests/TestUtil.h"

namespace peekwell::platform {
namespace {

TEST(CodePage, EveryByteRoundTrips) {
  std::string all;
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  const auto wide = AnsiToWide(all);
  ASSERT_EQ(wide.size(), all.size());
  EXPECT_EQ(WideToAnsi(wide), all);
}

TEST(CodePage, MapsAsWindowsDoes) {
  EXPECT_EQ(AnsiToWide("\x80\x85\x81\x9F\xE9"), u"\u20AC\u2026\u0081\u0178\u00E9");
  // No best fit: a letter the code page lacks is '?', not its look-alike.
  EXPECT_EQ(WideToAnsi(u"A\u0100\u0080\u4E2D"), "A???");
  // Each UTF-16 unit converts on its own: a surrogate pair gives two
  // default characters, a lone surrogate one.
  EXPECT_EQ(WideToAnsi(u"x\U0001F3B5y\xD800z"), "x??y?z");
}

TEST(CodePage, EveryByteConvertsWhereverItStands) {
  // Long texts are converted many bytes at a time, the rest one by one: a
  // byte must give the same unit at every offset and in texts of every
  // length around those steps.
  std::u16string single(256, u'\0');
  for (std::size_t b = 1; b < 256; ++b)
    single[b] = AnsiToWide(std::string(1, static_cast<char>(b)))[0];
  for (std::size_t length = 1; length <= 48; ++length) {
    for (std::size_t at = 0; at < length; ++at) {
      for (const std::size_t b : {0x41u, 0x7Fu, 0x80u, 0x85u, 0x8Du, 0x9Fu, 0xA0u, 0xE9u, 0xFFu}) {
        std::string text(length, 'x');
        text[at] = static_cast<char>(b);
        text[length - 1 - at] = static_cast<char>(b ^ 0x01u);
        std::u16string expected(length, u'x');
        expected[at] = single[b];
        expected[length - 1 - at] = single[b ^ 0x01u];
        std::u16string out(length + 1, u'#');
        ASSERT_EQ(AnsiToWideInto(text, std::span(out).first(length)), length);
        ASSERT_EQ(out.substr(0, length), expected) << "length " << length << " at " << at;
        ASSERT_EQ(out[length], u'#');  // nothing written past the text
      }
    }
  }
}

TEST(CodePage, LowerCasing) {
  std::string s = "AZ.MP3\xC0\xD7\xDE\x8A\x9F\xDF";
  LowerCaseAnsi(s);
  EXPECT_EQ(s, "az.mp3\xE0\xD7\xFE\x9A\xFF\xDF");
  EXPECT_FALSE(IsLeadByte(0x81));
  EXPECT_FALSE(HasLeadBytes());
}

TEST(Unicode, Utf8RoundTripAndReplacement) {
  const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB5";
  EXPECT_EQ(WideToUtf8(Utf8ToWide(text)), text);
  // Zero units are text like any other: the conversion goes on past them.
  using namespace std::string_literals;
  EXPECT_EQ(WideToUtf8(u"a\0\u00E9\0"s), "a\0\xC3\xA9\0"s);
  EXPECT_EQ(Utf8ToWide("a\xFF"
                       "b\xC3"),
            u"a\uFFFDb\uFFFD");
}

TEST(File, ReadsRegularFilesOnly) {
  test::TTempDir dir;
  const auto path = dir.Write("f.bin", "0123456789");
  TFile f;
  ASSERT_TRUE(f.Open(path));
  EXPECT_EQ(f.Size(), 10);
  std::vector<std::uint8_t> block(8);
  ASSERT_EQ(f.ReadAt(7, block), 3);
  EXPECT_EQ(std::string(block.begin(), block.begin() + 3), "789");
  EXPECT_EQ(f.ReadAt(20, block), 0);
  EXPECT_EQ(f.ReadAt(-1, block), -1);

  EXPECT_FALSE(TFile().Open((dir.Path() / "missing").string()));
  EXPECT_FALSE(TFile().Open(dir.Path().string()));
  const auto fifo = (dir.Path() / "fifo.mp3").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(TFile().Open(fifo));  // must return at once, not wait for a writer

  const auto sock = (dir.Path() / "s.wma").string();
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", sock.c_str());
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
  EXPECT_FALSE(TFile().Open(sock));
  ::close(fd);
  EXPECT_FALSE(TFile().Open("/dev/null"));
}

TEST(File, AnsiNamesAreOpenedByTheirUnicodeName) {
  test::TTempDir dir;
  dir.Write("caf\xC3\xA9.txt", "x");  // UTF-8 on disk
  TFile f;
  EXPECT_TRUE(f.Open((dir.Path() / "caf\xE9.txt").string()));  // ANSI in the call
}

// A path given in UTF-16 (as IPersistFile::Load gets it) or as the bytes
// of an argument opens the file it names, whatever the code page holds;
// the ANSI form alone opens only the names the code page holds.
TEST(File, PathsOpenAsGivenAndTheirAnsiFormIsTheCodePages) {
  struct Case {
    const char *Name;     // UTF-8 on disk
    const char *Ansi;     // the ANSI form of the path's last part
    bool AnsiAloneOpens;  // the ANSI form names the file too
  };
  const Case cases[] = {
      {"caf\xC3\xA9.txt", "caf\xE9.txt", true},
      {"\xD0\x9F\xD0\xB5\xD1\x81\xD0\xBD\xD1\x8F.ogg", "?????.ogg", false},  // Cyrillic
      {"tune \xF0\x9F\x8E\xB5.mp3", "tune ??.mp3", false},  // an emoji: two UTF-16 units
      {"what?.txt", "what?.txt", false},
      {"star*.txt", "star*.txt", false},
  };
  test::TTempDir dir;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string onDisk = dir.Write(c.Name, "x");
    const TFilePath wide(Utf8ToWide(onDisk));
    std::string ansi = dir.Path().string();
    ansi += '/';
    ansi += c.Ansi;
    EXPECT_EQ(wide.Ansi(), ansi);
    EXPECT_TRUE(TFile().Open(wide));
    EXPECT_EQ(OpenFailure(wide), "");
    EXPECT_TRUE(TFile().Open(TFilePath(wide.Ansi(), onDisk)));
    EXPECT_EQ(TFile().Open(wide.Ansi()), c.AnsiAloneOpens);
  }
  // Bytes that are no UTF-8 name a file too when given as they are.
  const std::string raw = dir.Write("\xFF\xFE.txt", "x");
  EXPECT_TRUE(TFile().Open(TFilePath("??.txt", raw)));
}

TEST(File, OpenFailureSaysWhy) {
  test::TTempDir dir;
  const auto fifo = (dir.Path() / "fifo.mp3").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const auto file = dir.Write("f.txt", "x");
  struct Case {
    TFilePath Path;
    std::string Why;
  };
  const Case cases[] = {
      {file, ""},
      {(dir.Path() / "missing.txt").string(), "No such file or directory"},
      {file + "/below", "Not a directory"},
      {dir.Path().string(), "Is a directory"},
      {fifo, "Not a regular file"},
      {"", "No such file or directory"},
      {(dir.Path() / "a?.txt").string(), "No such file or directory"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Path.Ansi());
    EXPECT_EQ(OpenFailure(c.Path), c.Why);
    // An open keeps its outcome, and a failure its reason, for this thread.
    ForgetLastOpen();
    EXPECT_EQ(LastOpenOutcome(), TOpenOutcome::NotTried);
    EXPECT_EQ(TFile().Open(c.Path), c.Why.empty());
    EXPECT_EQ(LastOpenOutcome(), c.Why.empty() ? TOpenOutcome::Opened : TOpenOutcome::Failed);
    EXPECT_EQ(LastOpenFailure(c.Path), c.Why);
  }
  // Asking why opens nothing, and leaves the last outcome as it was.
  ResetFileCounters();
  OpenFailure((dir.Path() / "missing.txt").string());
  EXPECT_EQ(FileCounters().Opens, 0u);
  EXPECT_EQ(LastOpenOutcome(), TOpenOutcome::Failed);
  EXPECT_EQ(LastOpenFailure(file), "No such file or directory");
  ResetFileCounters();
  OpenFailure(file);
  EXPECT_EQ(FileCounters().Opens, 0u);
  // Another thread's opens are its own.
  std::thread([] { EXPECT_EQ(LastOpenOutcome(), TOpenOutcome::NotTried); }).join();
}

TEST(File, CountsOpensAndReads) {
  test::TTempDir dir;
  const auto path = dir.Write("c.bin", std::string(100, 'x'));
  ResetFileCounters();
  {
    TFile f;
    ASSERT_TRUE(f.Open(path));
    std::vector<std::uint8_t> block(50);
    f.ReadAt(90, block);
  }
  const auto c = FileCounters();
  EXPECT_EQ(c.Opens, 1u);
  EXPECT_EQ(c.BytesRead, 10u);
  EXPECT_GE(c.ReadCalls, 1u);
}

TEST(File, ReadsThatRunPastTheEndCostOneCall) {
  // A block read near the end stops at the end seen at open instead of
  // asking once more for the 0 that marks it.
  test::TTempDir dir;
  const auto path = dir.Write("e.bin", std::string(100, 'y'));
  struct Case {
    std::int64_t Offset;
    std::size_t Count;
    std::int64_t Expected;
    std::uint64_t Calls;
  } cases[] = {
      {90, 50, 10, 1},    // short: the end lies inside the request
      {0, 100, 100, 1},   // exact
      {0, 8192, 100, 1},  // a block buffer larger than the file
      {100, 16, 0, 1},    // at the end: one call that returns 0
      {500, 16, 0, 1},    // past the end
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Offset);
    TFile f;
    ASSERT_TRUE(f.Open(path));
    EXPECT_EQ(f.Size(), 100);
    std::vector<std::uint8_t> buffer(c.Count);
    ResetFileCounters();
    EXPECT_EQ(f.ReadAt(c.Offset, buffer), c.Expected);
    EXPECT_EQ(FileCounters().ReadCalls, c.Calls);
  }
}

TEST(File, SizeFollowsTheHandle) {
  test::TTempDir dir;
  const auto small = dir.Write("s.bin", std::string(3, 'a'));
  const auto large = dir.Write("l.bin", std::string(300, 'b'));
  TFile f;
  EXPECT_EQ(f.Size(), -1);
  ASSERT_TRUE(f.Open(small));
  EXPECT_EQ(f.Size(), 3);
  ASSERT_TRUE(f.Open(large));  // reopening takes the new file's size
  EXPECT_EQ(f.Size(), 300);
  TFile moved(std::move(f));
  EXPECT_EQ(moved.Size(), 300);
  EXPECT_EQ(f.Size(), -1);  // NOLINT(bugprone-use-after-move): the moved-from file is closed
  std::vector<std::uint8_t> all(400);
  EXPECT_EQ(moved.ReadAt(0, all), 300);
  moved.Close();
  EXPECT_EQ(moved.Size(), -1);
  EXPECT_FALSE(f.Open((dir.Path() / "missing").string()));
  EXPECT_EQ(f.Size(), -1);
}

// A memory file answers every read as a file of its bytes on disk does,
// with the same counts, and only for its own path while it lives.
TEST(MemoryFile, ReadsAsTheFileOfItsBytes) {
  test::TTempDir dir;
  const std::string text(100, 'm');
  const auto onDisk = dir.Write("d.bin", text);
  const std::vector<std::uint8_t> bytes(text.begin(), text.end());
  const std::string inMemory = "/memory/d.bin";
  const TMemoryFile memory(inMemory, bytes);
  struct Case {
    std::int64_t Offset;
    std::size_t Count;
  } cases[] = {{0, 100}, {90, 50}, {0, 8192}, {100, 16}, {500, 16}, {10, 0}, {-1, 4}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Offset);
    const auto read = [&](const std::string &Path) {
      ResetFileCounters();
      TFile f;
      EXPECT_TRUE(f.Open(Path));
      EXPECT_EQ(f.Size(), 100);
      std::vector<std::uint8_t> buffer(c.Count, 0xEE);
      const auto got = f.ReadAt(c.Offset, buffer);
      const auto counters = FileCounters();
      return std::tuple{got, buffer, counters.Opens, counters.ReadCalls, counters.BytesRead};
    };
    EXPECT_EQ(read(inMemory), read(onDisk));
  }

  {
    const std::vector<std::uint8_t> inner{1, 2, 3};
    const TMemoryFile newer("/memory/inner", inner);
    TFile f;
    EXPECT_FALSE(f.Open(inMemory));  // hidden by the newer one
    ASSERT_TRUE(f.Open("/memory/inner"));
    EXPECT_EQ(f.Size(), 3);
  }
  TFile f;
  EXPECT_TRUE(f.Open(inMemory));  // back once the newer one ends
  EXPECT_FALSE(f.Open("/memory/inner"));
  EXPECT_FALSE(f.Open("/memory/other"));
  // Named in UTF-16 (as the shell-link object is given a path), in both forms.
  EXPECT_TRUE(f.Open(TFilePath(Utf8ToWide(inMemory))));
  EXPECT_TRUE(f.Open(TFilePath(inMemory, inMemory)));
  EXPECT_FALSE(f.Open(TFilePath(inMemory, "/memory/other")));
}

TEST(MemoryFile, EndsWithItsScope) {
  const std::vector<std::uint8_t> bytes{1, 2, 3};
  TFile f;
  {
    const TMemoryFile memory("/memory/short", bytes);
    ASSERT_TRUE(f.Open("/memory/short"));
  }
  std::vector<std::uint8_t> buffer(3);
  EXPECT_EQ(f.ReadAt(0, buffer), -1);
  f.Close();
  EXPECT_FALSE(f.Open("/memory/short"));
}

}  // namespace
}  // namespace peekwell::platform
