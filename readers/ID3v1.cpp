#include "readers/ID3v1.h"

#include <iterator>

#include "readers/TextUtil.h"

namespace peekwell {

namespace {
constexpr std::string_view GenreNameList[] = {
    // 0-9
    "Blues", "Classic Rock", "Country", "Dance", "Disco", "Funk", "Grunge", "Hip-Hop", "Jazz",
    "Metal",
    // 10-19
    "New Age", "Oldies", "Other", "Pop", "R&B", "Rap", "Reggae", "Rock", "Techno", "Industrial",
    // 20-29
    "Alternative", "Ska", "Death Metal", "Pranks", "Soundtrack", "Euro-Techno", "Ambient",
    "Trip-Hop", "Vocal", "Jazz+Funk",
    // 30-39
    "Fusion", "Trance", "Classical", "Instrumental", "Acid", "House", "Game", "Sound Clip",
    "Gospel", "Noise",
    // 40-49
    "AlternRock", "Bass", "Soul", "Punk", "Space", "Meditative", "Instrumental Pop",
    "Instrumental Rock", "Ethnic", "Gothic",
    // 50-59
    "Darkwave", "Techno-Industrial", "Electronic", "Pop-Folk", "Eurodance", "Dream",
    "Southern Rock", "Comedy", "Cult", "Gangsta",
    // 60-69
    "Top 40", "Christian Rap", "Pop/Funk", "Jungle", "Native American", "Cabaret", "New Wave",
    "Psychadelic", "Rave", "Showtunes",
    // 70-79
    "Trailer", "Lo-Fi", "Tribal", "Acid Punk", "Acid Jazz", "Polka", "Retro", "Musical",
    "Rock & Roll", "Hard Rock",
    // 80-89
    "Folk", "Folk-Rock", "National Folk", "Swing", "Fast Fusion", "Bebob", "Latin", "Revival",
    "Celtic", "Bluegrass",
    // 90-99
    "Avantgarde", "Gothic Rock", "Progessive Rock", "Psychedelic Rock", "Symphonic Rock",
    "Slow Rock", "Big Band", "Chorus", "Easy Listening", "Acoustic",
    // 100-109
    "Humour", "Speech", "Chanson", "Opera", "Chamber Music", "Sonata", "Symphony", "Booty Bass",
    "Primus", "Porn Groove",
    // 110-119
    "Satire", "Slow Jam", "Club", "Tango", "Samba", "Folklore", "Ballad", "Power Ballad",
    "Rhythmic Soul", "Freestyle",
    // 120-129
    "Duet", "Punk Rock", "Drum Solo", "A capella", "Euro-House", "Dance Hall", "Goa", "Drum & Bass",
    "Club-House", "Hardcore",
    // 130-139
    "Terror", "Indie", "BritPop", "Negerpunk", "Polsk Punk", "Beat", "Christian Gangsta Rap",
    "Heavy Metal", "Black Metal", "Crossover",
    // 140-147
    "Contemporary Christian", "Christian Rock", "Merengue", "Salsa", "Trash Metal", "Anime", "JPop",
    "Synthpop"};
static_assert(std::size(GenreNameList) == GenreCount, "a name for every genre number");
}  // namespace

const std::array<std::string_view, GenreCount> GenreNames = std::to_array(GenreNameList);

std::string_view GenreName(unsigned Index) {
  return Index < GenreNames.size() ? GenreNames[Index] : std::string_view();
}

namespace {

// Tag layout (offsets in the 128-byte block).
constexpr std::size_t TitleOffset = 3, ArtistOffset = 33, AlbumOffset = 63;
constexpr std::size_t YearOffset = 93, CommentOffset = 97;
constexpr std::size_t SeparatorOffset = 125,
                      GenreOffset = 127;  // the track byte follows the separator
constexpr std::size_t TextWidth = 30, YearWidth = 4, CommentWidthV11 = 28;

// A field at its full width with the trailing bytes 0 to 32 removed.
std::string Field(TBytes Block, std::size_t Offset, std::size_t Width) {
  TByteReader r(Block);
  r.Seek(Offset);
  return TrimRight(r.RawText(Width));
}

}  // namespace

TID3v1::TID3v1() { Clear(); }

void TID3v1::Clear() {
  FTagFound = false;
  FTagVersion = 1;
  FTag = {};
  FGenreIndex = 255;
}

void TID3v1::Decode(TBytes Block) {
  Clear();
  TByteReader r(Block);
  if (Block.size() != BlockSize || !r.Match("TAG")) return;
  FTagFound = true;
  // Version 1.1 keeps the track number in the last comment byte, after a
  // zero (or, as some taggers write it, a space) separator.
  r.Seek(SeparatorOffset);
  const std::uint8_t separator = r.U8();
  const std::uint8_t track = r.U8();
  const bool v11 = (separator == 0 && track != 0) || (separator == 32 && track != 32);
  FTagVersion = v11 ? 2 : 1;
  FTag.Title = Field(Block, TitleOffset, TextWidth);
  FTag.Artist = Field(Block, ArtistOffset, TextWidth);
  FTag.Album = Field(Block, AlbumOffset, TextWidth);
  FTag.Year = Field(Block, YearOffset, YearWidth);
  FTag.Comment = Field(Block, CommentOffset, v11 ? CommentWidthV11 : TextWidth);
  if (v11) FTag.Track = track;
  r.Seek(GenreOffset);
  FGenreIndex = r.U8();
  FTag.Genre = GenreName(FGenreIndex);
}

bool TID3v1::Analyze(TByteSource &Source) {
  return AnalyzeSource(*this, [&] {
    const auto size = Source.Size();
    TBytes block;
    if (size < static_cast<std::int64_t>(BlockSize) ||
        !Source.ReadExact(size - static_cast<std::int64_t>(BlockSize), BlockSize, block))
      return false;
    Decode(block);
    return true;
  });
}

bool TID3v1::Analyze(const platform::TFilePath &FileName) { return AnalyzeFile(*this, FileName); }

}  // namespace peekwell
