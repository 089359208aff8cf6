/*
 * Sizes the text and divides the target: margins come off first, then the waterfall strip is cut
 * from what remains, so its percentage does not count the margins.
 */
#include "PlotLayout.h"

#include <algorithm>

namespace vistel4 {

int plotFontHeight(int targetHeight) { return std::clamp(targetHeight / 40 + 8, 13, 20); }

int rotatedFontHeight(int fontH) { return std::clamp(fontH - 2, 12, 16); }

PlotAreas computeAreas(const Rect& target, const LayoutInputs& in) {
  Rect a = target;
  if (in.showTicks) {
    a.left += in.w88 + 10;
    a.top += 10;
    a.right -= 10;
    a.bottom -= in.h88 + (2 * in.fontH) / 3;
    if (in.showLabels) {
      a.left += in.h88;
      a.bottom -= in.h88 + in.fontH - 17;
    }
  }
  PlotAreas out;
  if (in.showWaterfall && in.heightRatio > 0) {
    const int64_t h = std::max(0, a.bottom - a.top);
    // A ratio of 30 over 401 rows gives 120; ratios above 100 stop at h.
    const int wfH = int(std::min<int64_t>(int64_t(in.heightRatio) * h / 100, h));
    a.bottom -= wfH;
    out.wfH = wfH;
    out.waterfall = Rect{a.left, a.bottom, a.right, a.bottom + wfH};
  }
  out.plot = a;
  return out;
}

}  // namespace vistel4
