// The control's side of the mouse, wheel and keys: what the interaction logic reads,
// and the changes and events it asks for.
#include "CVistel4Ctrl.h"
#include "PlotWidget.h"

namespace vistel4 {

// Gathers a fresh copy of the state for each input. The plot and waterfall areas come from the
// last on-screen paint, so hits are judged against what the user sees, not against changes still
// waiting to be painted.
InteractionView CVistel4Ctrl::interactionView() const {
  InteractionView v;
  // The widget pointer turns null when a host destroys the widget with its parent; clientRect then
  // keeps its default.
  if (widget_) v.clientRect = Rect{0, 0, widget_->width(), widget_->height()};
  v.plotRect = screen_.plot;
  v.waterfallRect = screen_.waterfall;
  v.npoints = data_.npoints();
  v.firstPoint = data_.firstPoint();
  v.lastPoint = data_.lastPoint();
  v.cursorPos = p_.CursorPos;
  v.showCursor = p_.ShowCursor != 0;
  v.wfShowCursor = waterfall_->showCursor();
  v.wfCursorX = waterfall_->cursorX();
  v.wfCursorY = waterfall_->cursorY();
  v.wfMaxSize = waterfall_->maxSize();
  v.zoomVisible = zoomBox_->visible();
  v.zoomFirst = zoomBox_->firstChannel();
  v.zoomLast = zoomBox_->lastChannel();
  return v;
}

// Stores the new positions first, then fires the events in their listed order, and repaints last.
// A sink that reads the cursor or zoom properties inside its handler therefore already finds the
// new values. Sinks may release the control during an event, so callers must hold a reference
// throughout, as input() does.
std::optional<MouseShape> CVistel4Ctrl::applyInput(const InteractionOutcome& o) {
  if (o.cursorPos) p_.CursorPos = *o.cursorPos;
  if (o.waterfallCursor) {
    waterfall_->put_CursorX(o.waterfallCursor->first);
    waterfall_->put_CursorY(o.waterfallCursor->second);
  }
  if (o.zoomFirst) zoomBox_->put_FirstChannel(*o.zoomFirst);
  if (o.zoomLast) zoomBox_->put_LastChannel(*o.zoomLast);
  for (const PlotEvent& e : o.events) {
    const auto& a = e.args;
    switch (e.kind) {
      case PlotEvent::Click:
        fireClick();
        break;
      case PlotEvent::DblClick:
        fireDblClick();
        break;
      case PlotEvent::MouseDown:
        // Button and shift state are 16-bit in the event signature, while the coordinates stay
        // 32-bit.
        fireMouseDown(SHORT(a[0]), SHORT(a[1]), a[2], a[3]);
        break;
      case PlotEvent::MouseUp:
        fireMouseUp(SHORT(a[0]), SHORT(a[1]), a[2], a[3]);
        break;
      case PlotEvent::MouseMove:
        fireMouseMove(SHORT(a[0]), SHORT(a[1]), a[2], a[3]);
        break;
      case PlotEvent::GraphCursorMove:
        fireGraphCursorMove(a[0], a[1], a[2]);
        break;
      case PlotEvent::WaterfallCursorMove:
        fireWaterfallCursorMove(a[0], a[1], a[2], a[3]);
        break;
      case PlotEvent::ZoomBoxChange:
        fireZoomBoxChange(a[0], a[1], a[2], a[3]);
        break;
    }
  }
  if (o.repaint) repaint();
  return o.shape;
}

}  // namespace vistel4
