// Fuzz entry: the registry file reader, and text coercion, with outside bytes.
// A text that parses must serialise to a text that parses to the same registry.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "comlite/registry.h"
#include "comlite/variant.h"

using namespace comlite;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  Registry r;
  if (Registry::parse(text, &r)) {
    std::string once = r.serialize();
    Registry again;
    if (!Registry::parse(once, &again) || again.serialize() != once) std::abort();
  }
  Variant v = Variant::text(text);
  const VARTYPE kinds[] = {VT_I2, VT_I4, VT_UI4, VT_R4, VT_R8, VT_BOOL, VT_UI1, VT_I1};
  for (VARTYPE k : kinds) {
    Variant out;
    VariantChangeType(&out, &v, 0, k);
  }
  return 0;
}
