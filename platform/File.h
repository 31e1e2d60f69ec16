// Read-only access to files, and the path they are named by.
//
// A file is opened for reading only; other programs may go on reading,
// writing, renaming, replacing and deleting it meanwhile (an editor that saves
// by writing a new file and renaming it over the old one must not fail
// because a tip is being made). Only regular files open:
// a directory, FIFO, socket or device counts as a file that cannot be opened,
// and opening never blocks. The handle is closed by the destructor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace peekwell::platform {

// A file's path in two forms. Ansi() is the path in the system ANSI code
// page: the name the code sees (the dispatch by extension, the composers).
// The file is opened by the path as its caller gave it: the UTF-16 path of
// IPersistFile::Load or of the wide command line on Windows, the bytes of a
// command-line argument elsewhere. A name with characters the code page
// lacks has them as '?' in Ansi() and still opens. A path made from ANSI
// text alone opens by that text, as the system's ANSI functions would.
#ifdef _WIN32
using TNativePath = std::u16string;  // what the system's wide functions take
#else
using TNativePath = std::string;  // the bytes the file system takes
#endif

class TFilePath {
 public:
  TFilePath() = default;
  // ANSI text alone (tests, the readers' own callers).
  TFilePath(std::string Ansi) : FAnsi(std::move(Ansi)) {}  // NOLINT: implicit by design
  TFilePath(const char *Ansi) : FAnsi(Ansi) {}             // NOLINT: implicit by design
  // A UTF-16 path, as IPersistFile::Load gets it: Ansi() is its conversion
  // to the code page, the open takes it as it is (elsewhere: as UTF-8).
  TFilePath(std::u16string_view Wide);  // NOLINT: implicit by design
  TFilePath(const std::u16string &Wide) : TFilePath(std::u16string_view(Wide)) {}  // NOLINT
  TFilePath(std::string Ansi, TNativePath Native)
      : FAnsi(std::move(Ansi)), FNative(std::move(Native)), FHasNative(true) {}

  // Sets both forms, as the last constructor does, reusing the buffers this
  // path already has (one path object serves a whole list of files).
  void Assign(std::string_view Ansi, std::basic_string_view<TNativePath::value_type> Native) {
    FAnsi.assign(Ansi);
    FNative.assign(Native);
    FHasNative = true;
  }

  const std::string &Ansi() const { return FAnsi; }
  bool HasNative() const { return FHasNative; }
  const TNativePath &Native() const { return FNative; }
  // The path in UTF-16, for the system calls that take it so (the
  // shell-link object): as given, or converted from the form it came in.
  std::u16string Wide() const;

  bool operator==(const TFilePath &) const = default;

 private:
  std::string FAnsi;
  TNativePath FNative;
  bool FHasNative = false;
};

class TFile {
 public:
  TFile() = default;
  ~TFile();
  TFile(TFile &&Other) noexcept;
  TFile &operator=(TFile &&Other) noexcept;
  TFile(const TFile &) = delete;
  TFile &operator=(const TFile &) = delete;

  // Opens Path; false when it does not exist, is not a regular file, or
  // cannot be read. A path of ANSI text alone that holds '?' or '*' (which
  // no Windows file name does) does not open.
  bool Open(const TFilePath &Path);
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
  std::int64_t FPointer = -1;  // where the handle's file pointer stands; -1 if not known
#else
  int FHandle = -1;               // a descriptor, or the mark of a memory file (linux/MemoryFile.h)
#endif
  std::int64_t FSize = -1;  // the size seen when the file was opened; -1 if not taken
};

// Why Path does not open as TFile::Open opens it, worded as the C library
// words it ("No such file or directory", "Is a directory", "Permission
// denied"); empty when it opens. For messages only: the open is not counted.
std::string OpenFailure(const TFilePath &Path);

// How this thread's last TFile::Open went, kept as the system keeps a
// thread's last error code: NotTried until the first open, and again after
// ForgetLastOpen().
enum class TOpenOutcome { NotTried, Opened, Failed };
TOpenOutcome LastOpenOutcome();
void ForgetLastOpen();
// Why this thread's last open failed, worded as OpenFailure words it, Path
// being the path that open was given; empty unless LastOpenOutcome() is
// Failed. Opens nothing.
std::string LastOpenFailure(const TFilePath &Path);

// Whether Path names the placeholder of a cloud file: a file whose data a
// sync provider keeps elsewhere and fetches as soon as the file is opened or
// read (any of FILE_ATTRIBUTE_OFFLINE, FILE_ATTRIBUTE_RECALL_ON_OPEN and
// FILE_ATTRIBUTE_RECALL_ON_DATA_ACCESS). Asks for the attributes only, which
// fetches nothing and is not counted as an open; false when they cannot be
// had (the open then says why). Files without such attributes (all files on
// Linux) are never placeholders.
bool IsCloudPlaceholder(const TFilePath &Path);

}  // namespace peekwell::platform
