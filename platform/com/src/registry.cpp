/*
 * Keeps class registrations in one text file, which is read whole into a map and written back
 * whole. The map is keyed by lower-case path and stores the spelling as written, so lookups ignore
 * case while the file keeps its names. parse builds its map through the same createKey and
 * setValue that callers use, so both obey the same naming rules. update holds an exclusive lock
 * from reading to replacing the file, so that changes from two processes do not overwrite each
 * other.
 */
#include "comlite/registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "fileio/AsciiText.h"
#include "fileio/FileIO.h"
#include "fileio/ProgramFolder.h"
#include "profile/ProfileDocument.h"

namespace comlite {
namespace {

constexpr const char* kRegistryName = "comlite.reg";

using ascii::trim;

// A class registry is a few kilobytes; anything this large is not one.
constexpr size_t kMaxRegistrySize = 16u << 20;

bool hasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// Refuses names that would not read back the same: parse cuts at the first '=', trims blanks, and
// takes a leading '[', ';' or '#' for a header or comment.
bool validValueName(std::string_view n) {
  return !n.empty() && trim(n) == n && n.find('=') == std::string_view::npos && !hasLineBreak(n) &&
         n.front() != '[' && n.front() != ';' && n.front() != '#';
}

// Holds an flock on the registry's lock file for its lifetime.
class FileLock {
 public:
  FileLock(const std::string& path, int mode) {
    // The lock is on a file of its own, because update replaces the registry file itself.
    fd_ = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) return;
    int rc;
    // A signal can interrupt the wait for the lock, so it is taken up again.
    do rc = ::flock(fd_, mode);
    while (rc != 0 && errno == EINTR);
    locked_ = rc == 0;
  }
  ~FileLock() {
    if (fd_ >= 0) ::close(fd_);  // closing drops the lock
  }
  bool locked() const { return locked_; }

 private:
  int fd_ = -1;
  bool locked_ = false;
};

// Reads the whole file; a missing file is an empty text.
bool readFile(const std::string& path, std::string* text) {
  std::string read;
  switch (fileio::readWholeFile(path, read, nullptr, nullptr, kMaxRegistrySize)) {
    case fileio::ReadResult::Ok:
      *text = std::move(read);
      return true;
    case fileio::ReadResult::Missing:
      // Lets the first update create the registry from nothing.
      text->clear();
      return true;
    case fileio::ReadResult::Failed:
      break;
  }
  return false;
}

}  // namespace

std::string registryPath() {
  const char* env = std::getenv("VORN_COM_REGISTRY");
  // An empty variable counts as unset.
  if (env && *env) return env;
  // Beside this library, which lies in the program folder; the program folder itself
  // when the library's file cannot be told.
  std::filesystem::path folder = fileio::moduleFolder(reinterpret_cast<const void*>(&registryPath));
  if (folder.empty()) folder = fileio::programFolder();
  if (folder.empty()) return {};
  return (folder / kRegistryName).string();
}

std::string Registry::fold(std::string_view s) { return ascii::lower(s); }

// Accepts a path of non-empty parts without blanks around them and copies it unchanged; case is
// folded separately.
bool Registry::normalise(std::string_view key, std::string* out) {
  if (key.empty() || hasLineBreak(key) || key.find_first_of("[]") != std::string_view::npos)
    return false;
  size_t start = 0;
  // The test is <= so that a trailing backslash is caught: for "A\" the second pass starts at 2,
  // the size, and finds an empty part.
  while (start <= key.size()) {
    size_t end = key.find('\\', start);
    if (end == std::string_view::npos) end = key.size();
    std::string_view part = key.substr(start, end - start);
    if (part.empty() || trim(part) != part) return false;
    start = end + 1;
  }
  *out = std::string(key);
  return true;
}

// One line that does not fit rejects the whole text, and out is written only after the last line
// has passed.
bool Registry::parse(std::string_view text, Registry* out) {
  using Kind = profile::ProfileDocument::Kind;
  // The profile engine splits and classifies the lines; the registry is stricter about
  // what it accepts, and keeps values exactly as written.
  const profile::ProfileDocument doc = profile::ProfileDocument::parse(text);
  Registry r;
  std::string current;
  for (const auto& line : doc.lines()) {
    std::string_view t = trim(line.raw);
    if (line.kind == Kind::Blank || line.kind == Kind::Comment || t.front() == '#') continue;
    if (line.kind == Kind::Header) {
      if (t.back() != ']') return false;
      std::string key;
      if (!normalise(trim(t.substr(1, t.size() - 2)), &key)) return false;
      // Creates the key even if no values follow, so empty keys survive a rewrite.
      if (FAILED(r.createKey(key))) return false;
      current = key;
      continue;
    }
    std::string_view raw = line.raw;
    size_t eq = raw.find('=');
    if (line.kind != Kind::Entry || eq == std::string_view::npos) return false;
    std::string_view name = trim(raw.substr(0, eq));
    if (!validValueName(name)) return false;
    // An entry before the first header fails here, since current is still empty and no valid key.
    // Blanks after the '=' belong to the value.
    if (FAILED(r.setValue(current, name, raw.substr(eq + 1)))) return false;
  }
  *out = std::move(r);
  return true;
}

std::string Registry::serialize() const {
  std::string s = "; class registry of the automation runtime\r\n";
  // The map's order makes the text depend on the contents alone, not on the order in which keys
  // were created; update relies on this to detect changes.
  for (const auto& [folded, key] : keys_) {
    s += "\r\n[" + key.name + "]\r\n";
    for (const auto& [name, value] : key.values) s += name + "=" + value + "\r\n";
  }
  return s;
}

bool Registry::keyExists(std::string_view key) const { return keys_.count(fold(key)) > 0; }

std::optional<std::string> Registry::value(std::string_view key, std::string_view name) const {
  auto it = keys_.find(fold(key));
  if (it == keys_.end()) return std::nullopt;
  std::string fn = fold(name);
  for (const auto& [n, v] : it->second.values)
    if (fold(n) == fn) return v;
  return std::nullopt;
}

HRESULT Registry::createKey(std::string_view key) {
  std::string k;
  if (!normalise(key, &k)) return E_INVALIDARG;
  size_t pos = 0;
  // Creates each missing parent on the way: "A\B\C" adds "A", "A\B" and "A\B\C". A key that exists
  // keeps its first spelling.
  while (true) {
    size_t end = k.find('\\', pos);
    std::string prefix = k.substr(0, end);
    auto [it, inserted] = keys_.try_emplace(fold(prefix));
    if (inserted) it->second.name = prefix;
    if (end == std::string::npos) break;
    pos = end + 1;
  }
  return S_OK;
}

HRESULT Registry::setValue(std::string_view key, std::string_view name, std::string_view value) {
  if (!validValueName(name) || hasLineBreak(value)) return E_INVALIDARG;
  HRESULT hr = createKey(key);
  if (FAILED(hr)) return hr;
  // createKey has made the entry and set its name; without that, this would add a key with no name
  // to write out.
  Key& k = keys_[fold(key)];
  std::string fn = fold(name);
  for (auto& [n, v] : k.values) {
    if (fold(n) == fn) {
      // Replaced in place, so the value keeps its position and the first spelling of its name.
      v = std::string(value);
      return S_OK;
    }
  }
  k.values.emplace_back(std::string(name), std::string(value));
  return S_OK;
}

HRESULT Registry::deleteTree(std::string_view key) {
  std::string k;
  if (!normalise(key, &k)) return E_INVALIDARG;
  std::string f = fold(k);
  // The backslash protects neighbours: deleting "App" takes "App\CLSID" but leaves "App.Doc".
  std::string below = f + "\\";
  bool any = false;
  // Goes through the whole map because the matches need not be adjacent: "app.doc" sorts between
  // "app" and "app\clsid".
  for (auto it = keys_.begin(); it != keys_.end();) {
    if (it->first == f || it->first.compare(0, below.size(), below) == 0) {
      it = keys_.erase(it);
      any = true;
    } else {
      ++it;
    }
  }
  return any ? S_OK : S_FALSE;
}

std::vector<std::string> Registry::subKeys(std::string_view key) const {
  std::vector<std::string> r;
  std::string below = fold(key) + "\\";
  for (const auto& [f, k] : keys_) {
    if (f.compare(0, below.size(), below) != 0) continue;
    // Skips deeper levels, so only direct children are listed.
    if (f.find('\\', below.size()) != std::string::npos) continue;
    // Lower-casing ASCII keeps the length, so the offset in the folded path also fits the name as
    // written.
    r.push_back(k.name.substr(below.size()));
  }
  return r;
}

HRESULT Registry::load(Registry* out) try {
  if (!out) return E_POINTER;
  std::string path = registryPath();
  if (path.empty()) return REGDB_E_READREGDB;
  FileLock lock(path, LOCK_SH);  // a read-only folder: read without the lock
  std::string text;
  if (!readFile(path, &text)) return REGDB_E_READREGDB;
  return parse(text, out) ? S_OK : REGDB_E_READREGDB;
} catch (const std::bad_alloc&) {
  return E_OUTOFMEMORY;
}

// change works on a copy in memory. If it returns a failure, the copy is dropped and the file
// stays untouched; a success code other than S_OK is passed back to the caller.
HRESULT Registry::update(const std::function<HRESULT(Registry&)>& change) try {
  std::string path = registryPath();
  if (path.empty()) return REGDB_E_WRITEREGDB;
  FileLock lock(path, LOCK_EX);
  if (!lock.locked()) return REGDB_E_WRITEREGDB;
  std::string text;
  if (!readFile(path, &text)) return REGDB_E_READREGDB;
  Registry r;
  if (!parse(text, &r)) return REGDB_E_READREGDB;  // never overwrite a file we cannot read
  HRESULT hr = change(r);
  if (FAILED(hr)) return hr;
  std::string out = r.serialize();
  // The old text is parsed again because r has been changed by now. Comparing the serialized forms
  // ignores comments and layout, which are lost only when a real change rewrites the file.
  Registry before;
  parse(text, &before);
  if (before.serialize() == out) return hr;  // unchanged: the file is left as it is
  return fileio::replaceFile(path, out) ? hr : REGDB_E_WRITEREGDB;
} catch (const std::bad_alloc&) {
  return E_OUTOFMEMORY;
}

}  // namespace comlite
