// Writes the most costly shapes known for the structure walks into seed
// folders, each as large as the fuzzers' larger input bound allows, so a
// long campaign mutates them instead of searching for them:
//
//   peekwell_shapes DIR MAX-BYTES
//
// DIR/OggVorbis_fuzz/pages.ogg       one-byte Ogg pages
// DIR/WMAfile_fuzz/objects.wma       24-byte ASF header objects
// DIR/ID3v2_fuzz/frames.mp3          one-byte ID3v2 frames
// DIR/ShellLink_fuzz/blocks.lnk      8-byte shortcut extra blocks, 1 MiB at most
// DIR/VerInfo_fuzz/types.exe         3,000 PE resource types
//
// Every file is written whole (no hole): a fuzzer reads its inputs to the end.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/SlowShapes.h"

namespace {

bool Write(const std::filesystem::path &Dir, const char *Target, const char *Name,
           const peekwell::test::TShapeFile &Shape) {
  const auto folder = Dir / Target;
  std::filesystem::create_directories(folder);
  auto shape = Shape;
  shape.Head.resize(static_cast<std::size_t>(shape.Size));  // the hole as zeros
  if (peekwell::test::WriteShape(folder / Name, shape)) return true;
  std::fprintf(stderr, "peekwell_shapes: cannot write %s\n", (folder / Name).c_str());
  return false;
}

}  // namespace

int main(int argc, char **argv) {
  using namespace peekwell::test;
  if (argc != 3) {
    std::fprintf(stderr, "usage: peekwell_shapes DIR MAX-BYTES\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  const std::uint64_t max = std::strtoull(argv[2], nullptr, 10);
  if (max < 4096) {
    std::fprintf(stderr, "peekwell_shapes: MAX-BYTES must be 4096 or more\n");
    return 2;
  }
  const auto objects =
      static_cast<std::uint32_t>(std::min<std::uint64_t>(10'000'000, (max - 30) / 24));
  const auto frames = static_cast<std::size_t>(std::min<std::uint64_t>(50'000, (max - 4200) / 11));
  const auto link = static_cast<std::size_t>(std::min<std::uint64_t>(1 << 20, max));
  const bool ok = Write(dir, "OggVorbis_fuzz", "pages.ogg", OggOneBytePages(max)) &&
                  Write(dir, "WMAfile_fuzz", "objects.wma", WmaTinyObjects(objects, objects)) &&
                  Write(dir, "ID3v2_fuzz", "frames.mp3", Id3v2ManyFrames(frames)) &&
                  Write(dir, "ShellLink_fuzz", "blocks.lnk", LnkManyBlocks(link)) &&
                  Write(dir, "VerInfo_fuzz", "types.exe", PeManyResourceTypes(3000));
  return ok ? 0 : 1;
}
