#include "platform/File.h"

#include <windows.h>

#include "platform/FileCounters.h"

namespace peekwell::platform {

bool TFile::Open(const std::string &AnsiPath, TShare Share) {
  Close();
  if (AnsiPath.empty()) return false;
  const DWORD share =
      Share == TShare::Read ? FILE_SHARE_READ : (FILE_SHARE_READ | FILE_SHARE_WRITE);
  HANDLE h = ::CreateFileA(AnsiPath.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  // Only disk files: a pipe or device named like a served file must not block.
  if (::GetFileType(h) != FILE_TYPE_DISK) {
    ::CloseHandle(h);
    return false;
  }
  FHandle = h;
  ++MutableFileCounters().Opens;
  return true;
}

bool TFile::IsOpen() const { return FHandle != nullptr; }

void TFile::Close() {
  if (FHandle != nullptr) {
    ::CloseHandle(static_cast<HANDLE>(FHandle));
    FHandle = nullptr;
  }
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
    OVERLAPPED ov{};
    ov.Offset = static_cast<DWORD>(at & 0xFFFFFFFFu);
    ov.OffsetHigh = static_cast<DWORD>(at >> 32);
    const std::size_t want = Buffer.size() - done;
    const DWORD chunk = want > 0x40000000u ? 0x40000000u : static_cast<DWORD>(want);
    DWORD got = 0;
    auto &c = MutableFileCounters();
    ++c.ReadCalls;
    if (!::ReadFile(static_cast<HANDLE>(FHandle), Buffer.data() + done, chunk, &got, &ov)) {
      if (::GetLastError() == ERROR_HANDLE_EOF) break;
      return -1;
    }
    if (got == 0) break;
    c.BytesRead += got;
    done += got;
  }
  return static_cast<std::int64_t>(done);
}

}  // namespace peekwell::platform
