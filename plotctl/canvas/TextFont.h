#pragma once
// The plot's text face, pinned to one font file so that text pixels do not depend on
// the machine's font set-up: Liberation Sans (metric twin of the face the plot asks
// for), no antialiasing. `height` is the cell height in pixels (ascent + descent);
// `escapement` is in tenths of a degree, counter-clockwise (900 reads bottom to top).
#include <QFont>
#include <QString>

namespace vistel4 {

struct TextExtent {
  int width = 0;
  int height = 0;
};

class TextFont {
 public:
  TextFont(int height, int escapement = 0);

  // False when the pinned font file could not be loaded (a system face is used then).
  static bool pinnedFontLoaded();

  int height() const { return height_; }
  int escapement() const { return escapement_; }
  int ascent() const { return ascent_; }
  const QFont& qfont() const { return font_; }
  // Size of the text's cell along its own baseline (unrotated), as the system measures it.
  TextExtent extent(const QString& text) const;

 private:
  int height_;
  int escapement_;
  int ascent_ = 0;
  QFont font_;
};

}  // namespace vistel4
