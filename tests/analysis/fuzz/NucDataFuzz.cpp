// Fuzz entry for the nuclear data readers: the input holds the four files (four 32-bit
// little-endian lengths, then NuLib.dat, NuLibE.idx, NuLibZ.idx, NuLibZ.dat), which must
// search without a crash or a read outside them; the rest of the input goes to the tag
// and number readers.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "NucNumbers.h"
#include "PumpEvents.h"
#include "clsNuclides.h"
#include "modNuclear.h"

namespace {

const std::filesystem::path& Folder() {
  static const std::filesystem::path dir = [] {
    std::string t = (std::filesystem::temp_directory_path() / "vorn-nucfuzz-XXXXXX").string();
    char* p = ::mkdtemp(t.data());
    if (!p) std::abort();
    return std::filesystem::path(p);
  }();
  // Registered after the path itself, so it runs before the path is destroyed.
  static const bool cleanup = [] {
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(Folder(), ec);
    });
    return true;
  }();
  (void)cleanup;
  return dir;
}

uint32_t Length(const uint8_t* p) {
  return static_cast<uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16)) |
         (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* names[] = {"NuLib.dat", "NuLibE.idx", "NuLibZ.idx", "NuLibZ.dat"};
  size_t at = 16;
  for (int i = 0; i < 4; ++i) {
    size_t want = size >= 16 ? Length(data + 4 * i) : 0;
    size_t take = at < size ? std::min(want, size - at) : 0;
    std::ofstream out(Folder() / names[i], std::ios::binary | std::ios::trunc);
    if (take)
      out.write(reinterpret_cast<const char*>(data + at), static_cast<std::streamsize>(take));
    at += take;
  }
  vorn::clsNuclides lib(Folder());
  lib.szDataFile((Folder() / names[0]).string());
  lib.szIndexEnFile((Folder() / names[1]).string());
  float minInt = 0, minHL = 0, maxHL = 0, minEn = 0, maxEn = 3e38f, maxInt = 0;
  int32_t a = lib.lGetNucLines("Cs-137", 31, minInt, minHL, maxHL);
  int32_t b = lib.lSearchEnergy(minEn, maxEn, 31, minInt, maxInt, minHL, maxHL);
  if ((a < 0 && a != -99) || (b < 0 && b != -99) || lib.lCount() < 0) __builtin_trap();
  for (int32_t i = 1; i <= lib.lCount(); ++i)
    if (!lib.Item(i)) __builtin_trap();

  std::string rest(reinterpret_cast<const char*>(data) + std::min(at, size),
                   size - std::min(at, size));
  vorn::clsNuclide line;
  float hl = 0;
  std::string unit, type;
  int32_t err = 0;
  vorn::bParseNucTag(rest, line, hl, unit, type, &err);
  double v = 0;
  vorn::bParseNucNumber(rest, v);
  vorn::szGeneralNum(vorn::sNucNumber(rest));
  return 0;
}
