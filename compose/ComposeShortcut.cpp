// The tip of a shortcut: its target's name and folder, its arguments,
// start-in folder and comment, read through the shell-link object.
#include <string_view>

#include "compose/Compose.h"
#include "compose/TipLayout.h"
#include "platform/CodePage.h"
#include "readers/Shortcut.h"

namespace peekwell {

namespace {

constexpr std::string_view ShellLinkErrorText = "Could not extract shell link info...";

}  // namespace

void ComposeShortcutTip(const platform::TFilePath &FileName, std::string &Text) {
  Text.clear();
  TShellLinkInfo info;
  // An unreadable shortcut is common enough not to cost an exception.
  if (!TryReadShortcut(FileName, info)) {
    Text = ShellLinkErrorText;
    return;
  }
  if (!IsBlank(info.TargetPath)) {
    Text += "Target: ";
    Text += PathFileNamePart(info.TargetPath);
    Text += LineBreak;
    Text += "Location: ";
    Text += PathFolderPart(info.TargetPath);
    Text += LineBreak;
  }
  AppendListLine(Text, "Arguments: ", info.Arguments);
  AppendListLine(Text, "Start In: ", info.WorkingFolder);
  AppendListLine(Text, "Comment: ", info.Description);
  AppendFooter(Text);
}

}  // namespace peekwell
