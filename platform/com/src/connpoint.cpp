#include "comlite/connpoint.h"

#include <algorithm>
#include <new>

namespace comlite {

HRESULT ConnectionPoint::GetConnectionInterface(IID* pIID) {
  if (!pIID) return E_POINTER;
  *pIID = iid_;
  return S_OK;
}

HRESULT ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** ppCPC) {
  if (!ppCPC) return E_POINTER;
  *ppCPC = owner_;
  if (!owner_) return CONNECT_E_NOCONNECTION;
  owner_->AddRef();
  return S_OK;
}

HRESULT ConnectionPoint::Advise(IUnknown* pUnkSink, DWORD* pdwCookie) {
  if (!pdwCookie) return E_POINTER;
  *pdwCookie = 0;
  if (!pUnkSink) return E_POINTER;
  ComPtr<IDispatch> sink;
  if (FAILED(pUnkSink->QueryInterface(iid_, sink.putVoid())) || !sink) {
    if (FAILED(pUnkSink->QueryInterface(IID_IDispatch, sink.putVoid())) || !sink)
      return CONNECT_E_CANNOTCONNECT;
  }
  if (nextCookie_ == 0) return CONNECT_E_ADVISELIMIT;  // wrapped after 2^32 - 1 connections
  try {
    sinks_.push_back(Sink{nextCookie_, std::move(sink)});
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  *pdwCookie = nextCookie_++;
  return S_OK;
}

HRESULT ConnectionPoint::Unadvise(DWORD dwCookie) {
  auto it = std::find_if(sinks_.begin(), sinks_.end(),
                         [&](const Sink& s) { return s.cookie == dwCookie; });
  if (it == sinks_.end()) return CONNECT_E_NOCONNECTION;
  ComPtr<IDispatch> keep = std::move(it->sink);  // released after the list is consistent
  sinks_.erase(it);
  return S_OK;
}

HRESULT ConnectionPoint::EnumConnections(IEnumConnections** ppEnum) {
  if (ppEnum) *ppEnum = nullptr;
  return E_NOTIMPL;
}

int ConnectionPoint::fire(DISPID id, std::span<const VARIANT> args) try {
  // Hold this point and every sink for the whole event.
  ComPtr<ConnectionPoint> self(this);
  std::vector<ComPtr<IDispatch>> snapshot;
  snapshot.reserve(sinks_.size());
  for (const Sink& s : sinks_) snapshot.push_back(s.sink);

  std::vector<VARIANT> reversed(args.rbegin(), args.rend());
  int called = 0;
  for (const ComPtr<IDispatch>& sink : snapshot) {
    // A sink unadvised by an earlier handler is not called any more.
    bool still = std::any_of(sinks_.begin(), sinks_.end(),
                             [&](const Sink& s) { return s.sink.get() == sink.get(); });
    if (!still) continue;
    std::vector<VARIANT> copy = reversed;  // a handler may change its arguments
    DISPPARAMS p{copy.empty() ? nullptr : copy.data(), nullptr, static_cast<UINT>(copy.size()), 0};
    sink->Invoke(id, GUID_NULL, 0, DISPATCH_METHOD, &p, nullptr, nullptr, nullptr);
    ++called;
  }
  return called;
} catch (const std::bad_alloc&) {
  return 0;  // no memory for the snapshot: the event is not delivered
}

}  // namespace comlite
