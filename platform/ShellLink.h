// The shell's shell-link object, reached one call at a time. Each call
// returns an HRESULT-style code: negative for a failure, 0 or another
// non-negative value for success (GetPath gives 1 when the link has no
// file-system target).
//
// On Windows these are the real CoCreateInstance(CLSID_ShellLink,
// IShellLinkA), its IPersistFile and its IPersistStream; elsewhere our
// stand-in answers the same calls from the .lnk file itself (MS-SHLLINK). Both interface references
// are released by the destructor.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/File.h"

namespace peekwell::platform {

using TShellResult = std::int32_t;

// IShellLink::Resolve flags.
inline constexpr std::uint32_t ResolveNoUi = 0x1;
inline constexpr std::uint32_t ResolveAnyMatch = 0x2;
// IShellLink::GetPath flag: the network share's name rather than a mapped drive.
inline constexpr std::uint32_t PathUncPriority = 0x2;

class TShellLink {
 public:
  TShellLink();
  ~TShellLink();
  TShellLink(const TShellLink &) = delete;
  TShellLink &operator=(const TShellLink &) = delete;

  // CoCreateInstance: in-process, no outer object.
  TShellResult Create();
  // QueryInterface of the link for IPersistFile.
  TShellResult QueryPersistFile();
  // Reads the link at Path as far as its own sizes reach and checks it
  // whole (ReadWholeLnk, LnkIdList.h); on Windows the object then loads
  // those bytes through its IPersistStream over a memory stream, never the
  // file by name. A failure when the file cannot be read or is not whole.
  TShellResult Load(const TFilePath &Path);
  // IShellLinkA::Resolve with no window.
  TShellResult Resolve(std::uint32_t Flags);

  // Each getter writes a text in the ANSI code page into Buffer, with a
  // terminator when it fits; a longer text fills the whole buffer without
  // one, so callers pass a buffer one byte short of a zeroed block.
  TShellResult GetPath(std::span<char> Buffer, std::uint32_t Flags);
  TShellResult GetArguments(std::span<char> Buffer);
  TShellResult GetDescription(std::span<char> Buffer);
  TShellResult GetWorkingDirectory(std::span<char> Buffer);
  TShellResult GetIconLocation(std::span<char> Buffer, std::int32_t &IconIndex);
  TShellResult GetShowCmd(std::int32_t &ShowCommand);
  TShellResult GetHotkey(std::uint16_t &HotKey);

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

}  // namespace peekwell::platform
