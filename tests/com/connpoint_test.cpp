/*
 * Subscribes recording sinks to a ConnectionPoint, fires events and compares what arrived. Advise
 * hands back a cookie, and that cookie is what Unadvise needs to end the subscription. Sink stores
 * each call and then runs an optional callback, which lets the last test change the subscriptions
 * while an event is still being delivered. NotASink supplies the refused case.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "comlite/comlite.h"

using namespace comlite;

namespace {

constexpr IID kEvents = makeGuid("{DF447961-AE58-4FF1-A5BE-41BDB0A8AD82}");

// An event sink that records each call and runs an optional action.
class Sink final : public Object<Sink, IDispatch> {
 public:
  std::vector<std::pair<DISPID, std::vector<LONG>>> calls;
  std::function<void()> onEvent;

  // Events are delivered through Invoke, so the event id is answered with the IDispatch pointer.
  // The caller gets its own reference; other ids go to the base class.
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (riid == kEvents) {
      *ppv = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    return Object::QueryInterface(riid, ppv);
  }
  HRESULT GetTypeInfoCount(UINT* n) override { return *n = 0, S_OK; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* p, VARIANT*, EXCEPINFO*,
                 UINT*) override {
    std::vector<LONG> args;
    // rgvarg holds the last argument first, so walking it backwards restores declaration order.
    // Testing before the decrement also copes with cArgs of 0, as i is unsigned.
    for (UINT i = p->cArgs; i-- > 0;) args.push_back(p->rgvarg[i].lVal);
    calls.emplace_back(id, args);
    // Comes after the recording and touches no member afterwards, because the action may drop
    // references to this sink.
    if (onEvent) onEvent();
    return S_OK;
  }
};

class NotASink final : public Object<NotASink, IErrorInfo> {
 public:
  HRESULT GetGUID(GUID*) override { return E_NOTIMPL; }
  HRESULT GetSource(BSTR*) override { return E_NOTIMPL; }
  HRESULT GetDescription(BSTR*) override { return E_NOTIMPL; }
  HRESULT GetHelpFile(BSTR*) override { return E_NOTIMPL; }
  HRESULT GetHelpContext(DWORD*) override { return E_NOTIMPL; }
};

TEST(ConnectionPoint, DeliversArgumentsInOrderToEverySink) {
  ComPtr<ConnectionPoint> cp = ConnectionPoint::make(kEvents, nullptr);
  ComPtr<Sink> a = Sink::make(), b = Sink::make();
  DWORD ca = 0, cb = 0;
  ASSERT_EQ(cp->Advise(a.get(), &ca), S_OK);
  ASSERT_EQ(cp->Advise(static_cast<IDispatch*>(b.get()), &cb), S_OK);
  EXPECT_NE(ca, cb);
  std::vector<VARIANT> args{Variant::i4(10), Variant::i4(20), Variant::i4(30)};
  // fire returns the number of sinks it called: two here, one after the first has been unadvised.
  EXPECT_EQ(cp->fire(1, args), 2);
  ASSERT_EQ(a->calls.size(), 1u);
  EXPECT_EQ(a->calls[0].first, 1);
  EXPECT_EQ(a->calls[0].second, (std::vector<LONG>{10, 20, 30}));
  EXPECT_EQ(cp->Unadvise(ca), S_OK);
  // A cookie is spent after its first use.
  EXPECT_EQ(cp->Unadvise(ca), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(cp->fire(2), 1);
  EXPECT_EQ(a->calls.size(), 1u);
  EXPECT_EQ(b->calls.size(), 2u);
  IID iid{};
  EXPECT_EQ(cp->GetConnectionInterface(&iid), S_OK);
  EXPECT_EQ(iid, kEvents);
}

TEST(ConnectionPoint, RefusesASinkWithoutTheEventInterface) {
  ComPtr<ConnectionPoint> cp = ConnectionPoint::make(kEvents, nullptr);
  ComPtr<NotASink> n = NotASink::make();
  // Starts non-zero to show that a refused Advise clears it.
  DWORD c = 7;
  EXPECT_EQ(cp->Advise(n.get(), &c), CONNECT_E_CANNOTCONNECT);
  EXPECT_EQ(c, 0u);
  EXPECT_EQ(cp->Advise(nullptr, &c), E_POINTER);
}

TEST(ConnectionPoint, AHandlerMayUnadviseAndReleaseDuringAnEvent) {
  ComPtr<ConnectionPoint> cp = ConnectionPoint::make(kEvents, nullptr);
  DWORD c1 = 0, c2 = 0;
  {
    ComPtr<Sink> first = Sink::make(), second = Sink::make();
    ASSERT_EQ(cp->Advise(first.get(), &c1), S_OK);
    ASSERT_EQ(cp->Advise(second.get(), &c2), S_OK);
    Sink* raw = first.get();
    // The first sink drops itself and the second, and the caller's last
    // reference to the point, while the event is running.
    ConnectionPoint* point = cp.get();
    // The cookies are captured by reference, and the point by plain pointer because cp is emptied
    // inside the action.
    raw->onEvent = [&, point] {
      point->Unadvise(c1);
      point->Unadvise(c2);
      cp.reset();
    };
    // From here the subscription alone keeps the first sink alive. When the action ends it, fire
    // must still hold both the sink and the point until the call returns.
    first.reset();
    EXPECT_EQ(point->fire(3), 1) << "the second sink was unadvised before its turn";
    EXPECT_EQ(second->calls.size(), 0u);
  }
  EXPECT_FALSE(cp);
}

}  // namespace
