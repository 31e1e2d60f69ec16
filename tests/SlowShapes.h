// The most costly shapes known for the readers that walk a structure: many
// small Ogg pages, ASF header objects, ID3v2 frames, shortcut extra blocks,
// PE resource types. Each is a head of real bytes and the size of the whole
// file: what lies past the head is a hole (zeros, sparse on disk) that no
// bounded walk reaches. The budget tests and the fuzz corpora's generator
// (fuzz/shapes.cpp) both build them here.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/AsfWriter.h"
#include "tests/Id3Builders.h"
#include "tests/LnkBuilder.h"
#include "tests/OggVorbisBuilders.h"
#include "tests/PeBuilder.h"
#include "tests/TestUtil.h"

namespace peekwell::test {

struct TShapeFile {
  TByteVec Head;
  std::uint64_t Size = 0;  // at least Head.size()
};

// An identification page, then pages of one data byte each up to Size:
// the comment header across them claims a vendor string that runs to the
// end, so reading it walks every page.
inline TShapeFile OggOneBytePages(std::uint64_t Size) {
  TShapeFile f;
  Put(f.Head, OggPage({.HeaderType = 2, .Data = IdentificationHeader({})}));
  TByteVec packet = Bytes("\x03vorbis");
  PutU32LE(packet, 0x7FFFFFFF);  // vendor_length
  // One page: header (27), one lacing value, one data byte.
  TByteVec page = OggPage({.Sequence = 1, .Data = {0}});
  const std::size_t dataAt = page.size() - 1;
  for (std::size_t i = 0; f.Head.size() + page.size() <= Size; ++i) {
    page[dataAt] = i < packet.size() ? packet[i] : 0x20;
    Put(f.Head, page);
  }
  f.Size = f.Head.size();
  return f;
}

// A Header Object that claims Count objects of 24 bytes (a GUID of no kind
// the reader decodes and the size): the first Written of them are there,
// the rest lie in the hole (which the file's size still holds).
inline TShapeFile WmaTinyObjects(std::uint32_t Count, std::uint32_t Written) {
  TShapeFile f;
  const TByteVec other = asf::Object(asf::CodecListId, {});
  Put(f.Head, asf::HeaderId);
  PutU64LE(f.Head, 30 + std::uint64_t{24} * Count);
  PutU32LE(f.Head, Count);
  PutU8(f.Head, 1);
  PutU8(f.Head, 2);
  for (std::uint32_t i = 0; i < Written; ++i) Put(f.Head, other);
  f.Size = 30 + std::uint64_t{24} * Count;
  return f;
}

// An ID3v2.3 tag of Frames frames of one byte each (unknown to the reader),
// then a few bytes of audio.
inline TShapeFile Id3v2ManyFrames(std::size_t Frames) {
  TByteVec frames;
  for (std::size_t i = 0; i < Frames; ++i) {
    Put(frames, "XXXX");
    PutU32LE(frames, 0x01000000);  // size 1, big-endian
    PutU16LE(frames, 0);           // flags
    PutU8(frames, 0);
  }
  TShapeFile f;
  Put(f.Head, "ID3");
  PutU8(f.Head, 3);
  PutU8(f.Head, 0);
  PutU8(f.Head, 0);
  PutSyncSafe(f.Head, static_cast<std::uint32_t>(frames.size()));
  Put(f.Head, frames);
  PutZeros(f.Head, 4096);
  f.Size = f.Head.size();
  return f;
}

// A shortcut of Bytes bytes: a target path, then extra data blocks of 8
// bytes each (no data) to the end.
inline TShapeFile LnkManyBlocks(std::size_t Bytes) {
  TLnk link{.RelativePath = u".\\target.txt", .TerminalBlock = false};
  TShapeFile f;
  f.Head = LnkFile(link);
  const TByteVec block = OtherBlock(0xA0000099, 0);
  while (f.Head.size() + block.size() + 4 <= Bytes) Put(f.Head, block);
  PutZeros(f.Head, 4);  // the terminal block
  f.Size = f.Head.size();
  return f;
}

// A program whose resource directory lists Types types, the version type
// last.
inline TShapeFile PeManyResourceTypes(std::uint32_t Types) {
  TPeLayout layout;
  layout.TypesBefore = Types - 1;
  TShapeFile f;
  f.Head = PeWithVersion({}, layout).Bytes;
  f.Size = f.Head.size();
  return f;
}

// Writes a shape to Path: the head, and the rest of the size as a hole.
inline bool WriteShape(const std::filesystem::path &Path, const TShapeFile &Shape) {
  {
    std::ofstream out(Path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(Shape.Head.data()),
              static_cast<std::streamsize>(Shape.Head.size()));
    if (!out) return false;
  }
  std::error_code error;
  std::filesystem::resize_file(Path, Shape.Size, error);
  return !error;
}

}  // namespace peekwell::test
