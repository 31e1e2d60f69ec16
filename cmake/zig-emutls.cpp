// Emulated thread-local storage for the ARM64 Windows build (-femulated-tls),
// which Zig's run-time library lacks: each thread-local variable is reached
// through one TlsGetValue slot rather than through the thread environment
// block in x18. Some Windows-on-ARM64 hosts do not keep x18 across their
// own functions; TlsGetValue finds the thread's storage on any of them.
//
// The slot holds, per thread, a table of the variables' addresses, indexed
// by the number each variable gets on its first use. A variable's storage is
// made on its first use in a thread, from its initial value or zeroed, and
// freed when the thread ends (after the variables' destructors have run) or
// the module is unloaded: by a thread callback of the module's TLS directory
// (which the C run time gives every module; DisableThreadLibraryCalls leaves
// such a module's callbacks on).
#include <windows.h>
#include <malloc.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// The compiler's description of one thread-local variable.
struct TControl {
  std::size_t Size;
  std::size_t Align;
  std::uintptr_t Index;  // 0 until first use, then the variable's number
  const void *Value;     // the initial value, or null for zeroes
};

struct TTable {
  std::size_t Count;
  void *Objects[1];
};

SRWLOCK IndexLock = SRWLOCK_INIT;
std::uintptr_t Variables = 0;
INIT_ONCE SlotOnce = INIT_ONCE_STATIC_INIT;
DWORD Slot = TLS_OUT_OF_INDEXES;

BOOL CALLBACK AllocateSlot(PINIT_ONCE, PVOID, PVOID *) {
  Slot = ::TlsAlloc();
  return Slot != TLS_OUT_OF_INDEXES;
}

std::uintptr_t IndexOf(TControl *Control) {
  std::uintptr_t index = __atomic_load_n(&Control->Index, __ATOMIC_ACQUIRE);
  if (index != 0) return index;
  ::AcquireSRWLockExclusive(&IndexLock);
  index = Control->Index;
  if (index == 0) {
    index = ++Variables;
    __atomic_store_n(&Control->Index, index, __ATOMIC_RELEASE);
  }
  ::ReleaseSRWLockExclusive(&IndexLock);
  return index;
}

TTable *Grown(TTable *Old, std::size_t Count) {
  auto *table =
      static_cast<TTable *>(std::calloc(1, offsetof(TTable, Objects) + Count * sizeof(void *)));
  if (table == nullptr) std::abort();
  table->Count = Count;
  if (Old != nullptr) {
    std::memcpy(table->Objects, Old->Objects, Old->Count * sizeof(void *));
    std::free(Old);
  }
  return table;
}

void FreeThreadTable() {
  if (Slot == TLS_OUT_OF_INDEXES) return;
  auto *table = static_cast<TTable *>(::TlsGetValue(Slot));
  if (table == nullptr) return;
  for (std::size_t i = 0; i < table->Count; ++i) _aligned_free(table->Objects[i]);
  std::free(table);
  ::TlsSetValue(Slot, nullptr);
}

// After the C++ run time's own callback (.CRT$XLB), which runs the
// destructors of the thread's variables.
void WINAPI ThreadEnds(PVOID, DWORD Reason, PVOID) {
  if (Reason == DLL_THREAD_DETACH) {
    FreeThreadTable();
  } else if (Reason == DLL_PROCESS_DETACH) {
    FreeThreadTable();
    if (Slot != TLS_OUT_OF_INDEXES) ::TlsFree(Slot);
    Slot = TLS_OUT_OF_INDEXES;
  }
}

}  // namespace

extern "C" {
__attribute__((section(".CRT$XLY"), used)) PIMAGE_TLS_CALLBACK PeekwellEmulatedTlsCallback =
    ThreadEnds;

void *__emutls_get_address(TControl *Control) {
  const std::uintptr_t index = IndexOf(Control);
  if (!::InitOnceExecuteOnce(&SlotOnce, AllocateSlot, nullptr, nullptr)) std::abort();
  auto *table = static_cast<TTable *>(::TlsGetValue(Slot));
  if (table == nullptr || table->Count < index) {
    table = Grown(table, index + 8);
    ::TlsSetValue(Slot, table);
  }
  void *&object = table->Objects[index - 1];
  if (object == nullptr) {
    const std::size_t align = Control->Align < sizeof(void *) ? sizeof(void *) : Control->Align;
    object = _aligned_malloc(Control->Size, align);
    if (object == nullptr) std::abort();
    if (Control->Value != nullptr)
      std::memcpy(object, Control->Value, Control->Size);
    else
      std::memset(object, 0, Control->Size);
  }
  return object;
}
}
