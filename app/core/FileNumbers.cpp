/*
 * Turns numbers into the text form of the program's files and back. Writing a float goes through
 * szShortFloat, which lets std::to_chars round and then lays out the digits itself. Reading first
 * measures the number with plainNumberLength, then convert hands just that stretch to
 * std::from_chars. Neither library call looks at the locale, and nothing is kept between calls.
 */
#include "FileNumbers.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the plain number at the start of s (0 when there is none).
size_t plainNumberLength(std::string_view s) {
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  size_t digits = 0;
  while (i < s.size() && isDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && isDigit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    // j runs ahead and i follows only once an exponent digit is found, so "2e+" counts as the
    // number 2 with length 1.
    size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    size_t expDigits = 0;
    while (j < s.size() && isDigit(s[j])) ++j, ++expDigits;
    if (expDigits > 0) i = j;
  }
  return i;
}

double convert(std::string_view s) {
  bool negative = false;
  // std::from_chars accepts no leading plus, so the sign is taken off here and put back at the
  // end.
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  double v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec == std::errc::result_out_of_range) {
    // Too small a magnitude reads as 0, too large as infinity (the caller's range check).
    bool tiny = s.find("e-") != s.npos || s.find("E-") != s.npos || s.front() == '.' ||
                (s.size() > 1 && s[0] == '0' && s[1] == '.');
    v = tiny ? 0.0 : HUGE_VAL;
  }
  return negative ? -v : v;
}

}  // namespace

std::string szNumberForm(int32_t v) {
  std::string s = v < 0 ? std::to_string(v) : " " + std::to_string(v);
  s += ' ';
  return s;
}

std::string szNumberForm(float v) { return szShortFloat(v) + " "; }

std::string szShortFloat(float v) {
  if (v == 0.0f || std::isnan(v)) return " 0";
  if (std::isinf(v)) return v < 0 ? "-Inf" : " Inf";
  char buf[64];
  // Seven significant digits, then trailing zeros dropped.
  auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(static_cast<double>(v)),
                         std::chars_format::scientific, 6);
  std::string sci(buf, r.ptr);
  size_t e = sci.find('e');
  // Read after rounding, so a carry into the next power of ten is already included.
  int exp = std::atoi(sci.c_str() + e + 1);
  std::string digits = sci.substr(0, 1) + sci.substr(2, e - 2);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string body;
  if (exp < -4 || exp >= 7) {
    body = digits.substr(0, 1);
    if (digits.size() > 1) body += "." + digits.substr(1);
    char ebuf[16];
    std::snprintf(ebuf, sizeof ebuf, "E%c%02d", exp < 0 ? '-' : '+', std::abs(exp));
    body += ebuf;
  } else if (exp < 0) {
    // 0.05 has exponent -2 and digits "5": one zero is put in, giving ".05".
    body = "." + std::string(static_cast<size_t>(-exp - 1), '0') + digits;
  } else {
    size_t whole = static_cast<size_t>(exp) + 1;
    // 1200 has digits "12" and whole 4, so two zeros are added; 1234.5 is split after four digits.
    if (digits.size() <= whole) {
      body = digits + std::string(whole - digits.size(), '0');
    } else {
      body = digits.substr(0, whole) + "." + digits.substr(whole);
    }
  }
  return (v < 0 ? "-" : " ") + body;
}

double dLeadingNumber(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  size_t n = plainNumberLength(s);
  return n == 0 ? 0.0 : convert(s.substr(0, n));
}

bool bParsePlainNumber(std::string_view s, double& out) {
  size_t n = plainNumberLength(s);
  // On failure out keeps its value. A number too large for a double still succeeds, as infinity.
  if (n == 0 || n != s.size()) return false;
  out = convert(s);
  return true;
}
