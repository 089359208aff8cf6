/*
 * Supplies the single module object, constructed on the first call to module().
 */
#include "Vistel4Module.h"

namespace vistel4 {

comlite::Module& module() {
  static comlite::Module m;
  return m;
}

}  // namespace vistel4
