/*
 * Turns mouse, wheel and key input into an InteractionOutcome, leaving the control itself
 * untouched. buttonDown picks a drag mode from what lies under the pointer, mouseMove acts on that
 * mode, and buttonUp ends it. Positions and ranges come from the InteractionView passed with each
 * call, so the caller must apply one outcome before it builds the next view, or changes are
 * measured against old values.
 */
#include "PlotInteraction.h"

#include <algorithm>

namespace vistel4 {

namespace {

int64_t spanOf(const InteractionView& v) {
  // One shown point gives a difference of 0, which would be a division by zero in the callers.
  const int64_t s = int64_t(v.lastPoint) - v.firstPoint;
  return s == 0 ? 1 : s;
}

// Below the first point becomes the first point, then above the last the last.
int64_t limitToRange(int64_t ch, const InteractionView& v) {
  if (ch < v.firstPoint) ch = v.firstPoint;
  if (ch > v.lastPoint) ch = v.lastPoint;
  return ch;
}

PlotEvent stock(PlotEvent::Kind k, int16_t button, int16_t shift, int x, int y) {
  return PlotEvent{k, {button, shift, x, y}};
}

}  // namespace

int32_t PlotInteraction::channelFromX(int x, const InteractionView& v) {
  const Rect& p = v.plotRect;
  const int64_t w = p.right - p.left == 0 ? 1 : p.right - p.left;
  // The inverse of the drawing's channel-to-column mapping: in a plot from 50 to 550 showing
  // channels 0 to 1000, x = 175 gives 125 * 1000 / 500 = 250. During a drag x may lie outside the
  // plot, which is why the result is limited.
  const int64_t ch =
      v.firstPoint + (int64_t(x) - p.left) * (int64_t(v.lastPoint) - v.firstPoint) / w;
  return int32_t(limitToRange(ch, v));
}

std::pair<int32_t, int32_t> PlotInteraction::waterfallCell(int x, int y, const InteractionView& v) {
  const Rect& a = v.waterfallRect;
  const int64_t w = a.right - a.left == 0 ? 1 : a.right - a.left;
  const int64_t h = a.bottom - a.top == 0 ? 1 : a.bottom - a.top;
  const int64_t ch = limitToRange(
      v.firstPoint + (int64_t(x) - a.left) * (int64_t(v.lastPoint) - v.firstPoint) / w, v);
  // With wfMaxSize 100 over 50 pixels, a point 10 pixels below the top is in row 20.
  int64_t row = int64_t(v.wfMaxSize) * (int64_t(y) - a.top) / h;
  row = std::min<int64_t>(row, int64_t(v.wfMaxSize) - 1);
  // The lower limit comes last, so a wfMaxSize of 0 ends at row 0 and not at -1.
  row = std::max<int64_t>(row, 0);
  return {int32_t(ch), int32_t(row)};
}

int PlotInteraction::hitTestZoomBox(int x, int y, const InteractionView& v,
                                    InteractionOutcome& out) {
  int64_t first = v.zoomFirst, last = v.zoomLast;
  // The ends may arrive in either order; sorted, hit 2 is the edge at the lower channel.
  if (last < first) std::swap(first, last);
  const Rect& p = v.plotRect;
  const int64_t span = spanOf(v);
  const int64_t xa = p.left + int64_t(p.right - p.left) * (first - v.firstPoint) / span;
  const int64_t xb = p.left + int64_t(p.right - p.left) * (last - v.firstPoint) / span;
  auto in = [&](int64_t l, int64_t r) { return x >= l && x < r && y >= p.top && y < p.bottom; };
  int hit = 0;
  MouseShape shape = MouseShape::Arrow;
  if (v.zoomVisible) {
    // The edges are tested before the inside, and the left before the right, so in a box only a
    // few pixels wide the left edge wins. Each edge is caught from 3 pixels before its column to 2
    // after it.
    if (in(xa - 3, xa + 3)) {
      hit = 2;
      shape = MouseShape::SizeWE;
    } else if (in(xb - 3, xb + 3)) {
      hit = 3;
      shape = MouseShape::SizeWE;
    } else if (in(xa, xb)) {
      hit = 1;
      shape = MouseShape::SizeAll;
    }
  }
  // The outcome carries a shape only when it differs from the last one, which spares the caller
  // from setting it on every move. A hidden box gives the arrow.
  if (shape != shape_) {
    shape_ = shape;
    out.shape = shape;
  }
  return hit;
}

void PlotInteraction::moveCursor(int32_t to, int32_t evX, int32_t evY, const InteractionView& v,
                                 InteractionOutcome& out) {
  // An unchanged position yields no event. Repainting is left to the callers.
  if (to == v.cursorPos) return;
  out.cursorPos = to;
  out.events.push_back(PlotEvent{PlotEvent::GraphCursorMove, {evX, evY, to, 0}});
}

InteractionOutcome PlotInteraction::buttonDown(int16_t button, int16_t shift, int x, int y,
                                               const InteractionView& v) {
  InteractionOutcome out;
  if (button == kLeftButton) {
    // The order of these tests is the priority: the zoom box comes before the cursor, and the
    // cursor before the waterfall. The drag that is chosen takes the mouse capture, so moves keep
    // arriving outside the control until buttonUp releases it.
    const int hit = hitTestZoomBox(x, y, v, out);
    if (hit == 1) {
      out.capture = InteractionOutcome::Capture::Take;
      dragMode_ = kDragZoomMove;
      // Remembers where inside the box it was gripped, so that it does not jump to the pointer.
      // Gripped at channel 130, a box from 100 to 200 has offset 30; moving to channel 150 then
      // puts it at 120 to 220.
      dragOffset_ = int32_t(int64_t(channelFromX(x, v)) - v.zoomFirst);  // wraps as 32 bits
    } else if (hit == 2 || hit == 3) {
      out.capture = InteractionOutcome::Capture::Take;
      dragMode_ = hit == 2 ? kDragZoomLeft : kDragZoomRight;
    } else if (v.showCursor && v.plotRect.contains(x, y)) {
      out.capture = InteractionOutcome::Capture::Take;
      dragMode_ = kDragCursor;
      const int32_t ch = channelFromX(x, v);
      if (ch != v.cursorPos) {
        moveCursor(ch, x, y, v, out);
        out.repaint = true;
      }
    } else if (v.wfShowCursor && v.waterfallRect.contains(x, y)) {
      out.capture = InteractionOutcome::Capture::Take;
      dragMode_ = kDragWaterfall;
      const auto [ch, row] = waterfallCell(x, y, v);
      if (ch != v.wfCursorX || row != v.wfCursorY) {
        out.waterfallCursor = {ch, row};
        out.events.push_back(PlotEvent{PlotEvent::WaterfallCursorMove, {x, y, ch, row}});
      }
      out.repaint = true;
    }
  }
  buttonsDown_ = int16_t(buttonsDown_ | button);
  // A plain press clears the double-click mark, so that its release can count as a Click again.
  doubleClicked_ = int16_t(doubleClicked_ & ~button);
  out.events.push_back(stock(PlotEvent::MouseDown, button, shift, x, y));
  return out;
}

InteractionOutcome PlotInteraction::buttonUp(int16_t button, int16_t shift, int x, int y,
                                             const InteractionView& v) {
  InteractionOutcome out;
  if (button == kLeftButton && dragMode_ != kDragNone) {
    out.capture = InteractionOutcome::Capture::Release;
    dragMode_ = kDragNone;
  }
  // Both flags must be read before they are cleared below, as the Click decision needs them.
  const bool wasDown = (buttonsDown_ & button) != 0;
  const bool wasDouble = (doubleClicked_ & button) != 0;
  buttonsDown_ = int16_t(buttonsDown_ & ~button);
  doubleClicked_ = int16_t(doubleClicked_ & ~button);
  out.events.push_back(stock(PlotEvent::MouseUp, button, shift, x, y));
  // Click follows MouseUp and needs a press that began on the control and a release inside its
  // window, so dragging out and letting go gives none.
  if (button == kLeftButton && wasDown && !wasDouble && v.clientRect.contains(x, y))
    out.events.push_back(PlotEvent{PlotEvent::Click, {}});
  return out;
}

InteractionOutcome PlotInteraction::doubleClick(int16_t button, int16_t, int, int,
                                                const InteractionView&) {
  InteractionOutcome out;
  // The press is recorded as down, yet the mark on the next line stops buttonUp from firing a
  // second Click. No drag starts here.
  buttonsDown_ = int16_t(buttonsDown_ | button);
  doubleClicked_ = int16_t(doubleClicked_ | button);
  out.events.push_back(PlotEvent{PlotEvent::DblClick, {}});
  return out;
}

InteractionOutcome PlotInteraction::mouseMove(int16_t buttons, int16_t shift, int x, int y,
                                              const InteractionView& v) {
  InteractionOutcome out;
  const int64_t f = v.zoomFirst, l = v.zoomLast;
  switch (dragMode_) {
    case kDragCursor:
      moveCursor(channelFromX(x, v), x, y, v, out);
      // A cursor drag asks for a repaint on every move, even when the channel stays the same.
      out.repaint = true;
      break;
    case kDragWaterfall: {
      const auto [ch, row] = waterfallCell(x, y, v);
      if (ch != v.wfCursorX || row != v.wfCursorY) {
        out.waterfallCursor = {ch, row};
        out.events.push_back(PlotEvent{PlotEvent::WaterfallCursorMove, {x, y, ch, row}});
      }
      out.repaint = true;
      break;
    }
    case kDragZoomMove: {
      // The start is held at 0 or above first, then the end is derived from it, which keeps the
      // box's width.
      int64_t nf = std::max<int64_t>(int64_t(channelFromX(x, v)) - dragOffset_, 0);
      int64_t nl = l + nf - f;
      // At the far end the box is pushed back with its width kept: with npoints 1024, a box of 900
      // to 1000 dragged to start at 950 would end at 1050, so it becomes 923 to 1023.
      if (nl >= v.npoints) {
        nl = int64_t(v.npoints) - 1;
        nf = nl + f - l;
      }
      if (nf != f) {
        out.zoomFirst = int32_t(nf);
        out.zoomLast = int32_t(nl);
        out.events.push_back(PlotEvent{PlotEvent::ZoomBoxChange, {x, y, int32_t(nf), int32_t(nl)}});
      }
      out.repaint = true;
      break;
    }
    case kDragZoomLeft: {
      // The left edge stays at least 3 channels below the right one: with l = 200 it stops at 197.
      // The limit at 0 is applied afterwards and wins, so a box ending below channel 3 may be
      // narrower.
      int64_t ch = std::min<int64_t>(channelFromX(x, v), l - 3);
      ch = std::max<int64_t>(ch, 0);
      if (ch != f) {
        out.zoomFirst = int32_t(ch);
        out.events.push_back(PlotEvent{PlotEvent::ZoomBoxChange, {x, y, int32_t(ch), int32_t(l)}});
      }
      out.repaint = true;
      break;
    }
    case kDragZoomRight: {
      int64_t ch = std::max<int64_t>(channelFromX(x, v), f + 3);
      // As with the left edge, the data's limit is applied last and wins over the minimum width of
      // 3.
      ch = std::min<int64_t>(ch, int64_t(v.npoints) - 1);
      if (ch != l) {
        out.zoomLast = int32_t(ch);
        out.events.push_back(PlotEvent{PlotEvent::ZoomBoxChange, {x, y, int32_t(f), int32_t(ch)}});
      }
      out.repaint = true;
      break;
    }
    default:
      hitTestZoomBox(x, y, v, out);  // for the mouse-cursor shape only
      break;
  }
  // The stock event comes after the drag's own events, so a handler of MouseMove runs when those
  // have been fired.
  out.events.push_back(stock(PlotEvent::MouseMove, buttons, shift, x, y));
  return out;
}

InteractionOutcome PlotInteraction::keyDown(PlotKey key, const InteractionView& v) {
  InteractionOutcome out;
  if (key == PlotKey::Other) return out;
  const int64_t want = int64_t(v.cursorPos) + (key == PlotKey::Left ? -1 : 1);
  // A cursor outside the shown range is brought to its nearest end: from 50, with 100 to 200
  // shown, Right leads to 100.
  const int32_t to = int32_t(limitToRange(want, v));
  if (to != v.cursorPos) {
    const Rect& p = v.plotRect;
    // A key has no pointer position, so the event reports the new channel's column, with 0 for y.
    const int64_t x = p.left + (int64_t(to) - v.firstPoint) * int64_t(p.right - p.left) / spanOf(v);
    moveCursor(to, int32_t(x), 0, v, out);
  }
  out.repaint = true;
  return out;
}

InteractionOutcome PlotInteraction::wheel(int delta, int screenX, int screenY,
                                          const InteractionView& v) {
  InteractionOutcome out;
  if (delta == 0) return out;
  // Only the sign of delta counts: each call moves one channel, however far the wheel turned. The
  // event passes on the screen coordinates unconverted.
  const int64_t want = int64_t(v.cursorPos) + (delta > 0 ? 1 : -1);
  moveCursor(int32_t(limitToRange(want, v)), screenX, screenY, v, out);
  out.repaint = true;
  return out;
}

}  // namespace vistel4
