// Byte builders of ID3 tags for the tests of every reader and tip that
// meets them: an ID3v2 tag (header, frames, padding) and the 128-byte ID3v1
// block. Fields one per line, with defaults that make a plain tag.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/TestUtil.h"

namespace peekwell::test {

struct TId3v2Frame {
  std::string Id;
  std::string Body;
  std::optional<std::uint32_t> Size{};  // the size field, when it is not the body's size
};

// A text frame body in encoding 0 (ISO-8859-1), or another encoding byte.
inline std::string Id3Text(const std::string &Value, char Encoding = '\0') {
  return Encoding + Value;
}

// 7 bits per byte, most significant first.
inline void PutSyncSafe(TByteVec &Out, std::uint32_t Value) {
  for (int shift = 21; shift >= 0; shift -= 7) PutU8(Out, (Value >> shift) & 0x7F);
}

// One ID3v2 tag. The size field covers frames and padding unless given.
struct TId3v2Layout {
  int Version = 3;
  unsigned Flags = 0;
  std::vector<TId3v2Frame> Frames{};
  std::size_t Padding = 0;
  std::optional<std::uint32_t> Size{};
};

inline TByteVec Id3v2Tag(const TId3v2Layout &s) {
  TByteVec frames;
  for (const auto &f : s.Frames) {
    Put(frames, f.Id);
    const std::uint32_t size = f.Size.value_or(static_cast<std::uint32_t>(f.Body.size()));
    if (s.Version == 2) {
      PutU24BE(frames, size);
    } else {
      if (s.Version == 4)
        PutSyncSafe(frames, size);
      else
        PutU32BE(frames, size);
      PutU16BE(frames, 0);  // flags
    }
    Put(frames, f.Body);
  }
  PutZeros(frames, s.Padding);
  TByteVec tag = {'I', 'D', '3'};
  PutU8(tag, static_cast<std::uint8_t>(s.Version));
  PutU8(tag, 0);  // revision
  PutU8(tag, s.Flags);
  PutSyncSafe(tag, s.Size.value_or(static_cast<std::uint32_t>(frames.size())));
  Put(tag, frames);
  return tag;
}

// The ID3v1 block; each text is padded with zero bytes to its width (and
// cut to it).
struct TId3v1Layout {
  std::string Magic = "TAG";
  std::string Title{};
  std::string Artist{};
  std::string Album{};
  std::string Year{};
  std::string Comment{};  // up to 30 bytes; bytes 28 and 29 are the v1.1 pair
  unsigned Genre = 255;
};

inline constexpr std::size_t Id3v1Size = 128;

inline TByteVec Id3v1Tag(const TId3v1Layout &s) {
  TByteVec b(Id3v1Size, 0);
  std::size_t at = 0;
  const auto field = [&](const std::string &Text, std::size_t Width) {
    for (std::size_t i = 0; i < Text.size() && i < Width; ++i)
      b[at + i] = static_cast<std::uint8_t>(Text[i]);
    at += Width;
  };
  field(s.Magic, 3);
  field(s.Title, 30);
  field(s.Artist, 30);
  field(s.Album, 30);
  field(s.Year, 4);
  field(s.Comment, 30);
  b[at] = static_cast<std::uint8_t>(s.Genre);
  return b;
}

}  // namespace peekwell::test
