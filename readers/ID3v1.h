// ID3v1 and ID3v1.1 tags: the fixed 128-byte block at the very end of an
// audio file, and the table of genre names its genre byte indexes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ByteReader.h"
#include "platform/ByteSource.h"
#include "readers/TagFields.h"

namespace peekwell {

inline constexpr std::size_t GenreCount = 148;

// The genre names of ID3v1 with the usual extensions up to number 147.
extern const std::array<std::string_view, GenreCount> GenreNames;

// The name of a genre number; empty when the table has none.
std::string_view GenreName(unsigned Index);

class TID3v1 : public TTagFieldViews {
 public:
  static constexpr std::size_t BlockSize = 128;

  TID3v1();
  void Clear();
  // Reads the last 128 bytes of the file. False when the file cannot be read
  // or is shorter than 128 bytes; a block that is no tag is no failure.
  bool Analyze(const platform::TFilePath &FileName);
  bool Analyze(TByteSource &Source);
  // Decodes the last 128 bytes of a file (a block of another size finds no
  // tag).
  void Decode(TBytes Block);

  bool TagFound() const { return FTagFound; }
  std::uint8_t TagVersion() const { return FTagVersion; }  // 1 = v1.0, 2 = v1.1
  // The genre byte; the fields (Tag(), Title(), ...) hold its name in the
  // genre table.
  std::uint8_t GenreIndex() const { return FGenreIndex; }

 private:
  bool FTagFound;
  std::uint8_t FTagVersion;
  std::uint8_t FGenreIndex;
};

}  // namespace peekwell
