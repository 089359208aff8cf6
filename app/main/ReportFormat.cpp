/*
 * Turns values into the pieces of text the report page is built from. Outside text is checked byte
 * by byte by a UTF-8 decoder, which the font name check shares. Numbers go through std::to_chars,
 * which ignores the C locale, and only afterwards get the user's decimal separator. Dates and
 * times that are out of range fall back to plain numbers instead of failing. The functions keep no
 * state, so they can be called in any order.
 */
#include "ReportFormat.h"

#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>

namespace {

// Length of the valid UTF-8 sequence at s[i], 0 when it is not one (overlong forms,
// surrogates and code points above U+10FFFF are refused).
size_t utf8Length(std::string_view s, size_t i) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  size_t n;
  uint32_t cp;
  if (c < 0x80) return 1;
  // C0 and C1 could only begin overlong two-byte forms, and bytes from F5 up would pass U+10FFFF,
  // so neither counts as a lead byte. A stray continuation byte (80 to BF) also ends in the 0
  // branch.
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
    cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    cp = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    cp = c & 0x07;
  } else {
    return 0;
  }
  // Must come before the loop, which reads up to s[i + n - 1]; a sequence cut off at the end of
  // the text is refused here.
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  // The lead byte alone does not rule out these forms: E0 80 80 decodes to 0 with n = 3, and ED A0
  // 80 to the surrogate U+D800.
  if ((n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000) || cp > 0x10FFFF ||
      (cp >= 0xD800 && cp <= 0xDFFF))
    return 0;
  return n;
}

// Puts the user's decimal separator in place of the "." of a C-formatted number, and
// writes the exponent as "E".
std::string localise(std::string_view s, const NumberLocale& loc) {
  std::string out;
  out.reserve(s.size() + 2);
  for (char c : s) {
    if (c == '.')
      out += loc.decimal;
    else if (c == 'e')
      out += 'E';
    else
      out += c;
  }
  return out;
}

// With precision 15, 0.5 gives "0.5" and 1e20 gives "1E+20". Zero and values that are not finite
// return early, so "-0", "inf" and "nan" never reach the page.
std::string general(double x, int precision, const NumberLocale& loc) {
  if (!std::isfinite(x)) return "0";
  if (x == 0) return "0";  // also -0
  std::array<char, 64> buf{};
  auto r =
      std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::general, precision);
  return localise(std::string_view(buf.data(), r.ptr - buf.data()), loc);
}

}  // namespace

std::string HtmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const size_t n = utf8Length(text, i);
    if (n == 0) {
      // Only one byte is skipped, so a valid character right after a broken one is still found.
      out += "\xEF\xBF\xBD";
      ++i;
      continue;
    }
    if (n > 1) {
      out.append(text.substr(i, n));
      i += n;
      continue;
    }
    const char c = text[i++];
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        // Tab, CR and LF fall under this too, so an escaped text stays on one line.
        out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? ' ' : c;
    }
  }
  return out;
}

std::string ReportFloat(float x, const NumberLocale& loc) {
  // Seven digits of the float itself, not of its widened double.
  if (!std::isfinite(x) || x == 0.0f) return "0";
  std::array<char, 64> buf{};
  // The float overload, with precision 7, turns to exponent form from 1E+07 up and below 0.0001:
  // 1234567 stays plain, 10000000 becomes "1E+07". Widened to double with 15 digits, 661.66f would
  // read 661.659973144531.
  auto r = std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::general, 7);
  return localise(std::string_view(buf.data(), r.ptr - buf.data()), loc);
}

std::string ReportDouble(double x, const NumberLocale& loc) { return general(x, 15, loc); }

std::string ReportFixed(double x, int decimals, const NumberLocale& loc) {
  if (!std::isfinite(x)) x = 0;
  // The largest double has 309 digits before the point, so sign, point and up to 89 decimals still
  // fit; a longer result gives an empty text.
  std::array<char, 400> buf{};
  auto r =
      std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::fixed, decimals);
  std::string_view s(buf.data(), r.ec == std::errc() ? r.ptr - buf.data() : 0);
  // A value that rounds to zero is written without its sign.
  if (!s.empty() && s.front() == '-' && s.find_first_not_of("-0.") == std::string_view::npos)
    s.remove_prefix(1);
  return localise(s, loc);
}

namespace {

// Starts with Sunday because weekday::c_encoding() counts from Sunday = 0.
constexpr std::array<const char*, 7> kDays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                              "Thursday", "Friday", "Saturday"};
constexpr std::array<const char*, 12> kMonths = {"January",   "February", "March",    "April",
                                                 "May",       "June",     "July",     "August",
                                                 "September", "October",  "November", "December"};

std::string two(int v) {
  std::string s = std::to_string(v);
  return s.size() < 2 ? "0" + s : s;
}

}  // namespace

std::string DefaultLongDate(const SpectrumDateTime& t) {
  using namespace std::chrono;
  const year_month_day ymd{year{t.year}, month{static_cast<unsigned>(t.month)},
                           day{static_cast<unsigned>(t.day)}};
  // The ranges are tested on the plain integers because chrono keeps the parts in narrow types,
  // where a day of 257 could turn into a valid one. ok() then catches days the month lacks:
  // February 30, 2026 is written "2026-02-30".
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.year < -32767 || t.year > 32767 ||
      !ymd.ok())
    return std::to_string(t.year) + "-" + two(t.month) + "-" + two(t.day);
  const weekday wd{sys_days{ymd}};
  return std::string(kDays[wd.c_encoding()]) + ", " + kMonths[t.month - 1] + " " +
         std::to_string(t.day) + ", " + std::to_string(t.year);
}

std::string DefaultLongTime(const SpectrumDateTime& t) {
  if (t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59 || t.second < 0 || t.second > 59)
    return two(t.hour) + ":" + two(t.minute) + ":" + two(t.second);
  // Hours 0 and 12 both show as 12, told apart by AM and PM; 23 becomes 11 PM.
  const int h12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
  return std::to_string(h12) + ":" + two(t.minute) + ":" + two(t.second) +
         (t.hour < 12 ? " AM" : " PM");
}

// Checks the form only: a word of letters passes even if no colour has that name. Blanks,
// semicolons and braces fail, so a value cannot end its declaration in the style sheet.
bool IsStyleColor(std::string_view v) {
  const auto isHex = [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  };
  const auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (!v.empty() && v.front() == '#') {
    const auto digits = v.substr(1);
    if (digits.size() != 3 && digits.size() != 6) return false;
    for (char c : digits)
      if (!isHex(c)) return false;
    return true;
  }
  if (v.empty() || v.size() > 32) return false;
  for (char c : v)
    if (!isLetter(c)) return false;
  return true;
}

// Quotes, semicolons, braces, backslashes and control characters are refused, while any valid
// multi-byte character passes. The 64 limit counts bytes, so names in other scripts reach it with
// fewer letters.
bool IsStyleFontName(std::string_view v) {
  if (v.empty() || v.size() > 64) return false;
  if (v.find_first_not_of(' ') == std::string_view::npos) return false;
  for (size_t i = 0; i < v.size();) {
    const size_t n = utf8Length(v, i);
    if (n == 0) return false;
    if (n == 1) {
      const char c = v[i];
      const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == ' ' || c == '-' || c == '_' || c == '.' || c == ',';
      if (!ok) return false;
    }
    i += n;
  }
  return true;
}
