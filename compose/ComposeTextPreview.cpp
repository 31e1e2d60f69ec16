// The tip of a plain-text file: its preview lines, then the footer.
#include <cstring>
#include <stdexcept>

#include "compose/Compose.h"
#include "compose/TipLayout.h"
#include "readers/TextPreview.h"

namespace peekwell {

namespace {

constexpr std::string_view EmptyText = "File is empty...";
constexpr std::size_t FooterLineThreshold = 6;  // from this many lines on, no gap before the footer

}  // namespace

void ComposeTextPreviewTip(const platform::TFilePath &FileName, std::string &Text) {
  Text.clear();
  TTextPreview preview;
  if (!preview.Analyze(FileName)) throw std::runtime_error("cannot open " + FileName.Ansi());
  const auto lines = preview.Lines();
  if (lines.empty()) {
    Text.append(EmptyText).append(LineBreak).append(LineBreak).append(TipFooter);
    return;
  }
  // The length is known before anything is written: the tip is sized once
  // and the lines copied into it.
  const bool gap = lines.size() < FooterLineThreshold;
  std::size_t length = TipFooter.size() + (gap ? LineBreak.size() : 0);
  for (const auto &line : lines) length += line.Text.size() + line.Cut + LineBreak.size();
  Text.resize(length);
  char *to = Text.data();
  const auto put = [&](std::string_view Part) {
    std::memcpy(to, Part.data(), Part.size());
    to += Part.size();
  };
  for (const auto &line : lines) {
    put(line.Text);
    if (line.Cut) *to++ = PreviewEllipsis;
    put(LineBreak);
  }
  if (gap) put(LineBreak);
  put(TipFooter);
}

}  // namespace peekwell
