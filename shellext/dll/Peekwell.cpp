// The library itself: its entry point and the four exports COM looks for.
#include <windows.h>

#include "platform/Library.h"
#include "shellext/PeekwellFactory.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE hinstDLL, DWORD fdwReason, LPVOID) {
  if (fdwReason == DLL_PROCESS_ATTACH) {
    peekwell::platform::SetLibraryHandle(hinstDLL);
    ::DisableThreadLibraryCalls(hinstDLL);
  }
  return TRUE;
}

STDAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID *ppv) {
  return peekwell::ServerGetClassObject(rclsid, riid, ppv);
}

STDAPI DllCanUnloadNow() { return peekwell::ServerCanUnloadNow(); }

STDAPI DllRegisterServer() { return peekwell::ServerRegister(); }

STDAPI DllUnregisterServer() { return peekwell::ServerUnregister(); }
