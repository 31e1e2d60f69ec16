// The APE tag reader over arbitrary bytes: the decoders on memory, then the
// whole file path through the reader and the tip. No value is longer than
// 250 characters, and the tip is always complete.
#include <cstdlib>
#include <limits>

#include "compose/Compose.h"
#include "compose/TipLayout.h"
#include "fuzz/FuzzUtil.h"
#include "readers/APEtag.h"

namespace {

void CheckValues(const peekwell::TApeValues &Values) {
  for (const auto &v : Values)
    if (v.size() > peekwell::MaxFieldBytes) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size) {
  using namespace peekwell;
  const TBytes bytes(Data, Size);

  // The input as the items of a tag, with the largest count.
  for (const std::int32_t version : {1000, 2000}) {
    TApeValues values;
    ScanApeItems(bytes, {.Version = version, .ItemCount = std::numeric_limits<std::int32_t>::max()},
                 values);
    CheckValues(values);
  }

  // The input as the end of a file, of its own size and of a larger one.
  for (const std::int64_t fileSize : {static_cast<std::int64_t>(Size), std::int64_t{1} << 33}) {
    TApeFooterPlace place;
    TApeFooter footer;
    if (LocateApeFooter(bytes, fileSize, place) && DecodeApeFooter(place.Footer, footer) &&
        place.FooterOffset > fileSize)
      std::abort();
  }

  // The input as a file.
  const auto path = fuzz::ScratchFile(".ape", Data, Size);
  TAPEtag tag;
  const bool read = tag.Analyze(path);
  if (!read && (tag.TagFound() || !tag.Title().empty())) std::abort();
  for (const auto *v : {&tag.Title(), &tag.Artist(), &tag.Album(), &tag.Year(), &tag.Genre(),
                        &tag.Comment(), &tag.CopyrightMessage()})
    if (v->size() > MaxFieldBytes) std::abort();

  if (!fuzz::IsSoundTip(ComposeTip(path))) std::abort();
  return 0;
}
