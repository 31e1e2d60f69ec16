// The head of a plain-text file as preview lines: the first non-blank lines
// of its first bytes, up to the first zero byte, long lines cut. Bytes that
// begin with a UTF-8 or UTF-16 byte-order mark are converted to the ANSI
// code page first, the mark dropped.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "platform/ByteSource.h"
#include "platform/File.h"

namespace peekwell {

inline constexpr std::size_t PreviewBytes = 769;  // the most bytes taken from the file
inline constexpr std::size_t PreviewLines = 7;    // the most lines kept
inline constexpr std::size_t PreviewWidth = 50;   // a longer trimmed line is cut...
inline constexpr std::size_t PreviewCut = 49;     // ...to this many bytes and the ellipsis
inline constexpr char PreviewEllipsis = '\x85';   // the horizontal ellipsis of code page 1252

// The preview lines of Head, the first bytes of a file, into Lines, which
// has room for PreviewLines of them; returns the count found. The text is
// Head up to its first zero byte, as it stands; lines end at CR, at LF or at
// CR LF (a last line without a break counts, a break at the very end adds
// no empty line); blank lines are dropped, the first PreviewLines others
// kept, and one whose trimmed length passes PreviewWidth becomes its first
// PreviewCut bytes and the ellipsis. None when Head holds nothing but
// blanks. The lines view Head, nothing copied.
struct TPreviewLine {
  std::string_view Text;  // the line as it stands, or its first PreviewCut bytes when Cut
  bool Cut = false;       // the line was cut: PreviewEllipsis follows Text
};
std::size_t PreviewLineViewsInto(std::string_view Head,
                                 std::span<TPreviewLine, PreviewLines> Lines);

class TTextPreview {
 public:
  TTextPreview() = default;
  // The lines view the object's own copy of the bytes read.
  TTextPreview(const TTextPreview &) = delete;
  TTextPreview &operator=(const TTextPreview &) = delete;
  void Clear() { FLineCount = 0; }
  // Reads the first PreviewBytes bytes of FileName (an ANSI path) in one
  // read, or of the source's data. False when the file cannot be opened; a
  // read that fails counts as an empty file.
  bool Analyze(const platform::TFilePath &FileName);
  bool Analyze(TByteSource &Source);

  // The preview lines; empty for an empty or blank file (or one holding only
  // a byte-order mark). Valid while the object lives and is not analysed
  // again.
  std::span<const TPreviewLine> Lines() const { return std::span(FLines).first(FLineCount); }

 private:
  std::array<char, PreviewBytes> FHead;  // the bytes read, as far as the read got
  std::string FDecoded;  // the text of bytes read with a byte-order mark, in the ANSI code page
  std::array<TPreviewLine, PreviewLines> FLines;
  std::size_t FLineCount = 0;
};

}  // namespace peekwell
