// The class factory and the library's entry points.
#include "shellext/PeekwellFactory.h"

#include <new>

#include "platform/Library.h"
#include "platform/Registry.h"
#include "shellext/PeekwellRegistration.h"
#include "shellext/Peekwell_impl.h"

namespace peekwell {

TServerCounts &ServerCounts() {
  static TServerCounts counts;
  return counts;
}

TPeekwellFactory &PeekwellFactory() {
  static TPeekwellFactory factory;
  return factory;
}

HRESULT TPeekwellFactory::QueryInterface(REFIID riid, void **ppvObject) {
  if (ppvObject == nullptr) return E_POINTER;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory)) {
    *ppvObject = static_cast<IClassFactory *>(this);
    AddRef();
    return S_OK;
  }
  *ppvObject = nullptr;
  return E_NOINTERFACE;
}

// The factory belongs to the library; the count is of the references held
// outside it, plus the library's own.
ULONG TPeekwellFactory::AddRef() {
  return static_cast<ULONG>(++ServerCounts().FactoryReferences + 1);
}

ULONG TPeekwellFactory::Release() {
  return static_cast<ULONG>(--ServerCounts().FactoryReferences + 1);
}

HRESULT TPeekwellFactory::CreateInstance(IUnknown *pUnkOuter, REFIID riid, void **ppvObject) {
  if (ppvObject == nullptr) return E_POINTER;
  *ppvObject = nullptr;
  if (pUnkOuter != nullptr) return CLASS_E_NOAGGREGATION;
  try {
    auto *object = new (std::nothrow) TPeekwell();
    if (object == nullptr) return E_OUTOFMEMORY;
    const HRESULT result = object->QueryInterface(riid, ppvObject);
    object->Release();
    return result;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

HRESULT TPeekwellFactory::LockServer(BOOL fLock) {
  if (fLock) {
    ++ServerCounts().Locks;
  } else {
    --ServerCounts().Locks;
  }
  return S_OK;
}

HRESULT ServerGetClassObject(REFCLSID rclsid, REFIID riid, void **ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  if (!IsEqualCLSID(rclsid, PeekwellClassId)) return CLASS_E_CLASSNOTAVAILABLE;
  return PeekwellFactory().QueryInterface(riid, ppv);
}

HRESULT ServerCanUnloadNow() {
  const TServerCounts &counts = ServerCounts();
  const bool inUse = counts.Objects > 0 || counts.Locks > 0 || counts.FactoryReferences > 0;
  return inUse ? S_FALSE : S_OK;
}

namespace {

HRESULT RegisterAs(bool Register) {
  try {
    const TRegistrationHost host{platform::LibraryPath(), platform::SystemVersion()};
    return UpdateRegistry(Register, platform::SystemRegistry(), host);
  } catch (...) {
    return E_FAIL;
  }
}

}  // namespace

HRESULT ServerRegister() { return RegisterAs(true); }

HRESULT ServerUnregister() { return RegisterAs(false); }

}  // namespace peekwell
