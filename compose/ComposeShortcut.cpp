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
// More than the labels, line breaks and footer of the longest tip take.
constexpr std::size_t LabelsAndFooterSize = 96;

}  // namespace

void ComposeShortcutTip(const platform::TFilePath &FileName, std::string &Text) {
  Text.clear();
  TShellLinkInfo info;
  // An unreadable shortcut is common enough not to cost an exception.
  if (!TryReadShortcut(FileName, info)) {
    Text = ShellLinkErrorText;
    return;
  }
  // Room for every line at once: the texts, their labels, the line breaks
  // and the footer.
  Text.reserve(info.TargetPath.size() + info.Arguments.size() + info.WorkingFolder.size() +
               info.Description.size() + LabelsAndFooterSize);
  if (!IsBlank(info.TargetPath)) {
    const TPathParts parts = SplitPath(info.TargetPath);
    Text += "Target: ";
    Text += parts.FileName;
    Text += LineBreak;
    Text += "Location: ";
    Text += parts.Folder;
    Text += LineBreak;
  }
  AppendListLine(Text, "Arguments: ", info.Arguments);
  AppendListLine(Text, "Start In: ", info.WorkingFolder);
  AppendListLine(Text, "Comment: ", info.Description);
  AppendFooter(Text);
}

}  // namespace peekwell
