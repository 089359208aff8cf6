#pragma once
// Decorated export names of 32-bit standard-call libraries ("_FindPeaks1@28") and the plain
// names the same functions carry in an ELF library ("FindPeaks1").
#include <optional>
#include <string>
#include <string_view>

namespace dynlib {

// "_Name@N" (N decimal digits) gives "Name"; any other name has no plain form.
std::optional<std::string> plainSymbolName(std::string_view decorated);

}  // namespace dynlib
