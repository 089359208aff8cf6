#pragma once
// Error information: one current error object per thread, set by a failing
// member and taken by the caller (or by Invoke into its EXCEPINFO).
#include "comlite/bstr.h"
#include "comlite/unknown.h"

namespace comlite {

struct IErrorInfo : IUnknown {
  using Base = IUnknown;
  static constexpr IID kIID = makeGuid("{1CF2B120-547D-101B-8E65-08002B2BD119}");
  virtual HRESULT GetGUID(GUID* pGUID) = 0;
  virtual HRESULT GetSource(BSTR* pBstrSource) = 0;
  virtual HRESULT GetDescription(BSTR* pBstrDescription) = 0;
  virtual HRESULT GetHelpFile(BSTR* pBstrHelpFile) = 0;
  virtual HRESULT GetHelpContext(DWORD* pdwHelpContext) = 0;

 protected:
  ~IErrorInfo() = default;
};

struct ICreateErrorInfo : IUnknown {
  using Base = IUnknown;
  static constexpr IID kIID = makeGuid("{22F03340-547D-101B-8E65-08002B2BD119}");
  virtual HRESULT SetGUID(REFGUID rguid) = 0;
  virtual HRESULT SetSource(LPOLESTR szSource) = 0;
  virtual HRESULT SetDescription(LPOLESTR szDescription) = 0;
  virtual HRESULT SetHelpFile(LPOLESTR szHelpFile) = 0;
  virtual HRESULT SetHelpContext(DWORD dwHelpContext) = 0;

 protected:
  ~ICreateErrorInfo() = default;
};

struct ISupportErrorInfo : IUnknown {
  using Base = IUnknown;
  static constexpr IID kIID = makeGuid("{DF0B3D60-548F-101B-8E65-08002B2BD119}");
  virtual HRESULT InterfaceSupportsErrorInfo(REFIID riid) = 0;

 protected:
  ~ISupportErrorInfo() = default;
};

// A new, empty error object. S_OK, E_POINTER, E_OUTOFMEMORY.
HRESULT CreateErrorInfo(ICreateErrorInfo** out);
// Replaces this thread's error object (null clears it). Always S_OK.
HRESULT SetErrorInfo(ULONG reserved, IErrorInfo* info);
// Takes this thread's error object and clears it: S_OK, or S_FALSE (and null)
// when there is none; E_POINTER for a null out.
HRESULT GetErrorInfo(ULONG reserved, IErrorInfo** out);

// Sets an error object (interface iid, source, description) and returns hr,
// for "return ReportError(E_FAIL, ...)" in a failing member.
HRESULT ReportError(HRESULT hr, REFIID iid, const char* source, const char* description);

}  // namespace comlite
