/*
 * Keeps the byte length of each string in the four bytes before its text, so a BSTR points past
 * the start of its allocation and may contain zero bytes.
 */
#include "comlite/bstr.h"

#include <cstdlib>
#include <cstring>

namespace comlite {

BSTR SysAllocStringLen(LPCOLESTR text, UINT len) {
  // Keeps the whole block, with prefix and terminator, below 2^31 bytes.
  if (len > 0x7FFFFFF0u) return nullptr;
  auto* block = static_cast<char*>(std::malloc(sizeof(uint32_t) + len + 1));
  if (!block) return nullptr;
  uint32_t n = len;
  std::memcpy(block, &n, sizeof n);
  char* s = block + sizeof(uint32_t);
  if (text)
    std::memcpy(s, text, len);
  else
    std::memset(s, 0, len);
  s[len] = '\0';
  return s;
}

BSTR SysAllocStringView(std::string_view text) {
  if (text.size() > 0x7FFFFFF0u) return nullptr;
  return SysAllocStringLen(text.data() ? text.data() : "", static_cast<UINT>(text.size()));
}

BSTR SysAllocString(LPCOLESTR text) { return SysAllocStringView(text ? text : ""); }

void SysFreeString(BSTR s) {
  if (s) std::free(s - sizeof(uint32_t));
}

UINT SysStringLen(BSTR s) {
  if (!s) return 0;
  uint32_t n;
  std::memcpy(&n, s - sizeof(uint32_t), sizeof n);
  return n;
}

int SysReAllocString(BSTR* dst, LPCOLESTR src) {
  if (!dst) return 0;
  // Allocated before the old string goes, so src may point into *dst and a failure leaves *dst as
  // it was.
  BSTR n = SysAllocString(src);
  if (!n) return 0;
  SysFreeString(*dst);
  *dst = n;
  return 1;
}

}  // namespace comlite
