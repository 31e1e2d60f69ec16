// The tip of a Windows Media Audio file: the content description fields,
// then duration, bit rate and sample rate.
#include "compose/Compose.h"
#include "compose/TipLayout.h"
#include "platform/CodePage.h"
#include "readers/WMAfile.h"

namespace peekwell {

void ComposeWmaTip(const platform::TFilePath &FileName, std::string &Text) {
  Text.clear();
  TWMAfile wma;
  if (wma.Analyze(FileName) && wma.IsValid()) {
    try {
      // The reader's texts are UTF-16; the tip shows them in the ANSI code
      // page, and a value is blank or not as converted.
      const auto title = platform::WideToAnsi(wma.Title());
      const auto artist = platform::WideToAnsi(wma.Artist());
      const auto album = platform::WideToAnsi(wma.Album());
      const auto genre = platform::WideToAnsi(wma.Genre());
      const auto year = platform::WideToAnsi(wma.Year());
      const auto comment = platform::WideToAnsi(wma.Comment());
      AppendTagLines(Text, {{"Title: ", title},
                            {"Artist: ", artist},
                            {"Album: ", album},
                            {"Genre: ", genre},
                            {"Year: ", year},
                            {"Comment: ", comment}});
      AppendStreamLines(Text, wma.Duration(), wma.BitRate(), wma.SampleRate(), "");
    } catch (...) {
      Text.clear();
    }
  }
  AppendFooter(Text);
}

}  // namespace peekwell
