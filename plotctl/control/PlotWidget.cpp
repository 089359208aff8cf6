/*
 * Turns Qt's paint, mouse, wheel and key events into calls on the plot control. Each input handler
 * translates the event into automation codes and whole pixels, wraps the matching interaction call
 * in a lambda and gives it to input, which runs it through the control and applies the mouse shape
 * that comes back. Painting and input both raise the handler depth while they run. Once the
 * control has detached itself, events reach the widget without effect.
 */
#include "PlotWidget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include "CVistel4Ctrl.h"

namespace vistel4 {

namespace {

// Automation button codes: 1 left, 2 right, 4 middle; shift codes: 1 Shift, 2 Ctrl, 4 Alt.
int16_t buttonCode(Qt::MouseButtons b) {
  // The codes add up: left and middle held together give 5.
  int16_t code = 0;
  if (b & Qt::LeftButton) code |= 1;
  if (b & Qt::RightButton) code |= 2;
  if (b & Qt::MiddleButton) code |= 4;
  return code;
}
int16_t shiftCode(Qt::KeyboardModifiers m) {
  int16_t code = 0;
  if (m & Qt::ShiftModifier) code |= 1;
  if (m & Qt::ControlModifier) code |= 2;
  if (m & Qt::AltModifier) code |= 4;
  return code;
}
// Rounds halves away from zero, so 2.5 becomes 3 and -2.5 becomes -3; a bare cast would cut both
// towards zero.
int32_t px(double v) { return int32_t(v < 0 ? v - 0.5 : v + 0.5); }

}  // namespace

PlotWidget::PlotWidget(CVistel4Ctrl* control) : control_(control) {
  setAttribute(Qt::WA_OpaquePaintEvent);  // every paint covers the whole widget
  // Without tracking, Qt reports moves only while a button is held down.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);  // the arrow keys move the cursor
}

void PlotWidget::paintEvent(QPaintEvent*) {
  Busy busy(depth_);
  if (control_) control_->paintTo(this);
}

template <class Input>
void PlotWidget::input(Input&& in) {
  // Must precede the call into the control: an event sink may drop the control during it, and the
  // raised depth tells the owner not to delete this widget yet. After the call, control_ may be
  // null, so the code below uses the returned shape and the widget alone.
  Busy busy(depth_);
  if (!control_) return;
  const std::optional<MouseShape> shape = control_->input(in);
  // No shape means the current mouse cursor stays.
  if (!shape) return;
  switch (*shape) {
    case MouseShape::Arrow:
      setCursor(Qt::ArrowCursor);
      break;
    case MouseShape::SizeAll:
      setCursor(Qt::SizeAllCursor);
      break;
    case MouseShape::SizeWE:
      setCursor(Qt::SizeHorCursor);
      break;
  }
}

void PlotWidget::mousePressEvent(QMouseEvent* e) {
  const int16_t b = buttonCode(e->button()), s = shiftCode(e->modifiers());
  if (b == 0) return e->ignore();  // no stock event names the extra buttons
  const int32_t x = px(e->position().x()), y = px(e->position().y());
  input([&](PlotInteraction& i, const InteractionView& v) { return i.buttonDown(b, s, x, y, v); });
}

void PlotWidget::mouseReleaseEvent(QMouseEvent* e) {
  const int16_t b = buttonCode(e->button()), s = shiftCode(e->modifiers());
  if (b == 0) return e->ignore();  // no stock event names the extra buttons
  const int32_t x = px(e->position().x()), y = px(e->position().y());
  input([&](PlotInteraction& i, const InteractionView& v) { return i.buttonUp(b, s, x, y, v); });
}

void PlotWidget::mouseMoveEvent(QMouseEvent* e) {
  // Uses buttons(), the set held during the move, where press and release use button(), the one
  // that changed. Zero is valid here, so moves without a button are passed on too.
  const int16_t b = buttonCode(e->buttons()), s = shiftCode(e->modifiers());
  const int32_t x = px(e->position().x()), y = px(e->position().y());
  input([&](PlotInteraction& i, const InteractionView& v) { return i.mouseMove(b, s, x, y, v); });
}

// Takes the place of the second press: the stock DblClick only.
void PlotWidget::mouseDoubleClickEvent(QMouseEvent* e) {
  const int16_t b = buttonCode(e->button()), s = shiftCode(e->modifiers());
  if (b == 0) return e->ignore();  // no stock event names the extra buttons
  const int32_t x = px(e->position().x()), y = px(e->position().y());
  input([&](PlotInteraction& i, const InteractionView& v) { return i.doubleClick(b, s, x, y, v); });
}

void PlotWidget::keyPressEvent(QKeyEvent* e) {
  const PlotKey key = e->key() == Qt::Key_Left    ? PlotKey::Left
                      : e->key() == Qt::Key_Right ? PlotKey::Right
                                                  : PlotKey::Other;
  input([&](PlotInteraction& i, const InteractionView& v) { return i.keyDown(key, v); });
  e->accept();  // other keys are ignored, not passed on
}

void PlotWidget::wheelEvent(QWheelEvent* e) {
  // Qt counts in eighths of a degree, so one notch of a common wheel gives 120.
  const int delta = e->angleDelta().y();
  // These are screen coordinates, unlike the widget-relative ones in the mouse handlers.
  const int32_t x = px(e->globalPosition().x()), y = px(e->globalPosition().y());
  input([&](PlotInteraction& i, const InteractionView& v) { return i.wheel(delta, x, y, v); });
  e->accept();
}

}  // namespace vistel4
