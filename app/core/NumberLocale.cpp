/*
 * Keeps the process-wide number format in one function-local static, built on first use.
 */
#include "NumberLocale.h"

namespace {
NumberLocale& userLocale() {
  static NumberLocale l = NumberLocale::point();
  return l;
}
}  // namespace

const NumberLocale& NumberLocale::user() { return userLocale(); }
void NumberLocale::setUser(const NumberLocale& l) { userLocale() = l; }
