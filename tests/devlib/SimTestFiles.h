#pragma once
// Temporary spectrum files and a hand-driven clock for the simulator suites.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "Clock.h"

namespace ravlink_test {

// A folder of its own for each test process, removed at the end.
class TempDir {
 public:
  TempDir() {
    static int serial = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("ravlink-test-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }
  // Writes text as is (the caller chooses the line ends) and returns the file's path.
  std::string Write(const std::string& name, const std::string& text) const {
    const auto p = path_ / name;
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }

 private:
  std::filesystem::path path_;
};

// Stands in for the library's clock while alive; time moves only when told.
class ManualClock {
 public:
  ManualClock() {
    ravlink::SetClockForTesting([this] { return now_; });
  }
  ~ManualClock() { ravlink::SetClockForTesting({}); }
  void Advance(int64_t ms) { now_ += ms; }

 private:
  int64_t now_ = 100000;
};

}  // namespace ravlink_test
