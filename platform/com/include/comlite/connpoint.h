#pragma once
// Connection points: the event source side. A sink is advised on the point of
// the event interface and receives each event as IDispatch::Invoke(dispid).
#include <span>
#include <vector>

#include "comlite/comptr.h"
#include "comlite/dispatch.h"
#include "comlite/object.h"

namespace comlite {

struct IConnectionPointContainer;
struct IEnumConnections;
struct IEnumConnectionPoints;

struct IConnectionPoint : IUnknown {
  using Base = IUnknown;
  static constexpr IID kIID = makeGuid("{B196B286-BAB4-101A-B69C-00AA00341D07}");
  virtual HRESULT GetConnectionInterface(IID* pIID) = 0;
  virtual HRESULT GetConnectionPointContainer(IConnectionPointContainer** ppCPC) = 0;
  virtual HRESULT Advise(IUnknown* pUnkSink, DWORD* pdwCookie) = 0;
  virtual HRESULT Unadvise(DWORD dwCookie) = 0;
  virtual HRESULT EnumConnections(IEnumConnections** ppEnum) = 0;

 protected:
  ~IConnectionPoint() = default;
};

struct IConnectionPointContainer : IUnknown {
  using Base = IUnknown;
  static constexpr IID kIID = makeGuid("{B196B284-BAB4-101A-B69C-00AA00341D07}");
  virtual HRESULT EnumConnectionPoints(IEnumConnectionPoints** ppEnum) = 0;
  virtual HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) = 0;

 protected:
  ~IConnectionPointContainer() = default;
};

// One connection point for a dispatch event interface. The container that owns
// it passes itself as an uncounted back pointer and calls detach() before it
// goes away.
class ConnectionPoint final : public Object<ConnectionPoint, IConnectionPoint> {
 public:
  ConnectionPoint(REFIID eventIid, IConnectionPointContainer* owner)
      : iid_(eventIid), owner_(owner) {}

  HRESULT GetConnectionInterface(IID* pIID) override;
  // CONNECT_E_NOCONNECTION once the owner is gone.
  HRESULT GetConnectionPointContainer(IConnectionPointContainer** ppCPC) override;
  // The sink must answer the event interface's IID (or IDispatch); else
  // CONNECT_E_CANNOTCONNECT. Cookies start at 1 and are never reused.
  HRESULT Advise(IUnknown* pUnkSink, DWORD* pdwCookie) override;
  // CONNECT_E_NOCONNECTION for an unknown cookie.
  HRESULT Unadvise(DWORD dwCookie) override;
  HRESULT EnumConnections(IEnumConnections** ppEnum) override;  // E_NOTIMPL

  // Calls every advised sink with DISPATCH_METHOD; args in declaration order.
  // Walks a counted snapshot, so a sink may unadvise itself or others, or drop
  // the last reference to the source, while the event runs. Results of sinks
  // are ignored. Returns the number of sinks called.
  int fire(DISPID id, std::span<const VARIANT> args = {});
  size_t sinkCount() const { return sinks_.size(); }
  void detach() { owner_ = nullptr; }

 private:
  struct Sink {
    DWORD cookie;
    ComPtr<IDispatch> sink;
  };
  IID iid_;
  IConnectionPointContainer* owner_;
  std::vector<Sink> sinks_;
  DWORD nextCookie_ = 1;
};

}  // namespace comlite
