// Another program's saves go through while a tip is being made: for every
// served kind, at the first read of the tip (the file open in the reader),
// the file is opened for writing, renamed, replaced by ReplaceFileW, or
// deleted, and each must succeed. The tips are made by the composers of
// the Windows build, through the file layer the library uses. (A rename
// over the file by MoveFileEx is left out: Wine refuses it for any open
// file, whatever the open shares.) Prints one line per failure and a
// summary.
//
//   peekwell_sharing SOURCE_DIR WORK_DIR
#include <windows.h>
#include <objbase.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "compose/Compose.h"
#include "platform/File.h"
#include "tests/FileCounters.h"

namespace {

int Passed = 0;
int Failed = 0;

void Check(bool Ok, const std::string &What) {
  if (Ok) {
    ++Passed;
  } else {
    ++Failed;
    std::printf("sharing: %s\n", What.c_str());
  }
}

using TPath = std::filesystem::path;

// What another program does to the file while the tip is being made.
struct TOperation {
  const char *Name;
  bool (*Run)(const TPath &File, const TPath &Other);
};

bool OpenForWriting(const TPath &File, const TPath &) {
  // As an editor opens a file to save it in place: others may go on reading.
  const HANDLE h = ::CreateFileW(File.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = ::WriteFile(h, "x", 1, &written, nullptr) && written == 1;
  ::CloseHandle(h);
  return ok;
}

bool Rename(const TPath &File, const TPath &Other) {
  return ::MoveFileW(File.c_str(), Other.c_str()) != 0;
}

bool Replace(const TPath &File, const TPath &Other) {
  // An editor's save: the new text written beside the file, then put in
  // its place.
  if (!::CopyFileW(File.c_str(), Other.c_str(), FALSE)) return false;
  return ::ReplaceFileW(File.c_str(), Other.c_str(), nullptr, 0, nullptr, nullptr) != 0;
}

bool Delete(const TPath &File, const TPath &) { return ::DeleteFileW(File.c_str()) != 0; }

constexpr TOperation Operations[] = {
    {"open for writing", OpenForWriting},
    {"rename", Rename},
    {"ReplaceFileW", Replace},
    {"delete", Delete},
};

// A file of the kind: its sample when there is one, else a few bytes.
bool MakeFile(const TPath &Samples, const std::string &Extension, const TPath &File) {
  std::error_code error;
  for (const auto &e : std::filesystem::directory_iterator(Samples, error))
    if (e.path().extension() == Extension)
      return std::filesystem::copy_file(e.path(), File,
                                        std::filesystem::copy_options::overwrite_existing, error);
  FILE *f = _wfopen(File.c_str(), L"wb");
  if (f == nullptr) return false;
  std::fputs("a few bytes of text\r\n", f);
  return std::fclose(f) == 0;
}

}  // namespace

int wmain(int argc, wchar_t **argv) {
  if (argc != 3) {
    std::printf("usage: peekwell_sharing SOURCE_DIR WORK_DIR\n");
    return 2;
  }
  // The shortcut tip needs the shell-link object, as in the browser.
  if (FAILED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
    std::printf("sharing: CoInitializeEx failed\nsharing: 0 passed, 1 failed\n");
    return 1;
  }
  const TPath samples = TPath(argv[1]) / "samples";
  const TPath work = argv[2];
  for (const auto &kind : peekwell::ServedKinds) {
    const std::string extension(kind.Extension);
    for (const auto &op : Operations) {
      const std::string what = extension + ", " + op.Name;
      const TPath file = work / ("held" + extension);
      const TPath other = work / ("other" + extension);
      std::error_code error;
      std::filesystem::remove(file, error);
      std::filesystem::remove(other, error);
      if (!MakeFile(samples, extension, file)) {
        Check(false, what + ": the file could not be made");
        continue;
      }
      // The operation runs once, at the tip's first read.
      int reads = 0;
      bool done = false;
      DWORD why = 0;
      peekwell::platform::SetReadHook([&] {
        if (reads++ > 0) return;
        done = op.Run(file, other);
        if (!done) why = ::GetLastError();
      });
      // What the tip shows after the file went is not asked: the system's
      // own readers open the file again by its name.
      peekwell::ComposeTip(peekwell::platform::TFilePath(file.u16string()));
      peekwell::platform::SetReadHook({});
      Check(reads > 0, what + ": the tip read nothing");
      Check(reads == 0 || done, what + ": failed with error " + std::to_string(why));
    }
  }
  std::printf("sharing: %d passed, %d failed\n", Passed, Failed);
  return Failed == 0 ? 0 : 1;
}
