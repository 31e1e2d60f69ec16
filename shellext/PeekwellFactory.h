// The class factory of TPeekwell, the counts that decide whether the library
// may be unloaded, and the library's entry points.
#pragma once

#include <atomic>

#include "platform/Com.h"

namespace peekwell {

// What keeps the library loaded, kept with interlocked operations: live
// TPeekwell objects, LockServer locks and references to the factory held
// outside the library.
struct TServerCounts {
  std::atomic<long> Objects{0};
  std::atomic<long> Locks{0};
  std::atomic<long> FactoryReferences{0};
};
TServerCounts &ServerCounts();

// The class factory: one for the library, living as long as it is loaded.
// Its references from outside and its locks keep the library loaded.
class TPeekwellFactory final : public IClassFactory {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void **ppvObject) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown *pUnkOuter, REFIID riid,
                                           void **ppvObject) override;
  HRESULT STDMETHODCALLTYPE LockServer(BOOL fLock) override;
};
TPeekwellFactory &PeekwellFactory();

// The library's four entry points, without the calling-convention details.
HRESULT ServerGetClassObject(REFCLSID rclsid, REFIID riid, void **ppv);
HRESULT ServerCanUnloadNow();
HRESULT ServerRegister();
HRESULT ServerUnregister();

}  // namespace peekwell
