/*
 * Exercises the client helpers that call an object by DISPID and those that subscribe to its
 * events. Counter plays both server and event source: it owns one connection point, and Ping fires
 * it with the current value. advise finds the point through the source's IUnknown and returns a
 * cookie, which unadvise needs together with the same source and event id. The last test lets a
 * handler release the source that is calling it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "comlite/comlite.h"

using namespace comlite;

namespace {

#define ICOUNTER_MEMBERS(X, I)                            \
  X(I, propGet, 1, "Value", get_Value, (LONG*))           \
  X(I, propPut, 1, "Value", put_Value, (LONG))            \
  X(I, propGet, 2, "Cell", get_Cell, (LONG, LONG, LONG*)) \
  X(I, methodRet, 3, "Minus", Minus, (LONG, LONG, LONG*)) \
  X(I, method, 4, "Ping", Ping, ())

struct ICounter : IDispatch {
  using Base = IDispatch;
  static constexpr IID kIID = makeGuid("{0A0B0C0D-0000-4000-8000-000000000001}");
  COMLITE_DECLARE_MEMBERS(ICounter, ICOUNTER_MEMBERS)

 protected:
  ~ICounter() = default;
};

constexpr IID kCounterEvents = makeGuid("{0A0B0C0D-0000-4000-8000-000000000002}");

// A small event source: one connection point, fired by Ping.
class Counter final : public Object<Counter, DispatchImpl<ICounter>, IConnectionPointContainer> {
 public:
  Counter() : point_(ConnectionPoint::make(kCounterEvents, this)) {}
  // Others may hold the connection point longer than the counter lives, so its link back to this
  // object is cut here.
  ~Counter() override { point_->detach(); }

  LONG value = 0;
  HRESULT get_Value(LONG* p) override { return *p = value, S_OK; }
  HRESULT put_Value(LONG v) override { return value = v, S_OK; }
  // Row and column carry different weights, so (3, 4) gives 34 while a swapped pair would give 43.
  HRESULT get_Cell(LONG row, LONG col, LONG* p) override { return *p = row * 10 + col, S_OK; }
  HRESULT Minus(LONG a, LONG b, LONG* r) override { return *r = a - b, S_OK; }
  HRESULT Ping() override {
    std::vector<VARIANT> args{Variant::i4(value), Variant::i4(7)};
    // A handler may release the last reference to this counter, so nothing after this call may use
    // a member.
    point_->fire(1, args);
    return S_OK;
  }
  HRESULT EnumConnectionPoints(IEnumConnectionPoints** pp) override {
    if (pp) *pp = nullptr;
    return E_NOTIMPL;
  }
  // The output is cleared before the id is checked, so a miss leaves null. A hit carries its own
  // reference for the caller.
  HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** pp) override {
    if (!pp) return E_POINTER;
    *pp = nullptr;
    if (!(riid == kCounterEvents)) return CONNECT_E_NOCONNECTION;
    *pp = point_.get();
    point_->AddRef();
    return S_OK;
  }

 private:
  ComPtr<ConnectionPoint> point_;
};

TEST(InvokeHelpers, TakeArgumentsInDeclarationOrder) {
  ComPtr<Counter> c = Counter::make();
  EXPECT_EQ(putProperty(c.get(), 1, Variant::text("12")), S_OK);
  EXPECT_EQ(c->value, 12);
  Variant r;
  EXPECT_EQ(getProperty(c.get(), 1, &r), S_OK);
  EXPECT_EQ(r.lVal, 12);
  std::vector<VARIANT> ij{Variant::i4(3), Variant::i4(4)};
  EXPECT_EQ(getProperty(c.get(), 2, &r, ij), S_OK);
  EXPECT_EQ(r.lVal, 34);
  // 3 - 4 is -1; reversed arguments would give 1.
  EXPECT_EQ(invokeMethod(c.get(), 3, ij, &r), S_OK);
  EXPECT_EQ(r.lVal, -1);
  EXPECT_EQ(invokeMethod(c.get(), 3, ij), S_OK) << "the result may be dropped";
  DISPID id = 0;
  EXPECT_EQ(dispIdOf(c.get(), "minus", &id), S_OK);
  EXPECT_EQ(id, 3);
  EXPECT_EQ(dispIdOf(c.get(), "plus", &id), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(invokeMethod(nullptr, 1), E_POINTER);
}

TEST(EventSinkAndAdvise, DeliverEventsUntilUnadvised) {
  ComPtr<Counter> c = Counter::make();
  std::vector<std::vector<LONG>> events;
  ComPtr<EventSink> sink = EventSink::make(kCounterEvents, [&](DISPID id, const DISPPARAMS& p) {
    EXPECT_EQ(id, 1);
    std::vector<LONG> args;
    // The callback sees the raw DISPPARAMS with the last argument first, so it is read backwards.
    for (UINT i = p.cArgs; i-- > 0;) args.push_back(p.rgvarg[i].lVal);
    events.push_back(args);
  });
  DWORD cookie = 0;
  ASSERT_EQ(advise(c->identity(), kCounterEvents, sink.get(), &cookie), S_OK);
  EXPECT_NE(cookie, 0u);
  c->value = 5;
  EXPECT_EQ(invokeMethod(c.get(), 4), S_OK);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0], (std::vector<LONG>{5, 7}));
  EXPECT_EQ(unadvise(c->identity(), kCounterEvents, cookie), S_OK);
  // Called directly on the object, this still fires, but nobody is listening any more.
  c->Ping();
  EXPECT_EQ(events.size(), 1u);
  EXPECT_EQ(unadvise(c->identity(), kCounterEvents, cookie), CONNECT_E_NOCONNECTION);
  // The counter has no connection point for this id, and the failure resets the old cookie to 0.
  EXPECT_EQ(advise(c->identity(), IID_IDispatch, sink.get(), &cookie), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(cookie, 0u);
}

TEST(EventSinkAndAdvise, AHandlerMayDropTheSourceDuringItsEvent) {
  ComPtr<Counter> c = Counter::make();
  DWORD cookie = 0;
  int calls = 0;
  // c and cookie are captured by reference because the cookie gets its value only after the sink
  // exists.
  ComPtr<EventSink> sink = EventSink::make(kCounterEvents, [&](DISPID, const DISPPARAMS&) {
    ++calls;
    unadvise(c->identity(), kCounterEvents, cookie);
    c.reset();  // the last reference to the source goes while it fires
  });
  ASSERT_EQ(advise(c->identity(), kCounterEvents, sink.get(), &cookie), S_OK);
  // The extra reference is taken, the old one dropped and the new one adopted, so the count ends
  // where it began. c holds the last reference again, and its reset in the handler really frees
  // the counter. raw dangles after Ping.
  Counter* raw = c.get();
  raw->AddRef();
  c.reset();
  c = ComPtr<Counter>::adopt(raw);
  raw->Ping();  // ASan checks that nothing touches the freed source
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(c);
}

}  // namespace
