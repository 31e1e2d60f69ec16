// taglib-peer: the peer that bench/run compares the audio kinds with. For
// each file it reads what an info tip shows (title, artist, album, comment,
// genre, year, track; length, bit rate, sample rate, channels) through
// TagLib's FileRef with the fast reading of audio properties, and writes one
// line per file, as a tool that prints tags would.
//
//   taglib-peer FILE...
#include <fileref.h>
#include <tag.h>
#include <tstring.h>

#include <cstdio>
#include <string>

int main(int argc, char **argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    const TagLib::FileRef f(argv[i], true, TagLib::AudioProperties::Fast);
    line.clear();
    if (const TagLib::Tag *t = f.isNull() ? nullptr : f.tag()) {
      for (const TagLib::String &s :
           {t->title(), t->artist(), t->album(), t->comment(), t->genre()}) {
        line += s.to8Bit(true);
        line += '\t';
      }
      line += std::to_string(t->year()) + '\t' + std::to_string(t->track()) + '\t';
    }
    if (const TagLib::AudioProperties *p = f.isNull() ? nullptr : f.audioProperties())
      line += std::to_string(p->lengthInMilliseconds()) + '\t' + std::to_string(p->bitrate()) +
              '\t' + std::to_string(p->sampleRate()) + '\t' + std::to_string(p->channels());
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
  }
  return 0;
}
