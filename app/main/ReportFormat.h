#pragma once
// Texts as the HTML report writes them: values made safe for the page, numbers in the
// user's format, the measurement start as long date and time, and the checks a report
// style's colours and font names pass before they reach the style sheet.
#include <string>
#include <string_view>

#include "NumberLocale.h"
#include "SpectrumDocument.h"

// "&", "<", ">" and '"' as entities; bytes that are no valid UTF-8 become U+FFFD and
// control characters a blank, so an outside text can neither open markup nor break the
// page's encoding.
std::string HtmlEscape(std::string_view text);

// A 32-bit float in its shortest plain form: up to seven significant digits, no
// trailing zeros, exponent form ("1E+07") for very large or small magnitudes.
std::string ReportFloat(float x, const NumberLocale& loc);
// A double with up to fifteen significant digits in the same form (powers of two).
std::string ReportDouble(double x, const NumberLocale& loc);
// x with `decimals` places ("0.00" = 2); a value that is not finite gives zero.
std::string ReportFixed(double x, int decimals, const NumberLocale& loc);

// "Monday, December 21, 2026" and "11:20:38 PM": the long forms used when the caller
// gives none. A day that is no calendar date is written as year-month-day numbers.
std::string DefaultLongDate(const SpectrumDateTime& t);
std::string DefaultLongTime(const SpectrumDateTime& t);

// A colour the style sheet may hold: "#" with three or six hex digits, or a colour name
// of letters only.
bool IsStyleColor(std::string_view v);
// A font name the style sheet may hold: letters (also non-ASCII ones), digits, blanks,
// "-", "_", "." and ",", at most 64 bytes, not empty.
bool IsStyleFontName(std::string_view v);
