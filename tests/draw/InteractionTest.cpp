// The mouse, wheel and keyboard logic as case tables: inputs in, changes, events and
// mouse-cursor shapes out. A small host applies each outcome as the control does.
#include <gtest/gtest.h>

#include <limits>

#include "PlotInteraction.h"

using namespace vistel4;
using E = PlotEvent;

namespace {

// Feeds mouse, wheel and key input to PlotInteraction and checks what comes back. The logic reads
// an InteractionView and returns an outcome without changing the view; apply copies the outcome
// into the view, so the next input sees the result of the last one, as a drag needs. Events pile
// up in fired in the order they were raised. The tests start from cursorHost or zoomHost, whose
// geometry makes the expected channels easy to work out by hand.
struct Host {
  PlotInteraction logic;
  InteractionView v;
  std::vector<PlotEvent> fired;
  MouseShape shape = MouseShape::Arrow;
  bool captured = false;
  int repaints = 0;

  void apply(const InteractionOutcome& o) {
    // The optional fields are set when something changed, so an empty one means keep the old
    // value, not reset it.
    if (o.cursorPos) v.cursorPos = *o.cursorPos;
    // std::tie spreads the returned pair over two view fields: channel first, then row.
    if (o.waterfallCursor) std::tie(v.wfCursorX, v.wfCursorY) = *o.waterfallCursor;
    if (o.zoomFirst) v.zoomFirst = *o.zoomFirst;
    if (o.zoomLast) v.zoomLast = *o.zoomLast;
    if (o.capture == InteractionOutcome::Capture::Take) captured = true;
    if (o.capture == InteractionOutcome::Capture::Release) captured = false;
    if (o.shape) shape = *o.shape;
    // Adds 0 or 1, so the total is the number of outcomes that asked for a repaint.
    repaints += o.repaint;
    fired.insert(fired.end(), o.events.begin(), o.events.end());
  }
  // Mask of the buttons now down. Moves report this mask, while presses and releases report the
  // one button that changed.
  int16_t held = 0;
  void down(int x, int y, int16_t b = kLeftButton) {
    held = int16_t(held | b);
    apply(logic.buttonDown(b, 0, x, y, v));
  }
  void up(int x, int y, int16_t b = kLeftButton) {
    // The complement is computed as int, hence the cast back to the 16-bit mask.
    held = int16_t(held & ~b);
    apply(logic.buttonUp(b, 0, x, y, v));
  }
  void move(int x, int y) { apply(logic.mouseMove(held, 0, x, y, v)); }
  // The custom events only (stock mouse events left out).
  std::vector<PlotEvent> own() const {
    std::vector<PlotEvent> out;
    // Relies on the order of the enumerators: the custom kinds start at GraphCursorMove, with the
    // stock ones before it.
    for (const PlotEvent& e : fired)
      if (e.kind >= E::GraphCursorMove) out.push_back(e);
    return out;
  }
};

// Channels 100 .. 299 over 400 pixels from x = 10.
Host cursorHost() {
  // The span is 199 channels over 400 pixels, about two pixels per channel. For x = 210 that is
  // 200 * 199 / 400 = 99.5, cut to 99, so channel 199.
  Host h;
  h.v.clientRect = {0, 0, 420, 140};
  h.v.plotRect = {10, 10, 410, 110};
  h.v.npoints = 1024;
  h.v.firstPoint = 100;
  h.v.lastPoint = 299;
  h.v.cursorPos = 150;
  h.v.showCursor = true;
  return h;
}

// The overview: channels 0 .. 1023 over 1023 pixels, a zoom box 100 .. 300.
Host zoomHost() {
  // One pixel per channel starting at 0, so an x inside the plot is also the channel number.
  Host h;
  h.v.clientRect = {0, 0, 1100, 200};
  h.v.plotRect = {0, 0, 1023, 100};
  h.v.npoints = 1024;
  h.v.firstPoint = 0;
  h.v.lastPoint = 1023;
  h.v.zoomVisible = true;
  h.v.zoomFirst = 100;
  h.v.zoomLast = 300;
  return h;
}

}  // namespace

// Positions outside the plot are clamped to the end channels, not rejected. The last channel, 299,
// is reached at x = 410, one pixel past the half-open plot rectangle; 409 still gives 298.
TEST(DrawInteraction, ChannelFromXAndWaterfallCell) {
  Host h = cursorHost();
  struct Case {
    int x, ch;
  } cases[] = {{10, 100}, {210, 199}, {409, 298}, {410, 299}, {-500, 100}, {5000, 299}};
  for (const Case& c : cases) EXPECT_EQ(PlotInteraction::channelFromX(c.x, h.v), c.ch) << c.x;
  h.v.waterfallRect = {10, 110, 410, 130};
  h.v.wfMaxSize = 100;
  EXPECT_EQ(PlotInteraction::waterfallCell(10, 110, h.v), std::make_pair(100, 0));
  // Twenty pixel rows stand for 100 waterfall rows, so ten pixels down is 10 * 100 / 20 = row 50.
  EXPECT_EQ(PlotInteraction::waterfallCell(210, 120, h.v), std::make_pair(199, 50));
  EXPECT_EQ(PlotInteraction::waterfallCell(900, 900, h.v), std::make_pair(299, 99));
  h.v.wfMaxSize = 0;  // no rows: row 0
  EXPECT_EQ(PlotInteraction::waterfallCell(210, 120, h.v).second, 0);
}

// In the last drag the pointer goes on from 2000 to 3000, but the cursor is already at 299, so no
// fourth event follows. A press at x = 5, left of the plot, starts no drag, even when the pointer
// then moves onto the plot.
TEST(DrawInteraction, CursorByMouse) {
  struct Case {
    const char* name;
    bool showCursor;
    int downX, downY;
    std::vector<int> movesX;
    std::vector<PlotEvent> events;
    int32_t cursor;
  } cases[] = {
      {"click moves the cursor", true, 210, 50, {}, {{E::GraphCursorMove, {210, 50, 199, 0}}}, 199},
      {"click on the same channel fires nothing", true, 112, 50, {}, {}, 150},
      {"cursor off: stock events only", false, 210, 50, {300}, {}, 150},
      {"outside the plot: nothing", true, 5, 50, {300}, {}, 150},
      {"drag beyond the right edge stops at the last point",
       true,
       210,
       50,
       {300, 2000, 3000},
       {{E::GraphCursorMove, {210, 50, 199, 0}},
        {E::GraphCursorMove, {300, 50, 244, 0}},
        {E::GraphCursorMove, {2000, 50, 299, 0}}},
       299},
  };
  for (const Case& c : cases) {
    Host h = cursorHost();
    h.v.showCursor = c.showCursor;
    h.down(c.downX, c.downY);
    for (int x : c.movesX) h.move(x, c.downY);
    // Released where the last move ended, so the release itself adds no further step.
    h.up(c.movesX.empty() ? c.downX : c.movesX.back(), c.downY);
    EXPECT_EQ(h.own(), c.events) << c.name;
    EXPECT_EQ(h.v.cursorPos, c.cursor) << c.name;
    EXPECT_FALSE(h.captured) << c.name;
    EXPECT_EQ(h.logic.dragMode(), kDragNone) << c.name;
  }
}

// Fixes the order on release, MouseUp before Click, and that a move carries the mask of the held
// button.
TEST(DrawInteraction, StockEventsAndDoubleClick) {
  Host h = cursorHost();
  h.v.showCursor = false;
  h.down(20, 30);
  h.move(25, 30);
  h.up(25, 30);
  EXPECT_EQ(h.fired, (std::vector<PlotEvent>{{E::MouseDown, {1, 0, 20, 30}},
                                             {E::MouseMove, {1, 0, 25, 30}},
                                             {E::MouseUp, {1, 0, 25, 30}},
                                             {E::Click, {}}}));
  // The second press of a double click is no press: DblClick, then the release without
  // a Click, and the cursor does not move.
  h.v.showCursor = true;
  h.fired.clear();
  // Calls the logic directly because Host::down would send a normal press, which would move the
  // cursor to channel 199.
  h.apply(h.logic.doubleClick(kLeftButton, 0, 210, 30, h.v));
  h.up(210, 30);
  EXPECT_EQ(h.fired, (std::vector<PlotEvent>{{E::DblClick, {}}, {E::MouseUp, {1, 0, 210, 30}}}));
  EXPECT_EQ(h.v.cursorPos, 150);
  // A release outside the control fires no Click; other buttons move nothing.
  h.fired.clear();
  // The right button is pressed and released on one spot inside the control and still gives no
  // Click.
  h.down(210, 30, kRightButton);
  h.up(210, 30, kRightButton);
  h.down(20, 30);
  // x = 900 lies beyond the client rectangle, which ends at 420, so this release ends the press
  // without a Click.
  h.up(900, 30);
  EXPECT_EQ(h.own(), (std::vector<PlotEvent>{{E::GraphCursorMove, {20, 30, 104, 0}}}));
  for (const PlotEvent& e : h.fired) EXPECT_NE(e.kind, E::Click);
}

// A key event has no pointer position, so its x is worked out from the channel: 10 + 50 * 400 /
// 199 = 110 for channel 150, with y = 0. Wheel events pass on the position they were given. The
// sign of the wheel delta alone counts: -240 moves one channel, not two.
TEST(DrawInteraction, ArrowKeysAndWheel) {
  struct Case {
    const char* name;
    int32_t from;
    int key;  // -1 left, +1 right, 0 other; or a wheel delta with wheel set
    bool wheel;
    std::vector<PlotEvent> events;
    int32_t to;
    bool repaint;
  } cases[] = {
      {"right arrow", 149, 1, false, {{E::GraphCursorMove, {110, 0, 150, 0}}}, 150, true},
      {"left arrow", 150, -1, false, {{E::GraphCursorMove, {108, 0, 149, 0}}}, 149, true},
      {"left arrow at the first point repaints only", 100, -1, false, {}, 100, true},
      {"right arrow at the last point", 299, 1, false, {}, 299, true},
      {"cursor outside the range is brought in",
       5,
       -1,
       false,
       {{E::GraphCursorMove, {10, 0, 100, 0}}},
       100,
       true},
      {"other key", 150, 0, false, {}, 150, false},
      {"wheel up", 150, 120, true, {{E::GraphCursorMove, {1500, 900, 151, 0}}}, 151, true},
      {"wheel down", 150, -240, true, {{E::GraphCursorMove, {1500, 900, 149, 0}}}, 149, true},
      {"wheel at the end", 299, 120, true, {}, 299, true},
      {"wheel zero", 150, 0, true, {}, 150, false},
  };
  for (const Case& c : cases) {
    Host h = cursorHost();
    h.v.cursorPos = c.from;
    h.v.showCursor = false;  // the keys do not ask
    if (c.wheel)
      h.apply(h.logic.wheel(c.key, 1500, 900, h.v));
    else
      h.apply(h.logic.keyDown(c.key < 0   ? PlotKey::Left
                              : c.key > 0 ? PlotKey::Right
                                          : PlotKey::Other,
                              h.v));
    // Compares the full list, not own(), so a stray stock event from a key or the wheel would fail
    // too.
    EXPECT_EQ(h.fired, c.events) << c.name;
    EXPECT_EQ(h.v.cursorPos, c.to) << c.name;
    // A step against either end changes nothing but still repaints; an unknown key or a zero delta
    // does not.
    EXPECT_EQ(h.repaints > 0, c.repaint) << c.name;
  }
}

// The press decides which part is dragged. Moving the box shifts both ends and keeps the width of
// 200, while an edge stops three channels from the other one: 300 - 3 = 297 on the left, 100 + 3 =
// 103 on the right.
TEST(DrawInteraction, ZoomBoxDrags) {
  struct Case {
    const char* name;
    int downX;
    std::vector<int> movesX;
    int32_t first, last;
    int32_t mode;
    // Number of moves that changed the box; a move that leaves both ends alone fires nothing.
    size_t events;
  } cases[] = {
      {"move keeps the width", 200, {250}, 150, 350, kDragZoomMove, 1},
      {"move past the end stops at 823 .. 1023", 200, {900, 1500}, 823, 1023, kDragZoomMove, 2},
      {"move past the start stops at 0 .. 200", 200, {150, -400}, 0, 200, kDragZoomMove, 2},
      {"left edge stops 3 before the last channel", 101, {280, 500}, 297, 300, kDragZoomLeft, 2},
      {"left edge stops at 0", 98, {-50}, 0, 300, kDragZoomLeft, 1},
      {"right edge stops 3 after the first channel", 302, {50}, 100, 103, kDragZoomRight, 1},
      {"right edge stops at the last channel", 299, {5000}, 100, 1023, kDragZoomRight, 1},
      {"no change fires nothing", 200, {200}, 100, 300, kDragZoomMove, 0},
  };
  for (const Case& c : cases) {
    Host h = zoomHost();
    h.down(c.downX, 50);
    EXPECT_EQ(h.logic.dragMode(), c.mode) << c.name;
    EXPECT_TRUE(h.captured) << c.name;
    for (int x : c.movesX) h.move(x, 50);
    EXPECT_EQ(h.v.zoomFirst, c.first) << c.name;
    EXPECT_EQ(h.v.zoomLast, c.last) << c.name;
    // Must be an ASSERT, since back() below needs a list that is not empty.
    ASSERT_EQ(h.own().size(), c.events) << c.name;
    if (c.events) {
      // The event carries the true pointer x, even far outside the plot, next to the limited
      // channels.
      EXPECT_EQ(h.own().back(),
                (PlotEvent{E::ZoomBoxChange, {c.movesX.back(), 50, c.first, c.last}}))
          << c.name;
    }
    h.up(0, 50);
    EXPECT_FALSE(h.captured);
  }
}

// The codes are 0 for a miss, 1 for the body, 2 for the left edge and 3 for the right. An edge
// reaches from three pixels before its channel to two after it: 97 to 102 for the edge at 100,
// with 96 outside and 103 already body. The bottom row, y = 100, is outside.
TEST(DrawInteraction, ZoomBoxHitTestAndShapes) {
  struct Case {
    int x, y;
    bool visible;
    int hit;
    MouseShape shape;
  } cases[] = {
      {200, 50, true, 1, MouseShape::SizeAll}, {97, 50, true, 2, MouseShape::SizeWE},
      {102, 50, true, 2, MouseShape::SizeWE},  {103, 50, true, 1, MouseShape::SizeAll},
      {96, 50, true, 0, MouseShape::Arrow},    {302, 50, true, 3, MouseShape::SizeWE},
      {303, 50, true, 0, MouseShape::Arrow},   {200, 100, true, 0, MouseShape::Arrow},
      {200, 50, false, 0, MouseShape::Arrow},
  };
  for (const Case& c : cases) {
    // A new host per case, so the remembered shape starts as the arrow and a change can be told
    // from no change.
    Host h = zoomHost();
    h.v.zoomVisible = c.visible;
    InteractionOutcome o;
    EXPECT_EQ(h.logic.hitTestZoomBox(c.x, c.y, h.v, o), c.hit) << c.x;
    EXPECT_EQ(h.logic.shape(), c.shape) << c.x;
    EXPECT_EQ(o.shape.has_value(), c.shape != MouseShape::Arrow) << c.x;  // set on change only
  }
  // Hovering sets the shape without a repaint; a box given last < first is swapped.
  Host h = zoomHost();
  h.v.zoomFirst = 300;
  h.v.zoomLast = 100;
  h.move(200, 50);
  EXPECT_EQ(h.shape, MouseShape::SizeAll);
  EXPECT_EQ(h.repaints, 0);
  // Leaving the box must bring the arrow back, or the move cursor would stay on over the rest of
  // the plot.
  h.move(600, 50);
  EXPECT_EQ(h.shape, MouseShape::Arrow);
}

// The same press that would grab a visible box must pass through a hidden one and reach the
// cursor.
TEST(DrawInteraction, HiddenZoomBoxPressMovesTheCursor) {
  Host h = zoomHost();
  h.v.zoomVisible = false;
  h.v.showCursor = true;
  h.down(200, 50);
  EXPECT_EQ(h.logic.dragMode(), kDragCursor);
  EXPECT_EQ(h.v.zoomFirst, 100);
  EXPECT_EQ(h.v.cursorPos, 200);
}

// Twenty pixel rows for ten waterfall rows: y = 120 gives 10 * 10 / 20 = 5, and y = 121 gives 5.5,
// cut to 5, so the first move stays in its cell.
TEST(DrawInteraction, WaterfallCrossHair) {
  Host h = cursorHost();
  h.v.showCursor = false;
  h.v.wfShowCursor = true;
  h.v.waterfallRect = {10, 110, 410, 130};
  h.v.wfMaxSize = 10;
  h.down(210, 120);
  EXPECT_EQ(h.logic.dragMode(), kDragWaterfall);
  h.move(210, 121);  // same cell
  h.move(10, 500);   // clamped to the first channel and the oldest row
  EXPECT_EQ(h.own(), (std::vector<PlotEvent>{{E::WaterfallCursorMove, {210, 120, 199, 5}},
                                             {E::WaterfallCursorMove, {10, 500, 100, 9}}}));
  EXPECT_EQ(h.v.wfCursorX, 100);
  EXPECT_EQ(h.v.wfCursorY, 9);
  // The press and both moves each repaint, including the move that changed nothing and fired no
  // event.
  EXPECT_EQ(h.repaints, 3);
}

TEST(DrawInteraction, ZoomBoxAtTheLimitsOfItsChannels) {
  // Channels put by automation at the ends of the 32-bit range: the drag arithmetic
  // must not overflow.
  for (auto [first, last] : {std::pair{std::numeric_limits<int32_t>::min(), 300},
                             {100, std::numeric_limits<int32_t>::max()}}) {
    Host h = zoomHost();
    h.v.zoomFirst = first;
    h.v.zoomLast = last;
    // Channel 200 is inside both boxes, so the drag moves the box as a whole and both ends take
    // part in the arithmetic.
    h.down(200, 50);
    EXPECT_EQ(h.logic.dragMode(), kDragZoomMove) << first;
    h.move(250, 50);
    // A shift of -500 from the press would pass the lower limit of 32 bits. The width alone is too
    // large as well: from the minimum to 300 is 2147483948, above 2147483647.
    h.move(-300, 50);
    h.up(-300, 50);
    // The exact channels are left open; what must hold is that the ends have not wrapped round and
    // changed places.
    EXPECT_GE(h.v.zoomLast, h.v.zoomFirst) << first;
  }
}
