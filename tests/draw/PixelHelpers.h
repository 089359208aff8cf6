#pragma once
// Small scenes for pixel tests: a bare plot (no ticks, grid, axes or frame; fixed full
// scale 10) over a black canvas, drawn with text off.
#include <string>
#include <vector>

#include "Canvas.h"
#include "PlotRenderer.h"
#include "PlotState.h"

namespace draw_test {

using namespace vistel4;

inline constexpr ColorRef kGreen = rgb(0, 255, 0);
inline constexpr ColorRef kRed = rgb(255, 0, 0);
inline constexpr ColorRef kGrey = rgb(128, 128, 128);
inline constexpr ColorRef kBlack = 0;

struct Scene {
  std::vector<int32_t> data;
  std::vector<int32_t> ref;
  PlotState s;

  explicit Scene(std::vector<int32_t> counts) : data(std::move(counts)), ref(data.size(), 0) {
    s.showTicks = s.showGrid = s.showAxes = s.showFrame = false;
    s.yscale = 10;
    s.firstPoint = 0;
    s.lastPoint = int32_t(data.size()) - 1;
    s.graphColor = kGreen;
    s.alarmColor = kRed;
    s.referenceColor = kGrey;
  }
  Canvas render(int w, int h, RenderResult* result = nullptr) {
    Canvas cv(w, h);
    const RenderResult r = renderInto(cv, cv.bounds());
    if (result) *result = r;
    return cv;
  }
  // Into a rectangle of a canvas of the caller's.
  RenderResult renderInto(Canvas& cv, const Rect& target) {
    s.data = data;
    s.reference = ref;
    return drawPlot(cv, target, s, RenderOptions{false});
  }
};

inline int countColor(const Canvas& cv, ColorRef c) {
  int n = 0;
  for (int y = 0; y < cv.height(); ++y)
    for (int x = 0; x < cv.width(); ++x) n += cv.pixel(x, y) == c;
  return n;
}

// The pixels of one row or column as text, one character per pixel by a colour key.
inline std::string rowText(const Canvas& cv, int y,
                           const std::vector<std::pair<ColorRef, char>>& key) {
  std::string s;
  for (int x = 0; x < cv.width(); ++x) {
    char ch = '?';
    for (auto [c, k] : key)
      if (cv.pixel(x, y) == c) ch = k;
    s += ch;
  }
  return s;
}
inline std::string columnText(const Canvas& cv, int x,
                              const std::vector<std::pair<ColorRef, char>>& key) {
  std::string s;
  for (int y = 0; y < cv.height(); ++y) {
    char ch = '?';
    for (auto [c, k] : key)
      if (cv.pixel(x, y) == c) ch = k;
    s += ch;
  }
  return s;
}

}  // namespace draw_test
