#pragma once
// The class registry: an INI-form text file mirroring the class-root key paths.
// A section is a key path ("CLSID\{...}\InprocServer32"), an entry a value,
// "@" the key's default value. Key and value names compare without regard to
// case. Readers take a shared lock, writers an exclusive one for the whole
// read-change-write, and every write replaces the file by rename, so a reader
// never sees half a file and a failed write keeps the previous one.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "comlite/types.h"

namespace comlite {

// The registry file: $VORN_COM_REGISTRY when set and not empty, else
// comlite.reg beside libcomlite.so, in the program folder (in a build, the
// build's program folder, where the build registers the plot control); in the
// program folder (the executable's) when the library's own file cannot be told.
// Empty when no folder is known: then load and update fail.
std::string registryPath();

class Registry {
 public:
  // Loads the current file (missing = empty). S_OK, REGDB_E_READREGDB.
  static HRESULT load(Registry* out);
  // Locks, loads, applies change, and writes the result atomically when change
  // returns success; the change's failure is returned and nothing is written.
  // REGDB_E_READREGDB (unreadable or malformed file), REGDB_E_WRITEREGDB.
  static HRESULT update(const std::function<HRESULT(Registry&)>& change);

  // Parses the text form; false for a malformed text (out unchanged).
  static bool parse(std::string_view text, Registry* out);
  std::string serialize() const;  // CR LF line ends

  bool keyExists(std::string_view key) const;
  std::optional<std::string> value(std::string_view key, std::string_view name = "@") const;
  // Creates the key (and its parents) when missing. E_INVALIDARG for a key or
  // name that cannot be written (empty part, "[", "]", "=", line break).
  HRESULT createKey(std::string_view key);
  HRESULT setValue(std::string_view key, std::string_view name, std::string_view value);
  // Removes the key and everything below it; S_FALSE when it was not there.
  HRESULT deleteTree(std::string_view key);
  // Names of the keys directly below key.
  std::vector<std::string> subKeys(std::string_view key) const;

 private:
  struct Key {
    std::string name;                                         // as first written
    std::vector<std::pair<std::string, std::string>> values;  // in write order
  };
  static std::string fold(std::string_view s);
  static bool normalise(std::string_view key, std::string* out);
  std::map<std::string, Key> keys_;  // by folded path
};

}  // namespace comlite
