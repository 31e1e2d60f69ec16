// Reading a shortcut through the shell-link object, and the path parts the
// shortcut tip shows.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/File.h"

namespace peekwell {

// Everything ReadShortcut gathers; texts in the ANSI code page.
struct TShellLinkInfo {
  std::string TargetPath;
  std::string Arguments;
  std::string Description;
  std::string WorkingFolder;
  std::string IconPath;
  std::int32_t IconIndex = 0;
  std::int32_t ShowCommand = 0;
  std::uint16_t HotKeyCode = 0;
};

// A step of ReadShortcut failed.
class EShellOleError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Loads LinkFile into a shell-link object, resolves it without
// any user interface and reads its details into Info. Throws EShellOleError
// when a step gives a failure code; success codes other than 0 are success.
void ReadShortcut(const platform::TFilePath &LinkFile, TShellLinkInfo &Info);
// The same without the exception: false when a step failed (an unreadable
// shortcut is common for a tip), with Info filled as far as the steps got.
bool TryReadShortcut(const platform::TFilePath &LinkFile, TShellLinkInfo &Info);

// Everything after the last "\" or ":" (the whole path without either).
std::string PathFileNamePart(std::string_view Path);
// Everything up to and including the last "\" or ":", then one trailing
// "\" removed. The trail byte of a double-byte character is no separator.
std::string PathFolderPart(std::string_view Path);

// Both parts at once, as views of Path.
struct TPathParts {
  std::string_view Folder;
  std::string_view FileName;
};
TPathParts SplitPath(std::string_view Path);

}  // namespace peekwell
