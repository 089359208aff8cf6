#pragma once
// The user's number format as windows show and read numbers: decimal separator and
// digit grouping separator. The main window sets it once from the system locale;
// tests pass their own, so nothing here depends on the C locale.
#include <string>

struct NumberLocale {
  std::string decimal = ".";
  std::string group = ",";

  static NumberLocale point() { return {".", ","}; }
  static NumberLocale comma() { return {",", "."}; }

  // The process-wide user format (default: point()).
  static const NumberLocale& user();
  static void setUser(const NumberLocale& l);
};
