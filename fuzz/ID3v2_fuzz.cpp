// The ID3v2 reader over arbitrary data held in memory: bounded fields, a
// tag size within the data.
#include <cstdlib>

#include "platform/ByteSource.h"
#include "readers/ID3v2.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size) {
  peekwell::TMemorySource source({Data, Size});
  peekwell::TID3v2 tag;
  const bool ok = tag.Analyze(source);
  if (ok != (Size >= 10)) std::abort();
  if (tag.TagSize() < 0 || tag.TagSize() > static_cast<std::int64_t>(Size)) std::abort();
  for (const auto *s : {&tag.Title(), &tag.Artist(), &tag.Album(), &tag.Year(), &tag.Genre(),
                        &tag.Comment(), &tag.Composer(), &tag.EncodedBy(), &tag.CopyrightMessage(),
                        &tag.Languages(), &tag.UserUrl()})
    if (s->size() > peekwell::TID3v2::MaxFieldBytes) std::abort();
  if (!tag.TagFound() && !tag.Title().empty()) std::abort();
  return 0;
}
