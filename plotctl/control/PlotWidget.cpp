#include "PlotWidget.h"

#include <QMouseEvent>

#include "CVistel4Ctrl.h"

namespace vistel4 {

namespace {

// Automation button codes: 1 left, 2 right, 4 middle; shift codes: 1 Shift, 2 Ctrl, 4 Alt.
int16_t buttonCode(Qt::MouseButtons b) {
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
int32_t px(double v) { return int32_t(v < 0 ? v - 0.5 : v + 0.5); }

}  // namespace

PlotWidget::PlotWidget(CVistel4Ctrl* control) : control_(control) {
  setAttribute(Qt::WA_OpaquePaintEvent);  // every paint covers the whole widget
  setMouseTracking(true);
}

void PlotWidget::paintEvent(QPaintEvent*) {
  Busy busy(depth_);
  if (control_) control_->paintTo(this);
}

void PlotWidget::mousePressEvent(QMouseEvent* e) {
  Busy busy(depth_);
  if (!control_) return;
  control_->fireMouseDown(buttonCode(e->button()), shiftCode(e->modifiers()), px(e->position().x()),
                          px(e->position().y()));
}

void PlotWidget::mouseReleaseEvent(QMouseEvent* e) {
  Busy busy(depth_);
  if (!control_) return;
  // Keep the control alive through the sinks' handlers.
  comlite::ComPtr<CVistel4Ctrl> keep(control_);
  control_->fireMouseUp(buttonCode(e->button()), shiftCode(e->modifiers()), px(e->position().x()),
                        px(e->position().y()));
  if (control_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
    control_->fireClick();
}

void PlotWidget::mouseMoveEvent(QMouseEvent* e) {
  Busy busy(depth_);
  if (!control_) return;
  control_->fireMouseMove(buttonCode(e->buttons()), shiftCode(e->modifiers()),
                          px(e->position().x()), px(e->position().y()));
}

void PlotWidget::mouseDoubleClickEvent(QMouseEvent* e) {
  Busy busy(depth_);
  if (!control_) return;
  if (e->button() == Qt::LeftButton) control_->fireDblClick();
}

}  // namespace vistel4
