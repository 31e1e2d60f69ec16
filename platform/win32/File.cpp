#include "platform/File.h"

#include <windows.h>

#include <string>

#include "platform/CodePage.h"
#include "platform/FileCounters.h"
#include "platform/win32/LongPath.h"

namespace peekwell::platform {

TFilePath::TFilePath(std::u16string_view Wide)
    : FAnsi(WideToAnsi(Wide)), FNative(Wide), FHasNative(true) {}

std::u16string TFilePath::Wide() const { return FHasNative ? FNative : AnsiToWide(FAnsi); }

namespace {

// Every open lets other programs read, write, rename, replace and delete
// the file meanwhile: a tip must never make another program's save fail.
constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Whether Path goes to the wide functions: given in UTF-16, or too long for
// the ANSI ones.
bool UsesWide(const TFilePath &Path) { return Path.HasNative() || Path.Ansi().size() >= MAX_PATH; }

// Opens Path for reading: the handle of a disk file, or INVALID_HANDLE_VALUE
// with the reason in the thread's last error (ERROR_BAD_FILE_TYPE for a
// pipe, a console or a device).
HANDLE OpenDiskFile(const TFilePath &Path) {
  // The path as it was given: a name the code page cannot hold opens too,
  // and so does one beyond MAX_PATH characters. Other ANSI text goes to the
  // ANSI function, as it always did.
  HANDLE h = INVALID_HANDLE_VALUE;
  if (UsesWide(Path)) {
    const std::wstring path = SystemPath(Path);
    if (path.empty() || path.find(L'\0') != std::wstring::npos) {
      ::SetLastError(ERROR_FILE_NOT_FOUND);
      return INVALID_HANDLE_VALUE;
    }
    h = ::CreateFileW(path.c_str(), GENERIC_READ, ShareAll, nullptr, OPEN_EXISTING,
                      FILE_ATTRIBUTE_NORMAL, nullptr);
  } else {
    if (Path.Ansi().empty()) {
      ::SetLastError(ERROR_FILE_NOT_FOUND);
      return INVALID_HANDLE_VALUE;
    }
    h = ::CreateFileA(Path.Ansi().c_str(), GENERIC_READ, ShareAll, nullptr, OPEN_EXISTING,
                      FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  if (h == INVALID_HANDLE_VALUE) return h;
  // Only disk files: a pipe or device named like a served file must not block.
  if (::GetFileType(h) != FILE_TYPE_DISK) {
    ::CloseHandle(h);
    ::SetLastError(ERROR_BAD_FILE_TYPE);
    return INVALID_HANDLE_VALUE;
  }
  return h;
}

DWORD Attributes(const TFilePath &Path) {
  return UsesWide(Path) ? ::GetFileAttributesW(SystemPath(Path).c_str())
                        : ::GetFileAttributesA(Path.Ansi().c_str());
}

bool IsDirectory(const TFilePath &Path) {
  const DWORD attributes = Attributes(Path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Why an open of Path failed, from the system's code: in the C library's
// words where it has them.
std::string Worded(DWORD Error, const TFilePath &Path) {
  switch (Error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
      return "No such file or directory";
    case ERROR_BAD_FILE_TYPE:
      return "Not a regular file";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return "Locked by another program";
    case ERROR_ACCESS_DENIED:
      // What CreateFile says for a directory, too.
      return IsDirectory(Path) ? "Is a directory" : "Permission denied";
    default:
      return "Cannot be opened (error " + std::to_string(Error) + ")";
  }
}

}  // namespace

bool TFile::Open(const TFilePath &Path) {
  Close();
  HANDLE h = OpenDiskFile(Path);
  if (h == INVALID_HANDLE_VALUE) {
    NoteOpen(::GetLastError());
    return false;
  }
  FHandle = h;
  FPointer = 0;
  ++MutableFileCounters().Opens;
  NoteOpen(0);
  return true;
}

std::string OpenFailure(const TFilePath &Path) {
  HANDLE h = OpenDiskFile(Path);
  if (h != INVALID_HANDLE_VALUE) {
    ::CloseHandle(h);
    return {};
  }
  return Worded(::GetLastError(), Path);
}

std::string LastOpenFailure(const TFilePath &Path) {
  if (LastOpenOutcome() != TOpenOutcome::Failed) return {};
  return Worded(static_cast<DWORD>(LastOpenError()), Path);
}

std::uint32_t SystemFileAttributes(const TFilePath &Path) {
  if (Path.Ansi().empty() && (!Path.HasNative() || Path.Native().empty())) return NoFileAttributes;
  const DWORD attributes = Attributes(Path);
  return attributes == INVALID_FILE_ATTRIBUTES ? NoFileAttributes : attributes;
}

void TFile::Close() {
  if (FHandle != nullptr) {
    ::CloseHandle(static_cast<HANDLE>(FHandle));
    FHandle = nullptr;
  }
  FPointer = -1;
}

std::int64_t TFile::Size() const {
  if (FHandle == nullptr) return -1;
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(static_cast<HANDLE>(FHandle), &size)) return -1;
  return size.QuadPart;
}

std::int64_t TFile::ReadAt(std::int64_t Offset, std::span<std::uint8_t> Buffer) {
  if (FHandle == nullptr || Offset < 0) return -1;
  BeforeRead();
  std::size_t done = 0;
  while (done < Buffer.size()) {
    const std::uint64_t at = static_cast<std::uint64_t>(Offset) + done;
    // One call either way: the offset in an OVERLAPPED, or none where the
    // file pointer already stands there (after the open, after a read that
    // ended there). The system moves the pointer past what a read gave in
    // both forms. Wine serves the plain form without a round trip to its
    // server, which the OVERLAPPED form costs.
    OVERLAPPED ov{};
    ov.Offset = static_cast<DWORD>(at & 0xFFFFFFFFu);
    ov.OffsetHigh = static_cast<DWORD>(at >> 32);
    const bool here = FPointer >= 0 && static_cast<std::uint64_t>(FPointer) == at;
    const std::size_t want = Buffer.size() - done;
    const DWORD chunk = want > 0x40000000u ? 0x40000000u : static_cast<DWORD>(want);
    DWORD got = 0;
    auto &c = MutableFileCounters();
    ++c.ReadCalls;
    FPointer = -1;
    if (!::ReadFile(static_cast<HANDLE>(FHandle), Buffer.data() + done, chunk, &got,
                    here ? nullptr : &ov)) {
      if (::GetLastError() == ERROR_HANDLE_EOF) break;
      return -1;
    }
    FPointer = static_cast<std::int64_t>(at + got);
    if (got == 0) break;
    c.BytesRead += got;
    done += got;
  }
  return static_cast<std::int64_t>(done);
}

}  // namespace peekwell::platform
