#pragma once
// One emission line of a radionuclide: element and mass number, radiation kind and type,
// the nuclide's half-life with unit and uncertainty, energy and intensity with theirs.
#include <cstdint>
#include <string>

namespace vorn {

// Radiation kind (also the bits of the searches' kind masks; beta plus has no bit).
enum DecayRadKind : int32_t {
  drBetaPlus = 0,
  drBetaMinus = 1,
  drGamma = 2,
  drXRay = 4,
  drElectron = 8,
  drAlpha = 16,
};

// Half-life unit codes 1..9 (picosecond .. year).
enum HalfLifeUnit : int32_t {
  huPicosecond = 1,
  huNanosecond = 2,
  huMicrosecond = 3,
  huMillisecond = 4,
  huSecond = 5,
  huMinute = 6,
  huHour = 7,
  huDay = 8,
  huYear = 9,
};

// Type text of a radiation type code (the character code modulo 32); empty for 19..31.
const char* RadTypeText(int code);
// Kind of a radiation type code; 0 (beta plus) for 0, 1 and 19..31.
int32_t RadTypeKind(int code);
// Unit text of a unit code, with its leading blank (" years"); empty outside 1..9.
const char* szUnitText(int32_t unit);

class clsNuclide {
 public:
  const std::string& szElemName() const { return szElemName_; }
  // Keeps the first two characters (Cs137 stores Cs).
  void szElemName(const std::string& v_szElemName);
  int32_t eDecayRad() const { return eDecayRad_; }
  const std::string& szDecayRadEx() const { return szDecayRadEx_; }
  float sHL() const { return sHL_; }
  float sDHL() const { return sDHL_; }
  int32_t eUnits() const { return eUnits_; }
  int16_t nAtNum() const { return nAtNum_; }
  void nAtNum(int16_t v_nAtNum) { nAtNum_ = v_nAtNum; }
  float sEnergy() const { return sEnergy_; }
  void sEnergy(float v_sEnergy) { sEnergy_ = v_sEnergy; }
  float sDEnergy() const { return sDEnergy_; }
  void sDEnergy(float v_sDEnergy) { sDEnergy_ = v_sDEnergy; }
  float sIntensity() const { return sIntensity_; }
  void sIntensity(float v_sIntensity) { sIntensity_ = v_sIntensity; }
  float sDIntensity() const { return sDIntensity_; }
  void sDIntensity(float v_sDIntensity) { sDIntensity_ = v_sDIntensity; }

  // Kind and type text from the type character (its code modulo 32). False only for an
  // empty text; codes 19..31 change nothing.
  bool bSetRadType(const std::string& v_vDecayRad);
  // Stores half-life and uncertainty; the unit only when the character's code is 1..9,
  // which is also the result.
  bool bSetHL(float v_sHL, float sDHL, const std::string& v_sUnits);
  // Half-life (eWhat = 1) or its uncertainty (any other value) in seconds; 0 while the
  // unit is unset.
  double dGetHLSec(int32_t eWhat) const;

 private:
  bool bSetUnits(const std::string& text);

  std::string szElemName_;
  int32_t eDecayRad_ = 0;
  std::string szDecayRadEx_;
  int32_t eUnits_ = 0;
  int16_t nAtNum_ = 0;
  float sHL_ = 0;
  float sDHL_ = 0;
  float sEnergy_ = 0;
  float sDEnergy_ = 0;
  float sIntensity_ = 0;
  float sDIntensity_ = 0;
};

}  // namespace vorn
