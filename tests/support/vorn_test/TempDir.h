#pragma once
// A fresh, private folder for one test, removed with its contents at the end.
// It lives under $TMPDIR when that is set (CI runners, sandboxes), else /tmp.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace vorn_test {

// The folder temporary test files go under: $TMPDIR if set and not empty, else /tmp.
inline std::filesystem::path tempRoot() {
  const char* v = std::getenv("TMPDIR");
  return std::filesystem::path((v && *v) ? v : "/tmp");
}

class TempDir {
 public:
  // `prefix` names the folder after the suite that made it (vorn-<prefix>-XXXXXX), so a
  // folder left behind by a crashed run says where it came from.
  explicit TempDir(const std::string& prefix = "test") {
    std::string tmpl = (tempRoot() / ("vorn-" + prefix + "-XXXXXX")).string();
    if (!::mkdtemp(tmpl.data()))
      throw std::runtime_error("cannot make a temporary folder from " + tmpl + ": " +
                               std::strerror(errno));
    path_ = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Full path of `name` inside the folder, as a string for APIs that take one.
  std::string file(const std::string& name) const { return (path_ / name).string(); }

  // Writes `bytes` to `name` inside the folder, replacing what was there.
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + file(name));
  }
  // The whole content of `name` inside the folder; empty when it cannot be read.
  std::string read(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::filesystem::path path_;
};

}  // namespace vorn_test
