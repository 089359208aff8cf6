// Byte layouts of the four nuclear data files, pinned by hand-made hex fixtures.
#include <gtest/gtest.h>

#include <string>

#include "NuLibFormat.h"

using namespace vorn::nulib;

namespace {
// Digits come out in lower case with the high half of the byte first, so 0x4f gives "4f". The
// fixtures must be written the same way, because the tests compare them as plain text.
std::string Hex(const uint8_t* p, size_t n) {
  static const char* d = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    s += d[p[i] >> 4];
    s += d[p[i] & 15];
  }
  return s;
}
// Takes two digits per byte and undoes Hex. The loop condition drops an odd last digit, and
// std::stoi throws on a pair that does not start with a hex digit.
std::vector<uint8_t> Bytes(const std::string& hex) {
  std::vector<uint8_t> b;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    b.push_back(std::stoi(hex.substr(i, 2), nullptr, 16));
  return b;
}
}  // namespace

TEST(RecordLayout, LineRecordIs34Bytes) {
  // "Cs", 137, 'C' (gamma), 30.08, unit 9, 661.657 +- 0.003 keV, spare, 85.1 +- 0.2 %, spare
  const std::string hex =
      "4373"
      "8900"
      "43"
      "d7a3f041"
      "09"
      "0c6a2544"
      "a69b443b"
      "00000000"
      "3333aa42"
      "cdcc4c3e"
      "0000c0bf";
  LineRecord r;
  r.symbol = PadSymbol("Cs");
  r.massNumber = 137;
  r.radType = 'C';
  r.halfLife = 30.08f;
  r.unit = 9;
  r.energy = 661.657f;
  r.dEnergy = 0.003f;
  r.intensity = 85.1f;
  r.dIntensity = 0.2f;
  // A value other than zero in the last spare shows that bytes 30 to 33 are carried both ways. The
  // spare at bytes 18 to 21 is left unset here and has to come out as zeros.
  r.spare30 = -1.5f;
  uint8_t b[kLineSize];
  Encode(r, b);
  EXPECT_EQ(Hex(b, kLineSize), hex);
  LineRecord back = DecodeLine(Bytes(hex).data());
  EXPECT_EQ(TrimmedSymbol(back.symbol), "Cs");
  EXPECT_EQ(back.massNumber, 137);
  EXPECT_EQ(back.radType, 'C');
  EXPECT_EQ(back.halfLife, 30.08f);
  EXPECT_EQ(back.unit, 9);
  EXPECT_EQ(back.energy, 661.657f);
  EXPECT_EQ(back.dEnergy, 0.003f);
  EXPECT_EQ(back.intensity, 85.1f);
  EXPECT_EQ(back.dIntensity, 0.2f);
  EXPECT_EQ(back.spare30, -1.5f);
}

TEST(RecordLayout, EnergyIndexRecordIs8Bytes) {
  const std::string hex =
      "0c6a2544"
      "67120000";  // 661.657 keV, record 4711
  uint8_t b[kEnergyIndexSize];
  // Numbers are stored low byte first: 4711 is 0x1267, hence 67 12 00 00.
  Encode(EnergyIndexRecord{661.657f, 4711}, b);
  EXPECT_EQ(Hex(b, kEnergyIndexSize), hex);
  EnergyIndexRecord back = DecodeEnergyIndex(Bytes(hex).data());
  EXPECT_EQ(back.energy, 661.657f);
  EXPECT_EQ(back.record, 4711);
}

TEST(RecordLayout, NuclideIndexRecordIs10BytesWithBlankPaddedSymbol) {
  const std::string hex =
      "4920"
      "8300"
      "07000000"
      "0100";  // "I ", 131, first 7, count 1
  NuclideIndexRecord r;
  // The symbol field is two bytes wide, so "I" is stored as 49 20; TrimmedSymbol takes the blank
  // off again.
  r.symbol = PadSymbol("I");
  r.massNumber = 131;
  r.first = 7;
  r.count = 1;
  uint8_t b[kNuclideIndexSize];
  Encode(r, b);
  EXPECT_EQ(Hex(b, kNuclideIndexSize), hex);
  NuclideIndexRecord back = DecodeNuclideIndex(Bytes(hex).data());
  EXPECT_EQ(TrimmedSymbol(back.symbol), "I");
  EXPECT_EQ(back.massNumber, 131);
  EXPECT_EQ(back.first, 7);
  EXPECT_EQ(back.count, 1);
}

TEST(RecordLayout, StateRecordIs37BytesWithHalfLifeAt12AndUncertaintyAt16) {
  const std::string hex =
      "35000000"
      "83000000"
      "00000000"
      "38670041"
      "52491d3a"
      "08"
      "492d313331202020"
      "15482949"
      "05000000";
  // Bytes 8 to 11 belong to no field set here and must be zero. Dropping them would move the
  // half-life away from offset 12.
  StateRecord r;
  r.z = 53;
  r.massNumber = 131;
  r.halfLife = 8.0252f;
  r.dHalfLife = 0.0006f;
  r.unit = 8;
  // Exactly eight characters, blanks included, fill bytes 21 to 28; no terminating zero is stored.
  std::string name = "I-131   ";
  std::copy(name.begin(), name.end(), r.name.begin());
  r.halfLifeSec = 693377.3f;
  r.lines = 5;
  uint8_t b[kStateSize];
  Encode(r, b);
  EXPECT_EQ(Hex(b, kStateSize), hex);
  StateRecord back = DecodeState(Bytes(hex).data());
  EXPECT_EQ(back.halfLife, 8.0252f);
  EXPECT_EQ(back.dHalfLife, 0.0006f);
  EXPECT_EQ(back.unit, 8);
}

TEST(RecordLayout, NegativeNumbersAndLatin1Symbols) {
  uint8_t b[kEnergyIndexSize];
  Encode(EnergyIndexRecord{-1.5f, -2}, b);
  EXPECT_EQ(Hex(b, kEnergyIndexSize), "0000c0bffeffffff");
  EXPECT_EQ(DecodeEnergyIndex(b).record, -2);
  // Symbols are stored as one Latin-1 byte per letter but handed out as UTF-8, so the single byte
  // C4 becomes the two bytes C3 84.
  EXPECT_EQ(TrimmedSymbol({'\xC4', ' '}), "\xC3\x84");
  EXPECT_EQ(TrimmedSymbol({' ', ' '}), "");
}
