/*
 * Supplies the fixed-width scalar names, result codes and GUID type that the other headers build
 * on. Success or failure sits in the sign of an HRESULT, so the two test functions need only a
 * comparison with zero. GUID text goes through one constexpr parser, which makeGuid runs while
 * compiling to produce the interfaces' kIID constants. Those constants are then matched by value
 * when an object is asked for an interface.
 */
#pragma once
// Basic automation types: widths as the automation contract fixes them, result
// codes, and GUIDs written and read as "{8-4-4-4-12}".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace comlite {

using HRESULT = int32_t;
using ULONG = uint32_t;
using LONG = int32_t;
using SHORT = int16_t;
using USHORT = uint16_t;
using UINT = uint32_t;
using INT = int32_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using LCID = uint32_t;
using DISPID = int32_t;
using VARTYPE = uint16_t;
using OLE_COLOR = uint32_t;
using OLECHAR = char;  // texts are UTF-8
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;

// A distinct type (not a plain int16_t) so that the dispatch tables can tell a
// Boolean from a 16-bit integer; same width and values as the automation type.
enum VARIANT_BOOL : int16_t { VARIANT_FALSE = 0, VARIANT_TRUE = -1 };
// A plain cast of true would give 1, which does not equal VARIANT_TRUE (-1, all 16 bits set).
inline constexpr VARIANT_BOOL toVariantBool(bool b) { return b ? VARIANT_TRUE : VARIANT_FALSE; }

// S_FALSE (1) passes as success too, so a caller that must tell it from S_OK has to compare the
// code itself.
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

// The value passes through uint32_t into the signed type: 0x80004005 becomes -2147467259, and that
// negative sign is what FAILED tests.
#define COMLITE_HR(x) static_cast<::comlite::HRESULT>(static_cast<uint32_t>(x))
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = COMLITE_HR(0x80004001);
inline constexpr HRESULT E_NOINTERFACE = COMLITE_HR(0x80004002);
inline constexpr HRESULT E_POINTER = COMLITE_HR(0x80004003);
inline constexpr HRESULT E_ABORT = COMLITE_HR(0x80004004);
inline constexpr HRESULT E_FAIL = COMLITE_HR(0x80004005);
inline constexpr HRESULT E_UNEXPECTED = COMLITE_HR(0x8000FFFF);
inline constexpr HRESULT E_ACCESSDENIED = COMLITE_HR(0x80070005);
inline constexpr HRESULT E_OUTOFMEMORY = COMLITE_HR(0x8007000E);
inline constexpr HRESULT E_INVALIDARG = COMLITE_HR(0x80070057);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = COMLITE_HR(0x80040110);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = COMLITE_HR(0x80040111);
inline constexpr HRESULT REGDB_E_READREGDB = COMLITE_HR(0x80040150);
inline constexpr HRESULT REGDB_E_WRITEREGDB = COMLITE_HR(0x80040151);
inline constexpr HRESULT REGDB_E_KEYMISSING = COMLITE_HR(0x80040152);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = COMLITE_HR(0x80040154);
inline constexpr HRESULT CO_E_CLASSSTRING = COMLITE_HR(0x800401F3);
inline constexpr HRESULT CO_E_DLLNOTFOUND = COMLITE_HR(0x800401F8);
inline constexpr HRESULT CO_E_ERRORINDLL = COMLITE_HR(0x800401F9);
// This and the next code have the same numbers as CONNECT_E_NOCONNECTION and
// CONNECT_E_ADVISELIMIT, so the meaning depends on which call returned it, and one switch cannot
// list both names.
inline constexpr HRESULT SELFREG_E_TYPELIB = COMLITE_HR(0x80040200);
inline constexpr HRESULT SELFREG_E_CLASS = COMLITE_HR(0x80040201);
inline constexpr HRESULT CONNECT_E_NOCONNECTION = COMLITE_HR(0x80040200);
inline constexpr HRESULT CONNECT_E_ADVISELIMIT = COMLITE_HR(0x80040201);
inline constexpr HRESULT CONNECT_E_CANNOTCONNECT = COMLITE_HR(0x80040202);
inline constexpr HRESULT DISP_E_UNKNOWNINTERFACE = COMLITE_HR(0x80020001);
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = COMLITE_HR(0x80020003);
inline constexpr HRESULT DISP_E_PARAMNOTFOUND = COMLITE_HR(0x80020004);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = COMLITE_HR(0x80020005);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = COMLITE_HR(0x80020006);
inline constexpr HRESULT DISP_E_NONAMEDARGS = COMLITE_HR(0x80020007);
inline constexpr HRESULT DISP_E_BADVARTYPE = COMLITE_HR(0x80020008);
inline constexpr HRESULT DISP_E_EXCEPTION = COMLITE_HR(0x80020009);
inline constexpr HRESULT DISP_E_OVERFLOW = COMLITE_HR(0x8002000A);
inline constexpr HRESULT DISP_E_BADINDEX = COMLITE_HR(0x8002000B);
inline constexpr HRESULT DISP_E_ARRAYISLOCKED = COMLITE_HR(0x8002000D);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = COMLITE_HR(0x8002000E);
inline constexpr HRESULT DISP_E_PARAMNOTOPTIONAL = COMLITE_HR(0x8002000F);

// The first three fields are host integers while Data4 is plain bytes, so on a little-endian
// machine the memory image differs from the text order.
struct GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
  // Compared field by field so that it also works in constant expressions, where memcmp is not
  // available.
  friend constexpr bool operator==(const GUID& a, const GUID& b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
    for (int i = 0; i < 8; ++i)
      if (a.Data4[i] != b.Data4[i]) return false;
    return true;
  }
};
using IID = GUID;
using CLSID = GUID;
using REFIID = const GUID&;
using REFCLSID = const GUID&;
using REFGUID = const GUID&;

// Value-initialised, so all fields are zero; DispatchImpl accepts only this as the riid of
// GetIDsOfNames and Invoke.
inline constexpr GUID GUID_NULL{};

namespace detail {
// Returns 0 to 15, or -1 for any other character, which parseGuid turns into a rejection.
constexpr int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
// Parses "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (braces required).
constexpr std::optional<GUID> parseGuid(std::string_view s) {
  // 38 is 32 digits, 4 dashes and 2 braces. Testing the size first also keeps front() and back()
  // off an empty view.
  if (s.size() != 38 || s.front() != '{' || s.back() != '}') return std::nullopt;
  // Positions count the opening brace as 0: digits fill 1-8, so the first dash is at 9.
  constexpr int dashes[] = {9, 14, 19, 24};
  for (int d : dashes)
    if (s[static_cast<size_t>(d)] != '-') return std::nullopt;
  uint8_t bytes[16] = {};
  int n = 0;
  // Each round takes one dash or one digit pair; with exactly four dashes, the 36 inner characters
  // leave 16 pairs, which just fill bytes.
  for (size_t i = 1; i < 37; ++i) {
    if (s[i] == '-') {
      bool expected = false;
      for (int d : dashes) expected = expected || static_cast<size_t>(d) == i;
      if (!expected) return std::nullopt;
      continue;
    }
    int hi = hexDigit(s[i]);
    // The bound keeps the closing brace out of a pair; a pair broken by a dash fails as well,
    // since a dash is no hex digit.
    int lo = (i + 1 < 37) ? hexDigit(s[i + 1]) : -1;
    if (hi < 0 || lo < 0) return std::nullopt;
    bytes[n++] = static_cast<uint8_t>(hi * 16 + lo);
    ++i;
  }
  GUID g{};
  // Shifts put the first text byte highest whatever the host byte order: "B196B286" gives
  // 0xB196B286. Widening to uint32_t first keeps the shift by 24 out of the sign bit of int.
  g.Data1 = (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) |
            bytes[3];
  g.Data2 = static_cast<uint16_t>((bytes[4] << 8) | bytes[5]);
  g.Data3 = static_cast<uint16_t>((bytes[6] << 8) | bytes[7]);
  // Bytes 8 to 15 stay in text order: two from the fourth group, then six from the last.
  for (int i = 0; i < 8; ++i) g.Data4[i] = bytes[8 + i];
  return g;
}
}  // namespace detail

// A GUID from a literal, checked while compiling: makeGuid("{...}").
consteval GUID makeGuid(const char* text) {
  auto g = detail::parseGuid(std::string_view(text));
  if (!g) throw "malformed GUID literal";  // not a constant expression: a compile error
  return *g;
}

// Upper-case "{8-4-4-4-12}".
std::string guidToString(const GUID& g);
// Accepts either case, braces required; nullopt when malformed.
std::optional<GUID> guidFromString(std::string_view text);

// Result of StringFromGUID2-like helpers: S_OK, or CO_E_CLASSSTRING for bad text.
HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid);

}  // namespace comlite
