// Finding the version resource of a PE file (after the PE/COFF format: the MS-DOS
// stub's e_lfanew, the COFF file header, the PE32/PE32+ optional header with
// its resource data directory, the section table and the three-level
// resource directory tree: type, name, language).
//
// Only the headers, the directory entries on the path to the resource and
// the resource itself are read, each a small bounded block. On Linux this is
// the stand-in behind the version-information calls; the Windows build uses
// it to check a file before the system's version library reads it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ByteReader.h"
#include "platform/File.h"

namespace peekwell::platform::pe {

// The resource type of version information (RT_VERSION).
inline constexpr std::uint32_t VersionResourceType = 16;
// The most bytes a VS_VERSIONINFO block can have: its length is 16 bits.
inline constexpr std::uint32_t MaxVersionBlock = 0xFFFF;

// Reads the version resource of FileName (type 16; the name 1, else the
// first name; of several languages the one the system would pick for a
// neutral request on a U.S. English system: neutral, U.S. English,
// English, else the first) and checks that it starts with a VS_VERSIONINFO block whose
// length fits the resource, and whose block tree is whole
// (VersionTreeIsWhole). Block receives that block (its own length, not
// any padding after it). On false, Error is the reason: the file is missing,
// it is no PE file, or it has no (usable) version resource.
bool ReadVersionBlock(const TFilePath &FileName, std::vector<std::uint8_t> &Block,
                      std::uint32_t &Error);

// ReadVersionBlock for the size query of a request, the block kept on this
// thread for the data query that follows it (TakeVersionBlock), so that one
// request opens the file once and both queries see the same bytes. Length
// is the block's length; any other call replaces the block kept.
bool KeepVersionBlock(const TFilePath &FileName, std::size_t &Length, std::uint32_t &Error);
// The block kept for FileName, taken; or, when none is kept for it, the
// block read now (ReadVersionBlock).
bool TakeVersionBlock(const TFilePath &FileName, std::vector<std::uint8_t> &Block,
                      std::uint32_t &Error);

// True when every block of the VS_VERSIONINFO tree in Block that a lookup of
// the fixed part, the translation table or a string value may reach lies
// inside its parent, starts on a 32-bit boundary from the one before it, has
// its key's zero inside itself, a type of 0 (binary) or 1 (text), and its
// value inside itself (by its stored length, a text also up to its zero).
bool VersionTreeIsWhole(TBytes Block);

}  // namespace peekwell::platform::pe
