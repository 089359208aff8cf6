#pragma once
// Copies a text with its terminating NUL into a caller's buffer of size bytes, cut to fit.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace ravlink {

// Nothing is written when size is below 1; false then.
inline bool CopyText(std::string_view text, char* buffer, int32_t size) {
  if (size < 1) return false;
  const std::size_t n = std::min(text.size(), static_cast<std::size_t>(size) - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return true;
}

}  // namespace ravlink
