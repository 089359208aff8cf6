#pragma once
// Late-bound calls made easy for a caller: arguments in declaration order (the
// helpers lay them out last first, as DISPPARAMS wants), one function per kind.
#include <functional>
#include <span>

#include "comlite/comptr.h"
#include "comlite/connpoint.h"
#include "comlite/dispatch.h"
#include "comlite/object.h"

namespace comlite {

// DISPATCH_METHOD (with DISPATCH_PROPERTYGET when a result is wanted). result
// and excepInfo may be null. The object's result is returned.
HRESULT invokeMethod(IDispatch* d, DISPID id, std::span<const VARIANT> args = {},
                     VARIANT* result = nullptr, EXCEPINFO* excepInfo = nullptr);
HRESULT getProperty(IDispatch* d, DISPID id, VARIANT* result, std::span<const VARIANT> index = {},
                    EXCEPINFO* excepInfo = nullptr);
// DISPATCH_PROPERTYPUT with the value as the named DISPID_PROPERTYPUT argument.
HRESULT putProperty(IDispatch* d, DISPID id, const VARIANT& value,
                    std::span<const VARIANT> index = {}, EXCEPINFO* excepInfo = nullptr);
// The dispatch id of a member name; DISP_E_UNKNOWNNAME.
HRESULT dispIdOf(IDispatch* d, const char* name, DISPID* id);

// An event sink: answers the event interface's IID and IDispatch, and hands
// every event to its handler (arguments as DISPPARAMS gives them, last first).
class EventSink final : public Object<EventSink, IDispatch> {
 public:
  using Handler = std::function<void(DISPID id, const DISPPARAMS& params)>;
  EventSink(REFIID eventIid, Handler handler) : iid_(eventIid), handler_(std::move(handler)) {}

  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  HRESULT GetTypeInfoCount(UINT* pctinfo) override;
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) override;
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;  // E_NOTIMPL
  HRESULT Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO*, UINT*) override;

 private:
  IID iid_;
  Handler handler_;
};

// Advises sink on source's connection point for iid (through its
// IConnectionPointContainer). CONNECT_E_NOCONNECTION when the source has no such
// point; otherwise the point's result.
HRESULT advise(IUnknown* source, REFIID iid, IUnknown* sink, DWORD* cookie);
HRESULT unadvise(IUnknown* source, REFIID iid, DWORD cookie);

}  // namespace comlite
