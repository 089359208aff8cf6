#include "PlotPainter.h"

#include <algorithm>

#include "OleColor.h"
#include "TextFont.h"

namespace vistel4 {

int PlotPainter::fontHeight(int targetHeight) { return std::clamp(targetHeight / 40 + 8, 13, 20); }

PlotGeometry PlotPainter::layout(const PlotScene& scene, const Rect& target) {
  const PlotProperties& p = scene.props;
  const int fontH = fontHeight(target.height());
  const TextExtent e88 = TextFont(fontH).extent(QStringLiteral("88888"));
  Rect a = target;
  if (p.ShowTicks) {
    a.left += e88.width + 10;
    a.top += 10;
    a.right -= 10;
    a.bottom -= e88.height + (2 * fontH) / 3;
    if (p.ShowLabels) {
      a.left += e88.height;
      a.bottom -= e88.height + fontH - 17;
    }
  }
  PlotGeometry g;
  if (p.ShowWaterfall && scene.waterfallHeightRatio > 0) {
    const int wfH =
        int(std::min<int64_t>(a.height(), int64_t(scene.waterfallHeightRatio) * a.height() / 100));
    a.bottom -= wfH;
    g.waterfall = Rect{a.left, a.bottom, a.right, a.bottom + wfH};
  }
  g.plot = a;
  return g;
}

int64_t PlotPainter::drawPlot(Canvas& canvas, const Rect& target, const PlotScene& scene,
                              PlotGeometry* geometry) {
  const PlotProperties& p = scene.props;
  const PlotGeometry g = layout(scene, target);
  if (geometry) *geometry = g;
  if (!scene.data.hasBuffers()) return 0;
  if (p.ShowFrame) {
    const Rect& r = g.plot;
    const Pen axis = Pen::solid(translateOleColor(p.AxisColor));
    canvas.frameRect(Rect{r.left, r.top - 1, r.right + 1, r.bottom + g.waterfall.height()}, axis);
    if (g.waterfall.height() > 0)
      canvas.drawLine(r.left, r.bottom - 1, r.right, r.bottom - 1, axis);
  }
  return 0;
}

}  // namespace vistel4
