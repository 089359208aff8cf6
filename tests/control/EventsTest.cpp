// Events reach a sink advised on the control's connection point.
#include <QPointer>
#include <QTest>
#include <functional>

#include "ControlHarness.h"
#include "Vistel4Ids.h"

using namespace vistel4;
using namespace vistel4_test;

namespace {

// Records every event: its dispatch id and its arguments as 32-bit numbers, in
// declaration order (with their types).
class RecordingSink final : public Object<RecordingSink, IDispatch> {
 public:
  struct Event {
    DISPID id;
    std::vector<VARTYPE> types;
    std::vector<int32_t> args;
  };
  std::vector<Event> events;
  std::function<void()> onEvent;

  // The event interface is answered with the plain IDispatch pointer because its events arrive
  // through Invoke. Other interface ids are left to the base class.
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_DVistel4Events && ppv) {
      *ppv = static_cast<IDispatch*>(this);
      // The caller receives a reference of its own and must release it.
      AddRef();
      return S_OK;
    }
    return Object::QueryInterface(riid, ppv);
  }
  HRESULT GetTypeInfoCount(UINT* n) override {
    *n = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* p, VARIANT*, EXCEPINFO*,
                 UINT*) override {
    EXPECT_EQ(flags, DISPATCH_METHOD);
    Event e{id, {}, {}};
    // The arguments are stored last first, so walking down from cArgs restores declaration order.
    // The test compares before it decrements: the body sees cArgs - 1 down to 0, and an event
    // without arguments skips the loop.
    for (UINT i = p->cArgs; i-- > 0;) {
      const VARIANT& v = p->rgvarg[i];
      e.types.push_back(v.vt);
      e.args.push_back(v.vt == VT_I2 ? v.iVal : v.lVal);
    }
    events.push_back(e);
    // The callback runs after the event is stored, so a callback that drops the control still
    // leaves the event on record.
    if (onEvent) onEvent();
    return S_OK;
  }
};

// A shown control with a recording sink already connected. The connection point and the cookie are
// kept because a test needs both to disconnect the sink again.
struct Advised : ShownControl {
  ComPtr<RecordingSink> sink = RecordingSink::make();
  ComPtr<IConnectionPoint> cp;
  DWORD cookie = 0;
  Advised() {
    ComPtr<IConnectionPointContainer> cpc;
    EXPECT_EQ(ctrl->QueryInterface(IConnectionPointContainer::kIID, cpc.putVoid()), S_OK);
    EXPECT_EQ(cpc->FindConnectionPoint(IID_DVistel4Events, cp.put()), S_OK);
    EXPECT_EQ(cp->Advise(sink->identity(), &cookie), S_OK);
  }
};

TEST(ControlEvents, EachEventArrivesWithItsIdAndArguments) {
  Advised a;
  a.ctrl->fireGraphCursorMove(10, 20, 300);
  a.ctrl->fireWaterfallCursorMove(1, 2, 3, 4);
  a.ctrl->fireZoomBoxChange(5, 6, 100, 200);
  a.ctrl->fireClick();
  a.ctrl->fireDblClick();
  a.ctrl->fireMouseDown(1, 2, 30, 40);
  a.ctrl->fireMouseUp(2, 0, 31, 41);
  a.ctrl->fireMouseMove(0, 1, 32, 42);
  // The rows follow the order of the calls above, not the order of the ids, so mouse up (-607)
  // stands before mouse move (-606).
  const std::vector<std::pair<DISPID, std::vector<int32_t>>> want = {
      {1, {10, 20, 300}}, {2, {1, 2, 3, 4}},      {3, {5, 6, 100, 200}},  {-600, {}},
      {-601, {}},         {-605, {1, 2, 30, 40}}, {-607, {2, 0, 31, 41}}, {-606, {0, 1, 32, 42}}};
  ASSERT_EQ(a.sink->events.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(a.sink->events[i].id, want[i].first);
    EXPECT_EQ(a.sink->events[i].args, want[i].second);
  }
  // Comparing the numbers alone would not notice a wrong width. Event 5 is the mouse down: button
  // and shift state travel as 16-bit values, the coordinates as 32-bit ones.
  EXPECT_EQ(a.sink->events[5].types, (std::vector<VARTYPE>{VT_I2, VT_I2, VT_I4, VT_I4}));
  EXPECT_EQ(a.sink->events[0].types, (std::vector<VARTYPE>{VT_I4, VT_I4, VT_I4}));
}

TEST(ControlEvents, MouseOnTheWidgetFiresTheStockEvents) {
  Advised a;
  QTest::mousePress(a.widget, Qt::LeftButton, Qt::ShiftModifier, QPoint(50, 60));
  QTest::mouseRelease(a.widget, Qt::LeftButton, Qt::ShiftModifier, QPoint(50, 60));
  std::vector<DISPID> ids;
  for (const auto& e : a.sink->events) ids.push_back(e.id);
  // Stops the test here if fewer events came, since the lines below index the first three.
  ASSERT_GE(a.sink->events.size(), 3u);
  EXPECT_EQ(ids[0], DISPID_EvMouseDown);
  // Left button, Shift held, then the position within the widget.
  EXPECT_EQ(a.sink->events[0].args, (std::vector<int32_t>{1, 1, 50, 60}));
  EXPECT_EQ(ids[1], DISPID_EvMouseUp);
  EXPECT_EQ(ids[2], DISPID_EvClick);
}

TEST(ControlEvents, SinkMayDropTheControlFromAMouseEvent) {
  Advised a;
  // The QPointer becomes null when the widget is deleted, whereas the raw pointer in the harness
  // would be left dangling.
  QPointer<QWidget> widget = a.widget;
  // Drops the test's reference while the control is still inside its own mouse handler, so the
  // control has to last until that handler has finished with it.
  a.sink->onEvent = [&] { a.ctrl.reset(); };
  QTest::mousePress(widget.data(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_FALSE(a.ctrl);
  ASSERT_EQ(a.sink->events.size(), 1u);
  // The widget goes once the event loop is back.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(widget.isNull());
}

TEST(ControlEvents, UnadvisedSinkHearsNothingAndUnknownPointsAreRefused) {
  Advised a;
  EXPECT_EQ(a.cp->Unadvise(a.cookie), S_OK);
  a.ctrl->fireClick();
  EXPECT_TRUE(a.sink->events.empty());
  ComPtr<IConnectionPoint> other;
  // This is the control's own dispatch interface, not its event interface, so it has no connection
  // point.
  EXPECT_EQ(a.ctrl->FindConnectionPoint(IID_DVistel4, other.put()), CONNECT_E_NOCONNECTION);
  IID iid{};
  EXPECT_EQ(a.cp->GetConnectionInterface(&iid), S_OK);
  EXPECT_EQ(iid, IID_DVistel4Events);
}

TEST(ControlEvents, ControlOutlivedByItsConnectionPoint) {
  // The inner scope gives up the test's reference to the control while the connection point is
  // still held. The point must not keep its container alive, and must report that it is gone
  // instead of following a stale pointer.
  ComPtr<IConnectionPoint> cp;
  {
    auto ctrl = CVistel4Ctrl::make();
    ASSERT_EQ(ctrl->FindConnectionPoint(IID_DVistel4Events, cp.put()), S_OK);
  }
  ComPtr<IConnectionPointContainer> owner;
  EXPECT_EQ(cp->GetConnectionPointContainer(owner.put()), CONNECT_E_NOCONNECTION);
}

}  // namespace
