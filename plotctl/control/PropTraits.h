#pragma once
// How the control's simple properties travel through automation: the automation type of
// each kind of member and the conversions both ways.
#include <cstdint>
#include <string>
#include <type_traits>

#include "comlite/bstr.h"
#include "comlite/types.h"
#include "comlite/variant.h"

namespace vistel4::props {

using comlite::HRESULT;

struct Flag {  // BOOL member (0 or 1) as VARIANT_BOOL
  using Auto = comlite::VARIANT_BOOL;
  static Auto get(int32_t m) { return comlite::toVariantBool(m != 0); }
  static int32_t set(Auto v) { return v != comlite::VARIANT_FALSE ? 1 : 0; }
};
// OLE colour, read back unsigned. A put takes any number: hosts keep colours in signed
// 32-bit values, so a system colour (0x80000000 + index) arrives as a negative long and
// keeps its bits.
struct Color {
  using Auto = comlite::ULONG;
  static Auto get(uint32_t m) { return m; }
  static HRESULT take(const comlite::VARIANT& v, uint32_t& m) {
    comlite::Variant x;
    HRESULT hr = comlite::VariantChangeType(&x, &v, 0, comlite::VT_UI4);
    if (comlite::SUCCEEDED(hr)) {
      m = x.ulVal;
      return hr;
    }
    if (comlite::FAILED(comlite::VariantChangeType(&x, &v, 0, comlite::VT_I4))) return hr;
    m = uint32_t(x.lVal);
    return comlite::S_OK;
  }
};
struct Short {
  using Auto = comlite::SHORT;
  static Auto get(int16_t m) { return m; }
  static int16_t set(Auto v) { return v; }
};
struct Long {
  using Auto = comlite::LONG;
  static Auto get(int32_t m) { return m; }
  static int32_t set(Auto v) { return v; }
};
struct Float {
  using Auto = float;
  static Auto get(float m) { return m; }
  static float set(Auto v) { return v; }
};
// A 16-bit member whose type-library type is an enumeration (32-bit): a put keeps the
// low 16 bits, as the member's width does.
struct Enum16 {
  using Auto = comlite::LONG;
  static Auto get(int16_t m) { return m; }
  static int16_t set(Auto v) { return static_cast<int16_t>(v); }
};
struct Text {
  using Auto = comlite::BSTR;
  static Auto get(const std::string& m) { return comlite::SysAllocStringView(m); }
  static std::string set(Auto v) { return std::string(comlite::bstrView(v)); }
};

// The value a put takes (colours: as given, converted by Color::take) and its storing.
template <class K>
struct PutArg {
  using type = typename K::Auto;
};
template <>
struct PutArg<Color> {
  using type = comlite::VARIANT;
};
template <class K, class M>
HRESULT assign(M& member, typename PutArg<K>::type v) {
  if constexpr (std::is_same_v<K, Color>) {
    return Color::take(v, member);
  } else {
    member = K::set(v);
    return comlite::S_OK;
  }
}

}  // namespace vistel4::props

// The properties whose put stores the value and repaints: (name, kind); their
// dispatch ids are in Vistel4Ids.h.
#define VISTEL4_SIMPLE_PROPERTIES(X) \
  X(Xmin, Short)                     \
  X(Xmax, Short)                     \
  X(Ymin, Float)                     \
  X(Ymax, Float)                     \
  X(Yscale, Long)                    \
  X(PlotFilled, Flag)                \
  X(Ymode, Enum16)                   \
  X(ShowGrid, Flag)                  \
  X(GraphStyle, Enum16)              \
  X(ShowAxes, Flag)                  \
  X(ShowFrame, Flag)                 \
  X(ShowTicks, Flag)                 \
  X(GraphColor, Color)               \
  X(GridColor, Color)                \
  X(AxisColor, Color)                \
  X(LabelColor, Color)               \
  X(RollMode, Enum16)                \
  X(AlarmColor, Color)               \
  X(AlarmLevel, Long)                \
  X(ShowAlarm, Flag)                 \
  X(GridOnTop, Flag)                 \
  X(CompareMode, Flag)               \
  X(ReferenceColor, Color)           \
  X(FastDraw, Flag)                  \
  X(ShowROIs, Flag)                  \
  X(BackColor, Color)                \
  X(XLabel, Text)                    \
  X(YLabel, Text)                    \
  X(ShowLabels, Flag)                \
  X(ShowWaterfall, Flag)             \
  X(CursorColor, Color)              \
  X(CursorPos, Long)                 \
  X(ShowCursor, Flag)                \
  X(CursorType, Enum16)              \
  X(BorderStyle, Short)              \
  X(Appearance, Enum16)
