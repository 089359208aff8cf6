// libFuzzer target: the full and plain spectrum readers on any bytes; a successful full
// read writes back a file that reads again to the same counts.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "SpectrumFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  SpectrumDocument doc;
  std::string error;
  if (SpectrumFile::readFull(text, doc, error)) {
    if (doc.channels >= 1) {
      SpectrumDocument again;
      std::string written = SpectrumFile::fullText(doc);
      if (!SpectrumFile::readFull(std::string_view(written), again, error)) __builtin_trap();
      for (int32_t i = 0; i < doc.channels; ++i)
        if (again.counts[static_cast<size_t>(i)] != doc.counts[static_cast<size_t>(i)])
          __builtin_trap();
    }
  }
  SpectrumDocument plain;
  SpectrumFile::readPlain(text, plain, error);
  return 0;
}
