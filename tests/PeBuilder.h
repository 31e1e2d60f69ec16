// Byte builders for version resources and the PE images that carry them
// (VS_VERSIONINFO as the version-information documentation lays it out; PE
// headers and the resource tree as in the PE/COFF format). Every
// builder gives valid bytes by default; tests corrupt one field at a time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/TestUtil.h"

namespace peekwell::test {

// One block of the version-information tree.
struct TVerBlock {
  std::u16string Key{};
  std::uint16_t Type = 0;                      // 1: text value, 0: binary
  TByteVec Value{};                            // bytes as stored
  std::optional<std::uint16_t> ValueLength{};  // default: text units or bytes
  std::optional<std::uint16_t> Length{};       // default: the block's real length
  std::vector<TVerBlock> Children{};
};

inline void PadTo4(TByteVec &Out) {
  while (Out.size() % 4 != 0) Out.push_back(0);
}

inline TByteVec Utf16z(std::u16string_view Text, bool Terminator = true) {
  TByteVec out;
  for (const char16_t c : Text) PutU16LE(out, c);
  if (Terminator) PutU16LE(out, 0);
  return out;
}

// Encodes a block; its offset must be a multiple of 4 where it is placed.
inline TByteVec EncodeBlock(const TVerBlock &B) {
  TByteVec out;
  PutU16LE(out, 0);  // wLength, patched below
  const auto units = static_cast<std::uint16_t>(B.Type == 1 ? B.Value.size() / 2 : B.Value.size());
  PutU16LE(out, B.ValueLength.value_or(units));
  PutU16LE(out, B.Type);
  Put(out, Utf16z(B.Key));
  PadTo4(out);
  Put(out, B.Value);
  for (const auto &c : B.Children) {
    PadTo4(out);
    Put(out, EncodeBlock(c));
  }
  const auto length = static_cast<std::uint16_t>(B.Length.value_or(out.size()));
  out[0] = static_cast<std::uint8_t>(length);
  out[1] = static_cast<std::uint8_t>(length >> 8);
  return out;
}

inline TVerBlock VerString(std::u16string Key, std::u16string_view Value) {
  return {.Key = std::move(Key), .Type = 1, .Value = Utf16z(Value)};
}

struct TFixedInfo {
  std::uint32_t FileFlagsMask = 0x3F;
  std::uint32_t FileFlags = 0;
};

// VS_FIXEDFILEINFO (52 bytes).
inline TByteVec FixedInfo(const TFixedInfo &F = {}) {
  TByteVec out;
  PutU32LE(out, 0xFEEF04BD);  // dwSignature
  PutU32LE(out, 0x00010000);  // dwStrucVersion
  PutU32LE(out, 0x00010002);  // dwFileVersionMS
  PutU32LE(out, 0x00030004);  // dwFileVersionLS
  PutU32LE(out, 0x00010002);  // dwProductVersionMS
  PutU32LE(out, 0);           // dwProductVersionLS
  PutU32LE(out, F.FileFlagsMask);
  PutU32LE(out, F.FileFlags);
  PutU32LE(out, 0x00040004);  // dwFileOS: VOS_NT_WINDOWS32
  PutU32LE(out, 1);           // dwFileType: VFT_APP
  PutU32LE(out, 0);           // dwFileSubtype
  PutU32LE(out, 0);           // dwFileDateMS
  PutU32LE(out, 0);           // dwFileDateLS
  return out;
}

struct TStringTable {
  std::u16string Translation;  // "040904E4"
  std::vector<std::pair<std::u16string, std::u16string>> Values;
};

struct TVersionLayout {
  TByteVec Fixed = FixedInfo();
  std::vector<TStringTable> Tables{{u"040904E4",
                                    {{u"CompanyName", u"Peekwell Project"},
                                     {u"FileDescription", u"Test program"},
                                     {u"FileVersion", u"1.2.3.4"},
                                     {u"InternalName", u"test"},
                                     {u"LegalCopyright", u"Copyright 2026"},
                                     {u"OriginalFilename", u"test.exe"},
                                     {u"ProductName", u"Peekwell"},
                                     {u"ProductVersion", u"1.2"}}}};
  // The translation codes; nullopt: no VarFileInfo block at all.
  std::optional<std::vector<std::uint32_t>> Translations = std::vector<std::uint32_t>{0x04E40409};
  // Extra bytes after the codes (a table whose length is not a multiple of 4).
  std::size_t TranslationTail = 0;
};

inline TVerBlock VersionTree(const TVersionLayout &S) {
  TVerBlock root{.Key = u"VS_VERSION_INFO", .Value = S.Fixed};
  TVerBlock sfi{.Key = u"StringFileInfo", .Type = 1};
  for (const auto &t : S.Tables) {
    TVerBlock table{.Key = t.Translation, .Type = 1};
    for (const auto &[k, v] : t.Values) table.Children.push_back(VerString(k, v));
    sfi.Children.push_back(table);
  }
  if (!S.Tables.empty()) root.Children.push_back(sfi);
  if (S.Translations) {
    TByteVec codes;
    for (const auto c : *S.Translations) PutU32LE(codes, c);
    PutZeros(codes, S.TranslationTail);
    TVerBlock var{.Key = u"Translation", .Value = codes};
    root.Children.push_back({.Key = u"VarFileInfo", .Type = 1, .Children = {var}});
  }
  return root;
}

inline TByteVec VersionBlock(const TVersionLayout &S = {}) { return EncodeBlock(VersionTree(S)); }

// A PE image with one section, .rsrc, holding a resource tree with one
// resource of type ResourceType and name ResourceName, in one or more
// languages.
struct TPeImage {
  TByteVec Bytes;
  // File offsets of the fields tests corrupt.
  std::size_t PeHeader = 0;     // "PE\0\0"
  std::size_t Optional = 0;     // the optional header
  std::size_t RvaCount = 0;     // NumberOfRvaAndSizes
  std::size_t ResourceDir = 0;  // data directory 2: RVA, size
  std::size_t Section = 0;      // the section header
  std::size_t Resources = 0;    // the start of .rsrc
  std::size_t NameDir = 0, LanguageDir = 0, DataEntry = 0, Data = 0;
};

struct TPeLayout {
  bool Pe32Plus = true;
  std::uint32_t ResourceType = 16;
  std::uint32_t ResourceName = 1;
  // Language identifiers with their resources, in directory order; empty:
  // the one resource given, as U.S. English.
  std::vector<std::pair<std::uint32_t, TByteVec>> Languages{};
  std::size_t TrailingBytes = 0;  // zeros after the section
  // Other types listed before ResourceType in the type directory (IDs from
  // 0x1000 on, each leading to the same name directory).
  std::uint32_t TypesBefore = 0;
};

inline constexpr std::uint32_t RsrcRva = 0x1000;
inline constexpr std::size_t RsrcFileOffset = 0x200;

inline void SetU16(TByteVec &B, std::size_t At, unsigned V) {
  B[At] = static_cast<std::uint8_t>(V);
  B[At + 1] = static_cast<std::uint8_t>(V >> 8);
}
inline void SetU32(TByteVec &B, std::size_t At, std::uint32_t V) {
  for (std::size_t i = 0; i < 4; ++i) B[At + i] = static_cast<std::uint8_t>(V >> (8 * i));
}

inline TPeImage PeWithResource(const TByteVec &Resource, const TPeLayout &S = {}) {
  TPeImage pe;
  auto &b = pe.Bytes;
  // MS-DOS header: "MZ" and e_lfanew.
  Put(b, "MZ");
  PutZeros(b, 0x3C - 2);
  PutU32LE(b, 0x40);
  // PE signature and COFF file header.
  pe.PeHeader = b.size();
  Put(b, std::string_view("PE\0\0", 4));
  PutU16LE(b, S.Pe32Plus ? 0x8664 : 0x14C);  // Machine
  PutU16LE(b, 1);                            // NumberOfSections
  PutU32LE(b, 0);                            // TimeDateStamp
  PutU32LE(b, 0);                            // PointerToSymbolTable
  PutU32LE(b, 0);                            // NumberOfSymbols
  const unsigned optionalSize = S.Pe32Plus ? 240 : 224;
  PutU16LE(b, optionalSize);  // SizeOfOptionalHeader
  PutU16LE(b, 0x0022);        // Characteristics
  // Optional header: the magic, NumberOfRvaAndSizes and the directories.
  pe.Optional = b.size();
  PutU16LE(b, S.Pe32Plus ? 0x20B : 0x10B);
  pe.RvaCount = pe.Optional + (S.Pe32Plus ? 108 : 92);
  PutZeros(b, pe.RvaCount - b.size());
  PutU32LE(b, 16);
  pe.ResourceDir = b.size() + 2 * 8;
  PutZeros(b, pe.Optional + optionalSize - b.size());

  // The resource tree: type and name directories with one entry each, the
  // language directory, a data entry per language, the data.
  TByteVec rsrc;
  auto table = [&rsrc](std::size_t Entries) {
    PutZeros(rsrc, 12);
    PutU16LE(rsrc, 0);                               // NumberOfNamedEntries
    PutU16LE(rsrc, static_cast<unsigned>(Entries));  // NumberOfIdEntries
  };
  std::vector<std::pair<std::uint32_t, TByteVec>> languages = S.Languages;
  if (languages.empty()) languages.push_back({0x0409, Resource});
  const std::size_t n = languages.size();
  const std::size_t more = 8 * std::size_t{S.TypesBefore};
  const std::size_t nameDir = 24 + more, languageDir = 48 + more;
  const std::size_t entries = 72 + more + 8 * (n - 1);
  std::size_t data = entries + 16 * n;
  table(1 + S.TypesBefore);
  for (std::uint32_t i = 0; i < S.TypesBefore; ++i) {
    PutU32LE(rsrc, 0x1000 + i);
    PutU32LE(rsrc, 0x80000000u | static_cast<std::uint32_t>(nameDir));
  }
  PutU32LE(rsrc, S.ResourceType);
  PutU32LE(rsrc, 0x80000000u | static_cast<std::uint32_t>(nameDir));
  table(1);
  PutU32LE(rsrc, S.ResourceName);
  PutU32LE(rsrc, 0x80000000u | static_cast<std::uint32_t>(languageDir));
  table(n);
  for (std::size_t i = 0; i < n; ++i) {
    PutU32LE(rsrc, languages[i].first);
    PutU32LE(rsrc, static_cast<std::uint32_t>(entries + 16 * i));
  }
  std::vector<std::size_t> at;
  for (const auto &[language, bytes] : languages) {
    at.push_back(data);
    PutU32LE(rsrc, static_cast<std::uint32_t>(RsrcRva + data));  // OffsetToData (an RVA)
    PutU32LE(rsrc, static_cast<std::uint32_t>(bytes.size()));
    PutU32LE(rsrc, 0);  // CodePage
    PutU32LE(rsrc, 0);  // Reserved
    data += (bytes.size() + 3) & ~std::size_t{3};
  }
  for (const auto &[language, bytes] : languages) {
    Put(rsrc, bytes);
    PadTo4(rsrc);
  }
  const std::size_t rawSize = (rsrc.size() + 0x1FF) & ~std::size_t{0x1FF};

  // Section header.
  pe.Section = b.size();
  Put(b, std::string_view(".rsrc\0\0\0", 8));
  PutU32LE(b, static_cast<std::uint32_t>(rsrc.size()));  // VirtualSize
  PutU32LE(b, RsrcRva);                                  // VirtualAddress
  PutU32LE(b, static_cast<std::uint32_t>(rawSize));      // SizeOfRawData
  PutU32LE(b, RsrcFileOffset);                           // PointerToRawData
  PutZeros(b, 16);

  SetU32(b, pe.ResourceDir, RsrcRva);
  SetU32(b, pe.ResourceDir + 4, static_cast<std::uint32_t>(rsrc.size()));

  PutZeros(b, RsrcFileOffset - b.size());
  pe.Resources = b.size();
  pe.NameDir = pe.Resources + nameDir;
  pe.LanguageDir = pe.Resources + languageDir;
  pe.DataEntry = pe.Resources + entries;
  pe.Data = pe.Resources + at[0];
  Put(b, rsrc);
  PutZeros(b, rawSize - rsrc.size() + S.TrailingBytes);
  return pe;
}

inline TPeImage PeWithVersion(const TVersionLayout &V = {}, const TPeLayout &S = {}) {
  return PeWithResource(VersionBlock(V), S);
}

}  // namespace peekwell::test
