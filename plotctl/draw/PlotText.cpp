/*
 * Measures and draws plot text through two optional fonts; when they were not created, extent()
 * falls back to fixed metrics and draw() does nothing, so layout still works.
 */
#include "PlotText.h"

namespace vistel4 {

namespace {
int codePoints(const std::string& s) {
  int n = 0;
  // UTF-8 continuation bytes have the top bits 10 and are skipped, so a two-byte character counts
  // once.
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}
}  // namespace

PlotText::PlotText(int fontH, int rotatedH, bool withText) : fontH_(fontH), rotatedH_(rotatedH) {
  if (withText) {
    horizontal_ = std::make_unique<TextFont>(fontH);
    rotated_ = std::make_unique<TextFont>(rotatedH, 900);
  }
}

PlotText::~PlotText() = default;

TextExtent PlotText::extent(const std::string& utf8, bool rotated) const {
  const TextFont* f = rotated ? rotated_.get() : horizontal_.get();
  if (f) return f->extent(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
  const int h = rotated ? rotatedH_ : fontH_;
  // The half height is a whole number: at height 13, "88888" measures 5 * 6 = 30 by 13.
  return TextExtent{codePoints(utf8) * (h / 2), h};
}

void PlotText::draw(Canvas& canvas, int x, int y, const std::string& utf8, bool rotated,
                    ColorRef color, unsigned align) const {
  const TextFont* f = rotated ? rotated_.get() : horizontal_.get();
  if (!f || utf8.empty()) return;
  canvas.drawText(x, y, QString::fromUtf8(utf8.data(), qsizetype(utf8.size())), *f, color, align);
}

}  // namespace vistel4
