#pragma once
// Numbers as the program's text files write and read them: always "." as decimal point,
// whatever the user's locale.
#include <cstdint>
#include <string>
#include <string_view>

// Whole number form: " 5 " / "-5 " (a blank or the sign before, one blank after).
std::string szNumberForm(int32_t v);
// The same for a 32-bit float: its short float form followed by one blank (" 2.5 ").
std::string szNumberForm(float v);
// Short float form: at most seven significant digits, no trailing zeros, no zero before
// the point below 1 (" .5"), exponent form "E-05"/"E+07" below 1E-4 and from 1E7 on;
// a leading blank when not negative, else "-".
std::string szShortFloat(float v);
// The plain number at the start of the text (sign, digits, "." and exponent), 0 when
// there is none; blanks before it are skipped.
double dLeadingNumber(std::string_view s);
// Like dLeadingNumber, but false unless the text is a plain number as a whole.
bool bParsePlainNumber(std::string_view s, double& out);
