// Read-only access to files named by a path in the system ANSI code page.
//
// A file is opened for reading only; other programs may go on reading it, and
// writing it unless the caller asks to deny writes. Only regular files open:
// a directory, FIFO, socket or device counts as a file that cannot be opened,
// and opening never blocks. The handle is closed by the destructor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace peekwell::platform {

enum class TShare {
  ReadWrite,  // others may read and write meanwhile
  Read,       // others may read but not write
};

class TFile {
 public:
  TFile() = default;
  ~TFile();
  TFile(TFile &&Other) noexcept;
  TFile &operator=(TFile &&Other) noexcept;
  TFile(const TFile &) = delete;
  TFile &operator=(const TFile &) = delete;

  // Opens AnsiPath; false when it does not exist, is not a regular file,
  // cannot be read, or the name cannot be represented.
  bool Open(const std::string &AnsiPath, TShare Share = TShare::ReadWrite);
  bool IsOpen() const;
  void Close();

  // Size in bytes, or -1 when unknown. Where the open already learnt it (the
  // regular-file check on Linux), that value is given without another call.
  std::int64_t Size() const;

  // Reads up to Buffer.size() bytes at Offset. Returns the count read (less
  // than asked only at the end of the file), or -1 on an error or a negative
  // offset. A read that reaches the end known from the open stops there
  // without asking the system once more.
  std::int64_t ReadAt(std::int64_t Offset, std::span<std::uint8_t> Buffer);

 private:
#ifdef _WIN32
  void *FHandle = nullptr;
#else
  int FHandle = -1;  // a descriptor, or the mark of a memory file (linux/MemoryFile.h)
#endif
  std::int64_t FSize = -1;  // the size seen when the file was opened; -1 if not taken
};

// Per-thread counts of what the file layer did, for tests of bounded work.
struct TFileCounters {
  std::uint64_t Opens = 0;
  std::uint64_t ReadCalls = 0;
  std::uint64_t BytesRead = 0;
};
TFileCounters FileCounters();
void ResetFileCounters();

// For tests: a function run before every read this thread makes, so a test
// can change a file between the reads of one analysis. Empty to remove.
void SetReadHook(std::function<void()> Hook);

}  // namespace peekwell::platform
