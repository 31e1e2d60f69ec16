// The APE tag reader over arbitrary bytes: the footer decoders, the reader on the
// bytes and on a file of them (which must agree), and the tip. No value is
// longer than 250 characters, and the tip is always complete.
#include <array>
#include <cstdlib>
#include <string>

#include "compose/Compose.h"
#include "compose/TipLayout.h"
#include "fuzz/FuzzUtil.h"
#include "readers/APEtag.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size) {
  using namespace peekwell;
  const TBytes bytes(Data, Size);

  // The input as the end of a file, of its own size and of a larger one.
  for (const std::int64_t fileSize : {static_cast<std::int64_t>(Size), std::int64_t{1} << 33}) {
    TApeFooterPlace place;
    TApeFooter footer;
    if (LocateApeFooter(bytes, fileSize, place) && DecodeApeFooter(place.Footer, footer) &&
        place.FooterOffset > fileSize)
      std::abort();
  }

  // The input as a whole file: in memory, and read in blocks through the
  // file layer.
  TMemorySource source(bytes);
  TAPEtag tag;
  const bool read = tag.Analyze(source);
  if (!read && (tag.TagFound() || !tag.Title().empty())) std::abort();
  const auto values = [](const TAPEtag &Tag) {
    return std::array{Tag.Title(),
                      Tag.Artist(),
                      Tag.Album(),
                      Tag.Year(),
                      Tag.Genre(),
                      Tag.Comment(),
                      Tag.CopyrightMessage(),
                      std::to_string(Tag.Track()),
                      std::to_string(Tag.TagSize())};
  };
  for (const auto &v : values(tag))
    if (v.size() > MaxFieldBytes) std::abort();

  const fuzz::TInputFile input(".ape", Data, Size);
  TAPEtag fromFile;
  if (fromFile.Analyze(input.Path()) != read || fromFile.TagFound() != tag.TagFound() ||
      values(fromFile) != values(tag))
    std::abort();
  if (!fuzz::IsSoundTip(ComposeTip(input.Path()))) std::abort();
  return 0;
}
