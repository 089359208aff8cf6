#pragma once
// Saving and loading the plot control's persisted properties, in their fixed order:
// version, extent and stock properties, colours, 16-bit values, floats, 32-bit values,
// the cursor type, flags and texts. Data, range, modes, cursor position and the
// sub-objects are not saved.
#include <cstdint>

#include "PlotInterfaces.h"
#include "PlotProperties.h"

namespace vistel4 {

struct PlotExtent {
  int32_t cx = 0;  // the control's size in 0.01 mm, as hosts keep it
  int32_t cy = 0;
};

inline constexpr int32_t kPlotPersistVersion = 0x00010000;  // 1.0

class PlotPersistence {
 public:
  // Every persisted property takes its default (a new instance without saved state).
  static void initNew(PlotProperties& p);
  // Reads each persisted property by name; a missing or unconvertible value takes the
  // default. Returns false when the bag holds a version newer than this control's.
  static bool load(PlotProperties& p, PlotExtent& extent, IPropertyBag* bag);
  static void save(const PlotProperties& p, const PlotExtent& extent, IPropertyBag* bag);
};

}  // namespace vistel4
