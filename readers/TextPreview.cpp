#include "readers/TextPreview.h"

#include <algorithm>

#include "platform/ByteScan.h"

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

std::vector<TPreviewLine> PreviewLineViews(std::string_view Head) {
  std::array<TPreviewLine, PreviewLines> lines;
  return {lines.begin(), lines.begin() + PreviewLineViewsInto(Head, lines)};
}

std::vector<std::string> PreviewLinesOf(std::string_view Head) {
  std::vector<std::string> lines;
  for (const auto &line : PreviewLineViews(Head)) {
    lines.emplace_back(line.Text);
    if (line.Cut) lines.back() += PreviewEllipsis;
  }
  return lines;
}

bool TTextPreview::Analyze(const platform::TFilePath &FileName) {
  // The head is the source's block: the one read takes what the file holds
  // of it, straight into the head.
  return AnalyzeFile(*this, FileName,
                     std::span(reinterpret_cast<std::uint8_t *>(FHead.data()), FHead.size()));
}

bool TTextPreview::Analyze(TByteSource &Source) {
  return AnalyzeSource(*this, [&] {
    // A read that fails shows as an empty file.
    TBytes head;
    if (Source.Read(0, PreviewBytes, head) && !head.empty()) {
      const std::size_t n = std::min(head.size(), FHead.size());
      const auto *own = reinterpret_cast<const std::uint8_t *>(FHead.data());
      if (head.data() != own) std::copy_n(head.begin(), n, FHead.begin());
      FLineCount = PreviewLineViewsInto(std::string_view(FHead.data(), n), FLines);
    }
    return true;
  });
}

}  // namespace peekwell
