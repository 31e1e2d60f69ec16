// The ID3v1 reader over arbitrary data: the tail of the input is the block;
// fields never exceed their widths.
#include <cstdlib>

#include "platform/ByteSource.h"
#include "readers/ID3v1.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size) {
  peekwell::TMemorySource source({Data, Size});
  peekwell::TID3v1 tag;
  const bool ok = tag.Analyze(source);
  if (ok != (Size >= 128)) std::abort();
  if (tag.Title().size() > 30 || tag.Artist().size() > 30 || tag.Album().size() > 30 ||
      tag.Year().size() > 4 || tag.Comment().size() > 30 || tag.Genre().size() > 22)
    std::abort();
  if (!tag.TagFound() && (!tag.Title().empty() || tag.GenreIndex() != 255)) std::abort();
  return 0;
}
