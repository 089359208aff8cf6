/*
 * Finds a class in the registry, loads the shared library that holds it and asks that library for
 * class objects and instances. CoCreateInstance gets its factory from CoGetClassObject, which
 * reads the library's path from the registry and calls the library's DllGetClassObject. The
 * registry is read anew on each call, so a changed registration counts from the next call on,
 * while a library once loaded stays in a process-wide map guarded by gLoadMutex.
 */
#include "comlite/activation.h"

#include <dlfcn.h>

#include <map>
#include <mutex>
#include <new>
#include <string>

#include "comlite/bstr.h"
#include "comlite/comptr.h"
#include "comlite/registry.h"

namespace comlite {
namespace {

// Libraries loaded for classes, by absolute path; never closed, so a class
// object or instance can never outlive its code.
std::mutex gLoadMutex;
std::map<std::string, DllGetClassObjectFn>& loaded() {
  // Allocated once and never freed, so the map is still usable while static destructors run at
  // exit.
  static auto* m = new std::map<std::string, DllGetClassObjectFn>;
  return *m;
}

HRESULT classObjectEntry(const std::string& path, DllGetClassObjectFn* fn) {
  // dlopen would look up a name without a slash in the system's search path, so only absolute
  // paths are taken.
  if (path.empty() || path.front() != '/') return CO_E_DLLNOTFOUND;
  // Held through dlopen, so the static initialisers of a library must not request an in-process
  // class themselves.
  std::lock_guard<std::mutex> lock(gLoadMutex);
  auto it = loaded().find(path);
  if (it != loaded().end()) {
    *fn = it->second;
    return S_OK;
  }
  void* h = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!h) return CO_E_DLLNOTFOUND;
  auto entry = reinterpret_cast<DllGetClassObjectFn>(::dlsym(h, "DllGetClassObject"));
  if (!entry) return CO_E_ERRORINDLL;  // stays loaded: code of it may already run
  loaded().emplace(path, entry);
  *fn = entry;
  return S_OK;
}

HRESULT resolveProgId(const Registry& reg, const std::string& progId, CLSID* clsid) {
  // CurVer names another ProgID whose CLSID is preferred: for "App.Doc" with CurVer "App.Doc.2",
  // the key "App.Doc.2\CLSID" is read first. If a step of this fails, the name's own CLSID is
  // used.
  if (auto cur = reg.value(progId + "\\CurVer")) {
    if (auto c = reg.value(*cur + "\\CLSID")) {
      if (auto g = guidFromString(*c)) {
        *clsid = *g;
        return S_OK;
      }
    }
  }
  auto c = reg.value(progId + "\\CLSID");
  if (!c) return CO_E_CLASSSTRING;
  auto g = guidFromString(*c);
  if (!g) return CO_E_CLASSSTRING;
  *clsid = *g;
  return S_OK;
}

}  // namespace

HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid) try {
  if (!progId || !clsid) return E_INVALIDARG;
  std::string p(progId);
  // A backslash would reach into a subkey, and the other characters cannot occur in a key.
  if (p.empty() || p.find_first_of("\\[]\r\n") != std::string::npos) return CO_E_CLASSSTRING;
  Registry reg;
  HRESULT hr = Registry::load(&reg);
  if (FAILED(hr)) return CO_E_CLASSSTRING;
  return resolveProgId(reg, p, clsid);
} catch (const std::bad_alloc&) {
  return E_OUTOFMEMORY;
}

HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* progId) try {
  if (!progId) return E_INVALIDARG;
  *progId = nullptr;
  Registry reg;
  if (FAILED(Registry::load(&reg))) return REGDB_E_CLASSNOTREG;
  auto p = reg.value("CLSID\\" + guidToString(clsid) + "\\ProgID");
  if (!p) return REGDB_E_CLASSNOTREG;
  *progId = SysAllocStringView(*p);
  return *progId ? S_OK : E_OUTOFMEMORY;
} catch (const std::bad_alloc&) {
  return E_OUTOFMEMORY;
}

HRESULT CoGetClassObject(REFCLSID clsid, DWORD clsContext, void*, REFIID riid, void** ppv) try {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (!(clsContext & CLSCTX_INPROC_SERVER)) return REGDB_E_CLASSNOTREG;
  Registry reg;
  if (FAILED(Registry::load(&reg))) return REGDB_E_CLASSNOTREG;
  auto path = reg.value("CLSID\\" + guidToString(clsid) + "\\InprocServer32");
  if (!path || path->empty()) return REGDB_E_CLASSNOTREG;
  DllGetClassObjectFn entry = nullptr;
  HRESULT hr = classObjectEntry(*path, &entry);
  if (FAILED(hr)) return hr;
  // Called after the load lock is released, so the library may activate further classes from here.
  return entry(clsid, riid, ppv);
} catch (const std::bad_alloc&) {
  return E_OUTOFMEMORY;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD clsContext, REFIID riid,
                         void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  ComPtr<IClassFactory> factory;
  HRESULT hr = CoGetClassObject(clsid, clsContext, nullptr, IID_IClassFactory, factory.putVoid());
  if (FAILED(hr)) return hr;
  return factory->CreateInstance(outer, riid, ppv);
}

}  // namespace comlite
