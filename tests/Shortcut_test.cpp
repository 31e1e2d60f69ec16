// ReadShortcut and the shortcut tip, over our shell-link stand-in.
#include "readers/Shortcut.h"

#include <gtest/gtest.h>

#include <array>
#include <span>
#include <string>

#include "compose/Compose.h"
#include "platform/File.h"
#include "platform/ShellLink.h"
#include "tests/FileCounters.h"
#include "tests/LnkBuilder.h"

namespace peekwell {

// A text compared with the expected one, and shown when they differ.
bool operator==(const TShellText &Text, std::string_view Other) { return Text.View() == Other; }
void PrintTo(const TShellText &Text, std::ostream *Out) { *Out << '"' << Text.View() << '"'; }

namespace {

using test::TByteVec;

constexpr const char *Message = "Could not extract shell link info...";

std::u16string Wide(const std::string &Ascii) { return std::u16string(Ascii.begin(), Ascii.end()); }

TByteVec LinkTo(const std::string &Path, test::TLnk Link = {}) {
  Link.LinkInfo = test::LinkInfo({.LocalBasePath = Path});
  return test::LnkFile(Link);
}

TByteVec Truncated(TByteVec Bytes, std::size_t Size) {
  Bytes.resize(Size);
  return Bytes;
}

TEST(PathParts, FileNameAndFolder) {
  struct Case {
    const char *Path, *FileName, *Folder;
  } cases[] = {
      {"C:\\Tools\\app.exe", "app.exe", "C:\\Tools"},
      {"C:\\app.exe", "app.exe", "C:"},
      {"\\\\server\\share\\app.exe", "app.exe", "\\\\server\\share"},
      {"C:\\Tools\\", "", "C:\\Tools"},
      {"C:\\", "", "C:"},
      {"C:app.exe", "app.exe", "C:"},
      {"app.exe", "app.exe", ""},
      {"C:\\Tools\\\\", "", "C:\\Tools\\"},  // only one trailing "\" goes
      {"%ProgramFiles%\\app.exe", "app.exe", "%ProgramFiles%"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Path);
    const TPathParts parts = SplitPath(c.Path);
    EXPECT_EQ(parts.FileName, c.FileName);
    EXPECT_EQ(parts.Folder, c.Folder);
  }
}

TEST(ReadShortcut, FillsEveryField) {
  test::TTempDir dir;
  const auto path = dir.Write("a.lnk", LinkTo("C:\\Tools\\app.exe", {.Description = u"Comment",
                                                                     .WorkingDir = u"C:\\Work",
                                                                     .Arguments = u"-x",
                                                                     .IconLocation = u"C:\\i.ico",
                                                                     .IconIndex = -3,
                                                                     .ShowCommand = 7,
                                                                     .HotKey = 0x0241}));
  TShellLinkInfo info;
  ReadShortcut(Wide(path), info);
  EXPECT_EQ(info.TargetPath, "C:\\Tools\\app.exe");
  EXPECT_EQ(info.Arguments, "-x");
  EXPECT_EQ(info.Description, "Comment");
  EXPECT_EQ(info.WorkingFolder, "C:\\Work");
  EXPECT_EQ(info.IconPath, "C:\\i.ico");
  EXPECT_EQ(info.IconIndex, -3);
  EXPECT_EQ(info.ShowCommand, 7);
  EXPECT_EQ(info.HotKeyCode, 0x0241);
}

TEST(ReadShortcut, ShowCommandsOtherThanTheThreeAreNormal) {
  test::TTempDir dir;
  for (const std::uint32_t show : {0u, 2u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(show);
    TShellLinkInfo info;
    ReadShortcut(Wide(dir.Write("s.lnk", test::LnkFile({.ShowCommand = show}))), info);
    EXPECT_EQ(info.ShowCommand, 1);
  }
}

TEST(ReadShortcut, TextsEndAtTheBuffer) {
  // A text longer than the 260 bytes handed to the object fills them all
  // (the object leaves no terminator there); the 261st byte ends it.
  test::TTempDir dir;
  const std::u16string longText(300, u'x');
  TShellLinkInfo info;
  ReadShortcut(
      Wide(dir.Write("l.lnk", test::LnkFile({.Description = longText, .Arguments = longText}))),
      info);
  EXPECT_EQ(info.Arguments, std::string(260, 'x'));
  EXPECT_EQ(info.Description, std::string(260, 'x'));
  // A zero inside a text ends it.
  ReadShortcut(Wide(dir.Write("z.lnk", test::LnkFile({.Arguments = std::u16string(u"a\0b", 3)}))),
               info);
  EXPECT_EQ(info.Arguments, "a");
}

TEST(ReadShortcut, TextsDecodedIntoTheBuffer) {
  // Each text is decoded straight into the 260 bytes handed to the object:
  // paths joined from parts and texts of any encoding end where the buffer
  // does, and texts at the very end of the file are whole.
  const std::string folder = "C:\\" + std::string(250, 'a') + "\\";
  const std::string longName(257, 'n');
  const std::string cut260 = (folder + std::string(30, 'b')).substr(0, 260);
  struct Case {
    const char *Name;
    test::TLnk Link;
    std::string TargetPath{}, Arguments{}, Description{}, IconPath{};
  } cases[] = {
      {"local base path + suffix across the end",
       {.LinkInfo =
            test::LinkInfo({.LocalBasePath = folder, .CommonPathSuffix = std::string(30, 'b')})},
       cut260},
      {"the same in UTF-16",
       {.LinkInfo = test::LinkInfo(
            {.LocalBasePath = folder, .CommonPathSuffix = std::string(30, 'b'), .Unicode = true})},
       cut260},
      {"ID list path whose separator falls just past the end",
       {.IdList = test::ComputerIdList(
            "C:\\",
            {{.ShortName = "N~1", .LongName = test::Widen(longName)}, {.ShortName = "X.EXE"}})},
       "C:\\" + longName},
      {"characters of the code page and beyond it across the end",
       {.Description = std::u16string(150, u'\u00E9') + std::u16string(150, u'\u4E2D')},
       "",
       "",
       std::string(150, '\xE9') + std::string(110, '?')},
      {"ANSI string data across the end",
       {.Arguments = std::u16string(300, u'x'), .Unicode = false},
       "",
       std::string(260, 'x')},
      {"the last text ends the file",
       {.Arguments = u"-a", .IconLocation = u"C:\\i.ico", .TerminalBlock = false},
       "",
       "-a",
       "",
       "C:\\i.ico"},
      {"icon location from its environment-variable block",
       {.ExtraData = test::EnvironmentBlock("%A%\\i.ico", u"%SystemRoot%\\i.ico", 0xA0000007)},
       "",
       "",
       "",
       "%SystemRoot%\\i.ico"},
  };
  test::TTempDir dir;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    TShellLinkInfo info;
    ASSERT_TRUE(TryReadShortcut(Wide(dir.Write("b.lnk", test::LnkFile(c.Link))), info));
    EXPECT_EQ(info.TargetPath, c.TargetPath);
    EXPECT_EQ(info.Arguments, c.Arguments);
    EXPECT_EQ(info.Description, c.Description);
    EXPECT_EQ(info.IconPath, c.IconPath);
  }
}

TEST(ShellLinkObject, TextsComeFromTheLastLoadInAnyOrder) {
  // The object keeps where the texts lie and decodes them when asked: a
  // getter may come before or after any other, more than once, and a new
  // Load replaces what the last one found (a failed one leaves nothing).
  test::TTempDir dir;
  const auto first =
      dir.Write("1.lnk", LinkTo("C:\\One\\one.exe", {.Description = u"first", .Arguments = u"-1"}));
  const auto second = dir.Write(
      "2.lnk",
      test::LnkFile(
          {.LinkInfo = test::LinkInfo(
               {.NetName = "\\\\srv\\share", .DeviceName = "X:", .CommonPathSuffix = "two.exe"}),
           .Arguments = u"-2"}));
  const auto damaged = dir.Write("3.lnk", Truncated(LinkTo("C:\\a.exe"), 90));
  std::array<char, 261> buffer{};
  const std::span<char> text = std::span<char>(buffer).first(260);
  auto path = [&](platform::TShellLink &Link, std::uint32_t Flags) {
    buffer.fill('\xFF');
    const auto result = Link.GetPath(text, Flags);
    return std::to_string(result) + " " + buffer.data();
  };
  auto arguments = [&](platform::TShellLink &Link) {
    buffer.fill('\xFF');
    Link.GetArguments(text);
    return std::string(buffer.data());
  };
  platform::TShellLink link;
  ASSERT_EQ(link.Create(), 0);
  ASSERT_EQ(link.QueryPersistFile(), 0);
  ASSERT_EQ(link.Load(Wide(first)), 0);
  EXPECT_EQ(arguments(link), "-1");
  EXPECT_EQ(path(link, platform::PathUncPriority), "0 C:\\One\\one.exe");
  EXPECT_EQ(arguments(link), "-1");
  buffer.fill('\xFF');
  link.GetDescription(text);
  EXPECT_STREQ(buffer.data(), "first");
  ASSERT_EQ(link.Load(Wide(second)), 0);
  EXPECT_EQ(path(link, 0), "0 X:\\two.exe");
  EXPECT_EQ(arguments(link), "-2");
  EXPECT_EQ(path(link, platform::PathUncPriority), "0 \\\\srv\\share\\two.exe");
  buffer.fill('\xFF');
  link.GetDescription(text);
  EXPECT_STREQ(buffer.data(), "");
  EXPECT_LT(link.Load(Wide(damaged)), 0);
  EXPECT_EQ(path(link, platform::PathUncPriority), "1 ");
  EXPECT_EQ(arguments(link), "");
}

TEST(ReadShortcut, FailedStepsThrow) {
  test::TTempDir dir;
  const TByteVec link = LinkTo("C:\\a.exe");
  for (const auto &path : {dir.Write("t.lnk", Truncated(link, link.size() - 3)),
                           (dir.Path() / "missing.lnk").string(), dir.Path().string()}) {
    SCOPED_TRACE(path);
    TShellLinkInfo info;
    EXPECT_THROW(ReadShortcut(Wide(path), info), EShellOleError);
    EXPECT_EQ(info.TargetPath, "");
  }
}

TEST(ReadShortcut, ReadsOnceAndBoundedWhateverTheFileSize) {
  test::TTempDir dir;
  TByteVec big = LinkTo("C:\\a.exe");
  big.resize(4u << 20, 0xAB);  // junk after the terminal block is never looked at
  const auto path = dir.Write("big.lnk", big);
  platform::ResetFileCounters();
  TShellLinkInfo info;
  ReadShortcut(Wide(path), info);
  EXPECT_EQ(info.TargetPath, "C:\\a.exe");
  const auto counters = platform::FileCounters();
  EXPECT_EQ(counters.Opens, 1u);
  EXPECT_LE(counters.BytesRead, 1u << 20);
}

TEST(ComposeShortcutTip, Tips) {
  struct Case {
    const char *Name;
    TByteVec Bytes;
    const char *Tip;
  } cases[] = {
      {"notepad, nothing else", LinkTo("C:\\Windows\\notepad.exe"),
       "Target: notepad.exe\r\nLocation: C:\\Windows\r\n\r\n(Provided by Peekwell)"},
      {"drive root", LinkTo("C:\\app.exe"),
       "Target: app.exe\r\nLocation: C:\r\n\r\n(Provided by Peekwell)"},
      {"path ending in a backslash", LinkTo("C:\\Tools\\"),
       "Target: \r\nLocation: C:\\Tools\r\n\r\n(Provided by Peekwell)"},
      {"every line, in order",
       LinkTo("\\\\srv\\share\\app.exe",
              {.Description = u"Opens it", .WorkingDir = u"C:\\Work", .Arguments = u" -v "}),
       "Target: app.exe\r\nLocation: \\\\srv\\share\r\nArguments:  -v \r\nStart In: C:\\Work\r\n"
       "Comment: Opens it\r\n\r\n(Provided by Peekwell)"},
      {"blank arguments and comment are left out",
       LinkTo("C:\\a.exe", {.Description = u" \t ", .WorkingDir = u"C:\\W", .Arguments = u"   "}),
       "Target: a.exe\r\nLocation: C:\r\nStart In: C:\\W\r\n\r\n(Provided by Peekwell)"},
      {"no file-system target: no target lines",
       test::LnkFile(
           {.IdList = test::IdList({test::RootItem(test::ControlPanelClsid)}), .Arguments = u"/s"}),
       "Arguments: /s\r\n\r\n(Provided by Peekwell)"},
      {"a blank target counts as none", LinkTo("  ", {.Description = u"d"}),
       "Comment: d\r\n\r\n(Provided by Peekwell)"},
      {"nothing to show: empty tip, no footer", test::LnkFile({}), ""},
      {"damaged", Truncated(LinkTo("C:\\a.exe"), 90), Message},
      {"not a shortcut", test::Bytes("[InternetShortcut]\r\nURL=http://example.com/\r\n"), Message},
      {"empty file", {}, Message},
  };
  test::TTempDir dir;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const auto tip = ComposeTip(dir.Write("case.lnk", c.Bytes));
    EXPECT_EQ(tip.Text, c.Tip);
    EXPECT_TRUE(tip.Completed);  // the message too is a complete tip
  }
}

}  // namespace
}  // namespace peekwell
