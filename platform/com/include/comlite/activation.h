#pragma once
// Creating objects by class: the registry names each class's library (an
// absolute path); the library is loaded once, never unloaded, and its class
// object makes the instance.
#include "comlite/unknown.h"

namespace comlite {

inline constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
inline constexpr DWORD CLSCTX_ALL = 0x17;

// S_OK; CO_E_CLASSSTRING when the ProgID is unknown or its CLSID malformed.
// A ProgID with a CurVer resolves through the current version's ProgID.
HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid);
// The class's ProgID as a new BSTR (free with SysFreeString). REGDB_E_CLASSNOTREG.
HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* progId);

// The class object of a registered in-process class.
// REGDB_E_CLASSNOTREG (no class or no server path); CO_E_DLLNOTFOUND (the path is
// not absolute or the library cannot be loaded); CO_E_ERRORINDLL (no
// DllGetClassObject); otherwise the library's result.
HRESULT CoGetClassObject(REFCLSID clsid, DWORD clsContext, void* reserved, REFIID riid, void** ppv);
// CoGetClassObject, then IClassFactory::CreateInstance. E_POINTER for a null ppv.
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD clsContext, REFIID riid,
                         void** ppv);

// The signatures of a server library's exports.
using DllGetClassObjectFn = HRESULT (*)(REFCLSID, REFIID, void**);
using DllCanUnloadNowFn = HRESULT (*)();
using DllRegisterServerFn = HRESULT (*)();

}  // namespace comlite
