// Line rules shared by the tip composers. A tip is single-byte text in the
// ANSI code page with CR LF between lines, normally ending in the footer.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "readers/TagFields.h"

namespace peekwell {

inline constexpr std::string_view TipFooter = "(Provided by Peekwell)";
inline constexpr std::string_view LineBreak = "\r\n";
// Between the values of a field that holds several (zero bytes apart).
inline constexpr std::string_view ValueSeparator = "; ";

// True when nothing is left after removing characters 0 to 32 at both ends.
bool IsBlank(std::string_view Value);

// Tag line: skipped when Value is blank; otherwise Label + Value, each run of
// zero bytes inside Value shown as ValueSeparator. The title line (IsTitle)
// is the first line of a tip and has no separator; every other line is
// preceded by CR LF, so a tip without a title starts with CR LF.
void AppendTagLine(std::string &Text, std::string_view Label, std::string_view Value,
                   bool IsTitle = false);

struct TTagField {
  std::string_view Label;
  std::string_view Value;
};
// A tag block in order, its first field being the title line.
void AppendTagLines(std::string &Text, std::initializer_list<TTagField> Fields);

// The six tag lines of Tag: title, artist, album, genre, year and comment,
// the year's line labelled YearLabel.
void AppendTagFields(std::string &Text, const TTagFields &Tag,
                     std::string_view YearLabel = "Year: ");

// List line: skipped when Value is blank; otherwise Label + Value + CR LF.
void AppendListLine(std::string &Text, std::string_view Label, std::string_view Value);

// The duration, bit-rate and sample-rate lines of an audio stream.
// BitRateSuffix follows the bit-rate line when that line is written.
void AppendStreamLines(std::string &Text, double Duration, std::int32_t BitRate,
                       std::int32_t SampleRate, std::string_view BitRateSuffix);

// H:MM:SS of the whole seconds of Seconds (never rounded up); empty on failure.
std::string FormatDuration(double Seconds);

// CR LF + footer, unless Text is empty.
void AppendFooter(std::string &Text);

}  // namespace peekwell
