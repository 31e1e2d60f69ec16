// The shell's own shell-link object: IShellLinkA, loaded through its
// IPersistStream from the bytes our check read, never from the file by name
// (which another program may rewrite between the check and the load).
#include "platform/ShellLink.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shlwapi.h>
#include <shobjidl.h>

#include <vector>

#include "platform/ByteSource.h"
#include "platform/File.h"
#include "platform/LnkIdList.h"

namespace peekwell::platform {

namespace {

template <typename T>
void ReleaseRef(T *&Ref) {
  if (Ref != nullptr) Ref->Release();
  Ref = nullptr;
}

int BufferLength(std::span<char> Buffer) {
  return Buffer.size() > MAX_PATH ? MAX_PATH : static_cast<int>(Buffer.size());
}

}  // namespace

struct TShellLink::TImpl {
  IShellLinkA *Link = nullptr;
  IPersistFile *File = nullptr;
  ~TImpl() {
    ReleaseRef(File);
    ReleaseRef(Link);
  }
};

TShellLink::TShellLink() : FImpl(std::make_unique<TImpl>()) {}
TShellLink::~TShellLink() = default;

TShellResult TShellLink::Create() {
  ReleaseRef(FImpl->File);
  ReleaseRef(FImpl->Link);
  return ::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                            reinterpret_cast<void **>(&FImpl->Link));
}

TShellResult TShellLink::QueryPersistFile() {
  if (FImpl->Link == nullptr) return E_POINTER;
  ReleaseRef(FImpl->File);
  return FImpl->Link->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(&FImpl->File));
}

TShellResult TShellLink::Load(const TFilePath &Path) {
  if (FImpl->File == nullptr) return E_POINTER;
  // The link is read once and checked whole (LnkIdList.h); the system's
  // object reads those very bytes from memory, so a link that is not whole,
  // or a file rewritten meanwhile, never reaches it.
  std::vector<std::uint8_t> bytes;
  {
    TFile file;
    if (!file.Open(Path)) return E_FAIL;
    TFileSource source(file);
    if (!ReadWholeLnk(source, bytes)) return E_FAIL;
  }
  IPersistStream *persist = nullptr;
  HRESULT result =
      FImpl->Link->QueryInterface(IID_IPersistStream, reinterpret_cast<void **>(&persist));
  if (FAILED(result)) return result;
  IStream *stream = ::SHCreateMemStream(bytes.data(), static_cast<UINT>(bytes.size()));
  result = stream != nullptr ? persist->Load(stream) : E_OUTOFMEMORY;
  ReleaseRef(stream);
  ReleaseRef(persist);
  return result;
}

TShellResult TShellLink::Resolve(std::uint32_t Flags) {
  if (FImpl->Link == nullptr) return E_POINTER;
  return FImpl->Link->Resolve(nullptr, Flags);
}

TShellResult TShellLink::GetPath(std::span<char> Buffer, std::uint32_t Flags) {
  if (FImpl->Link == nullptr || Buffer.empty()) return E_POINTER;
  WIN32_FIND_DATAA findData{};
  return FImpl->Link->GetPath(Buffer.data(), BufferLength(Buffer), &findData, Flags);
}

TShellResult TShellLink::GetArguments(std::span<char> Buffer) {
  if (FImpl->Link == nullptr || Buffer.empty()) return E_POINTER;
  return FImpl->Link->GetArguments(Buffer.data(), BufferLength(Buffer));
}

TShellResult TShellLink::GetDescription(std::span<char> Buffer) {
  if (FImpl->Link == nullptr || Buffer.empty()) return E_POINTER;
  return FImpl->Link->GetDescription(Buffer.data(), BufferLength(Buffer));
}

TShellResult TShellLink::GetWorkingDirectory(std::span<char> Buffer) {
  if (FImpl->Link == nullptr || Buffer.empty()) return E_POINTER;
  return FImpl->Link->GetWorkingDirectory(Buffer.data(), BufferLength(Buffer));
}

TShellResult TShellLink::GetIconLocation(std::span<char> Buffer, std::int32_t &IconIndex) {
  if (FImpl->Link == nullptr || Buffer.empty()) return E_POINTER;
  int index = 0;
  const HRESULT result = FImpl->Link->GetIconLocation(Buffer.data(), BufferLength(Buffer), &index);
  IconIndex = index;
  return result;
}

TShellResult TShellLink::GetShowCmd(std::int32_t &ShowCommand) {
  if (FImpl->Link == nullptr) return E_POINTER;
  int show = 0;
  const HRESULT result = FImpl->Link->GetShowCmd(&show);
  ShowCommand = show;
  return result;
}

TShellResult TShellLink::GetHotkey(std::uint16_t &HotKey) {
  if (FImpl->Link == nullptr) return E_POINTER;
  WORD key = 0;
  const HRESULT result = FImpl->Link->GetHotkey(&key);
  HotKey = key;
  return result;
}

}  // namespace peekwell::platform
