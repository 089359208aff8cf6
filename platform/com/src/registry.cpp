#include "comlite/registry.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <new>
#include <sstream>

#ifndef COMLITE_DEFAULT_REGISTRY
#define COMLITE_DEFAULT_REGISTRY "comlite.reg"
#endif

namespace comlite {
namespace {

constexpr const char* kRegistryName = "comlite.reg";

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool hasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

bool validValueName(std::string_view n) {
  return !n.empty() && trim(n) == n && n.find('=') == std::string_view::npos && !hasLineBreak(n) &&
         n.front() != '[' && n.front() != ';' && n.front() != '#';
}

// Holds an flock on the registry's lock file for its lifetime.
class FileLock {
 public:
  FileLock(const std::string& path, int mode) {
    fd_ = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) return;
    int rc;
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
  if (::access(path.c_str(), F_OK) != 0) {
    text->clear();
    return errno == ENOENT;
  }
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  // A class registry is a few kilobytes; anything this large is not one.
  constexpr std::streamoff kMaxSize = 16 << 20;
  std::streamoff size = in.tellg();
  if (size < 0 || size > kMaxSize) return false;
  in.seekg(0);
  std::ostringstream s;
  s << in.rdbuf();
  if (in.bad()) return false;
  *text = s.str();
  return true;
}

bool writeAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// Temporary file beside the target, then rename over it.
bool replaceFile(const std::string& path, const std::string& text) {
  std::string tmp = path + ".tmp." + std::to_string(::getpid());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(tmp.c_str());
  return ok;
}

}  // namespace

std::string registryPath() {
  const char* env = std::getenv("VORN_COM_REGISTRY");
  if (env && *env) return env;
  // Beside this library, in the program folder; the build's own location when
  // the library's file cannot be found.
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&registryPath), &info) && info.dli_fname) {
    std::string lib = info.dli_fname;
    size_t slash = lib.rfind('/');
    if (slash != std::string::npos && lib.front() == '/')
      return lib.substr(0, slash + 1) + kRegistryName;
  }
  return COMLITE_DEFAULT_REGISTRY;
}

std::string Registry::fold(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

bool Registry::normalise(std::string_view key, std::string* out) {
  if (key.empty() || hasLineBreak(key) || key.find_first_of("[]") != std::string_view::npos)
    return false;
  size_t start = 0;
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

bool Registry::parse(std::string_view text, Registry* out) {
  Registry r;
  std::string current;
  bool inKey = false;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string_view t = trim(line);
    if (t.empty() || t.front() == ';' || t.front() == '#') continue;
    if (t.front() == '[') {
      if (t.back() != ']') return false;
      std::string key;
      if (!normalise(trim(t.substr(1, t.size() - 2)), &key)) return false;
      if (FAILED(r.createKey(key))) return false;
      current = key;
      inKey = true;
      continue;
    }
    size_t eq = line.find('=');
    if (!inKey || eq == std::string_view::npos) return false;
    std::string_view name = trim(line.substr(0, eq));
    if (!validValueName(name)) return false;
    if (FAILED(r.setValue(current, name, line.substr(eq + 1)))) return false;
  }
  *out = std::move(r);
  return true;
}

std::string Registry::serialize() const {
  std::string s = "; class registry of the automation runtime\r\n";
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
  Key& k = keys_[fold(key)];
  std::string fn = fold(name);
  for (auto& [n, v] : k.values) {
    if (fold(n) == fn) {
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
  std::string below = f + "\\";
  bool any = false;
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
    if (f.find('\\', below.size()) != std::string::npos) continue;
    r.push_back(k.name.substr(below.size()));
  }
  return r;
}

HRESULT Registry::load(Registry* out) try {
  if (!out) return E_POINTER;
  std::string path = registryPath();
  FileLock lock(path, LOCK_SH);  // a read-only folder: read without the lock
  std::string text;
  if (!readFile(path, &text)) return REGDB_E_READREGDB;
  return parse(text, out) ? S_OK : REGDB_E_READREGDB;
} catch (const std::bad_alloc&) {
  return E_OUTOFMEMORY;
}

HRESULT Registry::update(const std::function<HRESULT(Registry&)>& change) try {
  std::string path = registryPath();
  FileLock lock(path, LOCK_EX);
  if (!lock.locked()) return REGDB_E_WRITEREGDB;
  std::string text;
  if (!readFile(path, &text)) return REGDB_E_READREGDB;
  Registry r;
  if (!parse(text, &r)) return REGDB_E_READREGDB;  // never overwrite a file we cannot read
  HRESULT hr = change(r);
  if (FAILED(hr)) return hr;
  std::string out = r.serialize();
  Registry before;
  parse(text, &before);
  if (before.serialize() == out) return hr;  // unchanged: the file is left as it is
  return replaceFile(path, out) ? hr : REGDB_E_WRITEREGDB;
} catch (const std::bad_alloc&) {
  return E_OUTOFMEMORY;
}

}  // namespace comlite
