// Methods of the plot control and its three ways of drawing: on screen, into a
// caller's device context and into a PNG picture.
#include <QApplication>
#include <QMessageBox>
#include <QPainter>
#include <new>

#include "CVistel4Ctrl.h"
#include "DeviceContextTable.h"
#include "OleColor.h"
#include "PlotWidget.h"
#include "PngWriter.h"

namespace vistel4 {

using namespace comlite;

// Gathers the control's present state for one drawing. The sub-object pointers are borrowed
// without a reference, so a scene must not outlive the control; each drawing path builds its own.
PlotScene CVistel4Ctrl::scene() const {
  return PlotScene{p_,
                   data_,
                   waterfall_->heightRatio(),
                   roi_.get(),
                   calibration_.get(),
                   waterfall_.get(),
                   zoomBox_.get()};
}

HRESULT CVistel4Ctrl::PushValue(LONG value) {
  if (data_.pushValue(value, p_.RollMode)) repaint();
  return S_OK;
}

HRESULT CVistel4Ctrl::Slide() {
  if (!data_.hasBuffers()) return S_OK;
  const std::vector<int32_t>& d = data_.data();
  // Pushes the channels in use, not the whole buffer: with 1024 stored values and 512 points, 512
  // go into the history. The smaller of the two sizes keeps the span inside the vector.
  waterfall_->push(std::span<const int32_t>(d.data(), std::min(d.size(), size_t(data_.npoints()))));
  propertyChanged();
  return S_OK;
}

HRESULT CVistel4Ctrl::Clear() {
  if (data_.clear()) repaint();
  return S_OK;
}

HRESULT CVistel4Ctrl::ClearReference() {
  if (data_.clearReference()) repaint();
  return S_OK;
}

HRESULT CVistel4Ctrl::ClearWaterfall() {
  waterfall_->clearHistory();
  repaint();
  return S_OK;
}

HRESULT CVistel4Ctrl::TestDataSet(SHORT which) {
  // The alarm level goes in by address, so choosing a test set can change it along with the data.
  data_.testDataSet(which, rng_, &p_.AlarmLevel);
  repaint();
  return S_OK;
}

HRESULT CVistel4Ctrl::HasDC(VARIANT_BOOL* result) {
  if (!result) return E_POINTER;
  *result = VARIANT_TRUE;
  return S_OK;
}

HRESULT CVistel4Ctrl::hDC(LONG* result) {
  if (!result) return E_POINTER;
  *result = 0;
  return S_OK;
}

namespace {
// With these limits the distance between two clamped values is at most 1073741823 + 1073741824 =
// 2147483647, which still fits an int, so widths and heights cannot overflow.
int clampToInt(int64_t v) { return int(std::clamp<int64_t>(v, INT32_MIN / 2, INT32_MAX / 2)); }
// Text needs the GUI application's font system; a host without one has nothing to draw with.
bool canDraw() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }
}  // namespace

// The handle is only looked up among the canvases registered for drawing; an unknown
// value draws nothing. The on-screen geometry stays as the last paint left it.
HRESULT CVistel4Ctrl::DrawTo(LONG dstHDC, LONG dstX, LONG dstY, LONG dstW, LONG dstH) {
  Canvas* canvas = DeviceContextTable::find(dstHDC);
  if (!canvas || !canDraw()) return S_OK;
  // The far edges are added in 64 bits: 2147483647 + 10 would overflow a LONG, but here it is
  // clamped to 1073741823.
  const Rect target{clampToInt(dstX), clampToInt(dstY), clampToInt(int64_t(dstX) + dstW),
                    clampToInt(int64_t(dstY) + dstH)};
  PlotPainter::drawPlot(*canvas, target, scene(), nullptr);
  return S_OK;
}

// Failures are reported through result while the call itself returns S_OK. The drawing checks come
// before the size checks, and the pixel count is taken in 64 bits, since 100000 by 100000 exceeds
// 32. An allocation failure is caught so that it does not escape through the automation interface.
HRESULT CVistel4Ctrl::SaveToPNG(BSTR filename, LONG width, LONG height, LONG* result) {
  LONG r = kPngOk;
  try {
    if ((pngFaults() & kFailDeviceContext) || !canDraw()) {
      r = kPngNoDeviceContext;
    } else if (width <= 0 || height <= 0 || int64_t(width) * height > kPngMaxPixels ||
               (pngFaults() & kFailBitmap)) {
      r = kPngNoBitmap;
    } else {
      Canvas canvas(width, height);
      if (canvas.isNull()) {
        r = kPngNoBitmap;
      } else {
        // The new picture needs its background first; DrawTo makes no such fill on the caller's
        // canvas.
        canvas.fillRect(canvas.bounds(), translateOleColor(p_.BackColor));
        PlotPainter::drawPlot(canvas, canvas.bounds(), scene(), nullptr);
        r = writePng(canvas.image(), std::string(bstrView(filename)));
      }
    }
  } catch (const std::bad_alloc&) {
    r = kPngNoBitmap;
  }
  if (result) *result = r;
  return S_OK;
}

// Must run inside the widget's paint event, where Qt allows a QPainter on it. The plot is composed
// off screen and copied in one step, and passing screen_ records the geometry of what is shown.
void CVistel4Ctrl::paintTo(QWidget* widget) {
  QPainter painter(widget);
  const ColorRef back = translateOleColor(p_.BackColor);
  Canvas canvas(widget->width(), widget->height());
  if (canvas.isNull()) {
    // The widget is declared opaque, so it has to be covered even when there is no canvas.
    painter.fillRect(widget->rect(),
                     QColor(int(redOf(back)), int(greenOf(back)), int(blueOf(back))));
    return;
  }
  canvas.fillRect(canvas.bounds(), back);
  PlotPainter::drawPlot(canvas, canvas.bounds(), scene(), &screen_);
  painter.drawImage(0, 0, canvas.image());
}

HRESULT CVistel4Ctrl::Refresh() {
  // QWidget::repaint paints before it returns, unlike update, which waits for the event loop.
  if (widget_) widget_->repaint();
  return S_OK;
}

HRESULT CVistel4Ctrl::AboutBox() {
  // A message box needs a QApplication; the cast gives null when the host has none or only a
  // lesser application object.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return S_OK;
  QMessageBox box(QMessageBox::Information, QStringLiteral("About Vistel4 Control"),
                  QStringLiteral("Vistel4 Control, Version 1.0"), QMessageBox::Ok,
                  widget_ ? widget_->window() : nullptr);
  box.setObjectName(QStringLiteral("Vistel4AboutBox"));
  // Blocks in a nested event loop until the box is closed, so other events are still handled
  // meanwhile.
  box.exec();
  return S_OK;
}

}  // namespace vistel4
