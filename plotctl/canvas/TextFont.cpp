#include "TextFont.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <cmath>
#include <mutex>

namespace vistel4 {

namespace {

// Liberation Sans: 2048 units per em, ascent 1854, descent 434. The cell height the plot
// asks for is ascent + descent, as the system's font mapper takes a positive height.
constexpr double kCellPerEm = (1854.0 + 434.0) / 2048.0;
constexpr double kAscentPerCell = 1854.0 / (1854.0 + 434.0);

struct Pinned {
  QString family;
  bool loaded = false;
};

const Pinned& pinned() {
  static Pinned p;
  static std::once_flag once;
  std::call_once(once, [] {
    int id = QFontDatabase::addApplicationFont(QStringLiteral(VISTEL4_FONT_FILE));
    if (id >= 0) {
      const QStringList fams = QFontDatabase::applicationFontFamilies(id);
      if (!fams.isEmpty()) {
        p.family = fams.front();
        p.loaded = true;
      }
    }
    if (!p.loaded) p.family = QStringLiteral("Liberation Sans");
  });
  return p;
}

// Text is measured and drawn on 96-dpi images (Canvas sets that resolution).
const QImage& measureDevice() {
  static QImage img = [] {
    QImage i(1, 1, QImage::Format_RGB888);
    i.setDotsPerMeterX(3780);
    i.setDotsPerMeterY(3780);
    return i;
  }();
  return img;
}

}  // namespace

bool TextFont::pinnedFontLoaded() { return pinned().loaded; }

TextFont::TextFont(int height, int escapement)
    : height_(height < 1 ? 1 : height), escapement_(escapement) {
  font_ = QFont(pinned().family);
  font_.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoFontMerging));
  font_.setWeight(QFont::Normal);
  font_.setItalic(false);
  font_.setKerning(false);
  const double em = height_ / kCellPerEm;
  font_.setPointSizeF(em * 72.0 / 96.0);
  ascent_ = int(std::lround(height_ * kAscentPerCell));
}

TextExtent TextFont::extent(const QString& text) const {
  QFontMetricsF fm(font_, &measureDevice());
  return TextExtent{int(std::lround(fm.horizontalAdvance(text))), height_};
}

}  // namespace vistel4
