// Input through QTest on the control's widget: cursor clicks and drags with their
// clamps, arrows, wheel, zoom-box move and edges with their limits, a hidden box, the
// mouse-cursor shapes, the events and their arguments.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWheelEvent>

#include "CVistel4Ctrl.h"
#include "Vistel4Ids.h"
#include "comlite/invoke.h"

using namespace vistel4;
using namespace comlite;

namespace {

struct Fired {
  DISPID id;
  std::vector<int32_t> args;
  // Whole event lists are compared with this, so a test also catches an extra, missing or
  // reordered event.
  bool operator==(const Fired&) const = default;
};
// GoogleTest prints a Fired through this operator when a comparison fails.
std::ostream& operator<<(std::ostream& os, const Fired& f) {
  os << f.id << "(";
  for (int32_t a : f.args) os << a << ",";
  return os << ")";
}

// A shown 420 x 300 control with 1024 zero counts, the cursor on and its events recorded.
struct Plot {
  ComPtr<CVistel4Ctrl> ctrl = CVistel4Ctrl::make();
  QWidget* widget = nullptr;
  // The sink's lambda appends here through the captured this, so a Plot must stay at its address
  // while it is connected.
  std::vector<Fired> events;
  ComPtr<EventSink> sink;
  DWORD cookie = 0;

  // The properties are set before the sink is connected, so the setup leaves no events in the
  // list. The paint comes last because it works out the plot area that the tests ask for.
  Plot() {
    void* w = nullptr;
    EXPECT_EQ(ctrl->GetWidget(&w), S_OK);
    widget = static_cast<QWidget*>(w);
    widget->resize(420, 300);
    widget->show();
    SAFEARRAY* psa = SafeArrayCreateVector(VT_I4, 0, 1024);
    Variant data = Variant::array(psa);
    put(DISPID_Data, data);
    put(DISPID_FirstPoint, Variant::i4(0));
    put(DISPID_LastPoint, Variant::i4(1023));
    put(DISPID_ShowCursor, Variant::boolean(true));
    sink = EventSink::make(IID_DVistel4Events, [this](DISPID id, const DISPPARAMS& p) {
      Fired f{id, {}};
      // Automation hands over arguments last first, so counting down restores the declared order.
      // Testing before the decrement lets the unsigned index stop at 0.
      for (UINT i = p.cArgs; i-- > 0;)
        f.args.push_back(p.rgvarg[i].vt == VT_I2 ? p.rgvarg[i].iVal : p.rgvarg[i].lVal);
      events.push_back(f);
    });
    EXPECT_EQ(advise(ctrl->identity(), IID_DVistel4Events, sink->identity(), &cookie), S_OK);
    paint();
  }
  // Disconnects while the control and the list still exist; the lambda would otherwise point into
  // a destroyed Plot.
  ~Plot() { unadvise(ctrl->identity(), IID_DVistel4Events, cookie); }
  void put(DISPID id, const Variant& v) { EXPECT_EQ(putProperty(ctrl.get(), id, v), S_OK); }
  // The mouse handling uses the areas of the last paint.
  void paint() { widget->grab(); }
  // This is the area of the last paint, so call paint() after changing the range or the box and
  // before computing positions.
  const Rect& plot() const { return ctrl->screenGeometry().plot; }
  // Holds only while channels 0 to 1023 are shown. The plot has fewer columns than channels, so
  // neighbouring channels share a column and the division truncates.
  int xOf(int ch) const { return plot().left + ch * plot().width() / 1023; }
  // Keeps the control's own events, which have positive ids; the stock mouse events have negative
  // ones.
  std::vector<Fired> own() const {
    std::vector<Fired> out;
    for (const Fired& f : events)
      if (f.id > 0) out.push_back(f);
    return out;
  }
  // Sends one wheel turn at a spot just inside the plot; 120 is one notch in Qt's units. sendEvent
  // delivers directly, so the resulting events are recorded on return.
  void wheel(int delta) {
    const QPointF local(plot().left + 5, plot().top + 5);
    QWheelEvent e(local, widget->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &e);
  }
};

}  // namespace

TEST(DrawWidgetInput, ClickFiresCursorMoveThenTheStockEvents) {
  Plot p;
  const int x = p.xOf(500), y = p.plot().top + 20;
  // The column is turned back into a channel, since truncation can lose the 500 asked for: on a
  // plot 341 pixels wide, channel 500 lies in column 166, which reads back as 498.
  const int32_t ch = int32_t(int64_t(x - p.plot().left) * 1023 / p.plot().width());
  QTest::mouseClick(p.widget, Qt::LeftButton, {}, QPoint(x, y));
  EXPECT_EQ(p.events, (std::vector<Fired>{{DISPID_EvGraphCursorMove, {x, y, ch}},
                                          {DISPID_EvMouseDown, {1, 0, x, y}},
                                          {DISPID_EvMouseUp, {1, 0, x, y}},
                                          {DISPID_EvClick, {}}}));
  EXPECT_EQ(p.ctrl->properties().CursorPos, ch);
  p.events.clear();
  QTest::mouseClick(p.widget, Qt::LeftButton, {}, QPoint(x, y));  // same channel
  // Only the control's own events are checked, as the stock ones may fire again for a second
  // click.
  EXPECT_TRUE(p.own().empty());
}

TEST(DrawWidgetInput, DoubleClickFiresDblClickInsteadOfASecondPress) {
  Plot p;
  const QPoint at(p.xOf(100), p.plot().top + 20);
  // What the window system delivers: press, release, double click, release.
  QTest::mouseClick(p.widget, Qt::LeftButton, {}, at);
  QTest::mouseDClick(p.widget, Qt::LeftButton, {}, at);
  QTest::mouseRelease(p.widget, Qt::LeftButton, {}, at);
  // The ids alone show the sequence: the second press appears as DblClick, and the release after
  // it gives a MouseUp but no second Click.
  std::vector<DISPID> ids;
  for (const Fired& f : p.events) ids.push_back(f.id);
  EXPECT_EQ(ids,
            (std::vector<DISPID>{DISPID_EvGraphCursorMove, DISPID_EvMouseDown, DISPID_EvMouseUp,
                                 DISPID_EvClick, DISPID_EvDblClick, DISPID_EvMouseUp}));
}

TEST(DrawWidgetInput, ExtraMouseButtonsFireNothing) {
  Plot p;
  const QPoint at(p.xOf(100), p.plot().top + 20);
  for (Qt::MouseButton b : {Qt::BackButton, Qt::ForwardButton}) {
    QTest::mouseClick(p.widget, b, {}, at);
    QTest::mouseDClick(p.widget, b, {}, at);
  }
  // The unfiltered list is checked, so the stock mouse events must stay silent too, for single and
  // double clicks.
  EXPECT_TRUE(p.events.empty());
  EXPECT_EQ(p.ctrl->properties().CursorPos, 0);
}

TEST(DrawWidgetInput, CursorDragClampsToTheShownRange) {
  struct Case {
    int first, last;
    int toX;  // relative to the plot: -1000 far left, +1000 far right
    int32_t want;
  } cases[] = {
      {0, 1023, 1000, 1023}, {0, 1023, -1000, 0}, {100, 299, 1000, 299}, {100, 299, -1000, 100}};
  for (const Case& c : cases) {
    // A new control for each case keeps the cursor and range of the previous one out of it.
    Plot p;
    p.put(DISPID_FirstPoint, Variant::i4(c.first));
    p.put(DISPID_LastPoint, Variant::i4(c.last));
    // The press is mapped through the painted area, so the new range has to be painted first.
    p.paint();
    const int y = p.plot().top + 20;
    QTest::mousePress(p.widget, Qt::LeftButton, {}, QPoint(p.plot().left + 30, y));
    const int x = c.toX > 0 ? p.plot().right + c.toX : p.plot().left + c.toX;
    QTest::mouseMove(p.widget, QPoint(x, y));
    QTest::mouseRelease(p.widget, Qt::LeftButton, {}, QPoint(x, y));
    ASSERT_FALSE(p.own().empty());
    // Only the channel is clamped. The event still reports the mouse's real x, 1000 pixels outside
    // the plot.
    EXPECT_EQ(p.own().back(), (Fired{DISPID_EvGraphCursorMove, {x, y, c.want}})) << c.first;
    EXPECT_EQ(p.ctrl->properties().CursorPos, c.want);
  }
}

TEST(DrawWidgetInput, ArrowsAndWheelStepTheCursor) {
  Plot p;
  p.put(DISPID_FirstPoint, Variant::i4(100));
  p.put(DISPID_LastPoint, Variant::i4(299));
  p.put(DISPID_CursorPos, Variant::i4(149));
  p.paint();
  p.widget->setFocus();
  QTest::keyClick(p.widget, Qt::Key_Right);
  // Channel 150 is 50 steps into a range of 199. A key press has no mouse row, so the event
  // reports the channel's column and row 0.
  const int x = p.plot().left + 50 * p.plot().width() / 199;
  EXPECT_EQ(p.own(), (std::vector<Fired>{{DISPID_EvGraphCursorMove, {x, 0, 150}}}));
  QTest::keyClick(p.widget, Qt::Key_Up);  // ignored
  EXPECT_EQ(p.own().size(), 1u);
  // From 150 the three turns lead to 151, 150 and 149: a positive delta steps right, a negative
  // one left. With the arrow key that makes four events.
  p.wheel(120);
  p.wheel(-120);
  p.wheel(-120);
  EXPECT_EQ(p.ctrl->properties().CursorPos, 149);
  ASSERT_EQ(p.own().size(), 4u);
  // Wheel events carry screen coordinates, unlike clicks and keys, which report positions within
  // the widget.
  const QPoint g = p.widget->mapToGlobal(QPoint(p.plot().left + 5, p.plot().top + 5));
  EXPECT_EQ(p.own()[1], (Fired{DISPID_EvGraphCursorMove, {g.x(), g.y(), 151}}));
  p.put(DISPID_CursorPos, Variant::i4(100));
  // Drops what was recorded so far, so the check below sees the key press alone.
  p.events.clear();
  QTest::keyClick(p.widget, Qt::Key_Left);  // at the first point: nothing fires
  EXPECT_TRUE(p.own().empty());
}

// Each case starts from a box over channels 100 to 300 and drags it from the inside or by one
// edge. A move keeps the width of 200, so past the end it stops at 823 to 1023. An edge stays at
// least 3 channels from the other: the left one stops at 297, the right one at 103.
TEST(DrawWidgetInput, ZoomBoxMoveAndEdgesWithTheirLimits) {
  struct Case {
    const char* name;
    int pressCh, pressDx;  // press on this channel's column, shifted by dx pixels
    int toCh;
    int32_t first, last;
  } cases[] = {
      {"move past the end keeps the width", 200, 0, 2000, 823, 1023},
      {"move past the start", 200, 0, -500, 0, 200},
      {"left edge stops 3 before the last channel", 100, 0, 900, 297, 300},
      {"right edge stops at the last channel", 300, 0, 5000, 100, 1023},
      {"right edge stops 3 after the first channel", 300, 0, -100, 100, 103},
  };
  for (const Case& c : cases) {
    Plot p;
    p.put(DISPID_ShowCursor, Variant::boolean(false));
    ZoomBox& z = p.ctrl->zoomBox();
    z.put_Visible(VARIANT_TRUE);
    z.put_FirstChannel(100);
    z.put_LastChannel(300);
    // The box must be painted before the press, which is tested against the areas of the last
    // paint.
    p.paint();
    const int y = p.plot().top + 20;
    const int px = c.pressCh * p.plot().width() / 1023 + p.plot().left + c.pressDx;
    QTest::mousePress(p.widget, Qt::LeftButton, {}, QPoint(px, y));
    // A target beyond the channels means 50 pixels outside the plot, not a computed column; others
    // use the channel's own column.
    const int tx = c.toCh > 1023 ? p.plot().right + 50
                   : c.toCh < 0  ? p.plot().left - 50
                                 : p.xOf(c.toCh);
    QTest::mouseMove(p.widget, QPoint(tx, y));
    QTest::mouseRelease(p.widget, Qt::LeftButton, {}, QPoint(tx, y));
    EXPECT_EQ(z.firstChannel(), c.first) << c.name;
    EXPECT_EQ(z.lastChannel(), c.last) << c.name;
    ASSERT_FALSE(p.own().empty()) << c.name;
    // The event must report the same limited channels as the box itself, together with the
    // unlimited mouse position.
    EXPECT_EQ(p.own().back(), (Fired{DISPID_EvZoomBoxChange, {tx, y, c.first, c.last}})) << c.name;
  }
}

TEST(DrawWidgetInput, HiddenBoxAndMouseCursorShapes) {
  Plot p;
  ZoomBox& z = p.ctrl->zoomBox();
  z.put_FirstChannel(100);
  z.put_LastChannel(300);
  p.paint();
  const int y = p.plot().top + 20;
  // Hidden: a press inside moves the cursor, and the shape stays the arrow.
  QTest::mouseMove(p.widget, QPoint(p.xOf(200), y));
  EXPECT_EQ(p.widget->cursor().shape(), Qt::ArrowCursor);
  QTest::mouseClick(p.widget, Qt::LeftButton, {}, QPoint(p.xOf(200), y));
  // The box did not move, and the single event of the control's own comes from the cursor.
  EXPECT_EQ(z.firstChannel(), 100);
  EXPECT_EQ(p.own().size(), 1u);
  z.put_Visible(VARIANT_TRUE);
  // Showing the box counts for the mouse only after a paint.
  p.paint();
  const int xa = p.plot().left + 100 * p.plot().width() / 1023;
  const int xb = p.plot().left + 300 * p.plot().width() / 1023;
  // The grip of an edge reaches from 3 pixels left of it to 2 pixels right: xa - 3 and xb + 2 give
  // the resize shape, xa - 4 and xb + 3 the arrow. Well inside the box, the move shape appears.
  struct Case {
    int x;
    Qt::CursorShape shape;
  } cases[] = {{xa + 10, Qt::SizeAllCursor}, {xa - 3, Qt::SizeHorCursor},
               {xa + 2, Qt::SizeHorCursor},  {xb + 2, Qt::SizeHorCursor},
               {xb + 3, Qt::ArrowCursor},    {xa - 4, Qt::ArrowCursor}};
  for (const Case& c : cases) {
    QTest::mouseMove(p.widget, QPoint(c.x, y));
    EXPECT_EQ(p.widget->cursor().shape(), c.shape) << c.x - xa;
  }
}
