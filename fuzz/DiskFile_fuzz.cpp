// The file layer on disk: the input written to a scratch file and composed
// as each kind whose reader or stand-in does its own file handling (the
// shortcut and program stand-ins, the readers that read through a byte
// source, the text preview). Each tip, and what the file layer counted for it, must be what
// the same bytes give as a memory file, which the other targets use.
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "compose/Compose.h"
#include "fuzz/FuzzUtil.h"
#include "platform/File.h"
#include "tests/FileCounters.h"

namespace {

// The MPEG and Ogg readers read through the same byte source as the APE and
// WMA ones, and cost the most: they are left to their own targets.
constexpr std::array<std::string_view, 5> Kinds{".lnk", ".exe", ".ape", ".txt", ".wma"};

// One scratch file per process, and a link to it for each kind's extension.
class TScratch {
 public:
  TScratch() {
    const char *dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    FBase = std::string(dir) + "/peekwell-fuzz-" + std::to_string(getpid());
    for (const auto kind : Kinds) {
      const auto link = Path(kind);
      std::remove(link.c_str());
      if (symlink(FBase.c_str(), link.c_str()) != 0) std::abort();
    }
  }
  ~TScratch() {
    for (const auto kind : Kinds) std::remove(Path(kind).c_str());
    std::remove(FBase.c_str());
  }
  std::string Path(std::string_view Kind) const { return FBase + std::string(Kind); }
  void Write(const std::uint8_t *Data, std::size_t Size) const {
    FILE *f = std::fopen(FBase.c_str(), "wb");
    if (f == nullptr) std::abort();
    if (Size > 0 && std::fwrite(Data, 1, Size, f) != Size) std::abort();
    if (std::fclose(f) != 0) std::abort();
  }

 private:
  std::string FBase;
};

struct TRun {
  peekwell::TComposedTip Tip;
  peekwell::platform::TFileCounters Cost;
};

TRun Compose(const std::string &Path) {
  peekwell::platform::ResetFileCounters();
  TRun run{peekwell::ComposeTip(Path), {}};
  run.Cost = peekwell::platform::FileCounters();
  return run;
}

bool Same(const TRun &A, const TRun &B) {
  return A.Tip.Text == B.Tip.Text && A.Tip.Completed == B.Tip.Completed &&
         A.Cost.Opens == B.Cost.Opens && A.Cost.ReadCalls == B.Cost.ReadCalls &&
         A.Cost.BytesRead == B.Cost.BytesRead;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size) {
  static const TScratch scratch;
  scratch.Write(Data, Size);
  for (const auto kind : Kinds) {
    const auto onDisk = Compose(scratch.Path(kind));
    const peekwell::fuzz::TInputFile input(kind, Data, Size);
    if (!peekwell::fuzz::IsSoundTip(onDisk.Tip) || !Same(onDisk, Compose(input.Path())))
      std::abort();
  }
  return 0;
}
