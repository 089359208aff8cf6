#pragma once
// Number text of the nuclide data: the general number form in which emission tags and
// nuclide library files carry 32-bit floats, and the one reader for such text.
#include <string>
#include <string_view>

namespace vorn {

// General number text of a 32-bit float: up to 7 significant digits, no trailing zeros,
// exponent form ("1E-05", "9.99E+32") below 1e-4 and from 1e7, `decimal` as separator.
std::string szGeneralNum(float value, char decimal = '.');

// Reads a number text written by any locale: blanks around it are ignored, and a ","
// counts as the decimal separator when the text holds no ".". Returns false (value
// untouched) when the text is empty or not wholly a number.
bool bParseNucNumber(std::string_view text, double& value);

// As bParseNucNumber, 0 for an empty or non-numeric text.
double dNucNumber(std::string_view text);
float sNucNumber(std::string_view text);

// Leading and trailing blanks removed (tabs and other white space kept).
std::string_view svTrimBlanks(std::string_view text);

}  // namespace vorn
