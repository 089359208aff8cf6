#pragma once
// What the module writes into the class registry and takes out again.
#include <string>

#include "comlite/types.h"

namespace vistel4 {

// serverPath: the module's absolute path. S_OK; SELFREG_E_TYPELIB when the type
// library's keys (or the registry file) cannot be written; SELFREG_E_CLASS when
// the control's classes cannot; otherwise the failing class's result.
comlite::HRESULT registerServer(const std::string& serverPath);
// S_OK, also for classes that were not registered; SELFREG_E_TYPELIB or
// SELFREG_E_CLASS as above.
comlite::HRESULT unregisterServer();

// The absolute path of this module's file, or empty when it cannot be found.
std::string modulePath();

}  // namespace vistel4
