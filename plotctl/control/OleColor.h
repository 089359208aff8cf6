#pragma once
// OLE colours as the control's properties hold them: 0x00BBGGRR, or a system colour
// 0x80000000 + index, translated to the colour that is drawn.
#include <cstdint>

#include "CanvasTypes.h"

namespace vistel4 {

// System colours take the classic desktop scheme; an unknown index or kind gives black.
ColorRef translateOleColor(uint32_t oleColor);

}  // namespace vistel4
