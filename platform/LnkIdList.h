// The link target ID list of a shortcut (MS-SHLLINK 2.2): its walk, shared
// by our .lnk reader and by the structural checks made before a file is
// handed to the system's shell-link object (some versions of that object
// read past the end of a list that is cut short, or past a volume label
// that does not end inside its LinkInfo, inside the process that asked for
// the tip).
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/ByteReader.h"
#include "platform/ByteSource.h"

namespace peekwell::platform {

// The most of a shortcut file that is read; a link is a few KB.
inline constexpr std::size_t LnkCheckBytes = 1 << 20;

// Walks List, the bytes of an ID list after its 16-bit size, calling
// Visit(Item) for each item (without its own 16-bit size) up to the
// zero-size terminator. False when an item is shorter than its size field
// or runs past the list, when there is no terminator inside the list, or
// when there would be more than MaxItems items.
template <typename TVisit>
bool WalkIdList(TBytes List, std::size_t MaxItems, TVisit &&Visit) {
  TByteReader list(List);
  // Items: a 16-bit size (itself included), then the item's bytes. Every
  // item is at least 2 bytes, so the walk ends within the list.
  for (std::size_t count = 0;; ++count) {
    const std::uint16_t itemSize = list.U16LE();
    if (!list.Ok()) return false;  // no terminator inside the list
    if (itemSize == 0) return true;
    if (itemSize < 2 || count >= MaxItems) return false;
    const TBytes item = list.Bytes(itemSize - 2u);
    if (!list.Ok()) return false;
    Visit(item);
  }
}

// True when File holds a whole link header and, if the header says there is
// a target ID list, the list lies inside the file and every item in it lies
// inside the list, up to the zero-size terminator.
bool LnkIdListIsWhole(TBytes File);

// True when the VolumeID (MS-SHLLINK 2.3.1) at VolumeOffset in Info, a whole
// LinkInfo (2.3), has its fields inside the LinkInfo and its volume label
// (ANSI, or UTF-16 when the label offset is 0x14) starts and ends inside it.
bool LnkVolumeIdIsWhole(TBytes Info, std::uint32_t VolumeOffset);

// Reads the link at the start of Source into Link, as far as its own sizes
// reach (the header, the ID list's size, the LinkInfo's size, the string
// counts, the extra blocks' sizes up to the terminal block or the end of the
// data; never more than LnkCheckBytes), and checks it whole (LnkIsWhole).
// The reads go through Source's blocks, so a link of a few KB costs one read
// however large the file is. False, with Link empty, when the link is cut
// short, larger than LnkCheckBytes, not whole, or a read fails.
bool ReadWholeLnk(TByteSource &Source, std::vector<std::uint8_t> &Link);

// True when Link, the bytes of a link up to its end, holds every structure
// the shell-link object may read, each inside its parent, whatever the
// flags claim: the header; the ID list and every item in it; the LinkInfo
// with every part its flags name or its offsets point at (the VolumeID with
// its size and label, the local base path, the network link with its names,
// the common path suffix, ANSI and UTF-16, each text ending inside the
// LinkInfo); the string data; and the extra blocks, each inside the link,
// those of a known signature at least their documented size, with their
// texts ending inside their fields, their ID lists whole, their property
// stores nested, and their offsets into the ID list inside it.
bool LnkIsWhole(TBytes Link);

}  // namespace peekwell::platform
