// ReadShortcut and the shortcut tip, over our shell-link stand-in.
#include "readers/Shortcut.h"

#include <gtest/gtest.h>

#include "compose/Compose.h"
#include "platform/File.h"
#include "tests/LnkBuilder.h"

namespace peekwell {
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
    EXPECT_EQ(PathFileNamePart(c.Path), c.FileName);
    EXPECT_EQ(PathFolderPart(c.Path), c.Folder);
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
