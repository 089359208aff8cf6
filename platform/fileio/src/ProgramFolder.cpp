/*
 * Finds the folder of the program, of a loaded module and of the files to be written. The override
 * set by setProgramFolder() is shared by the process and guarded by a mutex. writableFolder()
 * works from its argument alone, so the override counts there only when the caller passes it in.
 */
#include "fileio/ProgramFolder.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <system_error>

namespace fileio {
namespace {

std::mutex& folderLock() {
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
    // The lock covers the copy of the override and is released before the file system is asked.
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
    if (ec) absolute.clear();
  }
  std::lock_guard guard(folderLock());
  folderOverride() = absolute.lexically_normal();
}

std::filesystem::path moduleFolder(const void* address) {
  Dl_info info{};
  // dladdr() returns 0 when the address lies in no loaded file.
  if (!address || !::dladdr(address, &info) || !info.dli_fname || !*info.dli_fname) return {};
  std::filesystem::path file(info.dli_fname);
  if (file.is_absolute()) return file.parent_path();
  // The executable itself is reported by the name it was started with: take its real
  // name when that is the file meant.
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // A relative name is looked up from the current folder; equivalent() compares the files
  // themselves, so "./app" matches the absolute path of the same file.
  if (!ec && exe.is_absolute() && std::filesystem::equivalent(file, exe, ec) && !ec)
    return exe.parent_path();
  return {};
}

std::filesystem::path writableFolder(const std::filesystem::path& programFolder) {
  if (!programFolder.empty() && ::access(programFolder.c_str(), W_OK) == 0) return programFolder;
  std::filesystem::path base;
  // A relative or empty value is passed over and HOME gets its turn.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home == '/') {
    base = std::filesystem::path(home) / ".config";
  } else {
    return programFolder;
  }
  std::filesystem::path folder = base / "Vorn";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // A folder that exists already sets no error, so later runs end here with the same folder.
  return !ec && std::filesystem::is_directory(folder, ec) ? folder : programFolder;
}

}  // namespace fileio
