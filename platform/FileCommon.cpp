#include "platform/File.h"
#include "platform/FileCounters.h"

namespace peekwell::platform {

namespace {
thread_local TFileCounters Counters;
thread_local std::function<void()> ReadHook;
thread_local TOpenOutcome LastOutcome = TOpenOutcome::NotTried;
thread_local std::int64_t LastError = 0;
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

TFileCounters &MutableFileCounters() { return Counters; }
TFileCounters FileCounters() { return Counters; }
void ResetFileCounters() { Counters = {}; }
void SetReadHook(std::function<void()> Hook) { ReadHook = std::move(Hook); }
void BeforeRead() {
  if (ReadHook) ReadHook();
}

TFile::TFile(TFile &&Other) noexcept : FHandle(Other.FHandle), FSize(Other.FSize) {
  Other.FHandle = TFile().FHandle;
  Other.FSize = -1;
}

TFile &TFile::operator=(TFile &&Other) noexcept {
  if (this != &Other) {
    Close();
    FHandle = Other.FHandle;
    FSize = Other.FSize;
    Other.FHandle = TFile().FHandle;
    Other.FSize = -1;
  }
  return *this;
}

TFile::~TFile() { Close(); }

}  // namespace peekwell::platform
