/*
 * Resolves the folder from the /proc/self/exe link on each call unless an override is set.
 */
#include "ProgramFolder.h"

namespace vorn {

namespace {
std::filesystem::path& Override() {
  static std::filesystem::path p;
  return p;
}
}  // namespace

std::filesystem::path ProgramFolder() {
  if (!Override().empty()) return Override();
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // An unreadable link falls back to the working directory; passing `ec` avoids an exception.
  if (ec) return std::filesystem::current_path(ec);
  return exe.parent_path();
}

void SetProgramFolder(const std::filesystem::path& folder) { Override() = folder; }

}  // namespace vorn
