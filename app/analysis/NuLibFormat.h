#pragma once
// Record layouts of the nuclear data files (little-endian, no header, records from 1):
// NuLib.dat 34 bytes per line, NuLibE.idx 8 bytes per line in ascending energy,
// NuLibZ.idx 10 bytes per nuclide, NuLibZ.dat 37 bytes per nuclide state.
#include <array>
#include <cstdint>
#include <string>

namespace vorn::nulib {

constexpr size_t kLineSize = 34;
constexpr size_t kEnergyIndexSize = 8;
constexpr size_t kNuclideIndexSize = 10;
constexpr size_t kStateSize = 37;

// One emission line (NuLib.dat).
struct LineRecord {
  std::array<char, 2> symbol{' ', ' '};  // blank-padded (a one-letter symbol then a blank)
  int16_t massNumber = 0;
  uint8_t radType = 0;  // character whose code modulo 32 is the type code
  float halfLife = 0;
  uint8_t unit = 0;  // character whose code is the unit code 1..9
  float energy = 0, dEnergy = 0;
  float spare18 = 0;  // not read
  float intensity = 0, dIntensity = 0;
  float spare30 = 0;  // not read
};

// One entry of the energy index (NuLibE.idx).
struct EnergyIndexRecord {
  float energy = 0;
  int32_t record = 0;  // record number in NuLib.dat
};

// One nuclide of the uncertainty index (NuLibZ.idx): its states are the NuLibZ.dat
// records first .. first + count.
struct NuclideIndexRecord {
  std::array<char, 2> symbol{' ', ' '};
  int16_t massNumber = 0;
  int32_t first = 0;
  int16_t count = 0;
};

// One nuclide state with its half-life uncertainty (NuLibZ.dat). Only halfLife and
// dHalfLife are read; the rest describes the state for people reading the file.
struct StateRecord {
  int32_t z = 0, massNumber = 0, isomer = 0;
  float halfLife = 0, dHalfLife = 0;
  uint8_t unit = 0;
  std::array<char, 8> name{' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  float halfLifeSec = 0;
  int32_t lines = 0;
};

void Encode(const LineRecord& r, uint8_t* out);
void Encode(const EnergyIndexRecord& r, uint8_t* out);
void Encode(const NuclideIndexRecord& r, uint8_t* out);
void Encode(const StateRecord& r, uint8_t* out);
LineRecord DecodeLine(const uint8_t* in);
EnergyIndexRecord DecodeEnergyIndex(const uint8_t* in);
NuclideIndexRecord DecodeNuclideIndex(const uint8_t* in);
StateRecord DecodeState(const uint8_t* in);

// Two blank-padded symbol characters from a text (first two bytes).
std::array<char, 2> PadSymbol(const std::string& symbol);
// The stored symbol as text: its characters as UTF-8 (stored bytes are Latin-1), blanks
// around it removed.
std::string TrimmedSymbol(const std::array<char, 2>& symbol);

}  // namespace vorn::nulib
