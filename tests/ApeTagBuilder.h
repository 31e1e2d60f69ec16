// Builds APE tags (APEv2 layout: optional header, items, footer) for tests.
// Every field has a valid default; a test overrides the one it is about.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/Id3Builders.h"
#include "tests/TestUtil.h"

namespace peekwell::test {

struct TApeItemLayout {
  std::string Key{};
  std::string Value{};
  std::optional<std::uint32_t> ValueSize{};  // the size field; default Value.size()
  std::uint32_t Flags = 0;
  bool KeyZero = true;  // the zero byte ending the key
};

struct TApeTagLayout {
  std::vector<TApeItemLayout> Items{};
  std::int32_t Version = 2000;
  std::optional<std::int32_t> ItemCount{};  // default Items.size()
  std::optional<std::int32_t> TagSize{};    // default items + footer
  std::string Identifier = "APETAGEX";
  bool Header = true;
};

inline TByteVec ApeItems(const TApeTagLayout &Layout) {
  TByteVec out;
  for (const auto &i : Layout.Items) {
    PutU32LE(out, i.ValueSize.value_or(static_cast<std::uint32_t>(i.Value.size())));
    PutU32LE(out, i.Flags);
    Put(out, i.Key);
    if (i.KeyZero) PutU8(out, 0);
    Put(out, i.Value);
  }
  return out;
}

// Header and footer share the layout; bit 29 of the flags marks the header,
// bit 31 says the tag has one.
inline void PutApeHeaderOrFooter(TByteVec &Out, const TApeTagLayout &Layout, std::size_t ItemBytes,
                                 bool IsHeader) {
  Put(Out, Layout.Identifier);
  PutU32LE(Out, static_cast<std::uint32_t>(Layout.Version));
  PutU32LE(Out, static_cast<std::uint32_t>(
                    Layout.TagSize.value_or(static_cast<std::int32_t>(ItemBytes + 32))));
  PutU32LE(Out, static_cast<std::uint32_t>(
                    Layout.ItemCount.value_or(static_cast<std::int32_t>(Layout.Items.size()))));
  PutU32LE(Out, (Layout.Header ? 0x80000000u : 0u) | (IsHeader ? 0x20000000u : 0u));
  PutZeros(Out, 8);
}

inline TByteVec ApeTag(const TApeTagLayout &Layout) {
  const auto items = ApeItems(Layout);
  TByteVec out;
  if (Layout.Header) PutApeHeaderOrFooter(out, Layout, items.size(), true);
  Put(out, items);
  PutApeHeaderOrFooter(out, Layout, items.size(), false);
  return out;
}

// A 128-byte ID3v1 tag with a title.
inline TByteVec ID3v1Block(const std::string &Title = "ID3v1 Title") {
  return Id3v1Tag({.Title = Title, .Genre = 0});
}

// Audio bytes (not zero, not "TAG"), then the tag, then an ID3v1 tag if asked.
inline TByteVec ApeFile(const TApeTagLayout &Layout, bool WithID3v1 = false,
                        std::size_t AudioBytes = 300) {
  TByteVec out(AudioBytes, 0x55);
  Put(out, ApeTag(Layout));
  if (WithID3v1) Put(out, ID3v1Block());
  return out;
}

}  // namespace peekwell::test
