#include "readers/Shortcut.h"

#include <array>
#include <span>

#include "platform/CodePage.h"
#include "platform/ShellLink.h"

namespace peekwell {

namespace {

// Each text comes from a fresh zeroed buffer of this size, of which the
// shell-link object may fill all but the last byte: the text always ends.
constexpr std::size_t TextBufferSize = 261;
constexpr std::size_t TextBufferPassed = 260;
using TTextBuffer = std::array<char, TextBufferSize>;

constexpr std::uint32_t ResolveFlags = platform::ResolveNoUi | platform::ResolveAnyMatch;

void Check(platform::TShellResult Result, const char *Step) {
  if (Result < 0) throw EShellOleError(std::string("shell link: ") + Step + " failed");
}

template <typename TGetter>
std::string ReadText(TGetter Getter, const char *Step) {
  TTextBuffer buffer{};
  Check(Getter(std::span<char>(buffer).first(TextBufferPassed)), Step);
  return std::string(buffer.data());
}

// The position after the last separator, or 0.
std::size_t AfterLastSeparator(std::string_view Path) {
  std::size_t after = 0;
  for (std::size_t i = 0; i < Path.size(); ++i) {
    const auto b = static_cast<std::uint8_t>(Path[i]);
    if (platform::IsLeadByte(b) && i + 1 < Path.size()) {
      ++i;
      continue;
    }
    if (b == '\\' || b == ':') after = i + 1;
  }
  return after;
}

}  // namespace

void ReadShortcut(const std::u16string &LinkFile, TShellLinkInfo &Info) {
  platform::TShellLink link;  // releases both references on every path
  Check(link.Create(), "CoCreateInstance");
  Check(link.QueryPersistFile(), "QueryInterface(IPersistFile)");
  Check(link.Load(LinkFile), "Load");
  Check(link.Resolve(ResolveFlags), "Resolve");
  Info.TargetPath = ReadText(
      [&](std::span<char> b) { return link.GetPath(b, platform::PathUncPriority); }, "GetPath");
  Info.Arguments =
      ReadText([&](std::span<char> b) { return link.GetArguments(b); }, "GetArguments");
  Info.Description =
      ReadText([&](std::span<char> b) { return link.GetDescription(b); }, "GetDescription");
  Info.WorkingFolder = ReadText([&](std::span<char> b) { return link.GetWorkingDirectory(b); },
                                "GetWorkingDirectory");
  Info.IconPath =
      ReadText([&](std::span<char> b) { return link.GetIconLocation(b, Info.IconIndex); },
               "GetIconLocation");
  Check(link.GetShowCmd(Info.ShowCommand), "GetShowCmd");
  Check(link.GetHotkey(Info.HotKeyCode), "GetHotkey");
}

std::string PathFileNamePart(std::string_view Path) {
  return std::string(Path.substr(AfterLastSeparator(Path)));
}

std::string PathFolderPart(std::string_view Path) {
  std::string folder(Path.substr(0, AfterLastSeparator(Path)));
  // The folder ends with its separator; a "\" there goes, a ":" stays.
  if (!folder.empty() && folder.back() == '\\') folder.pop_back();
  return folder;
}

}  // namespace peekwell
