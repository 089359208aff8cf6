/*
 * Writes and reads numbers with to_chars and from_chars, which ignore the process locale, so the
 * decimal separator is handled by hand in both directions. dNucNumber and sNucNumber wrap
 * bParseNucNumber and turn its failure into 0.
 */
#include "NucNumbers.h"

#include <charconv>
#include <cmath>

#include "fileio/AsciiText.h"

namespace vorn {

std::string_view svTrimBlanks(std::string_view text) { return ascii::trim(text, " "); }

std::string szGeneralNum(float value, char decimal) {
  // Negative zero also ends up as "0", without a sign.
  if (value == 0.0f || !std::isfinite(value)) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Inf" : "Inf";
    return "0";
  }
  char buf[48];
  // %.7G: exponent form when the decimal exponent is below -4 or at least 7.
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 7);
  std::string s(buf, r.ptr);
  for (char& c : s) {
    if (c == 'e') c = 'E';
    if (c == '.') c = decimal;
  }
  return s;
}

bool bParseNucNumber(std::string_view text, double& value) {
  std::string s(svTrimBlanks(text));
  if (s.empty()) return false;
  // "661,657" reads as 661.657. In "1,234.5" the comma stays, from_chars stops at it and the text
  // is refused.
  if (s.find('.') == std::string::npos) {
    size_t comma = s.find(',');
    if (comma != std::string::npos) s[comma] = '.';
  }
  const char* p = s.data();
  const char* end = p + s.size();
  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    ++p;
  }
  // from_chars accepts a minus itself, so without this test "+-5" would read as -5.
  if (p == end || *p == '+' || *p == '-') return false;
  double v = 0;
  auto r = std::from_chars(p, end, v, std::chars_format::general);
  if (r.ec != std::errc() || r.ptr != end || !std::isfinite(v)) return false;
  value = negative ? -v : v;
  return true;
}

double dNucNumber(std::string_view text) {
  double v = 0;
  return bParseNucNumber(text, v) ? v : 0.0;
}

float sNucNumber(std::string_view text) {
  double v = dNucNumber(text);
  if (std::fabs(v) > 3.4028234663852886e38) return 0.0f;  // out of the float range
  return static_cast<float>(v);
}

}  // namespace vorn
