/*
 * Loads a shared library on first use and hands out the addresses of its functions by name. The
 * first resolve() opens the file through openLocked(); the handle and the addresses found are
 * kept, so a repeated name is answered without dlsym. One mutex guards both, and openLocked()
 * expects its caller to hold it. A failure is returned as a code with a text and is not
 * remembered, so the next call tries again.
 */
#include "dynlib/DynLibrary.h"

#include <dlfcn.h>

#include <optional>
#include <system_error>
#include <utility>

#include "dynlib/SymbolName.h"
#include "fileio/ProgramFolder.h"

namespace dynlib {
namespace {

DynResult failure(DynError error, std::string text) {
  return DynResult{nullptr, error, std::move(text)};
}

// dlsym, telling a missing symbol from one whose address is null.
std::optional<void*> lookup(void* handle, const std::string& name) {
  // Clears an error left by an earlier call, so that the dlerror() below speaks of this lookup
  // alone.
  dlerror();
  void* address = dlsym(handle, name.c_str());
  if (dlerror() != nullptr) return std::nullopt;
  return address;
}

}  // namespace

const char* dynErrorName(DynError error) {
  switch (error) {
    case DynError::None:
      return "none";
    case DynError::NoProgramFolder:
      return "no program folder";
    case DynError::BadFileName:
      return "bad file name";
    case DynError::LibraryMissing:
      return "library missing";
    case DynError::LoadFailed:
      return "load failed";
    case DynError::FunctionMissing:
      return "function missing";
  }
  return "unknown";
}

DynLibrary::DynLibrary(std::string fileName) : fileName_(std::move(fileName)) {}

DynLibrary::DynLibrary(std::string fileName, std::filesystem::path folder)
    : fileName_(std::move(fileName)), folder_(std::move(folder)) {}

// Never dlclose: callers may still hold function pointers, and a library stays loaded for
// the rest of the process.
DynLibrary::~DynLibrary() = default;

bool DynLibrary::isLoaded() const {
  std::lock_guard guard(lock_);
  return handle_ != nullptr;
}

DynResult DynLibrary::openLocked() {
  // Only a plain file name in a known absolute folder: nothing else decides what is loaded.
  const std::filesystem::path name(fileName_);
  // "libpeaks.so" passes, "sub/libpeaks.so" has a parent path and is refused. "." and ".." have no
  // parent path, so they are tested by name.
  if (fileName_.empty() || name.has_parent_path() || fileName_ == "." || fileName_ == "..") {
    return failure(DynError::BadFileName, "Invalid library name: " + fileName_);
  }
  std::filesystem::path folder = folder_.empty() ? fileio::programFolder() : folder_;
  if (folder.empty()) {
    return failure(DynError::NoProgramFolder, "Cannot find the program folder for " + fileName_);
  }
  std::error_code ec;
  // A failure leaves ec set; the test below reads it before is_regular_file() can overwrite it.
  if (!folder.is_absolute()) folder = std::filesystem::absolute(folder, ec);
  const std::filesystem::path full = (folder / name).lexically_normal();
  if (ec || !std::filesystem::is_regular_file(full, ec)) {
    return failure(DynError::LibraryMissing, "File not found: " + full.string());
  }
  dlerror();
  // RTLD_NOW makes an unresolved function fail here and not at its first call; RTLD_LOCAL keeps
  // the library's symbols from serving libraries loaded later.
  void* handle = dlopen(full.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    return failure(DynError::LoadFailed, "Error in loading library " + full.string() +
                                             (why != nullptr ? std::string(": ") + why : ""));
  }
  handle_ = handle;
  return {};
}

DynResult DynLibrary::resolve(std::string_view name) {
  std::lock_guard guard(lock_);
  if (auto it = resolved_.find(name); it != resolved_.end()) return DynResult{it->second};
  if (handle_ == nullptr) {
    if (DynResult opened = openLocked(); !opened) return opened;
  }
  const std::string exact(name);
  std::optional<void*> address = lookup(handle_, exact);
  if (!address) {
    if (auto plain = plainSymbolName(name)) address = lookup(handle_, *plain);
  }
  if (!address) {
    return failure(DynError::FunctionMissing,
                   "Can't find library entry point " + exact + " in " + fileName_);
  }
  // Stored under the name asked for, so a decorated name found by its plain form is a direct hit
  // next time.
  resolved_.emplace(exact, *address);
  return DynResult{*address};
}

}  // namespace dynlib
