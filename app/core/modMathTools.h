#pragma once
// Numbers as windows show and read them (with the user's decimal separator), and the
// linear background under an ROI.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "NumberLocale.h"

// "0" for 0; else by magnitude: below 0.05 "1.23E-2", up to 9999 "12.50", up to 99999
// "12345.0", above "1.23E+5" (mantissa with two decimals, exponent without leading zeros).
std::string szFormatNum(double x, const NumberLocale& loc = NumberLocale::user());

// Text to number in the user's format (decimal separator, digit groups of three, optional
// sign and exponent; blanks around are ignored). Empty text, anything that is not a
// number, and values out of the target's range give 0; whole-number targets round
// halves to even.
int16_t nStrToInt(std::string_view s, const NumberLocale& loc = NumberLocale::user());
int32_t lStrToLng(std::string_view s, const NumberLocale& loc = NumberLocale::user());
float sStrToSng(std::string_view s, const NumberLocale& loc = NumberLocale::user());
double dStrToDbl(std::string_view s, const NumberLocale& loc = NumberLocale::user());

// The parse behind the converters; false when the text is not a number in that format.
bool bParseLocaleNumber(std::string_view s, const NumberLocale& loc, double& out);

// Linear background at channel position x from the mean position and level of nChns
// channels outside each edge of nL..nR (channel 0 and the array's last element are never
// used; a side with fewer channels is still divided by nChns); -1 when the two mean
// positions coincide.
float sBkgAt(std::span<const int32_t> spectrum, int32_t nL, int32_t nR, int32_t nChns, float x);
