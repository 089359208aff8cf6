#pragma once
// Numbers as the status bar and the messages show them, with the user's decimal
// separator: a fixed number of decimals ("0.0" patterns) or plain decimal text.
#include <string>

#include "NumberLocale.h"

// x rounded to `decimals` places ("0.00" = 2), e.g. 12.346 -> "12.35". A value that is not
// finite gives "0" with the decimals.
std::string FormatFixed(double x, int decimals, const NumberLocale& loc = NumberLocale::user());
// The shortest text that reads back as the same 32-bit float: 100 -> "100", 0.5 -> "0.5".
std::string PlainNumber(float x, const NumberLocale& loc = NumberLocale::user());
