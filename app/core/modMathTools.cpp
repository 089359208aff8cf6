/*
 * Formats numbers for display, reads typed numbers back and estimates a straight background below
 * a region. Both text directions pass through a form with "." as the separator: output gets the
 * user's separator last, and input is rewritten with "." before it is converted. The converters to
 * the single number types share one strict parser and turn its refusal into 0.
 */
#include "modMathTools.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "Rounding.h"

namespace {

// std::to_chars writes "." whatever the locale, so this is the one place where the user's
// separator enters the output.
std::string withSeparator(std::string s, const NumberLocale& loc) {
  size_t p = s.find('.');
  if (p != std::string::npos) s.replace(p, 1, loc.decimal);
  return s;
}

// The result of to_chars is not tested: the buffer is ample for the values below 99999 that
// szFormatNum passes. A caller with far larger numbers would need more room.
std::string fixed(double a, int decimals) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::fixed, decimals);
  return std::string(buf, r.ptr);
}

// "1.23E-2": two decimals in the mantissa, the exponent with its sign and no leading zeros.
std::string exponent(double a) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 2);
  std::string s(buf, r.ptr);
  size_t e = s.find('e');
  // Reading the exponent as a number drops its leading zeros: 0.0123 is first written "1.23e-02"
  // and becomes "1.23E-2".
  int exp = std::atoi(s.c_str() + e + 1);
  return s.substr(0, e) + "E" + (exp < 0 ? "-" : "+") + std::to_string(std::abs(exp));
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

std::string szFormatNum(double x, const NumberLocale& loc) {
  if (x == 0.0) return "0";
  double a = std::fabs(x);
  std::string body;
  // The form is chosen before rounding, so 9999 gives "9999.0" and 99999 gives "1.00E+5". The sign
  // is added at the end, as only the magnitude is formatted.
  if (a < 0.05 || a >= 99999.0)
    body = exponent(a);
  else if (a < 9999.0)
    body = fixed(a, 2);
  else
    body = fixed(a, 1);
  return (x < 0 ? "-" : "") + withSeparator(body, loc);
}

bool bParseLocaleNumber(std::string_view s, const NumberLocale& loc, double& out) {
  s = trimBlanks(s);
  std::string norm;
  size_t i = 0;
  // A leading plus is accepted but not copied, because std::from_chars refuses one at the start.
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    if (s[i] == '-') norm += '-';
    ++i;
  }
  // Whole part: digits, with group separators only between complete groups of three.
  size_t groupDigits = 0, digits = 0;
  bool grouped = false;
  while (i < s.size()) {
    if (isDigit(s[i])) {
      norm += s[i++];
      ++digits;
      ++groupDigits;
    } else if (!loc.group.empty() && digits > 0 && s.substr(i, loc.group.size()) == loc.group &&
               (loc.group != loc.decimal)) {
      // The first group may have one to three digits and each later one exactly three. With "," as
      // the group separator "1,234,567" passes, "1234,567" fails here, and "12,34" fails after the
      // loop.
      if ((grouped && groupDigits != 3) || (!grouped && groupDigits > 3)) return false;
      grouped = true;
      groupDigits = 0;
      i += loc.group.size();
      if (i >= s.size() || !isDigit(s[i])) return false;
    } else {
      break;
    }
  }
  if (grouped && groupDigits != 3) return false;
  size_t fracDigits = 0;
  if (!loc.decimal.empty() && s.substr(i, loc.decimal.size()) == loc.decimal) {
    i += loc.decimal.size();
    norm += '.';
    while (i < s.size() && isDigit(s[i])) {
      norm += s[i++];
      ++fracDigits;
    }
  }
  // Digits on one side of the separator are enough, so "5." and ".5" both pass where "." is the
  // decimal separator, but the separator alone does not.
  if (digits + fracDigits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    norm += 'e';
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) norm += s[i++];
    size_t expDigits = 0;
    while (i < s.size() && isDigit(s[i])) {
      norm += s[i++];
      ++expDigits;
    }
    if (expDigits == 0) return false;
  }
  if (i != s.size()) return false;
  double v = 0;
  auto r = std::from_chars(norm.data(), norm.data() + norm.size(), v);
  // Numbers beyond the range of double fail here as well. out is written on success only, so
  // callers keep their own starting value otherwise.
  if (r.ec != std::errc() || r.ptr != norm.data() + norm.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

double dStrToDbl(std::string_view s, const NumberLocale& loc) {
  double v = 0;
  return bParseLocaleNumber(s, loc, v) ? v : 0.0;
}

float sStrToSng(std::string_view s, const NumberLocale& loc) {
  double v = 0;
  // The range is tested before the cast, because converting a double that float can't represent is
  // undefined.
  if (!bParseLocaleNumber(s, loc, v) || std::fabs(v) > std::numeric_limits<float>::max())
    return 0.0f;
  return static_cast<float>(v);
}

int32_t lStrToLng(std::string_view s, const NumberLocale& loc) {
  double v = 0;
  int32_t out = 0;
  return (bParseLocaleNumber(s, loc, v) && roundToInt(v, out)) ? out : 0;
}

int16_t nStrToInt(std::string_view s, const NumberLocale& loc) {
  double v = 0;
  int16_t out = 0;
  return (bParseLocaleNumber(s, loc, v) && roundToInt(v, out)) ? out : int16_t{0};
}

float sBkgAt(std::span<const int32_t> spectrum, int32_t nL, int32_t nR, int32_t nChns, float x) {
  if (nChns <= 0 || spectrum.empty()) return -1.0f;
  const int64_t ub = static_cast<int64_t>(spectrum.size()) - 1;
  double lPos = 0, lSum = 0, rPos = 0, rSum = 0;
  for (int64_t i = 1; i <= nChns; ++i) {
    // 64-bit positions keep the subtraction and the addition below from overflowing near the
    // 32-bit limits.
    int64_t l = int64_t{nL} - i;
    if (l > 0 && l <= ub) {
      lPos += static_cast<double>(l);
      lSum += spectrum[static_cast<size_t>(l)];
    }
    int64_t r = int64_t{nR} + i;
    if (r < ub && r >= 0) {
      rPos += static_cast<double>(r);
      rSum += spectrum[static_cast<size_t>(r)];
    }
  }
  // For nL = 10, nR = 20 and nChns = 2 the mean positions are 8.5 and 21.5. With mean levels of 4
  // and 17, the result at x = 15 is 4 + 13 * 6.5 / 13 = 10.5.
  lPos /= nChns;
  lSum /= nChns;
  rPos /= nChns;
  rSum /= nChns;
  // Guards the division in the next step.
  if (static_cast<float>(rPos - lPos) == 0.0f) return -1.0f;
  return static_cast<float>(lSum + (rSum - lSum) * (x - lPos) / (rPos - lPos));
}
