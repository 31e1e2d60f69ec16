// ID3v2 tags (versions 2.2, 2.3 and 2.4, after the ID3v2.4.0 structure
// document and its predecessors): the tag at the start of a file, its size,
// and the text of a few frames, stored in ISO-8859-1 (encoding byte 0) or
// in UTF-16 or UTF-8 (1 to 3, converted to the ANSI code page).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ByteSource.h"
#include "readers/TagFields.h"

namespace peekwell {

inline constexpr std::size_t ID3v2FrameSlots = 16;
// Frame identifiers of versions 2.3 and 2.4, and of version 2.2; slot i of
// either table feeds the same field.
extern const std::array<std::string_view, ID3v2FrameSlots> FrameIdsV23;
extern const std::array<std::string_view, ID3v2FrameSlots> FrameIdsV22;

class TID3v2 : public TTagFieldViews {
 public:
  static constexpr std::size_t HeaderSize = 10;
  // At most this many bytes of one frame body are read.
  static constexpr std::size_t MaxFieldBytes = 250;
  // The frame walk gives up after this many frames.
  static constexpr int MaxFrameCount = 4096;

  TID3v2();
  void Clear();
  // Reads the tag at the start of the file. False only when the file cannot
  // be opened or holds fewer than 10 bytes.
  bool Analyze(const platform::TFilePath &FileName);
  bool Analyze(TByteSource &Source);

  bool TagFound() const { return FTagFound; }
  std::uint8_t TagVersion() const { return FTagVersion; }
  // Header, frames and footer; 0 when the tag would end past the end of the
  // file.
  std::int64_t TagSize() const { return FTagSize; }
  const std::string &Composer() const { return FComposer; }
  const std::string &EncodedBy() const { return FEncodedBy; }
  const std::string &CopyrightMessage() const { return FCopyrightMessage; }
  const std::string &Languages() const { return FLanguages; }
  const std::string &UserUrl() const { return FUserUrl; }

 private:
  // The content a table slot keeps: the first MaxFieldBytes bytes of a
  // frame body, which count as padded with zero bytes to MaxFieldBytes. Only
  // the bytes read are stored; the padding is implied by Length. Converted
  // text (a frame in UTF-16 or UTF-8) is the whole padded content converted,
  // and has no padding of its own.
  struct TFrameContent {
    std::array<char, MaxFieldBytes> Bytes;
    std::size_t Length = 0;
    bool Converted = false;
    std::string_view Text() const { return {Bytes.data(), Length}; }
    bool Padded() const { return !Converted && Length < MaxFieldBytes; }
  };
  using TFrameText = std::array<TFrameContent, ID3v2FrameSlots>;
  bool Read(TByteSource &Source);
  void ScanFrames(TByteSource &Source, TFrameText &FrameText) const;
  void Derive(const TFrameText &FrameText);

  bool FTagFound;
  std::uint8_t FTagVersion;
  std::int64_t FTagSize;
  std::string FComposer, FEncodedBy, FCopyrightMessage, FLanguages, FUserUrl;
};

}  // namespace peekwell
