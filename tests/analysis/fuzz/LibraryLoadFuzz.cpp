// Fuzz entry for loading a nuclide library file into the editor's list: the input is the
// file. Every line read must give a row whose tag reads back, and editing the first row
// with texts from the input must leave a readable row.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "NucEditorLists.h"

namespace {

const std::filesystem::path& File() {
  static const std::filesystem::path dir = [] {
    std::string t = (std::filesystem::temp_directory_path() / "vorn-libfuzz-XXXXXX").string();
    char* p = ::mkdtemp(t.data());
    if (!p) std::abort();
    return std::filesystem::path(p);
  }();
  static const std::filesystem::path file = dir / "in.nli";
  // Registered after the paths, so it runs before they are destroyed.
  static const bool cleanup = [] {
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(File().parent_path(), ec);
    });
    return true;
  }();
  (void)cleanup;
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    std::ofstream out(File(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  vorn::NucLibraryList list;
  int added = -1, unreadable = -1;
  std::string why;
  const bool ok = list.Load(File().string(), '.', &added, &unreadable, &why);
  if (!ok && !list.empty()) __builtin_trap();
  if (ok && (added < 0 || unreadable < 0 || static_cast<size_t>(added) != list.size()))
    __builtin_trap();
  for (const vorn::LibraryRow& r : list.rows()) {
    vorn::clsNuclide line;
    if (!vorn::LineOfTag(r.szTag, line)) __builtin_trap();
  }
  if (!list.empty()) {
    const std::string text(reinterpret_cast<const char*>(data), size < 24 ? size : 24);
    list.ApplyEdit(0, text.substr(0, 8), text.size() > 8 ? text.substr(8, 8) : "", "G",
                   list.rows()[0].szEnergy, list.rows()[0].szIntensity);
    vorn::clsNuclide line;
    if (!vorn::LineOfTag(list.rows()[0].szTag, line)) __builtin_trap();
  }
  return 0;
}
