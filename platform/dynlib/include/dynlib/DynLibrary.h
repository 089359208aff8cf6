#pragma once
// One shared library loaded by file name from the program folder, standing in for
// LoadLibrary/GetProcAddress: opened by absolute path at the first lookup (a failed open is
// tried again at the next), each function looked up once and remembered, never unloaded.
// Failures are results with a text the caller can show, never exceptions or crashes.
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace dynlib {

enum class DynError : int32_t {
  None = 0,
  NoProgramFolder = 1,  // the executable's folder is unknown
  BadFileName = 2,      // the file name is empty or holds a folder part
  LibraryMissing = 3,   // no such file in the folder
  LoadFailed = 4,       // the file is there but could not be loaded (text says why)
  FunctionMissing = 5,  // the library has no function of that name, decorated or plain
};

// A developer's name for the error ("function missing", ...).
const char* dynErrorName(DynError error);

struct DynResult {
  void* address = nullptr;
  DynError error = DynError::None;
  std::string text;  // empty on success, else e.g. "File not found: /opt/vorn/libpikora.so"
  explicit operator bool() const { return error == DynError::None; }
};

class DynLibrary {
 public:
  // fileName is a plain name ("libpikora.so"); the folder is fileio::programFolder() at
  // the first lookup, or the folder given here.
  explicit DynLibrary(std::string fileName);
  DynLibrary(std::string fileName, std::filesystem::path folder);
  ~DynLibrary();  // leaves the library loaded: functions handed out stay valid
  DynLibrary(const DynLibrary&) = delete;
  DynLibrary& operator=(const DynLibrary&) = delete;

  // The address of a function, by its exact name, else (for "_Name@N") by "Name".
  DynResult resolve(std::string_view name);

  bool isLoaded() const;
  const std::string& fileName() const { return fileName_; }

 private:
  DynResult openLocked();

  std::string fileName_;
  std::filesystem::path folder_;  // empty: the program folder
  mutable std::mutex lock_;
  void* handle_ = nullptr;
  std::map<std::string, void*, std::less<>> resolved_;
};

}  // namespace dynlib
