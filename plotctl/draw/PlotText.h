#pragma once
// The two faces of one drawing (horizontal, and rotated to read upward) with their
// measure and drawing. Without text (pixel tests, no GUI application) nothing is drawn
// and text is measured with fixed metrics: each character half the font height wide,
// the font height high.
#include <memory>
#include <string>

#include "Canvas.h"
#include "TextFont.h"

namespace vistel4 {

class PlotText {
 public:
  PlotText(int fontH, int rotatedH, bool withText);
  ~PlotText();
  PlotText(const PlotText&) = delete;
  PlotText& operator=(const PlotText&) = delete;

  int fontH() const { return fontH_; }
  int rotatedH() const { return rotatedH_; }
  // Size along the text's own baseline.
  TextExtent extent(const std::string& utf8, bool rotated) const;
  void draw(Canvas& canvas, int x, int y, const std::string& utf8, bool rotated, ColorRef color,
            unsigned align) const;

 private:
  int fontH_;
  int rotatedH_;
  std::unique_ptr<TextFont> horizontal_;
  std::unique_ptr<TextFont> rotated_;
};

}  // namespace vistel4
