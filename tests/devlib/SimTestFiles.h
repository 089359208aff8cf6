#pragma once
// Temporary spectrum files and a hand-driven clock for the simulator suites.
#include <cstdint>
#include <filesystem>
#include <string>

#include "Clock.h"
#include "vorn_test/TempDir.h"

namespace ravlink_test {

// The shared private test folder (under TMPDIR), with the simulator suites' writer.
class TempDir {
 public:
  const std::filesystem::path& path() const { return dir_.path(); }
  // Writes text as is (the caller chooses the line ends) and returns the file's path.
  std::string Write(const std::string& name, const std::string& text) const {
    dir_.write(name, text);
    return dir_.file(name);
  }

 private:
  vorn_test::TempDir dir_{"ravlink"};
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
