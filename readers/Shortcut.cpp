#include "readers/Shortcut.h"

#include <span>

#include "platform/CodePage.h"
#include "platform/ShellLink.h"

namespace peekwell {

namespace {

constexpr std::uint32_t ResolveFlags = platform::ResolveNoUi | platform::ResolveAnyMatch;

bool Failed(platform::TShellResult Result) { return Result < 0; }

// A getter writes straight into the text's buffer, which starts empty: one
// that writes nothing gives an empty text, one that fails leaves none.
template <typename TGetter>
bool ReadText(TGetter Getter, TShellText &Text) {
  Text.Clear();
  if (Failed(Getter(Text.Buffer()))) {
    Text.Clear();
    return false;
  }
  Text.Take();
  return true;
}

// The steps of reading a shortcut, in order; the name of the first that
// fails, or nullptr when all succeed.
const char *ReadShortcutSteps(const platform::TFilePath &LinkFile, TShellLinkInfo &Info) {
  platform::TShellLink link;  // releases both references on every path
  if (Failed(link.Create())) return "CoCreateInstance";
  if (Failed(link.QueryPersistFile())) return "QueryInterface(IPersistFile)";
  if (Failed(link.Load(LinkFile))) return "Load";
  if (Failed(link.Resolve(ResolveFlags))) return "Resolve";
  if (!ReadText([&](std::span<char> b) { return link.GetPath(b, platform::PathUncPriority); },
                Info.TargetPath))
    return "GetPath";
  if (!ReadText([&](std::span<char> b) { return link.GetArguments(b); }, Info.Arguments))
    return "GetArguments";
  if (!ReadText([&](std::span<char> b) { return link.GetDescription(b); }, Info.Description))
    return "GetDescription";
  if (!ReadText([&](std::span<char> b) { return link.GetWorkingDirectory(b); }, Info.WorkingFolder))
    return "GetWorkingDirectory";
  if (!ReadText([&](std::span<char> b) { return link.GetIconLocation(b, Info.IconIndex); },
                Info.IconPath))
    return "GetIconLocation";
  if (Failed(link.GetShowCmd(Info.ShowCommand))) return "GetShowCmd";
  if (Failed(link.GetHotkey(Info.HotKeyCode))) return "GetHotkey";
  return nullptr;
}

// The position after the last separator, or 0.
std::size_t AfterLastSeparator(std::string_view Path) {
  // The last separator byte, searched from the end, is a separator unless
  // it is the trail byte of a double-byte character: only in a code page
  // that has them, and when the byte before it may be a lead byte (no lead
  // byte is below 0x80).
  std::size_t last = Path.size();
  while (last > 0 && Path[last - 1] != '\\' && Path[last - 1] != ':') --last;
  if (last < 2 || static_cast<std::uint8_t>(Path[last - 2]) < 0x80 || !platform::HasLeadBytes())
    return last;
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

void ReadShortcut(const platform::TFilePath &LinkFile, TShellLinkInfo &Info) {
  if (const char *step = ReadShortcutSteps(LinkFile, Info))
    throw EShellOleError(std::string("shell link: ") + step + " failed");
}

bool TryReadShortcut(const platform::TFilePath &LinkFile, TShellLinkInfo &Info) {
  return ReadShortcutSteps(LinkFile, Info) == nullptr;
}

TPathParts SplitPath(std::string_view Path) {
  const std::size_t after = AfterLastSeparator(Path);
  std::string_view folder = Path.substr(0, after);
  // The folder ends with its separator; a "\" there goes, a ":" stays.
  if (!folder.empty() && folder.back() == '\\') folder.remove_suffix(1);
  return {folder, Path.substr(after)};
}

}  // namespace peekwell
