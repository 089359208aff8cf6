#pragma once
// BSTR: a counted UTF-8 text. The pointer addresses the first character; the
// byte length sits in the 32 bits before it and a NUL follows the text, so a
// BSTR can be read as a C string. A null BSTR is the empty text.
#include <string>
#include <string_view>
#include <utility>

#include "comlite/types.h"

namespace comlite {

using BSTR = OLECHAR*;

// A new BSTR copying text (null text gives an empty BSTR); null when out of memory.
BSTR SysAllocString(LPCOLESTR text);
// A new BSTR of len bytes copied from text (text may be null: zero-filled).
BSTR SysAllocStringLen(LPCOLESTR text, UINT len);
BSTR SysAllocStringView(std::string_view text);
void SysFreeString(BSTR s);
// Length in bytes, 0 for a null BSTR.
UINT SysStringLen(BSTR s);
// Replaces *dst by a copy of src; 1 on success, 0 when out of memory.
int SysReAllocString(BSTR* dst, LPCOLESTR src);

inline std::string_view bstrView(BSTR s) { return s ? std::string_view(s, SysStringLen(s)) : ""; }

// Owns one BSTR.
class Bstr {
 public:
  Bstr() = default;
  explicit Bstr(std::string_view text) : s_(SysAllocStringView(text)) {}
  Bstr(const Bstr& o) : s_(o.s_ ? SysAllocStringView(o.view()) : nullptr) {}
  Bstr(Bstr&& o) noexcept : s_(std::exchange(o.s_, nullptr)) {}
  ~Bstr() { SysFreeString(s_); }
  Bstr& operator=(Bstr o) noexcept {
    std::swap(s_, o.s_);
    return *this;
  }
  static Bstr adopt(BSTR s) {
    Bstr b;
    b.s_ = s;
    return b;
  }
  BSTR get() const { return s_; }
  BSTR detach() { return std::exchange(s_, nullptr); }
  BSTR* put() {
    SysFreeString(std::exchange(s_, nullptr));
    return &s_;
  }
  std::string_view view() const { return bstrView(s_); }
  std::string str() const { return std::string(view()); }

 private:
  BSTR s_ = nullptr;
};

}  // namespace comlite
