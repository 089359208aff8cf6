/*
 * Converts between the record structs and their packed byte images, one Encode and one Decode
 * function per record type. The fields go through small put and get helpers at fixed offsets,
 * because the structs may contain padding and the packed floats can lie at odd offsets. No
 * function here checks a length: the caller supplies a buffer of the full record size. An offset
 * changed in an Encode must change in its Decode too.
 */
#include "NuLibFormat.h"

#include <cstring>

#include "fileio/AsciiText.h"

namespace vorn::nulib {

namespace {

// The unsigned copy makes the shift independent of the sign. 137 is stored as the bytes 89 00 in
// hexadecimal, whatever the byte order of the host.
void Put16(uint8_t* p, int16_t v) {
  auto u = static_cast<uint16_t>(v);
  p[0] = static_cast<uint8_t>(u);
  p[1] = static_cast<uint8_t>(u >> 8);
}
void Put32(uint8_t* p, int32_t v) {
  auto u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(u >> (8 * i));
}
// Copies the bit pattern rather than converting the value, so 1.0 is stored as 00 00 80 3F in
// hexadecimal.
void PutF(uint8_t* p, float v) {
  uint32_t u;
  std::memcpy(&u, &v, 4);
  Put32(p, static_cast<int32_t>(u));
}
// The bytes combine as an int from 0 to 65535, and the cast restores the sign: FF FF gives 65535
// and then -1.
int16_t Get16(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }
int32_t Get32(const uint8_t* p) {
  uint32_t u = 0;
  // Each byte is widened to 32 unsigned bits first; as a plain int, a top byte of 0x80 or more
  // shifted by 24 would not fit.
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(p[i]) << (8 * i);
  return static_cast<int32_t>(u);
}
float GetF(const uint8_t* p) {
  auto u = static_cast<uint32_t>(Get32(p));
  float v;
  std::memcpy(&v, &u, 4);
  return v;
}

}  // namespace

void Encode(const LineRecord& r, uint8_t* out) {
  out[0] = static_cast<uint8_t>(r.symbol[0]);
  out[1] = static_cast<uint8_t>(r.symbol[1]);
  Put16(out + 2, r.massNumber);
  out[4] = r.radType;
  PutF(out + 5, r.halfLife);
  out[9] = r.unit;
  PutF(out + 10, r.energy);
  PutF(out + 14, r.dEnergy);
  // The spare fields are carried both ways, so decoding a record and encoding it again keeps them.
  PutF(out + 18, r.spare18);
  PutF(out + 22, r.intensity);
  PutF(out + 26, r.dIntensity);
  PutF(out + 30, r.spare30);
}

void Encode(const EnergyIndexRecord& r, uint8_t* out) {
  PutF(out, r.energy);
  Put32(out + 4, r.record);
}

void Encode(const NuclideIndexRecord& r, uint8_t* out) {
  out[0] = static_cast<uint8_t>(r.symbol[0]);
  out[1] = static_cast<uint8_t>(r.symbol[1]);
  Put16(out + 2, r.massNumber);
  Put32(out + 4, r.first);
  Put16(out + 8, r.count);
}

void Encode(const StateRecord& r, uint8_t* out) {
  Put32(out, r.z);
  Put32(out + 4, r.massNumber);
  Put32(out + 8, r.isomer);
  PutF(out + 12, r.halfLife);
  PutF(out + 16, r.dHalfLife);
  out[20] = r.unit;
  // The name fills bytes 21 to 28 with no terminator, which puts the next float at 29 and the end
  // of the record at 37.
  std::memcpy(out + 21, r.name.data(), 8);
  PutF(out + 29, r.halfLifeSec);
  Put32(out + 33, r.lines);
}

LineRecord DecodeLine(const uint8_t* in) {
  LineRecord r;
  r.symbol = {static_cast<char>(in[0]), static_cast<char>(in[1])};
  r.massNumber = Get16(in + 2);
  r.radType = in[4];
  r.halfLife = GetF(in + 5);
  r.unit = in[9];
  r.energy = GetF(in + 10);
  r.dEnergy = GetF(in + 14);
  r.spare18 = GetF(in + 18);
  r.intensity = GetF(in + 22);
  r.dIntensity = GetF(in + 26);
  r.spare30 = GetF(in + 30);
  return r;
}

// The braces fill the members by position, so this depends on energy being declared before record.
EnergyIndexRecord DecodeEnergyIndex(const uint8_t* in) { return {GetF(in), Get32(in + 4)}; }

NuclideIndexRecord DecodeNuclideIndex(const uint8_t* in) {
  NuclideIndexRecord r;
  r.symbol = {static_cast<char>(in[0]), static_cast<char>(in[1])};
  r.massNumber = Get16(in + 2);
  r.first = Get32(in + 4);
  r.count = Get16(in + 8);
  return r;
}

StateRecord DecodeState(const uint8_t* in) {
  StateRecord r;
  r.z = Get32(in);
  r.massNumber = Get32(in + 4);
  r.isomer = Get32(in + 8);
  r.halfLife = GetF(in + 12);
  r.dHalfLife = GetF(in + 16);
  r.unit = in[20];
  std::memcpy(r.name.data(), in + 21, 8);
  r.halfLifeSec = GetF(in + 29);
  r.lines = Get32(in + 33);
  return r;
}

// "U" becomes "U" and a blank, and an empty text gives two blanks. Characters after the second are
// dropped.
std::array<char, 2> PadSymbol(const std::string& symbol) {
  std::array<char, 2> s{' ', ' '};
  for (size_t i = 0; i < 2 && i < symbol.size(); ++i) s[i] = symbol[i];
  return s;
}

std::string TrimmedSymbol(const std::array<char, 2>& symbol) {
  const std::string text = ascii::latin1ToUtf8(std::string_view(symbol.data(), symbol.size()));
  return std::string(ascii::trim(text, " "));
}

}  // namespace vorn::nulib
