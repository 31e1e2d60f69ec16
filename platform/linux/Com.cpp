#include "platform/Com.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Every block starts with a header holding its size; the caller gets the
// bytes after it, aligned as malloc aligns.
struct alignas(std::max_align_t) TBlockHeader {
  std::size_t Size;
};

TBlockHeader *HeaderOf(void *Block) { return static_cast<TBlockHeader *>(Block) - 1; }

void *AllocBlock(std::size_t Size) {
  if (Size > SIZE_MAX - sizeof(TBlockHeader)) return nullptr;
  auto *header = static_cast<TBlockHeader *>(std::malloc(sizeof(TBlockHeader) + Size));
  if (header == nullptr) return nullptr;
  header->Size = Size;
  return header + 1;
}

void FreeBlock(void *Block) {
  if (Block != nullptr) std::free(HeaderOf(Block));
}

// One allocator for the process, as the shell has; its reference count is
// kept but it is never destroyed.
class TTaskAllocator final : public IMalloc {
 public:
  HRESULT QueryInterface(REFIID riid, void **ppvObject) override {
    if (ppvObject == nullptr) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IMalloc) {
      *ppvObject = static_cast<IMalloc *>(this);
      AddRef();
      return S_OK;
    }
    *ppvObject = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++FReferences; }
  ULONG Release() override { return --FReferences; }

  void *Alloc(SIZE_T cb) override { return AllocBlock(cb); }
  void *Realloc(void *pv, SIZE_T cb) override {
    if (pv == nullptr) return AllocBlock(cb);
    if (cb == 0) {
      FreeBlock(pv);
      return nullptr;
    }
    void *block = AllocBlock(cb);
    if (block == nullptr) return nullptr;
    const std::size_t old = HeaderOf(pv)->Size;
    std::memcpy(block, pv, old < cb ? old : cb);
    FreeBlock(pv);
    return block;
  }
  void Free(void *pv) override { FreeBlock(pv); }
  SIZE_T GetSize(void *pv) override {
    return pv == nullptr ? static_cast<SIZE_T>(-1) : HeaderOf(pv)->Size;
  }
  int DidAlloc(void *pv) override { return pv == nullptr ? -1 : 1; }
  void HeapMinimize() override {}

 private:
  std::atomic<ULONG> FReferences{1};
};

TTaskAllocator &TaskAllocator() {
  static TTaskAllocator allocator;
  return allocator;
}

}  // namespace

HRESULT SHGetMalloc(IMalloc **ppMalloc) {
  if (ppMalloc == nullptr) return E_INVALIDARG;
  *ppMalloc = &TaskAllocator();
  (*ppMalloc)->AddRef();
  return S_OK;
}

void *CoTaskMemAlloc(SIZE_T cb) { return AllocBlock(cb); }

void CoTaskMemFree(void *pv) { FreeBlock(pv); }
