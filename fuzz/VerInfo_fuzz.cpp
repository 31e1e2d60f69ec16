// The version tip over arbitrary bytes. An input starting with "MZ" is the
// program file itself (the PE headers and resource tree are fuzzed); any
// other input is a VS_VERSIONINFO block, wrapped into a valid PE image so
// the block walk and the reader see it, and queried directly as well.
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "compose/Compose.h"
#include "compose/TipLayout.h"
#include "fuzz/FuzzUtil.h"
#include "platform/VersionInfo.h"
#include "readers/VerInfo.h"
// The PE builder of the tests wraps the block; the tool and source paths
// its helpers mention are not used here.
#define PEEKWELL_CLI "peekwell"
#define PEEKWELL_SOURCE_DIR "."
#include "tests/PeBuilder.h"

namespace {

// What the reader answers, as one comparable record.
std::vector<std::string> Answers(const peekwell::TkyrFileVersionInfo &Info) {
  std::vector<std::string> out{std::to_string(Info.IsValid())};
  for (std::int32_t i = 0; i < Info.TranslationCount(); ++i) {
    out.push_back(Info.Translation(i));
    out.push_back(Info.LanguageName(i));
  }
  for (std::int32_t k = 1; k <= 12; ++k) out.push_back(Info.PredefinedValue(k));
  return out;
}

void CheckTip(const char *Extension, const std::uint8_t *Data, std::size_t Size) {
  const peekwell::fuzz::TInputFile input(Extension, Data, Size);
  std::string text;
  peekwell::ComposeVersionTip(input.Path(), text);
  const std::string_view footer = peekwell::TipFooter;
  if (text.size() < footer.size() ||
      text.compare(text.size() - footer.size(), footer.size(), footer) != 0)
    std::abort();

  // The reader's two forms agree: the one that throws does so exactly where
  // the other finds nothing, and otherwise answers the same.
  const peekwell::TkyrFileVersionInfo quiet(input.Path(), std::nothrow);
  try {
    const peekwell::TkyrFileVersionInfo info(input.Path());
    if (!quiet.Found() || Answers(info) != Answers(quiet)) std::abort();
  } catch (const std::out_of_range &) {
    std::abort();  // only a bad translation index may give this
  } catch (...) {
    if (quiet.Found()) std::abort();
  }
}

void QueryAll(std::span<std::uint8_t> Data) {
  for (const char *path :
       {"\\", "\\VarFileInfo\\Translation", "\\StringFileInfo\\040904E4\\FileVersion",
        "\\StringFileInfo\\040904B0\\CompanyName", "\\StringFileInfo"}) {
    peekwell::platform::TVersionValue v;
    if (peekwell::platform::VersionQueryValue(Data, path, v) &&
        (v.Offset > Data.size() || v.Length > Data.size() - v.Offset))
      std::abort();  // an answer must lie inside the data
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size) {
  const std::vector<std::uint8_t> input(Data, Data + Size);
  if (Size >= 2 && Data[0] == 'M' && Data[1] == 'Z') {
    CheckTip(".exe", Data, Size);
    return 0;
  }
  std::vector<std::uint8_t> data(input);
  data.resize(2 * Size);
  QueryAll(data);
  const auto image = peekwell::test::PeWithResource(input).Bytes;
  CheckTip(".dll", image.data(), image.size());
  return 0;
}
