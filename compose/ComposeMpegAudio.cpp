// The tip of an MPEG audio file (.mp3, and .wav, searched the same way): the
// ID3v2 tag's fields, or the ID3v1 tag's without an ID3v2 tag, then the
// stream lines and the footer.
#include "compose/Compose.h"
#include "compose/TipLayout.h"
#include "readers/MPEGaudio.h"

namespace peekwell {

void ComposeMpegAudioTip(const platform::TFilePath &FileName, std::string &Text) {
  Text.clear();
  TMPEGaudio mpeg;
  mpeg.Analyze(FileName);  // the tags and IsValid tell what was found

  // An ID3v2 tag, once found, is the only source of tag lines.
  try {
    if (mpeg.ID3v2Tag().TagFound())
      AppendTagFields(Text, mpeg.ID3v2Tag().Tag());
    else if (mpeg.ID3v1Tag().TagFound())
      AppendTagFields(Text, mpeg.ID3v1Tag().Tag());
  } catch (...) {
    Text.clear();
  }

  if (mpeg.IsValid())
    AppendStreamLines(Text, mpeg.Duration(), mpeg.BitRate(), mpeg.SampleRate(), {});
  AppendFooter(Text);
}

}  // namespace peekwell
