/*
 * Ties radiation type and unit codes to their texts and kinds through two tables, and implements
 * the clsNuclide setters that take such codes as characters.
 */
#include "clsNuclide.h"

#include "modNuclear.h"

namespace vorn {

namespace {
struct RadType {
  const char* text;
  int32_t kind;
};
// The position in the table is the type code, so reordering entries changes what existing codes
// mean.
constexpr RadType kRadTypes[19] = {
    {"B+", drBetaPlus},
    {"B+ TOTAL", drBetaPlus},
    {"G ANH", drGamma},
    {"G", drGamma},
    {"E AU K", drElectron},
    {"B-", drBetaMinus},
    {"B- TOTAL", drBetaMinus},
    {"X K", drXRay},
    {"E CE K", drElectron},
    {"E CE L", drElectron},
    {"X KA1", drXRay},
    {"E AU L", drElectron},
    {"X KB", drXRay},
    {"X KA2", drXRay},
    {"X L", drXRay},
    {"E CE M+", drElectron},
    {"E CE M", drElectron},
    {"E CE N+", drElectron},
    {"A", drAlpha},
};
// The leading blank separates number and unit in szHalfLifeText, which simply joins the two.
constexpr const char* kUnitTexts[10] = {"",     " psec", " nsec", " usec", " msec",
                                        " sec", " min",  " hrs",  " days", " years"};
}  // namespace

const char* RadTypeText(int code) { return (code >= 0 && code < 19) ? kRadTypes[code].text : ""; }

int32_t RadTypeKind(int code) { return (code >= 0 && code < 19) ? kRadTypes[code].kind : 0; }

const char* szUnitText(int32_t unit) { return (unit >= 1 && unit <= 9) ? kUnitTexts[unit] : ""; }

void clsNuclide::szElemName(const std::string& v_szElemName) {
  // Two characters, not two bytes: never cut a UTF-8 sequence.
  size_t pos = 0;
  for (int chars = 0; chars < 2 && pos < v_szElemName.size(); ++chars) {
    ++pos;
    while (pos < v_szElemName.size() &&
           (static_cast<unsigned char>(v_szElemName[pos]) & 0xC0) == 0x80)
      ++pos;
  }
  szElemName_ = v_szElemName.substr(0, pos);
}

bool clsNuclide::bSetRadType(const std::string& v_vDecayRad) {
  if (v_vDecayRad.empty()) return false;
  // Only the low five bits count: "C" is 67, and 67 % 32 = 3 selects "G", just as the raw
  // character 3 does.
  int code = static_cast<unsigned char>(v_vDecayRad[0]) % 32;
  if (code < 19) {
    eDecayRad_ = kRadTypes[code].kind;
    szDecayRadEx_ = kRadTypes[code].text;
  }
  return true;
}

bool clsNuclide::bSetUnits(const std::string& text) {
  if (text.empty()) return false;
  // The character code itself is the unit, with no modulo: the digit "5" is code 53 and is
  // refused.
  int code = static_cast<unsigned char>(text[0]);
  if (code < 1 || code > 9) return false;
  eUnits_ = code;
  return true;
}

bool clsNuclide::bSetHL(float v_sHL, float sDHL, const std::string& v_sUnits) {
  // A refused unit does not stop the two numbers from being stored; they then stand with the
  // previous unit.
  bool ok = bSetUnits(v_sUnits);
  sHL_ = v_sHL;
  sDHL_ = sDHL;
  return ok;
}

double clsNuclide::dGetHLSec(int32_t eWhat) const {
  return dConvertTimeUnits(eWhat == 1 ? sHL_ : sDHL_, eUnits_, huSecond);
}

}  // namespace vorn
