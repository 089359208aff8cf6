/*
 * Checks the shape of a decorated name from both ends, then cuts out the middle.
 */
#include "dynlib/SymbolName.h"

namespace dynlib {

std::optional<std::string> plainSymbolName(std::string_view decorated) {
  // The shortest decorated name is "_A@0".
  if (decorated.size() < 4 || decorated.front() != '_') return std::nullopt;
  const size_t at = decorated.rfind('@');
  if (at == std::string_view::npos || at + 1 == decorated.size() || at < 2) return std::nullopt;
  for (size_t i = at + 1; i < decorated.size(); ++i) {
    if (decorated[i] < '0' || decorated[i] > '9') return std::nullopt;
  }
  // In "_FindPeaks1@28" at is 11, so ten characters from index 1 remain.
  const std::string_view plain = decorated.substr(1, at - 1);
  if (plain.find('@') != std::string_view::npos) return std::nullopt;
  return std::string(plain);
}

}  // namespace dynlib
