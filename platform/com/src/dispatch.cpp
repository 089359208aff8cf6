/*
 * Implements late-bound calls on an object from a table of its members. dispatchInvoke selects the
 * entry that fits the id and flags, coerces the arguments into a local array in declaration order,
 * calls the entry's function and then frees what the coercion made. If the call fails and the
 * caller passed an EXCEPINFO, the thread's current error object is emptied into it, and the caller
 * later frees those strings with ClearExcepInfo.
 */
#include <array>
#include <cstring>

#include "comlite/comptr.h"
#include "comlite/errorinfo.h"
#include "comlite/members.h"
#include "fileio/AsciiText.h"

namespace comlite {
namespace {

bool sameName(const char* a, const char* b) { return ascii::equalsNoCase(a, b); }

// Several entries may share one id, such as the get and put of a property, so the flags decide
// which is meant. Returns null when none fits.
const MemberInfo* select(std::span<const MemberInfo> members, DISPID id, WORD flags) {
  const MemberInfo* fallback = nullptr;
  for (const MemberInfo& m : members) {
    if (m.dispid != id) continue;
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
      bool ref = (flags & DISPATCH_PROPERTYPUTREF) != 0;
      if (m.kind == (ref ? MemberKind::PropPutRef : MemberKind::PropPut)) return &m;
      // "Set x.P = obj" on a property that only has a put, or the reverse.
      if (m.kind == MemberKind::PropPut || m.kind == MemberKind::PropPutRef) fallback = &m;
    } else {
      // With both flags set, as invokeMethod sends them when it wants a result, a method wins
      // wherever it stands in the table; a getter serves only if no method has the id.
      if ((flags & DISPATCH_METHOD) && m.kind == MemberKind::Method) return &m;
      if ((flags & DISPATCH_PROPERTYGET) && m.kind == MemberKind::PropGet) fallback = &m;
    }
  }
  return fallback;
}

// Coerces one argument to its parameter's type; the result owns what it holds,
// except a VT_VARIANT parameter, which is passed as given.
HRESULT coerce(const ParamType& param, const VARIANT& src, VARIANT* out, bool* owned) {
  VariantInit(out);
  *owned = false;
  // A shallow copy: the caller still owns the contents, so owned stays false and they are not
  // cleared after the call.
  if (param.vt == VT_VARIANT) {
    *out = src;
    return S_OK;
  }
  *owned = true;
  if (param.iid) {
    const VARIANT* v = &src;
    // Looks through one level of reference, for an object passed in a variable.
    if (v->vt == (VT_VARIANT | VT_BYREF) && v->pvarVal) v = v->pvarVal;
    IUnknown* p = nullptr;
    if (v->vt == VT_DISPATCH || v->vt == VT_UNKNOWN)
      p = v->punkVal;
    else if ((v->vt == (VT_DISPATCH | VT_BYREF) || v->vt == (VT_UNKNOWN | VT_BYREF)) && v->ppunkVal)
      p = *v->ppunkVal;
    else if (v->vt != VT_EMPTY)
      return DISP_E_TYPEMISMATCH;
    if (p) {
      void* q = nullptr;
      if (FAILED(p->QueryInterface(*param.iid, &q)) || !q) return DISP_E_TYPEMISMATCH;
      // The pointer is to the interface param.iid names, though stored as IUnknown. Its first
      // slots are those of IUnknown, so VariantClear can release the reference taken here. A null
      // object or VT_EMPTY arrives as a null pointer instead.
      out->punkVal = static_cast<IUnknown*>(q);
    }
    out->vt = VT_UNKNOWN;
    return S_OK;
  }
  return VariantChangeType(out, &src, 0, param.vt);
}

void fillException(HRESULT hr, EXCEPINFO* e) {
  // Cleared first, so that ClearExcepInfo works even when no error object was set.
  std::memset(static_cast<void*>(e), 0, sizeof *e);
  e->scode = hr;
  ComPtr<IErrorInfo> info;
  // This also empties the thread's slot, so the same error is not reported again for a later
  // failure.
  if (GetErrorInfo(0, info.put()) == S_OK && info) {
    info->GetSource(&e->bstrSource);
    info->GetDescription(&e->bstrDescription);
    info->GetHelpFile(&e->bstrHelpFile);
    info->GetHelpContext(&e->dwHelpContext);
  }
}

}  // namespace

void ClearExcepInfo(EXCEPINFO* e) {
  if (!e) return;
  SysFreeString(e->bstrSource);
  SysFreeString(e->bstrDescription);
  SysFreeString(e->bstrHelpFile);
  std::memset(static_cast<void*>(e), 0, sizeof *e);
}

const MemberInfo* findMember(std::span<const MemberInfo> members, DISPID id, MemberKind kind) {
  for (const MemberInfo& m : members)
    if (m.dispid == id && m.kind == kind) return &m;
  return nullptr;
}

HRESULT dispatchGetIDsOfNames(std::span<const MemberInfo> members, LPOLESTR* names, UINT cNames,
                              DISPID* ids) {
  if ((!names || !ids) && cNames > 0) return E_INVALIDARG;
  if (cNames == 0) return S_OK;
  HRESULT hr = S_OK;
  ids[0] = DISPID_UNKNOWN;
  if (names[0]) {
    for (const MemberInfo& m : members) {
      if (sameName(m.name, names[0])) {
        ids[0] = m.dispid;
        break;
      }
    }
  }
  if (ids[0] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
  // Names after the first would be parameter names, which the table does not hold. They fail the
  // call, but ids[0] may still be valid.
  for (UINT i = 1; i < cNames; ++i) {
    ids[i] = DISPID_UNKNOWN;
    hr = DISP_E_UNKNOWNNAME;
  }
  return hr;
}

HRESULT dispatchInvoke(std::span<const MemberInfo> members, void* self, DISPID id, WORD flags,
                       DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo, UINT* argErr) {
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  if (!params) params = &none;
  if (params->cArgs > 0 && !params->rgvarg) return E_INVALIDARG;
  if (params->cNamedArgs > 0 && !params->rgdispidNamedArgs) return E_INVALIDARG;

  const MemberInfo* m = select(members, id, flags);
  if (!m) return DISP_E_MEMBERNOTFOUND;

  bool put = m->kind == MemberKind::PropPut || m->kind == MemberKind::PropPutRef;
  // The one named argument allowed is the value of a put. It stands at rgvarg[0] and so becomes
  // the last parameter: P(2) = 7 arrives as {7, 2} and is called with 2, then 7.
  if (params->cNamedArgs > 0) {
    if (!put || params->cNamedArgs != 1 || params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)
      return DISP_E_NONAMEDARGS;
  }
  if (params->cArgs != m->argCount) return DISP_E_BADPARAMCOUNT;

  constexpr UINT kMaxArgs = 16;
  if (m->argCount > kMaxArgs) return DISP_E_BADPARAMCOUNT;
  std::array<VARIANT, kMaxArgs> args;
  std::array<bool, kMaxArgs> owned{};
  auto release = [&](UINT n) {
    for (UINT i = 0; i < n; ++i)
      if (owned[i]) VariantClear(&args[i]);
  };
  // rgvarg holds the arguments last first; parameter i is rgvarg[cArgs - 1 - i].
  for (UINT i = 0; i < m->argCount; ++i) {
    UINT pos = params->cArgs - 1 - i;
    HRESULT hr = coerce(m->args[i], params->rgvarg[pos], &args[i], &owned[i]);
    if (FAILED(hr)) {
      // Frees only the arguments before this one, as a failed coercion leaves nothing to free.
      release(i);
      // The position within rgvarg, not the parameter number: with three arguments, a bad first
      // parameter gives 2.
      if (argErr) *argErr = pos;
      return hr;
    }
  }

  // Overwritten without being cleared, so the caller must not pass a result that still owns
  // something.
  if (result) VariantInit(result);
  HRESULT hr = m->call(self, args.data(), result);
  release(m->argCount);
  if (FAILED(hr) && excepInfo) {
    fillException(hr, excepInfo);
    return DISP_E_EXCEPTION;
  }
  return hr;
}

}  // namespace comlite
