#include "platform/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <utility>

#include "platform/FileCounters.h"
#include "platform/Unicode.h"
#include "platform/linux/MemoryFile.h"

namespace peekwell::platform {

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

bool TFile::Open(const std::string &AnsiPath, TShare /*Share*/) {
  Close();
  // Names are ANSI text; the file system wants UTF-8. A character the code
  // page could not hold arrived as '?', which, like '*', no Windows file name
  // contains: such a name cannot be opened there, so not here either.
  if (AnsiPath.empty() || AnsiPath.find('?') != std::string::npos ||
      AnsiPath.find('*') != std::string::npos)
    return false;
  if (CurrentMemoryFile != nullptr && AnsiPath == CurrentMemoryFile->Path()) {
    FHandle = MemoryHandle;
    FSize = static_cast<std::int64_t>(CurrentMemoryFile->Data().size());
    ++MutableFileCounters().Opens;
    return true;
  }
  // Plain ASCII, the common case, reads the same in both.
  const bool ascii = IsAscii(AnsiPath);
  const std::string converted = ascii ? std::string() : AnsiToUtf8(AnsiPath);
  const char *path = ascii ? AnsiPath.c_str() : converted.c_str();
  // O_NONBLOCK: opening a FIFO must not wait for a writer.
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  FHandle = fd;
  FSize = static_cast<std::int64_t>(st.st_size);
  ++MutableFileCounters().Opens;
  return true;
}

bool TFile::IsOpen() const { return FHandle >= 0; }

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
