// The module built without the control (no Qt): its class is registered, never served.
#include "ControlClass.h"

namespace vistel4 {

ControlCreator controlCreator() { return nullptr; }

}  // namespace vistel4
