#include "compose/TipLayout.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace peekwell {

bool IsBlank(std::string_view Value) {
  for (const char c : Value)
    if (static_cast<unsigned char>(c) > 32) return false;
  return true;
}

void AppendTagLine(std::string &Text, std::string_view Label, std::string_view Value,
                   bool IsTitle) {
  if (IsBlank(Value)) return;
  if (!IsTitle) Text += LineBreak;
  Text += Label;
  // Several values in one field are kept apart by zero bytes; the line
  // lists them as the browser lists several values.
  for (std::size_t zero; (zero = Value.find('\0')) != std::string_view::npos;) {
    Text += Value.substr(0, zero);
    Text += ValueSeparator;
    Value.remove_prefix(std::min(Value.find_first_not_of('\0', zero), Value.size()));
  }
  Text += Value;
}

void AppendTagLines(std::string &Text, std::initializer_list<TTagField> Fields) {
  bool title = true;
  for (const auto &f : Fields) {
    AppendTagLine(Text, f.Label, f.Value, title);
    title = false;
  }
}

void AppendTagFields(std::string &Text, const TTagFields &Tag, std::string_view YearLabel) {
  AppendTagLines(Text, {{"Title: ", Tag.Title},
                        {"Artist: ", Tag.Artist},
                        {"Album: ", Tag.Album},
                        {"Genre: ", Tag.Genre},
                        {YearLabel, Tag.Year},
                        {"Comment: ", Tag.Comment}});
}

void AppendListLine(std::string &Text, std::string_view Label, std::string_view Value) {
  if (IsBlank(Value)) return;
  Text += Label;
  Text += Value;
  Text += LineBreak;
}

namespace {

// Value as printf's "%.*d" writes it: a minus sign when negative, then at
// least Digits digits.
void AppendNumber(std::string &Text, std::int64_t Value, std::size_t Digits = 1) {
  const std::uint64_t magnitude =
      Value < 0 ? 0 - static_cast<std::uint64_t>(Value) : static_cast<std::uint64_t>(Value);
  char digits[24];
  const auto written = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
  const auto n = static_cast<std::size_t>(written - digits);
  if (Value < 0) Text += '-';
  if (n < Digits) Text.append(Digits - n, '0');
  Text.append(digits, n);
}

// Above 10 kHz the rate is shown in whole kHz, a tie going to the even one.
void AppendSampleRate(std::string &Text, std::int32_t SampleRate) {
  Text += "Sample Rate: ";
  if (SampleRate <= 10000) {
    AppendNumber(Text, SampleRate);
    Text += " Hz";
    return;
  }
  AppendNumber(Text, static_cast<std::int32_t>(std::nearbyint(SampleRate / 1000.0)));
  Text += " KHz";
}

// Whole seconds, cut toward zero, as a 32-bit count, as hours:minutes:seconds;
// false, with nothing written, for anything that does not fit (or is not a
// number).
bool AppendDuration(std::string &Text, double Seconds) {
  if (!(std::fabs(Seconds) < 2147483648.0)) return false;
  const auto s = static_cast<std::int32_t>(Seconds);
  AppendNumber(Text, s / 3600);
  Text += ':';
  AppendNumber(Text, (s / 60) % 60, 2);
  Text += ':';
  AppendNumber(Text, s % 60, 2);
  return true;
}

}  // namespace

void AppendStreamLines(std::string &Text, double Duration, std::int32_t BitRate,
                       std::int32_t SampleRate, std::string_view BitRateSuffix) {
  if (!Text.empty()) Text += LineBreak;
  if (Duration > 0) {
    Text += "Duration: ";
    AppendDuration(Text, Duration);
  }
  if (BitRate > 0) {
    Text += LineBreak;
    Text += "Bit Rate: ";
    AppendNumber(Text, BitRate);
    Text += " KBps";
    Text += BitRateSuffix;
  }
  Text += LineBreak;
  AppendSampleRate(Text, SampleRate);
}

std::string FormatDuration(double Seconds) {
  std::string text;
  AppendDuration(text, Seconds);
  return text;
}

void AppendFooter(std::string &Text) {
  if (Text.empty()) return;
  Text += LineBreak;
  Text += TipFooter;
}

}  // namespace peekwell
