// Our stand-in for the shell-link object: it answers the shell-link calls
// from the .lnk file itself (see LnkFile.h). Loading reads the link as far
// as its own sizes reach and checks it as the Windows build does before the
// system's object sees it (LnkIdList.h); Resolve never searches the disk.
#include "platform/ShellLink.h"

#include <memory>
#include <vector>

#include "platform/ByteSource.h"
#include "platform/File.h"
#include "platform/LnkIdList.h"
#include "platform/linux/LnkFile.h"

namespace peekwell::platform {

namespace {

// The codes the shell-link object gives for these outcomes.
constexpr TShellResult Success = 0;
constexpr TShellResult SuccessFalse = 1;
constexpr TShellResult Failure = static_cast<TShellResult>(0x80004005u);         // E_FAIL
constexpr TShellResult InvalidPointer = static_cast<TShellResult>(0x80004003u);  // E_POINTER
constexpr TShellResult Unexpected = static_cast<TShellResult>(0x8000FFFFu);      // E_UNEXPECTED
constexpr TShellResult FileNotFound = static_cast<TShellResult>(0x80070002u);

// Show commands a link may carry; any other value means "normal".
constexpr std::uint32_t ShowNormal = 1;
constexpr std::uint32_t ShowMaximized = 3;
constexpr std::uint32_t ShowMinNoActive = 7;

// Ends a text of Length bytes decoded into Buffer as the shell-link
// object's ANSI getters do: a text that does not fit fills the whole buffer
// and has no terminator there (the caller's buffer keeps a zero byte after
// it).
void EndText(std::span<char> Buffer, std::size_t Length) {
  if (Length < Buffer.size()) Buffer[Length] = '\0';
}

}  // namespace

struct TShellLink::TImpl {
  bool Created = false;
  bool HasPersistFile = false;
  bool Loaded = false;
  // The link's bytes, which Link points into.
  std::vector<std::uint8_t> Bytes;
  TLnkParts Link;
};

TShellLink::TShellLink() : FImpl(std::make_unique<TImpl>()) {}
TShellLink::~TShellLink() = default;

TShellResult TShellLink::Create() {
  // Until the first Create nothing can have been loaded: the state is new.
  if (FImpl->Created) *FImpl = TImpl{};
  FImpl->Created = true;
  return Success;
}

TShellResult TShellLink::QueryPersistFile() {
  if (!FImpl->Created) return InvalidPointer;
  FImpl->HasPersistFile = true;
  return Success;
}

TShellResult TShellLink::Load(const TFilePath &Path) {
  if (!FImpl->HasPersistFile) return InvalidPointer;
  FImpl->Loaded = false;
  FImpl->Link = TLnkParts{};
  {
    TFile file;
    if (!file.Open(Path)) return FileNotFound;
    TFileSource source(file);
    if (!ReadWholeLnk(source, FImpl->Bytes)) return Failure;
  }
  if (!ParseLnkParts(FImpl->Bytes, FImpl->Link)) return Failure;
  FImpl->Loaded = true;
  return Success;
}

TShellResult TShellLink::Resolve(std::uint32_t /*Flags*/) {
  // Nothing to look for: the link's own data is the answer.
  return FImpl->Loaded ? Success : Unexpected;
}

TShellResult TShellLink::GetPath(std::span<char> Buffer, std::uint32_t Flags) {
  if (!FImpl->Created || Buffer.empty()) return InvalidPointer;
  const std::size_t length = LnkTargetPathInto(FImpl->Link, (Flags & PathUncPriority) != 0, Buffer);
  EndText(Buffer, length);
  return length == 0 ? SuccessFalse : Success;
}

TShellResult TShellLink::GetArguments(std::span<char> Buffer) {
  if (!FImpl->Created || Buffer.empty()) return InvalidPointer;
  EndText(Buffer, LnkTextInto(FImpl->Link.Arguments, Buffer));
  return Success;
}

TShellResult TShellLink::GetDescription(std::span<char> Buffer) {
  if (!FImpl->Created || Buffer.empty()) return InvalidPointer;
  EndText(Buffer, LnkTextInto(FImpl->Link.Description, Buffer));
  return Success;
}

TShellResult TShellLink::GetWorkingDirectory(std::span<char> Buffer) {
  if (!FImpl->Created || Buffer.empty()) return InvalidPointer;
  EndText(Buffer, LnkTextInto(FImpl->Link.WorkingDir, Buffer));
  return Success;
}

TShellResult TShellLink::GetIconLocation(std::span<char> Buffer, std::int32_t &IconIndex) {
  if (!FImpl->Created || Buffer.empty()) return InvalidPointer;
  EndText(Buffer, LnkIconLocationInto(FImpl->Link, Buffer));
  IconIndex = FImpl->Link.IconIndex;
  return Success;
}

TShellResult TShellLink::GetShowCmd(std::int32_t &ShowCommand) {
  if (!FImpl->Created) return InvalidPointer;
  const std::uint32_t show = FImpl->Link.ShowCommand;
  ShowCommand = static_cast<std::int32_t>(
      show == ShowMaximized || show == ShowMinNoActive ? show : ShowNormal);
  return Success;
}

TShellResult TShellLink::GetHotkey(std::uint16_t &HotKey) {
  if (!FImpl->Created) return InvalidPointer;
  HotKey = FImpl->Link.HotKey;
  return Success;
}

}  // namespace peekwell::platform
