// Decoding of a shortcut (.lnk) file from its bytes, following the Shell
// Link binary file format [MS-SHLLINK]: the header, the link target ID list,
// the link info, the string data and the extra data blocks. Used by our
// stand-in for the shell-link object, which finds where the parts lie when
// a link is loaded and decodes a text only when a getter asks for it; texts
// come out in the ANSI code page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/ByteReader.h"

namespace peekwell::platform {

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

// A text of a link where it lies in the link's bytes, found and checked but
// not yet decoded: its bytes without the terminator, ANSI or UTF-16LE. It
// decodes to one ANSI character per byte or unit.
struct TLnkText {
  TBytes Bytes;
  bool Wide = false;
  std::size_t Length() const { return Wide ? Bytes.size() / 2 : Bytes.size(); }
};

// A shortcut as its bytes hold it (they must outlive it): the header's
// values, and where each text lies, to be decoded when it is asked for.
struct TLnkParts {
  std::uint32_t LinkFlags = 0;
  std::int32_t IconIndex = 0;
  std::uint32_t ShowCommand = 0;
  std::uint16_t HotKey = 0;
  // The ID list's items (after the list's size); empty when there is none.
  TBytes IdList;
  // The link info's paths, each completed by the common path suffix: the
  // local base path, the network share, and the share's mapped drive. None
  // when the link info is absent or not to be used.
  bool HasLocalPath = false;
  TLnkText LocalBasePath;
  TLnkText NetName;
  TLnkText DeviceName;
  TLnkText CommonPathSuffix;
  // The string data.
  TLnkText Description;
  TLnkText RelativePath;
  TLnkText WorkingDir;
  TLnkText Arguments;
  TLnkText IconLocation;
  // The environment-variable data blocks; empty when there are none.
  TBytes EnvironmentBlock;
  TBytes IconEnvironmentBlock;
};

// Finds the parts of Data into Link; false (Link cleared) when the bytes are
// not a whole, consistent shortcut, or hold a volume label that does not end
// inside its LinkInfo (which the Windows build refuses too, LnkIdList.h).
bool ParseLnkParts(TBytes Data, TLnkParts &Link);

// Each of these decodes a text of a link into Buffer, as much of it as fits,
// and gives the whole text's length in bytes:
// - a text as it stands;
// - the target path the shell-link object reports: the link info's path (the
//   network share first when UncPriority), else the ID list's path, else the
//   environment-variable target as stored; empty when there is none;
// - the icon location, else the icon's environment-variable target.
std::size_t LnkTextInto(const TLnkText &Text, std::span<char> Buffer);
std::size_t LnkTargetPathInto(const TLnkParts &Link, bool UncPriority, std::span<char> Buffer);
std::size_t LnkIconLocationInto(const TLnkParts &Link, std::span<char> Buffer);

}  // namespace peekwell::platform
