#include "platform/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <utility>

#include "platform/CodePage.h"
#include "platform/FileCounters.h"
#include "platform/Unicode.h"
#include "platform/linux/MemoryFile.h"

namespace peekwell::platform {

TFilePath::TFilePath(std::u16string_view Wide)
    : FAnsi(WideToAnsi(Wide)), FNative(WideToUtf8(Wide)), FHasNative(true) {}

std::u16string TFilePath::Wide() const {
  return FHasNative ? Utf8ToWide(FNative) : AnsiToWide(FAnsi);
}

namespace {

// The handle of a file opened on this thread's memory file: no descriptor
// can have this value.
constexpr int MemoryHandle = std::numeric_limits<int>::max();
thread_local TMemoryFile *CurrentMemoryFile = nullptr;

// A read of the memory file as pread would answer it for a file of those
// bytes: one call, fewer bytes only at the end, none at or past it.
std::int64_t ReadMemory(std::int64_t Offset, std::span<std::uint8_t> Buffer) {
  if (CurrentMemoryFile == nullptr) return -1;
  if (Buffer.empty()) return 0;
  const auto data = CurrentMemoryFile->Data();
  auto &c = MutableFileCounters();
  ++c.ReadCalls;
  const auto offset = static_cast<std::uint64_t>(Offset);
  if (offset >= data.size()) return 0;
  const auto n =
      static_cast<std::size_t>(std::min<std::uint64_t>(Buffer.size(), data.size() - offset));
  std::memcpy(Buffer.data(), data.data() + offset, n);
  c.BytesRead += n;
  return static_cast<std::int64_t>(n);
}

}  // namespace

TMemoryFile::TMemoryFile(std::string AnsiPath, std::span<const std::uint8_t> Data)
    : FPath(std::move(AnsiPath)), FData(Data), FOlder(CurrentMemoryFile) {
  CurrentMemoryFile = this;
}

TMemoryFile::~TMemoryFile() { CurrentMemoryFile = FOlder; }

namespace {

// Not an errno value: the path names something other than a regular file
// (a FIFO, a socket, a device).
constexpr int NotRegular = -1;

// Opens Path read-only as a regular file: the descriptor, with its size;
// or -1, with Error the errno value (or NotRegular) that says why.
int OpenRegular(const TFilePath &Path, std::int64_t &Size, int &Error) {
  const std::string *path = &Path.Native();
  std::string converted;
  if (!Path.HasNative()) {
    // ANSI text alone; the file system wants UTF-8. A character the code
    // page could not hold arrived as '?', which, like '*', no Windows file
    // name contains: such a name cannot be opened there, so not here either.
    const std::string &ansi = Path.Ansi();
    if (ansi.find('?') != std::string::npos || ansi.find('*') != std::string::npos) {
      Error = ENOENT;
      return -1;
    }
    // Plain ASCII, the common case, reads the same in both.
    if (IsAscii(ansi)) {
      path = &ansi;
    } else {
      converted = AnsiToUtf8(ansi);
      path = &converted;
    }
  }
  // A zero byte would cut the name short: no such file.
  if (path->empty() || path->find('\0') != std::string::npos) {
    Error = ENOENT;
    return -1;
  }
  // O_NONBLOCK: opening a FIFO must not wait for a writer.
  const int fd = ::open(path->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    Error = errno;
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    Error = S_ISDIR(st.st_mode) ? EISDIR : NotRegular;
    ::close(fd);
    return -1;
  }
  Size = static_cast<std::int64_t>(st.st_size);
  return fd;
}

// Why an open failed, as the C library words it.
std::string Worded(int Error) {
  return Error == NotRegular ? "Not a regular file" : std::strerror(Error);
}

// Whether Path names this thread's memory file, in both its forms (a memory
// file's path is plain ASCII, so its native form, when it has one, is the same).
bool IsMemoryFile(const TFilePath &Path) {
  if (CurrentMemoryFile == nullptr) return false;
  const std::string &name = CurrentMemoryFile->Path();
  if (name.empty() || name.find_first_of("?*") != std::string::npos) return false;
  return Path.Ansi() == name && (!Path.HasNative() || Path.Native() == name);
}

}  // namespace

bool TFile::Open(const TFilePath &Path) {
  Close();
  if (IsMemoryFile(Path)) {
    FHandle = MemoryHandle;
    FSize = static_cast<std::int64_t>(CurrentMemoryFile->Data().size());
    ++MutableFileCounters().Opens;
    NoteOpen(0);
    return true;
  }
  std::int64_t size = -1;
  int error = 0;
  const int fd = OpenRegular(Path, size, error);
  if (fd < 0) {
    NoteOpen(error);
    return false;
  }
  FHandle = fd;
  FSize = size;
  ++MutableFileCounters().Opens;
  NoteOpen(0);
  return true;
}

std::string OpenFailure(const TFilePath &Path) {
  if (IsMemoryFile(Path)) return {};
  std::int64_t size = -1;
  int error = 0;
  const int fd = OpenRegular(Path, size, error);
  if (fd >= 0) {
    ::close(fd);
    return {};
  }
  return Worded(error);
}

std::string LastOpenFailure(const TFilePath & /*Path*/) {
  if (LastOpenOutcome() != TOpenOutcome::Failed) return {};
  return Worded(static_cast<int>(LastOpenError()));
}

// Linux files have no attributes of the kind: none is a placeholder.
std::uint32_t SystemFileAttributes(const TFilePath &) { return 0; }

void TFile::Close() {
  if (FHandle >= 0) {
    if (FHandle != MemoryHandle) ::close(FHandle);
    FHandle = -1;
  }
  FSize = -1;
}

// The size from the regular-file check of Open: every reader asks for it
// right after opening, and one fstat per open is enough.
std::int64_t TFile::Size() const { return FHandle < 0 ? -1 : FSize; }

std::int64_t TFile::ReadAt(std::int64_t Offset, std::span<std::uint8_t> Buffer) {
  if (FHandle < 0 || Offset < 0) return -1;
  BeforeRead();
  if (FHandle == MemoryHandle) return ReadMemory(Offset, Buffer);
  std::size_t done = 0;
  while (done < Buffer.size()) {
    auto &c = MutableFileCounters();
    ++c.ReadCalls;
    const ssize_t n = ::pread(FHandle, Buffer.data() + done, Buffer.size() - done,
                              static_cast<off_t>(Offset + static_cast<std::int64_t>(done)));
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    c.BytesRead += static_cast<std::uint64_t>(n);
    done += static_cast<std::size_t>(n);
    // A short read that reached the end seen at open: asking again would
    // only return 0 (one more system call per read near the end).
    if (Offset + static_cast<std::int64_t>(done) >= FSize) break;
  }
  return static_cast<std::int64_t>(done);
}

}  // namespace peekwell::platform
