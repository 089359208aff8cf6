#pragma once
// VARIANT with the automation type codes, and type coercion.
#include <string_view>
#include <utility>

#include "comlite/bstr.h"
#include "comlite/safearray.h"
#include "comlite/types.h"

namespace comlite {

struct IUnknown;
struct IDispatch;

enum : VARTYPE {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R4 = 4,
  VT_R8 = 5,
  VT_BSTR = 8,
  VT_DISPATCH = 9,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_VARIANT = 12,
  VT_UNKNOWN = 13,
  VT_I1 = 16,
  VT_UI1 = 17,
  VT_UI2 = 18,
  VT_UI4 = 19,
  VT_INT = 22,
  VT_UINT = 23,
  VT_ARRAY = 0x2000,
  VT_BYREF = 0x4000,
  VT_TYPEMASK = 0x0FFF,
};

struct VARIANT {
  VARTYPE vt;
  WORD wReserved1;
  WORD wReserved2;
  WORD wReserved3;
  union {
    int8_t cVal;
    uint8_t bVal;
    SHORT iVal;
    USHORT uiVal;
    LONG lVal;
    ULONG ulVal;
    INT intVal;
    UINT uintVal;
    float fltVal;
    double dblVal;
    VARIANT_BOOL boolVal;
    HRESULT scode;
    BSTR bstrVal;
    IUnknown* punkVal;
    IDispatch* pdispVal;
    SAFEARRAY* parray;
    int8_t* pcVal;
    uint8_t* pbVal;
    SHORT* piVal;
    USHORT* puiVal;
    LONG* plVal;
    ULONG* pulVal;
    INT* pintVal;
    UINT* puintVal;
    float* pfltVal;
    double* pdblVal;
    VARIANT_BOOL* pboolVal;
    HRESULT* pscode;
    BSTR* pbstrVal;
    IUnknown** ppunkVal;
    IDispatch** ppdispVal;
    SAFEARRAY** pparray;
    VARIANT* pvarVal;
    void* byref;
  };
};
using VARIANTARG = VARIANT;

// VariantChangeType flag: Booleans become "True"/"False" rather than "-1"/"0".
inline constexpr USHORT VARIANT_ALPHABOOL = 0x02;

void VariantInit(VARIANT* v);
// Frees what v owns (text, array, reference) and leaves it VT_EMPTY.
// S_OK; DISP_E_BADVARTYPE for an unknown type (v is left as it was).
HRESULT VariantClear(VARIANT* v);
// Deep copy (texts and arrays duplicated, references counted); dst cleared first.
HRESULT VariantCopy(VARIANT* dst, const VARIANT* src);
// As VariantCopy, one level of VT_BYREF taken away.
HRESULT VariantCopyInd(VARIANT* dst, const VARIANT* src);
// Converts src (by reference too) to vt into dst; dst may be src. Kinds: EMPTY,
// the integer kinds, R4, R8, BOOL, BSTR; DISPATCH and UNKNOWN between each other.
// Reals round half to even; S_OK, DISP_E_OVERFLOW (out of range), DISP_E_TYPEMISMATCH
// (text that is no number, no such conversion), DISP_E_BADVARTYPE, E_OUTOFMEMORY.
// On failure dst is unchanged.
HRESULT VariantChangeType(VARIANT* dst, const VARIANT* src, USHORT flags, VARTYPE vt);

// Owns one VARIANT.
class Variant : public VARIANT {
 public:
  Variant() { VariantInit(this); }
  Variant(const Variant& o) : Variant() { VariantCopy(this, &o); }
  Variant(Variant&& o) noexcept : VARIANT(o) { VariantInit(&o); }
  explicit Variant(const VARIANT& o) : Variant() { VariantCopy(this, &o); }
  ~Variant() { VariantClear(this); }
  Variant& operator=(const Variant& o) {
    if (this != &o) VariantCopy(this, &o);
    return *this;
  }
  Variant& operator=(Variant&& o) noexcept {
    if (this != &o) {
      VariantClear(this);
      static_cast<VARIANT&>(*this) = o;
      VariantInit(&o);
    }
    return *this;
  }

  static Variant i2(SHORT v);
  static Variant i4(LONG v);
  static Variant ui4(ULONG v);
  static Variant r4(float v);
  static Variant r8(double v);
  static Variant boolean(bool v);
  static Variant text(std::string_view v);
  // Takes a new reference.
  static Variant dispatch(IDispatch* p);
  static Variant unknown(IUnknown* p);
  // Takes over the array.
  static Variant array(SAFEARRAY* psa);
  // A by-reference variant to one of v's slots (v must outlive it); owns nothing.
  static Variant byRef(VARTYPE vt, void* slot);

  // Leaves the value to the caller and becomes VT_EMPTY.
  VARIANT detach() {
    VARIANT v = *this;
    VariantInit(this);
    return v;
  }
};

}  // namespace comlite
