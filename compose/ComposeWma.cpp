// The tip of a Windows Media Audio file: the content description fields,
// then duration, bit rate and sample rate.
#include "compose/Compose.h"
#include "compose/TipLayout.h"
#include "readers/WMAfile.h"

namespace peekwell {

void ComposeWmaTip(const platform::TFilePath &FileName, std::string &Text) {
  Text.clear();
  TWMAfile wma;
  if (wma.Analyze(FileName) && wma.IsValid()) {
    try {
      AppendTagFields(Text, wma.Tag());
      AppendStreamLines(Text, wma.Duration(), wma.BitRate(), wma.SampleRate(), "");
    } catch (...) {
      Text.clear();
    }
  }
  AppendFooter(Text);
}

}  // namespace peekwell
