#include "shellext/Peekwell_impl.h"

#include "compose/Compose.h"
#include "platform/CodePage.h"
#include "shellext/PeekwellFactory.h"

namespace peekwell {

namespace {

// The hand-over of a tip draws on the shell allocator.
class TShellTipAllocator final : public TTipAllocator {
 public:
  explicit TShellTipAllocator(IMalloc *Allocator) : FAllocator(Allocator) {}
  void *Alloc(std::size_t Bytes) override { return FAllocator->Alloc(Bytes); }

 private:
  IMalloc *FAllocator;
};

}  // namespace

TPeekwell::TPeekwell() {
  ++ServerCounts().Objects;
  IMalloc *allocator = nullptr;
  if (SUCCEEDED(SHGetMalloc(&allocator))) FShellAllocator = allocator;
}

TPeekwell::TPeekwell(IMalloc *Allocator) : FShellAllocator(Allocator) {
  ++ServerCounts().Objects;
  if (FShellAllocator != nullptr) FShellAllocator->AddRef();
}

TPeekwell::~TPeekwell() {
  if (FShellAllocator != nullptr) FShellAllocator->Release();
  --ServerCounts().Objects;
}

HRESULT TPeekwell::QueryInterface(REFIID riid, void **ppvObject) {
  if (ppvObject == nullptr) return E_POINTER;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IPersist) ||
      IsEqualIID(riid, IID_IPersistFile)) {
    *ppvObject = static_cast<IPersistFile *>(this);
  } else if (IsEqualIID(riid, IID_IQueryInfo)) {
    *ppvObject = static_cast<IQueryInfo *>(this);
  } else if (IsEqualIID(riid, IID_ISupportErrorInfo)) {
    *ppvObject = static_cast<ISupportErrorInfo *>(this);
  } else {
    *ppvObject = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

ULONG TPeekwell::AddRef() { return ++FReferences; }

ULONG TPeekwell::Release() {
  const ULONG left = --FReferences;
  if (left == 0) delete this;
  return left;
}

HRESULT TPeekwell::GetClassID(CLSID *) { return E_NOTIMPL; }

HRESULT TPeekwell::IsDirty() { return E_NOTIMPL; }

HRESULT TPeekwell::Load(LPCOLESTR pszFileName, DWORD) {
  try {
    FFileName = platform::TFilePath(platform::OleText(pszFileName));
    return S_OK;
  } catch (...) {
    // Never leave an earlier path behind to be mistaken for this one.
    FFileName = {};
    return E_OUTOFMEMORY;
  }
}

HRESULT TPeekwell::Save(LPCOLESTR, BOOL) { return E_NOTIMPL; }

HRESULT TPeekwell::SaveCompleted(LPCOLESTR) { return E_NOTIMPL; }

HRESULT TPeekwell::GetCurFile(LPOLESTR *) { return E_NOTIMPL; }

HRESULT TPeekwell::GetInfoTip(DWORD, LPWSTR *ppwszTip) {
  if (ppwszTip == nullptr) return E_POINTER;
  *ppwszTip = nullptr;
  try {
    TShellTipAllocator allocator(FShellAllocator);
    char16_t *tip = nullptr;
    const HRESULT result =
        GetInfoTipFor(FFileName, FShellAllocator != nullptr ? &allocator : nullptr, &tip);
    *ppwszTip = platform::AsOleText(tip);
    return result;
  } catch (...) {
    return E_FAIL;
  }
}

HRESULT TPeekwell::GetInfoFlags(DWORD *pdwFlags) {
  if (pdwFlags == nullptr) return E_POINTER;
  *pdwFlags = 0;
  return E_NOTIMPL;
}

HRESULT TPeekwell::InterfaceSupportsErrorInfo(REFIID riid) {
  const bool ours = IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IPersist) ||
                    IsEqualIID(riid, IID_IPersistFile) || IsEqualIID(riid, IID_IQueryInfo) ||
                    IsEqualIID(riid, IID_ISupportErrorInfo);
  return ours ? S_OK : S_FALSE;
}

}  // namespace peekwell
