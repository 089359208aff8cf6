#pragma once
// Writes the nuclear data files from nuclides and their lines, in the record layouts the
// readers use. Output depends only on the input: the same input gives the same bytes.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vorn::nucbuild {

struct Emission {
  uint8_t radType = 'C';  // type character (code modulo 32; 'C' is 3, gamma)
  float energy = 0, dEnergy = 0, intensity = 0, dIntensity = 0;
};

// One nuclide state (ground or isomeric) with its half-life and its lines.
struct Nuclide {
  std::string symbol;  // as stored: at most two characters, padded with a blank
  int16_t massNumber = 0;
  int32_t z = 0;
  int32_t isomer = 0;  // 0 ground state, 1 first isomer ...
  float halfLife = 0, dHalfLife = 0;
  uint8_t unit = 9;  // unit character, code 1..9
  std::vector<Emission> lines;
};

// Type character of a type text ("G", "X KA1" ...); 0 with ok = false for an unknown text.
uint8_t RadTypeChar(const std::string& typeText, bool& ok);

// Writes NuLib.dat (nuclides in the given order, each one's lines by ascending energy),
// NuLibE.idx (ascending energy, ties by record number), NuLibZ.idx (one record per
// symbol and mass number, its count covering exactly its own states) and NuLibZ.dat into
// folder, each through a temporary file renamed into place. Returns an empty text or the
// reason of the failure.
std::string WriteNuLib(const std::vector<Nuclide>& nuclides, const std::filesystem::path& folder);

// Writes `bytes` to path through a temporary file in the same folder renamed into place.
std::string WriteFileAtomically(const std::filesystem::path& path, const std::string& bytes);

}  // namespace vorn::nucbuild
