/*
 * Writes numbers as decimal text through std::to_chars, which ignores the C locale, and then swaps
 * its point for the locale's separator. Both formatters treat a value that is not finite as zero.
 */
#include "NumberText.h"

#include <charconv>
#include <cmath>

namespace {
std::string localise(const char* b, const char* e, const NumberLocale& loc) {
  std::string out;
  for (const char* p = b; p != e; ++p) {
    if (*p == '.')
      out += loc.decimal;
    else
      out += *p;
  }
  return out;
}
}  // namespace

std::string FormatFixed(double x, int decimals, const NumberLocale& loc) {
  if (!std::isfinite(x)) x = 0.0;
  if (decimals < 0) decimals = 0;
  // The largest double takes 309 digits before the point, so 400 characters leave 89 decimals
  // after sign and point.
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, decimals);
  if (r.ec != std::errc()) return "0";
  std::string s = localise(buf, r.ptr, loc);
  // "-0.0" reads badly next to other figures.
  if (s.size() > 1 && s[0] == '-' && s.find_first_not_of("-0.,") == std::string::npos)
    s.erase(0, 1);
  return s;
}

std::string PlainNumber(float x, const NumberLocale& loc) {
  if (!std::isfinite(x)) x = 0.0f;
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed);
  if (r.ec != std::errc()) return "0";
  return localise(buf, r.ptr, loc);
}
