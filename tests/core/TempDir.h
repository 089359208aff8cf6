#pragma once
// A fresh folder per test (the shared TempDir, under TMPDIR), with small file helpers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "vorn_test/TempDir.h"

class TempDirTest : public ::testing::Test {
 public:
  static void writeText(const std::string& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
  }
  static std::string readText(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

 protected:
  std::string path(const std::string& leaf) const { return tmp_.file(leaf); }

  vorn_test::TempDir tmp_{"core"};
  const std::filesystem::path dir_ = tmp_.path();
};
