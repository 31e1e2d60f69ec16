// The tip of a plain-text file: its preview lines, then the footer.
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
  const auto &lines = preview.Lines();
  if (lines.empty()) Text.append(EmptyText).append(LineBreak);
  for (const auto &line : lines) {
    Text.append(line.Text);
    if (line.Cut) Text += PreviewEllipsis;
    Text.append(LineBreak);
  }
  if (lines.size() < FooterLineThreshold) Text += LineBreak;
  Text += TipFooter;
}

}  // namespace peekwell
