#pragma once
// Time units of half-lives and the emission tag, the text in which lists carry a line.
#include <cstdint>
#include <string>

#include "clsNuclide.h"

namespace vorn {

// Run-time error numbers these routines report through their `err` argument.
constexpr int32_t kErrSubscript = 9;      // a unit code outside 0..9
constexpr int32_t kErrOverflow = 6;       // a mass number outside 16 bits
constexpr int32_t kErrTypeMismatch = 13;  // a mass number that is not a number

// value (in fromUnit) converted to toUnit through the 10 x 10 table of 32-bit factors;
// unit code 0 gives 0. A code outside 0..9 gives 0 and sets *err to 9 when err is given.
double dConvertTimeUnits(float value, int32_t fromUnit, int32_t toUnit, int32_t* err = nullptr);

// The 13-field emission tag of a line (fields joined by " : "), numbers in general number
// text with `decimal` as separator. Cs137 gamma: "Cs : 137 : Cs137 : 30.08 : 30.08 years :
// 9 :  years : 661.657 : 0.003 : 85.1 : 0.2 : 2 : G".
std::string szNucTag(const clsNuclide& line, char decimal = '.');

// Reads a tag back: symbol, mass number, energy, intensity and their uncertainties into
// `line`; half-life, unit text (with its blank) and type text into the outputs. The kind,
// type text, half-life and unit of `line` are left as they were. False, with nothing set,
// for fewer than 13 fields or a mass number that is not a 16-bit number (*err 13 or 6).
// Number fields that are not numbers read as 0; "." and "," are both accepted.
bool bParseNucTag(const std::string& tag, clsNuclide& line, float& halfLife, std::string& unitText,
                  std::string& typeText, int32_t* err = nullptr);

}  // namespace vorn
