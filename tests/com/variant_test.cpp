/*
 * Checks the comlite automation helpers: variant conversion, counted strings, safe arrays and GUID
 * text. Conversion rules live in a table whose rows go through VariantChangeType and are then
 * compared by result code, type and value, so a new rule is usually one more row. The other tests
 * cover what a table shows badly: reading through a reference, converting in place, independence
 * of copies and the lock state of an array.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "comlite/comlite.h"

using namespace comlite;

namespace {

struct Conversion {
  const char* what;
  Variant from;
  VARTYPE to;
  HRESULT hr;
  double number;     // expected numeric value (integer, real, Boolean as -1/0)
  // Null selects the comparison with number instead; a row that expects a failure code reaches
  // neither comparison.
  const char* text;  // expected text for VT_BSTR
};

// Widens the field selected by vt to double, which holds every 32-bit integer exactly, so one
// comparison serves all numeric targets. An unlisted type gives NAN, which equals nothing, itself
// included, so such a row fails instead of passing by accident.
double numberOf(const VARIANT& v) {
  switch (v.vt) {
    case VT_I2:
      return v.iVal;
    case VT_I4:
      return v.lVal;
    case VT_UI4:
      return v.ulVal;
    case VT_UI1:
      return v.bVal;
    case VT_R4:
      return v.fltVal;
    case VT_R8:
      return v.dblVal;
    case VT_BOOL:
      return v.boolVal;
    default:
      return NAN;
  }
}

TEST(VariantChangeType, ConvertsBetweenTheScalarKinds) {
  // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4, and the text "2.5" also gives 2.
  // Values out of range give DISP_E_OVERFLOW and text that is no number gives DISP_E_TYPEMISMATCH,
  // but a magnitude too small for a double is simply 0.
  const Conversion cases[] = {
      {"real to long rounds half to even (down)", Variant::r8(2.5), VT_I4, S_OK, 2, nullptr},
      {"real to long rounds half to even (up)", Variant::r8(3.5), VT_I4, S_OK, 4, nullptr},
      {"negative half to even", Variant::r8(-2.5), VT_I4, S_OK, -2, nullptr},
      {"float to short", Variant::r4(1.4f), VT_I2, S_OK, 1, nullptr},
      {"long too big for short", Variant::i4(40000), VT_I2, DISP_E_OVERFLOW, 0, nullptr},
      {"negative to unsigned", Variant::i4(-1), VT_UI4, DISP_E_OVERFLOW, 0, nullptr},
      {"real too big for long", Variant::r8(3e9), VT_I4, DISP_E_OVERFLOW, 0, nullptr},
      {"NaN to long", Variant::r8(NAN), VT_I4, DISP_E_OVERFLOW, 0, nullptr},
      {"double too big for float", Variant::r8(1e300), VT_R4, DISP_E_OVERFLOW, 0, nullptr},
      {"text to long", Variant::text(" 42 "), VT_I4, S_OK, 42, nullptr},
      {"text with decimals to long", Variant::text("2.5"), VT_I4, S_OK, 2, nullptr},
      {"text with exponent", Variant::text("1.5e2"), VT_R8, S_OK, 150, nullptr},
      {"text beyond any real", Variant::text("1e400"), VT_R8, DISP_E_OVERFLOW, 0, nullptr},
      {"text beyond any real, negative", Variant::text("-2e999"), VT_R4, DISP_E_OVERFLOW, 0,
       nullptr},
      {"text too small for a real reads as 0", Variant::text("1e-400"), VT_I4, S_OK, 0, nullptr},
      {"tiny text without exponent", Variant::text(("0." + std::string(400, '0') + "7").c_str()),
       VT_R8, S_OK, 0, nullptr},
      {"huge text without exponent", Variant::text(("9" + std::string(400, '0')).c_str()), VT_I4,
       DISP_E_OVERFLOW, 0, nullptr},
      {"huge text for a flag", Variant::text("1e400"), VT_BOOL, DISP_E_OVERFLOW, 0, nullptr},
      {"infinite double to float", Variant::r8(INFINITY), VT_R4, DISP_E_OVERFLOW, 0, nullptr},
      {"text that is no number", Variant::text("12abc"), VT_I4, DISP_E_TYPEMISMATCH, 0, nullptr},
      {"empty text", Variant::text(""), VT_I4, DISP_E_TYPEMISMATCH, 0, nullptr},
      {"text True", Variant::text("True"), VT_BOOL, S_OK, -1, nullptr},
      {"text 0 to bool", Variant::text("0"), VT_BOOL, S_OK, 0, nullptr},
      {"number to bool", Variant::i4(7), VT_BOOL, S_OK, -1, nullptr},
      {"bool to long", Variant::boolean(true), VT_I4, S_OK, -1, nullptr},
      {"empty to long", Variant(), VT_I4, S_OK, 0, nullptr},
      {"short widened", Variant::i2(-5), VT_I4, S_OK, -5, nullptr},
      {"unsigned to long beyond range", Variant::ui4(0x80000000u), VT_I4, DISP_E_OVERFLOW, 0,
       nullptr},
      {"long to text", Variant::i4(-17), VT_BSTR, S_OK, 0, "-17"},
      {"float to text, shortest", Variant::r4(0.1f), VT_BSTR, S_OK, 0, "0.1"},
      {"bool to text", Variant::boolean(true), VT_BSTR, S_OK, 0, "-1"},
      {"empty to text", Variant(), VT_BSTR, S_OK, 0, ""},
  };
  for (const Conversion& c : cases) {
    SCOPED_TRACE(c.what);
    Variant out;
    HRESULT hr = VariantChangeType(&out, &c.from, 0, c.to);
    EXPECT_EQ(hr, c.hr);
    if (FAILED(hr)) {
      EXPECT_EQ(out.vt, VT_EMPTY) << "a failed conversion leaves the target alone";
      continue;
    }
    // A fatal check, because the lines below read the union field that belongs to c.to.
    ASSERT_EQ(out.vt, c.to);
    if (c.text)
      EXPECT_EQ(bstrView(out.bstrVal), c.text);
    else
      EXPECT_EQ(numberOf(out), c.number);
  }
}

TEST(VariantChangeType, ReadsThroughAReference) {
  LONG slot = 12;
  // The variant carries the address of slot, so slot has to live until the conversion has read it.
  Variant ref = Variant::byRef(VT_I4, &slot);
  Variant out;
  ASSERT_EQ(VariantChangeType(&out, &ref, 0, VT_R8), S_OK);
  EXPECT_EQ(out.dblVal, 12.0);
}

TEST(VariantChangeType, InPlaceReplacesTheText) {
  Variant v = Variant::text("123");
  // Source and target are the same object, so the text must be read before the result replaces it.
  ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_I2), S_OK);
  EXPECT_EQ(v.vt, VT_I2);
  EXPECT_EQ(v.iVal, 123);
}

TEST(VariantChangeType, AlphaBoolGivesWords) {
  Variant v = Variant::boolean(false), out;
  // The flag selects words; without it a flag converts to its number, as in the table row where
  // true gives "-1".
  ASSERT_EQ(VariantChangeType(&out, &v, VARIANT_ALPHABOOL, VT_BSTR), S_OK);
  EXPECT_EQ(bstrView(out.bstrVal), "False");
}

TEST(Bstr, KeepsLengthAndEmbeddedNul) {
  // The explicit length 3 matters: measured as a C string the literal would end after "a".
  Bstr b(std::string_view("a\0b", 3));
  EXPECT_EQ(SysStringLen(b.get()), 3u);
  EXPECT_EQ(b.view(), std::string_view("a\0b", 3));
  // A null string counts as an empty one, both for its length and for its view.
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  EXPECT_EQ(bstrView(nullptr), "");
}

TEST(Variant, CopyDuplicatesTextAndArray) {
  Variant a = Variant::text("hello");
  Variant b(a);
  // Different pointers show that each variant has its own text, so releasing one can't invalidate
  // the other.
  EXPECT_NE(a.bstrVal, b.bstrVal);
  EXPECT_EQ(bstrView(b.bstrVal), "hello");

  SAFEARRAY* psa = SafeArrayCreateVector(VT_I4, 0, 3);
  ASSERT_NE(psa, nullptr);
  for (LONG i = 0; i < 3; ++i) {
    LONG v = i * 10;
    ASSERT_EQ(SafeArrayPutElement(psa, &i, &v), S_OK);
  }
  // From here the variant holds psa, which is why the test doesn't destroy the array itself.
  Variant arr = Variant::array(psa);
  EXPECT_EQ(arr.vt, VT_ARRAY | VT_I4);
  Variant copy(arr);
  EXPECT_NE(copy.parray, arr.parray);
  LONG idx = 2, got = 0;
  ASSERT_EQ(SafeArrayGetElement(copy.parray, &idx, &got), S_OK);
  // Index 2 was filled with 2 * 10.
  EXPECT_EQ(got, 20);
}

TEST(SafeArray, BoundsLocksAndOwnedTexts) {
  // Lower bound 1 with two elements gives the upper bound 1 + 2 - 1 = 2, so index 3 is the first
  // one refused.
  SAFEARRAY* psa = SafeArrayCreateVector(VT_BSTR, 1, 2);
  ASSERT_NE(psa, nullptr);
  LONG lb = 0, ub = 0;
  EXPECT_EQ(SafeArrayGetLBound(psa, 1, &lb), S_OK);
  EXPECT_EQ(SafeArrayGetUBound(psa, 1, &ub), S_OK);
  EXPECT_EQ(lb, 1);
  EXPECT_EQ(ub, 2);
  // Dimensions are counted from 1 and a vector has just one.
  EXPECT_EQ(SafeArrayGetLBound(psa, 2, &lb), DISP_E_BADINDEX);
  LONG i = 1;
  Bstr t("x");
  // A text element is passed as the string pointer itself, whereas the long above is passed by
  // address.
  EXPECT_EQ(SafeArrayPutElement(psa, &i, t.get()), S_OK);
  i = 3;
  EXPECT_EQ(SafeArrayPutElement(psa, &i, t.get()), DISP_E_BADINDEX);
  void* data = nullptr;
  // Access takes a lock, and the array can't be destroyed until it is given back. A second release
  // finds no lock and reports E_UNEXPECTED.
  ASSERT_EQ(SafeArrayAccessData(psa, &data), S_OK);
  EXPECT_EQ(SafeArrayDestroy(psa), DISP_E_ARRAYISLOCKED);
  EXPECT_EQ(SafeArrayUnaccessData(psa), S_OK);
  EXPECT_EQ(SafeArrayUnaccessData(psa), E_UNEXPECTED);
  EXPECT_EQ(SafeArrayDestroy(psa), S_OK);  // frees the text it holds (checked under ASan)
  EXPECT_EQ(SafeArrayCreateVector(VT_ERROR, 0, 1), nullptr);
}

TEST(Guid, PrintsAndParses) {
  constexpr GUID g = makeGuid("{ac12fe9a-07a8-4c4f-905d-be7f2fd911d3}");
  EXPECT_EQ(guidToString(g), "{AC12FE9A-07A8-4C4F-905D-BE7F2FD911D3}");
  EXPECT_EQ(guidFromString(guidToString(g)), g);
  // One defect per text: empty, no braces, a digit short, a letter in place of the last dash, and
  // a digit that is not hexadecimal.
  const char* bad[] = {
      "", "AC12FE9A-07A8-4C4F-905D-BE7F2FD911D3", "{AC12FE9A-07A8-4C4F-905D-BE7F2FD911D}",
      "{AC12FE9A-07A8-4C4F-905DXBE7F2FD911D3}", "{AC12FE9A-07A8-4C4F-905D-BE7F2FD911G3}"};
  for (const char* b : bad) EXPECT_FALSE(guidFromString(b).has_value()) << b;
}

}  // namespace
