/*
 * Keeps one process-wide override of the program folder behind a mutex, and reads the link
 * /proc/self/exe at each call while the override is empty.
 */
#include "dynlib/ProgramFolder.h"

#include <mutex>
#include <system_error>

namespace dynlib {
namespace {

std::mutex& folderLock() {
  // Built at first use, so static initialisers elsewhere can already call in.
  static std::mutex lock;
  return lock;
}

std::filesystem::path& folderOverride() {
  static std::filesystem::path folder;
  return folder;
}

}  // namespace

std::filesystem::path programFolder() {
  {
    std::lock_guard guard(folderLock());
    if (!folderOverride().empty()) return folderOverride();
  }
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || !exe.is_absolute()) return {};
  return exe.parent_path();
}

void setProgramFolder(const std::filesystem::path& folder) {
  std::filesystem::path absolute;
  if (!folder.empty()) {
    std::error_code ec;
    absolute = std::filesystem::absolute(folder, ec);
    // A path that cannot be made absolute removes the override.
    if (ec) absolute.clear();
  }
  std::lock_guard guard(folderLock());
  folderOverride() = absolute.lexically_normal();
}

}  // namespace dynlib
