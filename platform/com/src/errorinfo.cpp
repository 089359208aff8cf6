/*
 * Carries error details from a failing method to its caller through one slot per thread.
 * ReportError fills an error object through ICreateErrorInfo and stores it, and GetErrorInfo takes
 * it out again, so each stored error is read at most once.
 */
#include "comlite/errorinfo.h"

#include "comlite/comptr.h"
#include "comlite/object.h"

namespace comlite {
namespace {

class ErrorInfo final : public Object<ErrorInfo, IErrorInfo, ICreateErrorInfo> {
 public:
  HRESULT GetGUID(GUID* g) override {
    if (!g) return E_INVALIDARG;
    *g = guid_;
    return S_OK;
  }
  HRESULT GetSource(BSTR* s) override { return copy(source_, s); }
  HRESULT GetDescription(BSTR* s) override { return copy(description_, s); }
  HRESULT GetHelpFile(BSTR* s) override { return copy(helpFile_, s); }
  HRESULT GetHelpContext(DWORD* c) override {
    if (!c) return E_INVALIDARG;
    *c = helpContext_;
    return S_OK;
  }
  HRESULT SetGUID(REFGUID g) override {
    guid_ = g;
    return S_OK;
  }
  HRESULT SetSource(LPOLESTR s) override { return set(&source_, s); }
  HRESULT SetDescription(LPOLESTR s) override { return set(&description_, s); }
  HRESULT SetHelpFile(LPOLESTR s) override { return set(&helpFile_, s); }
  HRESULT SetHelpContext(DWORD c) override {
    helpContext_ = c;
    return S_OK;
  }

 private:
  // The caller gets a string of its own to free; an empty field gives an empty string, not null.
  static HRESULT copy(const Bstr& from, BSTR* to) {
    if (!to) return E_INVALIDARG;
    *to = SysAllocStringView(from.view());
    return *to ? S_OK : E_OUTOFMEMORY;
  }
  static HRESULT set(Bstr* to, LPOLESTR s) {
    *to = Bstr(s ? s : "");
    return S_OK;
  }
  GUID guid_{};
  Bstr source_, description_, helpFile_;
  DWORD helpContext_ = 0;
};

// One current error object per thread; the runtime is one shared library, so
// every module of the process sees the same slot.
thread_local ComPtr<IErrorInfo> tCurrent;

}  // namespace

HRESULT CreateErrorInfo(ICreateErrorInfo** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  ComPtr<ErrorInfo> e = ErrorInfo::make();
  if (!e) return E_OUTOFMEMORY;
  // Takes the caller's reference; the local one is dropped on return.
  return e->QueryInterface(ICreateErrorInfo::kIID, reinterpret_cast<void**>(out));
}

HRESULT SetErrorInfo(ULONG, IErrorInfo* info) {
  // Replaces whatever the thread held before; a null info just empties the slot.
  tCurrent = info;
  return S_OK;
}

HRESULT GetErrorInfo(ULONG, IErrorInfo** out) {
  if (!out) return E_POINTER;
  *out = tCurrent.detach();
  // S_FALSE is a success code, so callers must compare with S_OK or test the pointer, as FAILED
  // does not detect an empty slot.
  return *out ? S_OK : S_FALSE;
}

// Returns hr whatever happens, so a method can end with "return ReportError(...)". If no error
// object can be made, the code goes back without its text.
HRESULT ReportError(HRESULT hr, REFIID iid, const char* source, const char* description) {
  ComPtr<ICreateErrorInfo> create;
  if (FAILED(CreateErrorInfo(create.put()))) return hr;
  create->SetGUID(iid);
  create->SetSource(const_cast<LPOLESTR>(source ? source : ""));
  create->SetDescription(const_cast<LPOLESTR>(description ? description : ""));
  ComPtr<IErrorInfo> info = create.as<IErrorInfo>();
  SetErrorInfo(0, info.get());
  return hr;
}

}  // namespace comlite
