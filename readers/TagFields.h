// The tag fields the tag readers have in common, as one value: what every
// audio tip shows of a tag.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace peekwell {

// The shared fields as positions in a tag reader's tables (its field names,
// its values as read): one order for every format, ID3v2 frames, APE items,
// Vorbis comments and ASF descriptors alike. A format's own fields follow
// from TagSlotCount on.
enum TTagSlot : std::size_t {
  SlotTitle,
  SlotArtist,
  SlotAlbum,
  SlotTrack,
  SlotYear,
  SlotGenre,
  SlotComment,
  TagSlotCount
};

// Texts in the ANSI code page, trimmed as each format's rules say. Year is
// the Vorbis comment DATE in an Ogg Vorbis file. A reader resets it as a
// whole (Tag = {}).
struct TTagFields {
  std::string Title{};
  std::string Artist{};
  std::string Album{};
  std::string Year{};
  std::string Genre{};
  std::string Comment{};
  std::int32_t Track = 0;

  friend bool operator==(const TTagFields &, const TTagFields &) = default;
};

// Sets the six texts of Tag (all but the track, whose rule each format has
// its own) from the shared slots of Values, each through Text: the format's
// conversion to the ANSI code page.
template <typename TValues, typename TText>
void FillTagTexts(TTagFields &Tag, const TValues &Values, TText &&Text) {
  Tag.Title = Text(Values[SlotTitle]);
  Tag.Artist = Text(Values[SlotArtist]);
  Tag.Album = Text(Values[SlotAlbum]);
  Tag.Year = Text(Values[SlotYear]);
  Tag.Genre = Text(Values[SlotGenre]);
  Tag.Comment = Text(Values[SlotComment]);
}

// The fields as a tag reader shows them: the one value, and each field under
// its own name. The reader fills FTag.
class TTagFieldViews {
 public:
  const TTagFields &Tag() const { return FTag; }
  const std::string &Title() const { return FTag.Title; }
  const std::string &Artist() const { return FTag.Artist; }
  const std::string &Album() const { return FTag.Album; }
  std::uint8_t Track() const { return static_cast<std::uint8_t>(FTag.Track); }
  const std::string &Year() const { return FTag.Year; }
  const std::string &Genre() const { return FTag.Genre; }
  const std::string &Comment() const { return FTag.Comment; }

 protected:
  TTagFieldViews() = default;
  ~TTagFieldViews() = default;

  TTagFields FTag;
};

}  // namespace peekwell
