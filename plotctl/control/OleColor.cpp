#include "OleColor.h"

namespace vistel4 {

namespace {
// Indices 0 .. 30 of the system colour table (scroll bar .. menu bar), classic scheme.
constexpr ColorRef kSystemColors[] = {
    rgb(212, 208, 200), rgb(58, 110, 165),  rgb(10, 36, 106),   rgb(128, 128, 128),
    rgb(212, 208, 200), rgb(255, 255, 255), rgb(0, 0, 0),       rgb(0, 0, 0),
    rgb(0, 0, 0),       rgb(255, 255, 255), rgb(212, 208, 200), rgb(212, 208, 200),
    rgb(128, 128, 128), rgb(10, 36, 106),   rgb(255, 255, 255), rgb(212, 208, 200),
    rgb(128, 128, 128), rgb(128, 128, 128), rgb(0, 0, 0),       rgb(212, 208, 200),
    rgb(255, 255, 255), rgb(64, 64, 64),    rgb(212, 208, 200), rgb(0, 0, 0),
    rgb(255, 255, 225), rgb(181, 181, 181), rgb(0, 0, 128),     rgb(166, 202, 240),
    rgb(192, 192, 192), rgb(49, 106, 197),  rgb(212, 208, 200),
};
}  // namespace

ColorRef translateOleColor(uint32_t oleColor) {
  switch (oleColor >> 24) {
    case 0x80: {
      const uint32_t index = oleColor & 0xFFFFu;
      if (index < sizeof(kSystemColors) / sizeof(kSystemColors[0])) return kSystemColors[index];
      return 0;
    }
    case 0x00:  // plain, palette-index and palette-relative colours: their RGB part
    case 0x01:
    case 0x02:
      return oleColor & 0x00FFFFFFu;
    default:  // no kind of colour: refused by the translation, drawn black
      return 0;
  }
}

}  // namespace vistel4
