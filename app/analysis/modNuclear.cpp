/*
 * Converts half-lives between time units with a factor table, and writes a line's data into a text
 * tag and reads it back. szNucTag and bParseNucTag share one field order, so a field moved in one
 * has to move in the other. Parsing makes its refusals before it changes the line.
 */
#include "modNuclear.h"

#include <cmath>
#include <vector>

#include "NucNumbers.h"

namespace vorn {

namespace {

using Table = float[10][10];

// Rebuilt on every call, as the factors are defined: each division rounded to a float.
void BuildTable(Table& f) {
  // Row 0 and column 0 are never filled later, which is what makes unit code 0 convert to 0.
  for (auto& row : f)
    for (float& x : row) x = 0.0f;
  for (int u = 1; u <= 5; ++u) {
    for (int v = 1; v <= 5; ++v) f[u][v] = static_cast<float>(std::pow(1000.0, u - v));
    // Each of these four factors divides the rounded one before it, so their order counts.
    f[u][6] = f[u][5] / 60.0f;
    f[u][7] = f[u][6] / 60.0f;
    f[u][8] = f[u][7] / 24.0f;
    f[u][9] = f[u][8] / 365.24f;
  }
  // Entry v belongs to target unit v + 1: minute[4] = 60 becomes f[6][5], minutes to seconds.
  const float minute[6] = {6e13f, 6e10f, 6e7f, 60000.0f, 60.0f, 1.0f};
  for (int v = 0; v < 6; ++v) f[6][v + 1] = minute[v];
  f[6][7] = 1.0f / 60.0f;
  f[6][8] = f[6][7] / 24.0f;
  f[6][9] = f[6][8] / 365.24f;
  const float hour[7] = {3.6e15f, 3.6e12f, 3.6e9f, 3.6e6f, 3600.0f, 60.0f, 1.0f};
  for (int v = 0; v < 7; ++v) f[7][v + 1] = hour[v];
  f[7][8] = 1.0f / 24.0f;
  f[7][9] = f[7][8] / 365.24f;
  const float day[8] = {8.64e16f, 8.64e13f, 8.64e10f, 8.64e7f, 86400.0f, 1440.0f, 24.0f, 1.0f};
  for (int v = 0; v < 8; ++v) f[8][v + 1] = day[v];
  f[8][9] = 1.0f / 365.24f;
  // The year factors are rounded: a year is 8765.8 hours here, while 365.24 days of 24 hours make
  // 8765.76, so a conversion there and back isn't exact.
  const float year[9] = {3.1557e19f, 3.1557e16f, 3.1557e13f, 3.1557e10f, 3.1557e7f,
                         525950.0f,  8765.8f,    365.24f,    1.0f};
  for (int v = 0; v < 9; ++v) f[9][v + 1] = year[v];
}

// sep must not be empty. The leftmost match wins, so "9 :  years" gives "9" and " years" with its
// blank kept.
std::vector<std::string> Split(const std::string& s, const std::string& sep) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t at = s.find(sep, start);
    if (at == std::string::npos) {
      out.push_back(s.substr(start));
      return out;
    }
    out.push_back(s.substr(start, at - start));
    start = at + sep.size();
  }
}

}  // namespace

// *err is left alone on success, so the caller sets it to 0 first.
double dConvertTimeUnits(float value, int32_t fromUnit, int32_t toUnit, int32_t* err) {
  if (fromUnit < 0 || fromUnit > 9 || toUnit < 0 || toUnit > 9) {
    if (err) *err = kErrSubscript;
    return 0.0;
  }
  Table f;
  BuildTable(f);
  return static_cast<double>(value) * static_cast<double>(f[fromUnit][toUnit]);
}

std::string szNucTag(const clsNuclide& n, char decimal) {
  const std::string sep = " : ";
  std::string atNum = std::to_string(n.nAtNum());
  std::string hl = szGeneralNum(n.sHL(), decimal);
  std::string unit = szUnitText(n.eUnits());
  return n.szElemName() + sep + atNum + sep + n.szElemName() + atNum + sep + hl + sep + hl + unit +
         sep + std::to_string(n.eUnits()) + sep + unit + sep + szGeneralNum(n.sEnergy(), decimal) +
         sep + szGeneralNum(n.sDEnergy(), decimal) + sep + szGeneralNum(n.sIntensity(), decimal) +
         sep + szGeneralNum(n.sDIntensity(), decimal) + sep + std::to_string(n.eDecayRad()) + sep +
         n.szDecayRadEx();
}

bool bParseNucTag(const std::string& tag, clsNuclide& line, float& halfLife, std::string& unitText,
                  std::string& typeText, int32_t* err) {
  std::vector<std::string> f = Split(tag, " : ");
  if (f.size() < 13) return false;
  double atNum = 0;
  if (!bParseNucNumber(f[1], atNum)) {
    if (err) *err = kErrTypeMismatch;
    return false;
  }
  // Rounds down before the range test: 137.9 reads as 137.
  atNum = std::floor(atNum);
  if (atNum < -32768.0 || atNum > 32767.0) {
    if (err) *err = kErrOverflow;
    return false;
  }
  line.szElemName(f[0]);
  line.nAtNum(static_cast<int16_t>(atNum));
  line.sEnergy(sNucNumber(f[7]));
  line.sDEnergy(sNucNumber(f[8]));
  line.sIntensity(sNucNumber(f[9]));
  line.sDIntensity(sNucNumber(f[10]));
  halfLife = sNucNumber(f[3]);
  unitText = f[6];
  typeText = f[12];
  return true;
}

}  // namespace vorn
