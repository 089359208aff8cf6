#pragma once
// The hook through which the module serves the control class itself: the control
// defines this function (a new control asked for riid, *ppv null on failure).
// Until a build links it, the control is registered but its class is not served.
#include "comlite/types.h"

namespace vistel4 {

comlite::HRESULT CreateVistel4Ctrl(comlite::REFIID riid, void** ppv);

}  // namespace vistel4
