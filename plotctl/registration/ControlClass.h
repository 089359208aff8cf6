#pragma once
// How the module makes the control itself. Exactly one definition of controlCreator is
// linked into the module: the control's (control/ControlClass.cpp) when the build has
// the control, else NoControlClass.cpp's, which answers null: the control is then
// registered but its class is not served.
#include "comlite/types.h"

namespace vistel4 {

// Makes a new control and asks it for riid (*ppv null on failure).
using ControlCreator = comlite::HRESULT (*)(comlite::REFIID riid, void** ppv);

ControlCreator controlCreator();

}  // namespace vistel4
