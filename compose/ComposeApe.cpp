// The tip of a file carrying an APE tag: the tag's fields, no stream lines.
#include "compose/Compose.h"
#include "compose/TipLayout.h"
#include "readers/APEtag.h"

namespace peekwell {

void ComposeApeTip(const platform::TFilePath &FileName, std::string &Text) {
  Text.clear();
  TAPEtag tag;
  // Without a tag every value is empty, so the tip stays empty too.
  if (tag.Analyze(FileName)) {
    try {
      AppendTagFields(Text, tag.Tag());
    } catch (...) {
      Text.clear();
    }
  }
  AppendFooter(Text);
}

}  // namespace peekwell
