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
    if (const auto &v2 = mpeg.ID3v2Tag(); v2.TagFound()) {
      AppendTagLines(Text, {{"Title: ", v2.Title()},
                            {"Artist: ", v2.Artist()},
                            {"Album: ", v2.Album()},
                            {"Genre: ", v2.Genre()},
                            {"Year: ", v2.Year()},
                            {"Comment: ", v2.Comment()}});
    } else if (const auto &v1 = mpeg.ID3v1Tag(); v1.TagFound()) {
      const std::string genre = v1.Genre();
      AppendTagLines(Text, {{"Title: ", v1.Title()},
                            {"Artist: ", v1.Artist()},
                            {"Album: ", v1.Album()},
                            {"Genre: ", genre},
                            {"Year: ", v1.Year()},
                            {"Comment: ", v1.Comment()}});
    }
  } catch (...) {
    Text.clear();
  }

  if (mpeg.IsValid())
    AppendStreamLines(Text, mpeg.Duration(), mpeg.BitRate(), mpeg.SampleRate(), {});
  AppendFooter(Text);
}

}  // namespace peekwell
