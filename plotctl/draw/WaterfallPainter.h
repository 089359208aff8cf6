#pragma once
// The waterfall history as a picture: one image row per history row, the newest on top,
// each count shaded between the low and the high colour by its share of the largest
// count of the history; then stretched smoothly onto the waterfall area, with the
// optional cross-hair on top.
#include <cstdint>

#include "Canvas.h"
#include "PlotState.h"

namespace vistel4 {

// Largest image made (pixels); a history set up for more rows than this is shown in the
// low colour only.
inline constexpr int64_t kMaxWaterfallPixels = int64_t(16) * 1024 * 1024;

// Colour of a count v between lo and hi for the largest count m (not 0): each component
// lo + (hi - lo) v / m in 64 bits; red limited to 0 .. 255, green and blue keep their low
// eight bits.
ColorRef waterfallShade(ColorRef lo, ColorRef hi, int64_t v, int64_t m);

// The image of the history: largest row count (at least 1) wide, maxSize rows high.
// A null canvas when maxSize is 0 or below or the image would be too large.
Canvas waterfallImage(const WaterfallState& w);

// The image stretched onto the area (nothing without data), then the cross-hair.
void drawWaterfall(Canvas& canvas, const Rect& area, const PlotState& s);
void drawWaterfallCursor(Canvas& canvas, const Rect& area, const PlotState& s);

}  // namespace vistel4
