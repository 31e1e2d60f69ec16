// The tip of a plain-text file: its first non-blank lines, long ones cut.
#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "platform/File.h"
#include "shellext/Compose.h"
#include "shellext/TipLayout.h"

namespace peekwell {

namespace {

constexpr std::size_t PreviewBytes = 769;  // the most bytes taken from the file
constexpr int PreviewLines = 7;            // the most lines shown
constexpr std::size_t PreviewWidth = 50;   // a longer trimmed line is cut...
constexpr std::size_t PreviewCut = 49;     // ...to this many bytes and the ellipsis
constexpr char Ellipsis = '\x85';          // the horizontal ellipsis of code page 1252
constexpr int FooterLineThreshold = 6;     // from this many lines on, no gap before the footer

constexpr std::string_view NothingReadText = "File is empty...\r\n\r\n(Provided by Peekwell)";
constexpr std::string_view BlankText = "File is empty...\r\n";

// Lines end at CR, at LF or at CR LF; a last line without a break counts,
// and a break at the very end adds no empty line.
std::vector<std::string_view> SplitLines(std::string_view Text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0, i = 0;
  while (i < Text.size()) {
    const char c = Text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(Text.substr(start, i - start));
      i += (c == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') ? 2 : 1;
      start = i;
    } else {
      ++i;
    }
  }
  if (start < Text.size()) lines.push_back(Text.substr(start));
  return lines;
}

// The length of Line once trimmed, without building the trimmed copy.
std::size_t TrimmedLength(std::string_view Line) {
  const auto keep = [](char c) { return static_cast<unsigned char>(c) > 32; };
  std::size_t first = 0, last = Line.size();
  while (first < last && !keep(Line[first])) ++first;
  while (last > first && !keep(Line[last - 1])) --last;
  return last - first;
}

}  // namespace

void ComposeTextPreviewTip(const platform::TFilePath &FileName, std::string &Text) {
  Text.clear();
  platform::TFile file;
  if (!file.Open(FileName)) throw std::runtime_error("cannot open " + FileName.Ansi());

  std::array<std::uint8_t, PreviewBytes> buffer{};
  const auto got = file.ReadAt(0, buffer);
  file.Close();
  if (got <= 0) {
    Text = NothingReadText;
    return;
  }

  // The text is the bytes up to the first zero byte, as they stand (the
  // buffer is zero behind the bytes read).
  const auto *zero = static_cast<const std::uint8_t *>(
      std::memchr(buffer.data(), 0, static_cast<std::size_t>(got)));
  const std::size_t length = zero != nullptr ? static_cast<std::size_t>(zero - buffer.data())
                                             : static_cast<std::size_t>(got);
  const std::string_view content(reinterpret_cast<const char *>(buffer.data()), length);
  const auto lines = SplitLines(content);

  int shown = 0;
  bool allBlank = true;
  for (const auto line : lines)
    if (!IsBlank(line)) allBlank = false;

  if (allBlank) {
    Text = BlankText;
  } else {
    for (const auto line : lines) {
      if (!IsBlank(line)) {
        if (TrimmedLength(line) > PreviewWidth) {
          Text.append(line.substr(0, PreviewCut));
          Text.push_back(Ellipsis);
        } else {
          Text.append(line);
        }
        Text += LineBreak;
        ++shown;
      }
      if (shown >= PreviewLines) break;
    }
  }

  if (shown < FooterLineThreshold) Text += LineBreak;
  Text += TipFooter;
}

}  // namespace peekwell
