#include <functional>

#include "platform/File.h"
#include "platform/FileCounters.h"

namespace peekwell::platform {

namespace {
thread_local TFileCounters Counters;
thread_local std::function<void()> ReadHook;
thread_local TOpenOutcome LastOutcome = TOpenOutcome::NotTried;
thread_local std::int64_t LastError = 0;
thread_local std::function<std::uint32_t(const TFilePath &)> AttributeSource;

// The attributes of a file whose data is not on this machine.
constexpr std::uint32_t AttributeOffline = 0x1000;           // FILE_ATTRIBUTE_OFFLINE
constexpr std::uint32_t AttributeRecallOnOpen = 0x40000;     // FILE_ATTRIBUTE_RECALL_ON_OPEN
constexpr std::uint32_t AttributeRecallOnAccess = 0x400000;  // ..._RECALL_ON_DATA_ACCESS
constexpr std::uint32_t PlaceholderAttributes =
    AttributeOffline | AttributeRecallOnOpen | AttributeRecallOnAccess;
}  // namespace

TOpenOutcome LastOpenOutcome() { return LastOutcome; }
void ForgetLastOpen() {
  LastOutcome = TOpenOutcome::NotTried;
  LastError = 0;
}
void NoteOpen(std::int64_t Error) {
  LastOutcome = Error == 0 ? TOpenOutcome::Opened : TOpenOutcome::Failed;
  LastError = Error;
}
std::int64_t LastOpenError() { return LastError; }

// Declared for tests in tests/FileAttributeSource.h.
void SetFileAttributeSource(std::function<std::uint32_t(const TFilePath &)> Source) {
  AttributeSource = std::move(Source);
}

bool IsCloudPlaceholder(const TFilePath &Path) {
  const std::uint32_t attributes =
      AttributeSource ? AttributeSource(Path) : SystemFileAttributes(Path);
  return attributes != NoFileAttributes && (attributes & PlaceholderAttributes) != 0;
}

TFileCounters &MutableFileCounters() { return Counters; }
// Declared for tests in tests/FileCounters.h.
TFileCounters FileCounters() { return Counters; }
void ResetFileCounters() { Counters = {}; }
void SetReadHook(std::function<void()> Hook) { ReadHook = std::move(Hook); }
void BeforeRead() {
  if (ReadHook) ReadHook();
}

TFile::TFile(TFile &&Other) noexcept : FHandle(Other.FHandle), FSize(Other.FSize) {
#ifdef _WIN32
  FPointer = Other.FPointer;
  Other.FPointer = -1;
#endif
  Other.FHandle = TFile().FHandle;
  Other.FSize = -1;
}

TFile &TFile::operator=(TFile &&Other) noexcept {
  if (this != &Other) {
    Close();
    FHandle = Other.FHandle;
    FSize = Other.FSize;
#ifdef _WIN32
    FPointer = Other.FPointer;
    Other.FPointer = -1;
#endif
    Other.FHandle = TFile().FHandle;
    Other.FSize = -1;
  }
  return *this;
}

TFile::~TFile() { Close(); }

}  // namespace peekwell::platform
