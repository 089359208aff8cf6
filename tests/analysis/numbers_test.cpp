// General number text and the number reader that accepts either decimal separator.
#include <gtest/gtest.h>

#include "NucNumbers.h"

using namespace vorn;

// Seven digits is the limit for plain notation: 1234567 still prints in full, while 12345678 has
// eight and rounds to 1.234568E+07. On the small side 0.0001 stays plain and 0.00001 turns into
// 1E-05.
TEST(GeneralNumberText, SevenSignificantDigitsNoTrailingZeros) {
  struct Case {
    float value;
    const char* text;
  } cases[] = {
      {661.657f, "661.657"},
      {30.08f, "30.08"},
      {100.0f, "100"},
      {0.0f, "0"},
      {0.003f, "0.003"},
      {-2.5f, "-2.5"},
      {1460.82f, "1460.82"},
      {1234567.0f, "1234567"},
      {12345678.0f, "1.234568E+07"},
      {9.99e32f, "9.99E+32"},
      {0.0001f, "0.0001"},
      {0.00001f, "1E-05"},
      {3.168896e-08f, "3.168896E-08"},
      {1.0f / 3, "0.3333333"},
  };
  for (const Case& c : cases) EXPECT_EQ(szGeneralNum(c.value), c.text) << c.text;
  EXPECT_EQ(szGeneralNum(661.657f, ','), "661,657");
  EXPECT_EQ(szGeneralNum(12345678.0f, ','), "1,234568E+07");
}

// A text may hold one separator of either kind, so 1.234,5 is refused instead of being read with a
// thousands mark.
TEST(NumberReader, AcceptsPointOrCommaButOnlyWholeNumbers) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  } cases[] = {
      {"661.657", true, 661.657},
      {"661,657", true, 661.657},
      {"  12  ", true, 12},
      {"-0,5", true, -0.5},
      {"+3", true, 3},
      {"1E-05", true, 1e-5},
      {"1,5E+03", true, 1500},
      {".5", true, 0.5},
      {"", false, 0},
      {"   ", false, 0},
      {"abc", false, 0},
      {"12abc", false, 0},
      {"1.234,5", false, 0},
      {"1,2,3", false, 0},
      {"--1", false, 0},
      {"+-1", false, 0},
      {"1e999", false, 0},
      {"nan", false, 0},
  };
  for (const Case& c : cases) {
    // No case expects -7, so finding it again proves that a refused text leaves the output
    // untouched.
    double v = -7;
    EXPECT_EQ(bParseNucNumber(c.text, v), c.ok) << c.text;
    if (c.ok)
      EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    else
      EXPECT_EQ(v, -7) << c.text;
    // A refused text reads as 0 here, which a caller cannot tell from a real zero.
    EXPECT_DOUBLE_EQ(dNucNumber(c.text), c.ok ? c.value : 0.0) << c.text;
  }
  // 1e300 is a finite double, so it is the float result that has to fall back to 0 instead of
  // infinity.
  EXPECT_EQ(sNucNumber("1e300"), 0.0f);  // outside the float range
}
