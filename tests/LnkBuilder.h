// Builds shortcut (.lnk) files in memory, structure by structure, after the
// Shell Link binary file format [MS-SHLLINK]. Fields are named; the header's
// link flags follow from which parts are present.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/TestUtil.h"

namespace peekwell::test {

inline constexpr std::uint8_t ShellLinkClsid[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                                    0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
inline constexpr std::uint8_t MyComputerClsid[16] = {
    0xE0, 0x4F, 0xD0, 0x20, 0xEA, 0x3A, 0x69, 0x10, 0xA2, 0xD8, 0x08, 0x00, 0x2B, 0x30, 0x30, 0x9D};
inline constexpr std::uint8_t NetworkClsid[16] = {0x60, 0x2C, 0x8D, 0x20, 0xEA, 0x3A, 0x69, 0x10,
                                                  0xA2, 0xD7, 0x08, 0x00, 0x2B, 0x30, 0x30, 0x9D};
inline constexpr std::uint8_t ControlPanelClsid[16] = {
    0x20, 0x20, 0xEC, 0x21, 0xEA, 0x3A, 0x69, 0x10, 0xA2, 0xDD, 0x08, 0x00, 0x2B, 0x30, 0x30, 0x9D};

inline void PutClsid(TByteVec &Out, const std::uint8_t (&Id)[16]) {
  Out.insert(Out.end(), Id, Id + 16);
}

inline void PutWide(TByteVec &Out, const std::u16string &Text, bool Terminate = true) {
  for (const char16_t u : Text) PutU16LE(Out, u);
  if (Terminate) PutU16LE(Out, 0);
}

// Code page 1252 text to UTF-16 for the bytes below 0x80 and from 0xA0 on.
inline std::u16string Widen(const std::string &Text) {
  std::u16string wide;
  for (const char c : Text) wide.push_back(static_cast<unsigned char>(c));
  return wide;
}

// ---- Shell items (the data after each item's size) -------------------------

inline TByteVec RootItem(const std::uint8_t (&Clsid)[16]) {
  TByteVec b{};
  PutU8(b, 0x1F);  // root folder
  PutU8(b, 0x50);  // sort index
  PutClsid(b, Clsid);
  return b;
}

inline TByteVec DriveItem(const std::string &Name) {
  TByteVec b{};
  PutU8(b, 0x2F);  // volume
  Put(b, Name);
  PutZeros(b, 23 - Name.size());
  return b;
}

struct TFileItem {
  std::string ShortName{};    // primary name (ANSI)
  std::u16string LongName{};  // empty: no extension block
  std::uint8_t Type = 0x32;   // 0x31 folder, 0x32 file; | 0x04 Unicode primary name
  std::uint16_t ExtensionVersion = 3;
  std::uint32_t ExtensionSignature = 0xBEEF0004;
};

inline TByteVec FileItem(const TFileItem &Item) {
  TByteVec b{};
  PutU8(b, Item.Type);
  PutU8(b, 0);     // unknown
  PutU32LE(b, 0);  // file size
  PutU32LE(b, 0);  // modification time
  PutU16LE(b, 0);  // attributes
  if ((Item.Type & 0x04) != 0) {
    PutWide(b, Widen(Item.ShortName));
  } else {
    Put(b, Item.ShortName);
    PutU8(b, 0);
    if (b.size() % 2 != 0) PutU8(b, 0);  // even offset (counting the size field)
  }
  if (!Item.LongName.empty()) {
    const std::size_t nameOffset = Item.ExtensionVersion >= 9   ? 46
                                   : Item.ExtensionVersion == 8 ? 42
                                   : Item.ExtensionVersion == 7 ? 38
                                                                : 20;
    const std::size_t start = b.size();
    TByteVec ext;
    PutU16LE(ext, 0);  // size, patched below
    PutU16LE(ext, Item.ExtensionVersion);
    PutU32LE(ext, Item.ExtensionSignature);
    PutZeros(ext, nameOffset - ext.size());  // times, file reference, ...
    PutWide(ext, Item.LongName);
    PutU16LE(ext, static_cast<unsigned>(start + 2));  // offset of this block in the item
    ext[0] = static_cast<std::uint8_t>(ext.size());
    ext[1] = static_cast<std::uint8_t>(ext.size() >> 8);
    Put(b, ext);
  }
  return b;
}

inline TByteVec NetworkItem(const std::string &Location, std::uint8_t Type = 0xC3) {
  TByteVec b{};
  PutU8(b, Type);  // 0x41 domain, 0x42 server, 0xC3 share
  PutU8(b, 0x01);  // unknown
  PutU8(b, 0x00);  // flags: no description, no comment
  Put(b, Location);
  PutU8(b, 0);
  return b;
}

// LinkTargetIDList: IDListSize, the items (each with its size) and the terminal ID.
inline TByteVec IdList(const std::vector<TByteVec> &Items) {
  TByteVec list{};
  for (const auto &item : Items) {
    PutU16LE(list, static_cast<unsigned>(item.size() + 2));
    Put(list, item);
  }
  PutU16LE(list, 0);
  TByteVec b{};
  PutU16LE(b, static_cast<unsigned>(list.size()));
  Put(b, list);
  return b;
}

inline TByteVec ComputerIdList(const std::string &Drive, const std::vector<TFileItem> &Items) {
  std::vector<TByteVec> items{RootItem(MyComputerClsid), DriveItem(Drive)};
  for (const auto &i : Items) items.push_back(FileItem(i));
  return IdList(items);
}

// ---- Link info ----------------------------------------------------------------

struct TLinkInfo {
  std::optional<std::string> LocalBasePath{};  // with a VolumeID
  std::optional<std::string> NetName{};        // with a CommonNetworkRelativeLink
  std::optional<std::string> DeviceName{};
  std::string CommonPathSuffix{};
  bool Unicode = false;  // also the Unicode local base path and suffix (header size 0x24)
};

inline TByteVec LinkInfo(const TLinkInfo &Info) {
  const std::uint32_t headerSize = Info.Unicode ? 0x24 : 0x1C;
  TByteVec body{};  // everything after the header, offsets counted from the start
  auto offset = [&] { return static_cast<std::uint32_t>(headerSize + body.size()); };
  std::uint32_t flags = 0, volumeOffset = 0, localOffset = 0, networkOffset = 0, suffixOffset = 0;
  std::uint32_t localOffsetUnicode = 0, suffixOffsetUnicode = 0;
  if (Info.LocalBasePath) {
    flags |= 1;
    volumeOffset = offset();
    PutU32LE(body, 0x11);  // VolumeID: size
    PutU32LE(body, 3);     // drive type: fixed
    PutU32LE(body, 0x1234);
    PutU32LE(body, 0x10);  // label offset
    PutU8(body, 0);        // empty label
    localOffset = offset();
    Put(body, *Info.LocalBasePath);
    PutU8(body, 0);
  }
  if (Info.NetName) {
    flags |= 2;
    networkOffset = offset();
    TByteVec cnrl;
    const std::uint32_t netNameOffset = 0x14;
    const std::uint32_t deviceOffset =
        netNameOffset + static_cast<std::uint32_t>(Info.NetName->size()) + 1;
    PutU32LE(cnrl, 0);  // size, patched below
    PutU32LE(cnrl, Info.DeviceName ? 1 : 0);
    PutU32LE(cnrl, netNameOffset);
    PutU32LE(cnrl, Info.DeviceName ? deviceOffset : 0);
    PutU32LE(cnrl, 0x00020000);  // provider type
    Put(cnrl, *Info.NetName);
    PutU8(cnrl, 0);
    if (Info.DeviceName) {
      Put(cnrl, *Info.DeviceName);
      PutU8(cnrl, 0);
    }
    cnrl[0] = static_cast<std::uint8_t>(cnrl.size());
    Put(body, cnrl);
  }
  suffixOffset = offset();
  Put(body, Info.CommonPathSuffix);
  PutU8(body, 0);
  if (Info.Unicode) {
    if (Info.LocalBasePath) {
      localOffsetUnicode = offset();
      PutWide(body, Widen(*Info.LocalBasePath));
    }
    suffixOffsetUnicode = offset();
    PutWide(body, Widen(Info.CommonPathSuffix));
  }
  TByteVec b{};
  PutU32LE(b, headerSize + static_cast<std::uint32_t>(body.size()));
  PutU32LE(b, headerSize);
  PutU32LE(b, flags);
  PutU32LE(b, volumeOffset);
  PutU32LE(b, localOffset);
  PutU32LE(b, networkOffset);
  PutU32LE(b, suffixOffset);
  if (Info.Unicode) {
    PutU32LE(b, localOffsetUnicode);
    PutU32LE(b, suffixOffsetUnicode);
  }
  Put(b, body);
  return b;
}

// ---- Extra data ---------------------------------------------------------------

inline TByteVec EnvironmentBlock(const std::string &Ansi, const std::u16string &Wide,
                                 std::uint32_t Signature = 0xA0000001) {
  TByteVec b{};
  PutU32LE(b, 0x314);
  PutU32LE(b, Signature);
  Put(b, Ansi);
  PutZeros(b, 260 - Ansi.size());
  PutWide(b, Wide, false);
  PutZeros(b, 520 - 2 * Wide.size());
  return b;
}

inline TByteVec OtherBlock(std::uint32_t Signature, std::size_t DataSize) {
  TByteVec b{};
  PutU32LE(b, static_cast<std::uint32_t>(8 + DataSize));
  PutU32LE(b, Signature);
  PutZeros(b, DataSize);
  return b;
}

// ---- The whole file -----------------------------------------------------------

struct TLnk {
  TByteVec IdList{};    // from IdList(); empty: none
  TByteVec LinkInfo{};  // from LinkInfo(); empty: none
  std::optional<std::u16string> Description{};
  std::optional<std::u16string> RelativePath{};
  std::optional<std::u16string> WorkingDir{};
  std::optional<std::u16string> Arguments{};
  std::optional<std::u16string> IconLocation{};
  bool Unicode = true;
  std::uint32_t ExtraFlags = 0;  // more link flags (ForceNoLinkInfo...)
  std::int32_t IconIndex = 0;
  std::uint32_t ShowCommand = 1;
  std::uint16_t HotKey = 0;
  TByteVec ExtraData{};  // blocks, before the terminal block
  bool TerminalBlock = true;
};

inline void PutStringData(TByteVec &Out, const std::u16string &Text, bool Unicode) {
  PutU16LE(Out, static_cast<unsigned>(Text.size()));
  if (Unicode)
    PutWide(Out, Text, false);
  else
    for (const char16_t u : Text) PutU8(Out, u);  // ANSI: one byte each (code page 1252 text)
}

inline TByteVec LnkFile(const TLnk &Link) {
  std::uint32_t flags = Link.ExtraFlags;
  if (!Link.IdList.empty()) flags |= 0x01;
  if (!Link.LinkInfo.empty()) flags |= 0x02;
  if (Link.Description) flags |= 0x04;
  if (Link.RelativePath) flags |= 0x08;
  if (Link.WorkingDir) flags |= 0x10;
  if (Link.Arguments) flags |= 0x20;
  if (Link.IconLocation) flags |= 0x40;
  if (Link.Unicode) flags |= 0x80;
  TByteVec b{};
  PutU32LE(b, 0x4C);  // header size
  PutClsid(b, ShellLinkClsid);
  PutU32LE(b, flags);
  PutU32LE(b, 0x20);  // file attributes: archive
  PutZeros(b, 24);    // creation, access and write times
  PutU32LE(b, 1234);  // file size
  PutU32LE(b, static_cast<std::uint32_t>(Link.IconIndex));
  PutU32LE(b, Link.ShowCommand);
  PutU16LE(b, Link.HotKey);
  PutZeros(b, 10);  // reserved
  Put(b, Link.IdList);
  Put(b, Link.LinkInfo);
  for (const auto *s : {&Link.Description, &Link.RelativePath, &Link.WorkingDir, &Link.Arguments,
                        &Link.IconLocation})
    if (*s) PutStringData(b, **s, Link.Unicode);
  Put(b, Link.ExtraData);
  if (Link.TerminalBlock) PutU32LE(b, 0);
  return b;
}

}  // namespace peekwell::test
