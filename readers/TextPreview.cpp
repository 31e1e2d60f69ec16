#include "readers/TextPreview.h"

#include <array>
#include <cstdint>

#include "platform/File.h"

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

std::vector<std::string> PreviewLinesOf(std::string_view Head) {
  const std::string_view text = Head.substr(0, Head.find('\0'));
  std::vector<std::string> lines;
  const auto keep = [&](std::string_view Line) {
    const std::size_t trimmed = TrimmedLength(Line);
    if (trimmed == 0) return;
    if (trimmed > PreviewWidth)
      lines.push_back(std::string(Line.substr(0, PreviewCut)) + PreviewEllipsis);
    else
      lines.emplace_back(Line);
  };
  std::size_t start = 0, i = 0;
  while (i < text.size() && lines.size() < PreviewLines) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      keep(text.substr(start, i - start));
      i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
      start = i;
    } else {
      ++i;
    }
  }
  if (start < text.size() && lines.size() < PreviewLines) keep(text.substr(start));
  return lines;
}

bool TTextPreview::Analyze(const platform::TFilePath &FileName) {
  Clear();
  try {
    platform::TFile file;
    if (!file.Open(FileName)) return false;
    std::array<std::uint8_t, PreviewBytes> buffer{};
    const auto got = file.ReadAt(0, buffer);
    file.Close();
    if (got > 0)
      FLines = PreviewLinesOf(std::string_view(reinterpret_cast<const char *>(buffer.data()),
                                               static_cast<std::size_t>(got)));
    return true;
  } catch (...) {
    Clear();
    return false;
  }
}

}  // namespace peekwell
