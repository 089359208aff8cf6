/*
 * Calls members of automation objects by id and connects sinks to their events. The method and
 * property helpers differ in the flags and put value they hand to one shared function, which
 * builds the reversed argument list. In the other direction, an event source calls
 * EventSink::Invoke, which passes the event to a handler. advise and unadvise look up the
 * connection point each time, so a cookie must be given back with the same source and iid.
 */
#include "comlite/invoke.h"

#include <new>
#include <vector>

namespace comlite {
namespace {

HRESULT call(IDispatch* d, DISPID id, WORD flags, std::span<const VARIANT> args,
             const VARIANT* putValue, VARIANT* result, EXCEPINFO* excepInfo) try {
  if (!d) return E_POINTER;
  // Shallow copies: the callee reads its arguments and frees none of them.
  std::vector<VARIANT> rev;
  rev.reserve(args.size() + 1);
  // The list runs last argument first and the put value counts as the last, so P(1, 2) = 9 is sent
  // as 9, 2, 1. The single named id then refers to the 9.
  if (putValue) rev.push_back(*putValue);
  for (auto it = args.rbegin(); it != args.rend(); ++it) rev.push_back(*it);
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS p{rev.empty() ? nullptr : rev.data(), putValue ? &named : nullptr,
               static_cast<UINT>(rev.size()), putValue ? 1u : 0u};
  UINT argErr = 0;
  return d->Invoke(id, GUID_NULL, 0, flags, &p, result, excepInfo, &argErr);
} catch (const std::bad_alloc&) {
  return E_OUTOFMEMORY;
}

}  // namespace

HRESULT invokeMethod(IDispatch* d, DISPID id, std::span<const VARIANT> args, VARIANT* result,
                     EXCEPINFO* excepInfo) {
  WORD flags = DISPATCH_METHOD;
  // A caller that wants a value may be reading a property in call syntax, so a getter is accepted
  // too.
  if (result) flags |= DISPATCH_PROPERTYGET;
  return call(d, id, flags, args, nullptr, result, excepInfo);
}

HRESULT getProperty(IDispatch* d, DISPID id, VARIANT* result, std::span<const VARIANT> index,
                    EXCEPINFO* excepInfo) {
  if (!result) return E_POINTER;
  return call(d, id, DISPATCH_PROPERTYGET, index, nullptr, result, excepInfo);
}

HRESULT putProperty(IDispatch* d, DISPID id, const VARIANT& value, std::span<const VARIANT> index,
                    EXCEPINFO* excepInfo) {
  // Sent as a plain put even for an object value; dispatchInvoke falls back to a by-reference put
  // if the property has no other.
  return call(d, id, DISPATCH_PROPERTYPUT, index, &value, nullptr, excepInfo);
}

HRESULT dispIdOf(IDispatch* d, const char* name, DISPID* id) {
  if (!d || !name || !id) return E_POINTER;
  LPOLESTR n = const_cast<LPOLESTR>(name);
  return d->GetIDsOfNames(GUID_NULL, &n, 1, 0, id);
}

HRESULT EventSink::QueryInterface(REFIID riid, void** ppv) {
  // The event interface is known only at run time, so it is matched here. Its calls arrive through
  // Invoke, which is why the IDispatch pointer can stand for it.
  if (ppv && riid == iid_) {
    *ppv = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  return Object::QueryInterface(riid, ppv);
}

HRESULT EventSink::GetTypeInfoCount(UINT* pctinfo) {
  if (!pctinfo) return E_POINTER;
  *pctinfo = 0;
  return S_OK;
}

HRESULT EventSink::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) {
  if (ppTInfo) *ppTInfo = nullptr;
  return DISP_E_BADINDEX;
}

HRESULT EventSink::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }

HRESULT EventSink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result,
                          EXCEPINFO*, UINT*) {
  // Done before the early returns, so the source finds a valid empty result on each path.
  if (result) VariantInit(result);
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  if (!handler_) return S_OK;
  ComPtr<EventSink> keep(this);  // the handler may unadvise and drop the sink
  try {
    // A copy, so the running handler survives if handler_ is replaced during the event. It is made
    // inside the try because copying may throw.
    Handler h = handler_;
    // The arguments are still last first: the handler finds the first one at rgvarg[cArgs - 1].
    h(id, params ? *params : none);
  } catch (...) {
    return E_UNEXPECTED;  // nothing is thrown back into the event source
  }
  return S_OK;
}

namespace {
// A source without connection points and one without this interface both give
// CONNECT_E_NOCONNECTION.
HRESULT findPoint(IUnknown* source, REFIID iid, ComPtr<IConnectionPoint>* cp) {
  if (!source) return E_POINTER;
  ComPtr<IConnectionPointContainer> cpc;
  if (FAILED(source->QueryInterface(IConnectionPointContainer::kIID, cpc.putVoid())) || !cpc)
    return CONNECT_E_NOCONNECTION;
  if (FAILED(cpc->FindConnectionPoint(iid, cp->put())) || !*cp) return CONNECT_E_NOCONNECTION;
  return S_OK;
}
}  // namespace

HRESULT advise(IUnknown* source, REFIID iid, IUnknown* sink, DWORD* cookie) {
  if (!cookie) return E_POINTER;
  *cookie = 0;
  ComPtr<IConnectionPoint> cp;
  HRESULT hr = findPoint(source, iid, &cp);
  if (FAILED(hr)) return hr;
  return cp->Advise(sink, cookie);
}

HRESULT unadvise(IUnknown* source, REFIID iid, DWORD cookie) {
  ComPtr<IConnectionPoint> cp;
  HRESULT hr = findPoint(source, iid, &cp);
  if (FAILED(hr)) return hr;
  return cp->Unadvise(cookie);
}

}  // namespace comlite
