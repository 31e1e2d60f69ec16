// Decoding of a shortcut (.lnk) file from its bytes, following the Shell
// Link binary file format [MS-SHLLINK]: the header, the link target ID list,
// the link info, the string data and the extra data blocks. Used by our
// stand-in for the shell-link object; texts come out in the ANSI code page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/ByteReader.h"

namespace peekwell::platform {

// A shortcut is a few hundred bytes; the stand-in reads no more than this.
inline constexpr std::size_t LnkFileReadCap = 1u << 20;

// LinkFlags of the header (MS-SHLLINK 2.1.1).
namespace lnk {
inline constexpr std::uint32_t HasLinkTargetIdList = 0x00000001;
inline constexpr std::uint32_t HasLinkInfo = 0x00000002;
inline constexpr std::uint32_t HasName = 0x00000004;
inline constexpr std::uint32_t HasRelativePath = 0x00000008;
inline constexpr std::uint32_t HasWorkingDir = 0x00000010;
inline constexpr std::uint32_t HasArguments = 0x00000020;
inline constexpr std::uint32_t HasIconLocation = 0x00000040;
inline constexpr std::uint32_t IsUnicode = 0x00000080;
inline constexpr std::uint32_t ForceNoLinkInfo = 0x00000100;
}  // namespace lnk

struct TLnkFile {
  std::uint32_t LinkFlags = 0;
  std::int32_t IconIndex = 0;
  std::uint32_t ShowCommand = 0;
  std::uint16_t HotKey = 0;
  // The target as the ID list names it: the file-system path of a
  // My Computer / drive / folder / file chain, or of a network share and
  // its items. Empty when there is no list or it names no file-system object.
  std::string IdListPath;
  // The link info's paths: local base path + common path suffix, the
  // network share + suffix, and the share's mapped drive + suffix.
  std::string LocalPath;
  std::string NetworkPath;
  std::string DevicePath;
  // The string data.
  std::string Description;
  std::string RelativePath;
  std::string WorkingDir;
  std::string Arguments;
  std::string IconLocation;
  // Targets of the environment-variable data blocks, unexpanded.
  std::string EnvironmentTarget;
  std::string IconEnvironmentTarget;
};

// Decodes Data into Link; false (Link cleared) when the bytes are not a
// whole, consistent shortcut.
bool ParseLnkFile(TBytes Data, TLnkFile &Link);

// The target path the shell-link object reports: the link info's path (the
// network share first when UncPriority), else the ID list's path, else the
// environment-variable target as stored. Empty when there is none.
const std::string &LnkTargetPath(const TLnkFile &Link, bool UncPriority);

}  // namespace peekwell::platform
