// The four exports of an in-process server. Nothing is thrown across them.
#include <new>

#include "ObjectMap.h"
#include "Registration.h"
#include "Vistel4Module.h"

using namespace comlite;

// C linkage keeps the plain names by which a loader looks the functions up, and default visibility
// exports them even when the build hides symbols.
#define VISTEL4_EXPORT extern "C" __attribute__((visibility("default")))

VISTEL4_EXPORT HRESULT DllRegisterServer() {
  try {
    return vistel4::registerServer(vistel4::modulePath());
  } catch (...) {
    // Whatever was thrown, the caller sees only this code.
    return E_OUTOFMEMORY;
  }
}

VISTEL4_EXPORT HRESULT DllUnregisterServer() {
  try {
    return vistel4::unregisterServer();
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

VISTEL4_EXPORT HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv) {
  try {
    return vistel4::classObject(rclsid, riid, ppv);
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

VISTEL4_EXPORT HRESULT DllCanUnloadNow() {
  // S_OK tells the caller it may unload the module; S_FALSE means something still holds a lock.
  return vistel4::module().lockCount() == 0 ? S_OK : S_FALSE;
}
