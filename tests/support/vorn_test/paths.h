#pragma once
// Where tests find the program folder and the fixtures written by other programs.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace vorn_test {

inline std::filesystem::path envOr(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  return std::filesystem::path((v && *v) ? v : fallback);
}

// The build's program folder (build/bin): deliverables and data files.
inline std::filesystem::path binDir() { return envOr("VORN_BIN_DIR", VORN_BIN_DIR_DEFAULT); }

// The repository root, for data files that are committed (data/...).
inline std::filesystem::path sourceDir() { return std::filesystem::path(VORN_SOURCE_DIR); }

// ../shared/fixtures, or an empty path when it is absent.
inline std::filesystem::path fixturesDir() {
  auto p = envOr("VORN_FIXTURES_DIR", VORN_FIXTURES_DIR_DEFAULT);
  std::error_code ec;
  return std::filesystem::is_directory(p, ec) ? p : std::filesystem::path();
}

}  // namespace vorn_test

// Skips the current test with a message when the shared fixtures are not there.
#define VORN_REQUIRE_FIXTURES(sub)                                                   \
  do {                                                                               \
    if (vorn_test::fixturesDir().empty() ||                                          \
        !std::filesystem::exists(vorn_test::fixturesDir() / (sub)))                  \
      GTEST_SKIP() << "fixtures folder " << (sub) << " not found beside the repository"; \
  } while (0)
