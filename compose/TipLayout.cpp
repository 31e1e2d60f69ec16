#include "compose/TipLayout.h"

#include <cmath>
#include <cstdio>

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

std::string Format(const char *Pattern, std::int32_t Value) {
  char buf[64];
  const int n = std::snprintf(buf, sizeof buf, Pattern, Value);
  return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

// Above 10 kHz the rate is shown in whole kHz, a tie going to the even one.
std::string SampleRateLine(std::int32_t SampleRate) {
  if (SampleRate <= 10000) return Format("Sample Rate: %d Hz", SampleRate);
  const auto khz = static_cast<std::int32_t>(std::nearbyint(SampleRate / 1000.0));
  return Format("Sample Rate: %d KHz", khz);
}

}  // namespace

void AppendStreamLines(std::string &Text, double Duration, std::int32_t BitRate,
                       std::int32_t SampleRate, std::string_view BitRateSuffix) {
  if (!Text.empty()) Text += LineBreak;
  if (Duration > 0) {
    Text += "Duration: ";
    Text += FormatDuration(Duration);
  }
  if (BitRate > 0) {
    Text += LineBreak;
    Text += Format("Bit Rate: %d KBps", BitRate);
    Text += BitRateSuffix;
  }
  Text += LineBreak;
  Text += SampleRateLine(SampleRate);
}

std::string FormatDuration(double Seconds) {
  // Whole seconds, cut toward zero, as a 32-bit count; anything that does
  // not fit (or is not a number) has no text.
  if (!(std::fabs(Seconds) < 2147483648.0)) return {};
  const auto s = static_cast<std::int32_t>(Seconds);
  char buf[32];
  const int n = std::snprintf(buf, sizeof buf, "%d:%.2d:%.2d", s / 3600, (s / 60) % 60, s % 60);
  return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

void AppendFooter(std::string &Text) {
  if (Text.empty()) return;
  Text += LineBreak;
  Text += TipFooter;
}

}  // namespace peekwell
