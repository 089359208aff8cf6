/*
 * Draws one scope trace into an image the size of the screen widget and shows that image on each
 * paint. Redraw clears the image, draws the grid, then the trace over it, and asks for a repaint;
 * the constructor calls it once and a resize reaches it through the resized signal. Grid and trace
 * subtract the same margin, which keeps them aligned at any size.
 */
#include "Scope.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "Rounding.h"

namespace {
const QColor kGrid(0, 128, 128);
const QColor kTrace(0, 255, 0);
const QColor kBackground(0, 0, 0);
constexpr int kMargin = 20;

int rnd(double v) { return static_cast<int>(roundHalfEven(v)); }
}  // namespace

ScopeScreen::ScopeScreen(QWidget* parent) : QWidget(parent) {
  setObjectName("Screen");
  // The image covers the whole widget at each paint, so Qt need not erase the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(200, 120);
}

// A size change replaces the image and loses the old drawing, so the picture must be drawn again
// afterwards; the resized signal brings that about.
QImage& ScopeScreen::image() {
  if (image_.size() != size()) {
    image_ = QImage(size(), QImage::Format_RGB32);
    image_.fill(kBackground);
  }
  return image_;
}

void ScopeScreen::Cls() { image().fill(kBackground); }

void ScopeScreen::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, image());
}

void ScopeScreen::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  emit resized();
}

Scope::Scope(const Globals& g, QWidget* parent) : QDialog(parent), g_(g) {
  setObjectName("Scope");
  setWindowTitle("Scope");
  Screen = new ScopeScreen(this);
  optInput = new QRadioButton("&Input", this);
  optInput->setObjectName("optInput");
  optFiltered = new QRadioButton("&Filtered", this);
  optFiltered->setObjectName("optFiltered");
  cmdClose = new QPushButton("&Close", this);
  cmdClose->setObjectName("cmdClose");
  auto* row = new QHBoxLayout;
  row->addWidget(optInput);
  row->addWidget(optFiltered);
  row->addStretch();
  row->addWidget(cmdClose);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Screen, 1);
  layout->addLayout(row);
  // A 1064 x 552 picture: w = 1024, h = 512, one pixel a sample.
  Screen->setMinimumSize(1064, 552);
  connect(cmdClose, &QPushButton::clicked, this, &Scope::cmdClose_Click);
  connect(Screen, &ScopeScreen::resized, this, &Scope::Redraw);
  optInput->setChecked(true);
  Redraw();
}

// A serial shorter than two characters gives 4096, since substr from position 0 does not throw.
int32_t Scope::FullScale(const std::string& serial) {
  const std::string model = serial.substr(0, 2);
  return (model == "08" || model == "10") ? 65536 : 4096;
}

void Scope::DrawGrid() {
  QImage& img = Screen->image();
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, false);
  const int w = img.width() - 2 * kMargin, h = img.height() - 2 * kMargin;
  p.setPen(QPen(kGrid, 1, Qt::DotLine));
  for (int k = 1; k <= 3; ++k) {
    // With h = 512 the rows fall at y = 148, 276 and 404.
    const int y = rnd(h * k / 4.0 + kMargin);
    p.drawLine(kMargin, y, w + kMargin, y);
  }
  for (int k = 1; k <= 7; ++k) {
    const int x = rnd(w * k / 8.0 + kMargin);
    p.drawLine(x, kMargin, x, h + kMargin);
  }
  p.setPen(QPen(kGrid, 1, Qt::SolidLine));
  p.drawRect(kMargin, kMargin, w, h);
}

void Scope::PlotData() {
  QImage& img = Screen->image();
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, false);
  const int w = img.width() - 2 * kMargin, h = img.height() - 2 * kMargin;
  const int32_t F = FullScale(g_.gDeviceSerial);
  p.setPen(QPen(kTrace, 1, Qt::SolidLine));
  // The full scale F spans the height h around the centre line, and y grows downwards, so the
  // sample is subtracted. With h = 512 and F = 4096, sample 0 gives y = 276 and sample 1024 gives
  // 256 + 20 - 128 = 148.
  auto point = [&](int i) {
    const int32_t sh = static_cast<int32_t>(g_.gScopeTrace[i]) * h;  // 32-bit product
    return QPoint(rnd(21 + i * static_cast<double>(w) / 1024.0),
                  rnd(h / 2.0 + kMargin - static_cast<double>(sh) / F));
  };
  QPoint previous = point(0);
  for (int i = 1; i <= 1023; ++i) {
    const QPoint next = point(i);
    p.drawLine(previous, next);
    previous = next;
  }
}

void Scope::Redraw() {
  Screen->Cls();
  DrawGrid();
  PlotData();
  Screen->update();
}

void Scope::cmdClose_Click() { close(); }

void Scope::closeEvent(QCloseEvent* e) {
  QDialog::closeEvent(e);
  emit closed();
}
