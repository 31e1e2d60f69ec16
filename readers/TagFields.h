// The tag fields the tag readers have in common, as one value: what every
// audio tip shows of a tag.
#pragma once

#include <cstdint>
#include <string>

namespace peekwell {

// Texts in the ANSI code page, trimmed as each format's rules say. Year is
// the Vorbis comment DATE in an Ogg Vorbis file. A reader resets it as a
// whole (Tag = {}).
struct TTagFields {
  std::string Title{};
  std::string Artist{};
  std::string Album{};
  std::string Year{};
  std::string Genre{};
  std::string Comment{};
  std::int32_t Track = 0;

  friend bool operator==(const TTagFields &, const TTagFields &) = default;
};

}  // namespace peekwell
