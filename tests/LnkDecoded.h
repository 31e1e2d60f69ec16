// A shortcut decoded whole by our .lnk stand-in, through the calls the
// stand-in's getters make (ParseLnkParts, then each text into a buffer): for
// the tests of the decoder.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/linux/LnkFile.h"

namespace peekwell::test {

struct TLnkDecoded {
  // The target path the shell-link object reports, without and with UNC
  // priority.
  std::string TargetPath;
  std::string UncTargetPath;
  std::string Description;
  std::string RelativePath;
  std::string WorkingDir;
  std::string Arguments;
  std::string IconLocation;  // or the icon's environment-variable target
  std::uint32_t LinkFlags = 0;
  std::int32_t IconIndex = 0;
  std::uint32_t ShowCommand = 0;
  std::uint16_t HotKey = 0;
};

// A text whole: its length asked first, then decoded into a string of it.
template <typename TInto>
std::string DecodedText(TInto Into) {
  std::string text(Into(std::span<char>()), '\0');
  Into(std::span<char>(text));
  return text;
}

// Decodes Data into Link; false (Link cleared) when the stand-in refuses it.
inline bool DecodeLnk(TBytes Data, TLnkDecoded &Link) {
  using namespace platform;
  Link = {};
  TLnkParts parts;
  if (!ParseLnkParts(Data, parts)) return false;
  const auto text = [](const TLnkText &Text) {
    return DecodedText([&](std::span<char> Buffer) { return LnkTextInto(Text, Buffer); });
  };
  Link.LinkFlags = parts.LinkFlags;
  Link.IconIndex = parts.IconIndex;
  Link.ShowCommand = parts.ShowCommand;
  Link.HotKey = parts.HotKey;
  Link.Description = text(parts.Description);
  Link.RelativePath = text(parts.RelativePath);
  Link.WorkingDir = text(parts.WorkingDir);
  Link.Arguments = text(parts.Arguments);
  Link.IconLocation =
      DecodedText([&](std::span<char> Buffer) { return LnkIconLocationInto(parts, Buffer); });
  Link.TargetPath =
      DecodedText([&](std::span<char> Buffer) { return LnkTargetPathInto(parts, false, Buffer); });
  Link.UncTargetPath =
      DecodedText([&](std::span<char> Buffer) { return LnkTargetPathInto(parts, true, Buffer); });
  return true;
}

}  // namespace peekwell::test
