/*
 * Copies, clears and converts tagged values whose strings, references and arrays have an owner.
 * Copy and conversion build the complete result in a temporary, then clear the destination, then
 * move the temporary in by plain assignment, so a failure leaves the destination's old value in
 * place. Conversion first looks through one level of by-reference storage, then picks a path by
 * target type: references, text, boolean, or numbers, where integers travel as int64_t and reals
 * and parsed text as double before a range check. The factory functions at the end build tagged
 * values directly.
 */
#include "comlite/variant.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>

#include "comlite/dispatch.h"
#include "fileio/AsciiText.h"
#include "vtinfo.h"

namespace comlite {
namespace {

// A non-owning view of the value src holds, one reference level taken away.
bool derefView(const VARIANT* src, VARIANT* view) {
  // The view shares strings, references and arrays with src without counting them, so it must
  // never be cleared; callers copy or convert from it.
  if (!(src->vt & VT_BYREF)) {
    *view = *src;
    return true;
  }
  VARTYPE base = src->vt & ~VT_BYREF;
  VariantInit(view);
  if (!src->byref) return false;
  // The inner variant may itself be by reference. Only one level is removed here, and both callers
  // reject a view that still carries VT_BYREF.
  if (base == VT_VARIANT) {
    *view = *src->pvarVal;
    return true;
  }
  view->vt = base;
  if (base & VT_ARRAY) {
    view->parray = *src->pparray;
    return true;
  }
  UINT size = detail::elementSize(base);
  if (size == 0) return false;
  std::memcpy(&view->lVal, src->byref, size);  // every union member starts at the same place
  return true;
}

HRESULT copyValue(VARIANT* out, const VARIANT& v) {
  VariantInit(out);
  // A by-reference value owns nothing, so copying the pointer is enough; both variants then refer
  // to the same storage.
  if (v.vt & VT_BYREF) {
    *out = v;
    return S_OK;
  }
  if (v.vt & VT_ARRAY) {
    SAFEARRAY* copy = nullptr;
    if (v.parray) {
      HRESULT hr = SafeArrayCopy(v.parray, &copy);
      if (FAILED(hr)) return hr;
    }
    // A null array pointer is kept as a null array of the same type, not turned into an error.
    out->vt = v.vt;
    out->parray = copy;
    return S_OK;
  }
  if (!detail::isSimpleVariantType(v.vt)) return DISP_E_BADVARTYPE;
  *out = v;
  if (v.vt == VT_BSTR && v.bstrVal) {
    out->bstrVal = SysAllocStringLen(v.bstrVal, SysStringLen(v.bstrVal));
    if (!out->bstrVal) {
      // The assignment above also copied the type tag, so out is reset to leave a plain empty
      // value after the failure.
      VariantInit(out);
      return E_OUTOFMEMORY;
    }
  } else if ((v.vt == VT_DISPATCH || v.vt == VT_UNKNOWN) && v.punkVal) {
    v.punkVal->AddRef();
  }
  return S_OK;
}

bool isIntegerType(VARTYPE vt) {
  switch (vt) {
    case VT_I1:
    case VT_UI1:
    case VT_I2:
    case VT_UI2:
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
      return true;
    default:
      return false;
  }
}

// Widens to int64_t so that signed and unsigned sources share one range check later. True reads as
// -1, and types not listed, VT_EMPTY among them, read as 0.
int64_t readInteger(const VARIANT& v) {
  switch (v.vt) {
    case VT_I1:
      return v.cVal;
    case VT_UI1:
      return v.bVal;
    case VT_I2:
      return v.iVal;
    case VT_UI2:
      return v.uiVal;
    case VT_I4:
    case VT_INT:
      return v.lVal;
    case VT_UI4:
    case VT_UINT:
      return v.ulVal;
    case VT_BOOL:
      return v.boolVal ? -1 : 0;
    default:
      return 0;
  }
}

HRESULT storeInteger(int64_t x, VARTYPE vt, VARIANT* out) {
  int64_t lo = 0, hi = 0;
  switch (vt) {
    case VT_I1:
      lo = INT8_MIN;
      hi = INT8_MAX;
      break;
    case VT_UI1:
      lo = 0;
      hi = UINT8_MAX;
      break;
    case VT_I2:
      lo = INT16_MIN;
      hi = INT16_MAX;
      break;
    case VT_UI2:
      lo = 0;
      hi = UINT16_MAX;
      break;
    case VT_I4:
    case VT_INT:
      lo = INT32_MIN;
      hi = INT32_MAX;
      break;
    case VT_UI4:
    case VT_UINT:
      lo = 0;
      hi = UINT32_MAX;
      break;
    default:
      return DISP_E_TYPEMISMATCH;
  }
  // Values are rejected, not truncated: 300 for VT_UI1 gives DISP_E_OVERFLOW, and out has not been
  // touched at that point.
  if (x < lo || x > hi) return DISP_E_OVERFLOW;
  VariantInit(out);
  out->vt = vt;
  switch (vt) {
    case VT_I1:
      out->cVal = static_cast<int8_t>(x);
      break;
    case VT_UI1:
      out->bVal = static_cast<uint8_t>(x);
      break;
    case VT_I2:
      out->iVal = static_cast<SHORT>(x);
      break;
    case VT_UI2:
      out->uiVal = static_cast<USHORT>(x);
      break;
    case VT_I4:
    case VT_INT:
      out->lVal = static_cast<LONG>(x);
      break;
    default:
      out->ulVal = static_cast<ULONG>(x);
      break;
  }
  return S_OK;
}

// Half to even, as the automation conversions do.
double roundHalfEven(double x) {
  double f = std::floor(x);
  // Since f is the floor, d lies between 0 and 1 for negative input too. 2.5 gives f = 2, which is
  // even and stays 2; 3.5 becomes 4; -2.5 gives f = -3, which is odd, so the result is -2.
  double d = x - f;
  if (d > 0.5) return f + 1;
  if (d < 0.5) return f;
  return std::fmod(f, 2.0) == 0.0 ? f : f + 1;
}

HRESULT storeReal(double x, VARTYPE vt, VARIANT* out) {
  if (isIntegerType(vt)) {
    if (!std::isfinite(x)) return DISP_E_OVERFLOW;
    double r = roundHalfEven(x);
    // Casting a double outside the int64_t range is undefined, so anything near that limit is
    // refused before the cast; storeInteger then applies the narrower range of vt.
    if (r < -9.2e18 || r > 9.2e18) return DISP_E_OVERFLOW;
    return storeInteger(static_cast<int64_t>(r), vt, out);
  }
  VariantInit(out);
  out->vt = vt;
  if (vt == VT_R4) {
    if (std::fabs(x) > FLT_MAX) return DISP_E_OVERFLOW;  // infinity too; NaN passes
    out->fltVal = static_cast<float>(x);
  } else {
    // Only VT_R8 gets here, because convert has handled or refused the other non-integer targets
    // before calling.
    out->dblVal = x;
  }
  return S_OK;
}

using ascii::equalsNoCase;
using ascii::trim;

// For a number text beyond the range of double: whether it is too large (else it
// is too small and reads as 0). Compares where its first significant digit sits
// with its exponent; the text has the form from_chars accepted.
bool tooLarge(std::string_view s) {
  long long intDigits = 0, fractionZeros = 0;
  bool point = false, significant = false;
  size_t i = 0;
  for (; i < s.size() && s[i] != 'e' && s[i] != 'E'; ++i) {
    if (s[i] == '.') {
      point = true;
    } else if (!significant && s[i] == '0') {
      if (point) ++fractionZeros;
    } else {
      significant = true;
      if (!point) ++intDigits;
    }
  }
  // The power of ten of the first significant digit: "123" gives 2, "0.5" gives -1 and "0.001"
  // gives -3. Adding the written exponent shows the direction, so "1e400" gives 400, too large,
  // and "0.001e-400" gives -403, too small.
  long long magnitude = intDigits > 0 ? intDigits - 1 : -(fractionZeros + 1);
  long long exponent = 0;
  bool negative = false;
  if (i < s.size()) ++i;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  // The cap keeps a very long exponent from overflowing while preserving its sign and rough size.
  for (; i < s.size(); ++i) exponent = std::min(exponent * 10 + (s[i] - '0'), 1000000000LL);
  return magnitude + (negative ? -exponent : exponent) > 0;
}

// A number text: optional sign, digits, ".", exponent; spaces around it allowed.
// S_OK, DISP_E_TYPEMISMATCH (no number), DISP_E_OVERFLOW (beyond any real).
HRESULT parseNumber(std::string_view s, double* out) {
  s = trim(s);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  // from_chars would also accept "inf", "nan" and a minus of its own, so the text must now start
  // with a digit or a point. This refuses "+-5" as well.
  if (s.empty() || !(std::isdigit(static_cast<unsigned char>(s.front())) || s.front() == '.'))
    return DISP_E_TYPEMISMATCH;
  double v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  // The whole text has to be a number, so "12abc" is a type mismatch and does not read as 12.
  if (p != s.data() + s.size()) return DISP_E_TYPEMISMATCH;
  if (ec == std::errc::result_out_of_range) {
    if (tooLarge(s)) return DISP_E_OVERFLOW;
    *out = 0;
    return S_OK;
  }
  if (ec != std::errc()) return DISP_E_TYPEMISMATCH;
  *out = negative ? -v : v;
  return S_OK;
}

template <class T>
HRESULT storeText(T x, VARIANT* out) {
  char buf[64];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, x);
  if (ec != std::errc()) return E_FAIL;
  VariantInit(out);
  // The tag is set only after the allocation succeeds, so a failure leaves out empty and not a
  // VT_BSTR without its string.
  out->bstrVal = SysAllocStringLen(buf, static_cast<UINT>(p - buf));
  if (!out->bstrVal) return E_OUTOFMEMORY;
  out->vt = VT_BSTR;
  return S_OK;
}

HRESULT convert(const VARIANT& v, USHORT flags, VARTYPE vt, VARIANT* out) {
  VariantInit(out);
  // Tested before the array check so that an array can still be copied to its own type, and
  // VT_NULL or VT_ERROR to itself.
  if (v.vt == vt) return copyValue(out, v);
  if ((vt & (VT_ARRAY | VT_BYREF)) || (v.vt & VT_ARRAY)) return DISP_E_TYPEMISMATCH;
  if (!detail::isSimpleVariantType(vt)) return DISP_E_BADVARTYPE;
  if (!detail::isSimpleVariantType(v.vt)) return DISP_E_BADVARTYPE;
  // Has to precede the next test, since VT_NULL and VT_ERROR may become empty but nothing else.
  if (vt == VT_EMPTY) return S_OK;
  if (v.vt == VT_NULL || vt == VT_NULL || v.vt == VT_ERROR || vt == VT_ERROR)
    return DISP_E_TYPEMISMATCH;

  if (vt == VT_DISPATCH || vt == VT_UNKNOWN) {
    if (v.vt == VT_EMPTY) {
      // An empty value becomes a null reference, as out was zeroed on entry.
      out->vt = vt;
      return S_OK;
    }
    if (v.vt != VT_DISPATCH && v.vt != VT_UNKNOWN) return DISP_E_TYPEMISMATCH;
    void* p = nullptr;
    if (v.punkVal) {
      // QueryInterface returns a reference already counted for the caller, so out takes it over
      // without another AddRef. A null source skips the query and stays null.
      HRESULT hr = v.punkVal->QueryInterface(vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown, &p);
      if (FAILED(hr)) return DISP_E_TYPEMISMATCH;
    }
    out->vt = vt;
    out->punkVal = static_cast<IUnknown*>(p);
    return S_OK;
  }
  if (v.vt == VT_DISPATCH || v.vt == VT_UNKNOWN) return DISP_E_TYPEMISMATCH;

  if (vt == VT_BSTR) {
    switch (v.vt) {
      case VT_EMPTY:
        out->bstrVal = SysAllocString("");
        if (!out->bstrVal) return E_OUTOFMEMORY;
        out->vt = VT_BSTR;
        return S_OK;
      case VT_BOOL: {
        const char* t =
            (flags & VARIANT_ALPHABOOL) ? (v.boolVal ? "True" : "False") : (v.boolVal ? "-1" : "0");
        out->bstrVal = SysAllocString(t);
        if (!out->bstrVal) return E_OUTOFMEMORY;
        out->vt = VT_BSTR;
        return S_OK;
      }
      case VT_R4:
        // Passed on as a float so the shortest float text is produced: 0.1f gives "0.1", while
        // widening it first would give "0.10000000149011612".
        return storeText(v.fltVal, out);
      case VT_R8:
        return storeText(v.dblVal, out);
      default:
        return storeText(readInteger(v), out);
    }
  }

  if (vt == VT_BOOL) {
    bool b = false;
    if (v.vt == VT_BSTR) {
      std::string_view t = trim(bstrView(v.bstrVal));
      double d = 0;
      if (equalsNoCase(t, "true")) {
        b = true;
      } else if (equalsNoCase(t, "false")) {
        b = false;
      } else {
        // Text other than the two words counts by its numeric value, so "0.0" is false and "-3" is
        // true; text that is no number fails with the parser's error.
        HRESULT hr = parseNumber(t, &d);
        if (FAILED(hr)) return hr;
        b = d != 0;
      }
    } else if (v.vt == VT_R4) {
      b = v.fltVal != 0;
    } else if (v.vt == VT_R8) {
      b = v.dblVal != 0;
    } else {
      b = readInteger(v) != 0;
    }
    out->vt = VT_BOOL;
    out->boolVal = toVariantBool(b);
    return S_OK;
  }

  // Numeric targets.
  if (v.vt == VT_BSTR) {
    double d = 0;
    HRESULT hr = parseNumber(bstrView(v.bstrVal), &d);
    if (FAILED(hr)) return hr;
    // Text for an integer target goes through double as well, so "2.5" to VT_I2 is rounded to 2
    // and not refused.
    return storeReal(d, vt, out);
  }
  if (v.vt == VT_R4) return storeReal(v.fltVal, vt, out);
  if (v.vt == VT_R8) return storeReal(v.dblVal, vt, out);
  int64_t x = readInteger(v);  // EMPTY gives 0
  if (isIntegerType(vt)) return storeInteger(x, vt, out);
  return storeReal(static_cast<double>(x), vt, out);
}

}  // namespace

void VariantInit(VARIANT* v) {
  if (!v) return;
  std::memset(static_cast<void*>(v), 0, sizeof *v);
}

HRESULT VariantClear(VARIANT* v) {
  if (!v) return E_INVALIDARG;
  // The storage referred to belongs to someone else, so the pointer is only forgotten.
  if (v->vt & VT_BYREF) {
    VariantInit(v);
    return S_OK;
  }
  if (v->vt & VT_ARRAY) {
    if (v->parray) {
      HRESULT hr = SafeArrayDestroy(v->parray);
      // A locked array cannot be destroyed. The variant is left unchanged so that it still owns
      // the array and can be cleared after the unlock.
      if (FAILED(hr)) return hr;
    }
    VariantInit(v);
    return S_OK;
  }
  if (!detail::isSimpleVariantType(v->vt)) return DISP_E_BADVARTYPE;
  if (v->vt == VT_BSTR)
    SysFreeString(v->bstrVal);
  else if ((v->vt == VT_DISPATCH || v->vt == VT_UNKNOWN) && v->punkVal)
    v->punkVal->Release();
  VariantInit(v);
  return S_OK;
}

HRESULT VariantCopy(VARIANT* dst, const VARIANT* src) {
  if (!dst || !src) return E_INVALIDARG;
  if (dst == src) return S_OK;
  VARIANT tmp;
  // Copying before clearing matters when src lives inside something dst owns, such as an element
  // of its array, which the clear would destroy.
  HRESULT hr = copyValue(&tmp, *src);
  if (FAILED(hr)) return hr;
  hr = VariantClear(dst);
  if (FAILED(hr)) {
    // The destination may hold a locked array; the finished copy has no other owner then and must
    // be released here.
    VariantClear(&tmp);
    return hr;
  }
  *dst = tmp;
  return S_OK;
}

HRESULT VariantCopyInd(VARIANT* dst, const VARIANT* src) {
  if (!dst || !src) return E_INVALIDARG;
  VARIANT view;
  if (!derefView(src, &view)) return E_INVALIDARG;
  if (view.vt & VT_BYREF) return E_INVALIDARG;
  VARIANT tmp;
  HRESULT hr = copyValue(&tmp, view);
  if (FAILED(hr)) return hr;
  hr = VariantClear(dst);
  if (FAILED(hr)) {
    VariantClear(&tmp);
    return hr;
  }
  *dst = tmp;
  return S_OK;
}

HRESULT VariantChangeType(VARIANT* dst, const VARIANT* src, USHORT flags, VARTYPE vt) {
  if (!dst || !src) return E_INVALIDARG;
  VARIANT view;
  if (!derefView(src, &view) || (view.vt & VT_BYREF)) return DISP_E_TYPEMISMATCH;
  VARIANT res;
  // The result owns its own data by now, so dst and src may be the same variant for a conversion
  // in place.
  HRESULT hr = convert(view, flags, vt, &res);
  if (FAILED(hr)) return hr;
  hr = VariantClear(dst);
  if (FAILED(hr)) {
    VariantClear(&res);
    return hr;
  }
  *dst = res;
  return S_OK;
}

Variant Variant::i2(SHORT v) {
  Variant r;
  r.vt = VT_I2;
  r.iVal = v;
  return r;
}
Variant Variant::i4(LONG v) {
  Variant r;
  r.vt = VT_I4;
  r.lVal = v;
  return r;
}
Variant Variant::ui4(ULONG v) {
  Variant r;
  r.vt = VT_UI4;
  r.ulVal = v;
  return r;
}
Variant Variant::r4(float v) {
  Variant r;
  r.vt = VT_R4;
  r.fltVal = v;
  return r;
}
Variant Variant::r8(double v) {
  Variant r;
  r.vt = VT_R8;
  r.dblVal = v;
  return r;
}
Variant Variant::boolean(bool v) {
  Variant r;
  r.vt = VT_BOOL;
  r.boolVal = toVariantBool(v);
  return r;
}
Variant Variant::text(std::string_view v) {
  Variant r;
  r.bstrVal = SysAllocStringView(v);
  if (r.bstrVal) r.vt = VT_BSTR;
  return r;
}
Variant Variant::dispatch(IDispatch* p) {
  Variant r;
  r.vt = VT_DISPATCH;
  r.pdispVal = p;
  // The result holds its own count, matching the Release in VariantClear; the caller keeps its
  // reference.
  if (p) p->AddRef();
  return r;
}
Variant Variant::unknown(IUnknown* p) {
  Variant r;
  r.vt = VT_UNKNOWN;
  r.punkVal = p;
  if (p) p->AddRef();
  return r;
}
// Takes the array itself without copying it, so clearing the result destroys it and the caller
// must not do so again. The element type is read from the array to form the tag.
Variant Variant::array(SAFEARRAY* psa) {
  Variant r;
  if (!psa) return r;
  VARTYPE et = VT_EMPTY;
  SafeArrayGetVartype(psa, &et);
  r.vt = static_cast<VARTYPE>(VT_ARRAY | et);
  r.parray = psa;
  return r;
}
// Only the address is stored, so slot must outlive the result and hold a value of type vt.
Variant Variant::byRef(VARTYPE vt, void* slot) {
  Variant r;
  r.vt = static_cast<VARTYPE>(vt | VT_BYREF);
  r.byref = slot;
  return r;
}

}  // namespace comlite
