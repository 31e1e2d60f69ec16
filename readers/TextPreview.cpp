#include "readers/TextPreview.h"

#include <algorithm>
#include <cstring>

#include "platform/ByteScan.h"
#include "readers/TextUtil.h"

namespace peekwell {

namespace {

bool IsBlankChar(char c) { return static_cast<unsigned char>(c) <= 32; }

// The length of Line once trimmed, without building the trimmed copy.
std::size_t TrimmedLength(std::string_view Line) {
  std::size_t first = 0, last = Line.size();
  while (first < last && IsBlankChar(Line[first])) ++first;
  while (last > first && IsBlankChar(Line[last - 1])) --last;
  return last - first;
}

// The text of Head, the bytes read, when they begin with a byte-order mark
// (UTF-8, UTF-16LE or UTF-16BE), converted to the ANSI code page into Text;
// false, with Text untouched, for any other bytes, which are taken as they
// stand.
bool DecodeMarked(std::string_view Head, std::string &Text) {
  if (Head.starts_with("\xEF\xBB\xBF"))
    Text = DecodeUTF8(Head.substr(3));  // the end of the read ends the text
  else if (Head.starts_with("\xFF\xFE") || Head.starts_with("\xFE\xFF"))
    Text = DecodeUTF16(Head.substr(2), Head[0] == '\xFE');
  else
    return false;
  return true;
}

}  // namespace

std::size_t PreviewLineViewsInto(std::string_view Head,
                                 std::span<TPreviewLine, PreviewLines> Lines) {
  std::size_t count = 0;
  const auto keep = [&](std::string_view Line) {
    const std::size_t trimmed = TrimmedLength(Line);
    if (trimmed == 0) return;
    if (trimmed > PreviewWidth)
      Lines[count++] = {Line.substr(0, PreviewCut), true};
    else
      Lines[count++] = {Line, false};
  };
  // One search per line finds where it ends: at a CR, at an LF, or at the
  // zero byte that ends the text (or the end of the bytes).
  const std::size_t n = Head.size();
  std::size_t start = 0;
  while (start < n && count < PreviewLines) {
    const std::size_t end = platform::FindFirstOf(Head, start, '\r', '\n', '\0');
    keep(Head.substr(start, end - start));
    if (end == n || Head[end] == '\0') break;
    start = end + (Head[end] == '\r' && end + 1 < n && Head[end + 1] == '\n' ? 2 : 1);
  }
  return count;
}

bool TTextPreview::Analyze(const platform::TFilePath &FileName) {
  // Blocks of the head's size: the one read takes no more than is kept.
  return AnalyzeFile(*this, FileName, PreviewBytes);
}

bool TTextPreview::Analyze(TByteSource &Source) {
  return AnalyzeSource(*this, [&] {
    // A read that fails shows as an empty file.
    TBytes head;
    if (Source.Read(0, PreviewBytes, head) && !head.empty()) {
      const std::size_t n = std::min(head.size(), FHead.size());
      std::memcpy(FHead.data(), head.data(), n);
      std::string_view text(FHead.data(), n);
      if (DecodeMarked(text, FDecoded)) text = FDecoded;
      FLineCount = PreviewLineViewsInto(text, FLines);
    }
    return true;
  });
}

}  // namespace peekwell
