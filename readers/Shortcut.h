// Reading a shortcut through the shell-link object, and the path parts the
// shortcut tip shows.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/File.h"

namespace peekwell {

// A text as the shell-link object's ANSI getters give it: written into a
// buffer of 261 bytes, of which a getter may fill all but the last (always
// zero), and read up to its first zero byte. It is kept in that buffer.
class TShellText {
 public:
  static constexpr std::size_t BufferSize = 261;

  TShellText() { Clear(); }

  // The bytes a getter may write; Take() then takes the text they hold.
  std::span<char> Buffer() { return std::span<char>(FText).first(BufferSize - 1); }
  void Take() { FLength = std::strlen(FText.data()); }
  void Clear() {
    FText.front() = FText.back() = '\0';
    FLength = 0;
  }

  std::string_view View() const { return {FText.data(), FLength}; }
  operator std::string_view() const { return View(); }  // NOLINT: implicit by design
  std::size_t size() const { return FLength; }

 private:
  std::array<char, BufferSize> FText;  // not cleared: only the text and its ends are read
  std::size_t FLength = 0;
};

// Everything ReadShortcut gathers; texts in the ANSI code page.
struct TShellLinkInfo {
  TShellText TargetPath;
  TShellText Arguments;
  TShellText Description;
  TShellText WorkingFolder;
  TShellText IconPath;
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

// The folder and the file name of Path, as views of it: the file name is
// everything after the last "\" or ":" (the whole path without either), the
// folder everything up to and including it, then one trailing "\" removed.
// The trail byte of a double-byte character is no separator.
struct TPathParts {
  std::string_view Folder;
  std::string_view FileName;
};
TPathParts SplitPath(std::string_view Path);

}  // namespace peekwell
