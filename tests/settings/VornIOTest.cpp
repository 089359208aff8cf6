// The device library bound by name: result texts, a missing library or function reported
// once and never a crash, and the real library's simulated analyser through the binding.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "DeviceParams.h"
#include "ScriptedMsgBox.h"
#include "Vorn_IO.h"
#include "vorn_test/TempDir.h"

using namespace vorn::forms;

namespace {

// The environment variable wins over the directory compiled in. getenv gives null when it is
// unset, and building a std::string from null is undefined, hence the check. A variable that is
// set but empty is used as it is.
std::string binDir() {
  const char* env = std::getenv("VORN_BIN_DIR");
  return env ? env : VORN_BIN_DIR_DEFAULT;
}

// The texts are compared whole, so a change of wording has to be made here too. Codes beyond the
// table on either side give an empty text. INT32_MIN is the sharpest of them: it has no positive
// counterpart in 32 bits, so a lookup by the negated code would overflow.
TEST(VornIOErrorText, EveryCode) {
  const std::vector<std::pair<int32_t, std::string>> table = {
      {0, "No error"},
      {-1, "Not connected"},
      {-2, "Not connected"},
      {-3, "Invalid TPC/IP socket"},
      {-4, "Bind to TCP/IP socket failed"},
      {-5, "Invalid parameter"},
      {-6, "Invalid argument"},
      {-7, "Feature not supported"},
      {-8, "Connection failed"},
      {-9, "Connection closed"},
      {-10, "Invalid response from device"},
      {-11, "Failed to send data to device"},
      {-12, "Failed to receive data from device"},
      {-13, "MCA failure"},
      {-14, "Invalid device"},
      {-15, "Invalid device handle"},
      {-16, "Parameter out of range"},
      {-17, ""},
      {1, ""},
      {INT32_MIN, ""}};
  for (const auto& [code, text] : table) EXPECT_EQ(szErrorText(code), text) << code;
}

TEST(VornIOBinding, MissingLibraryIsReportedOnceAndNeverCrashes) {
  // An empty directory, so the binding finds no library in it.
  vorn_test::TempDir dir;
  ScriptedMsgBox boxes;
  Vorn_IO io(dir.path().string());
  int32_t handle = 0;
  EXPECT_EQ(io.OpenDevice("x", DEV_SIMULATOR, handle), ERR_NOT_SUPPORTED);
  EXPECT_EQ(handle, 0);
  // The same function again: the error comes back as before, but no second box. Three calls to two
  // different functions therefore leave two messages.
  EXPECT_EQ(io.OpenDevice("x", DEV_SIMULATOR, handle), ERR_NOT_SUPPORTED);
  // This function returns a number of devices, so its failure value is 0 and not an error code.
  EXPECT_EQ(io.FindDevicesEx(DEV_SIMULATOR, 50, -1), 0);
  ASSERT_EQ(boxes.Shown().size(), 2u) << "one message per function";
  EXPECT_NE(boxes.Shown()[0].prompt.find("libravlink.so"), std::string::npos)
      << boxes.Shown()[0].prompt;
  EXPECT_NE(boxes.Shown()[0].prompt.find("OpenDevice"), std::string::npos);
  EXPECT_EQ(boxes.Shown()[0].icon(), vbCritical);
}

TEST(VornIOBinding, LibraryWithoutTheFunction) {
  const std::filesystem::path other = std::filesystem::path(binDir()) / "libpikora.so";
  if (!std::filesystem::exists(other)) GTEST_SKIP() << "no " << other;
  vorn_test::TempDir dir;
  // Another real library under the expected name: loading succeeds and only the lookup of the
  // function fails, which is the second way a binding can go wrong.
  std::filesystem::create_symlink(other, dir.path() / "libravlink.so");
  ScriptedMsgBox boxes;
  Vorn_IO io(dir.path().string());
  int32_t status = 0;
  EXPECT_EQ(io.GetAcquisitionStatus(1, status), ERR_NOT_SUPPORTED);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_NE(boxes.Shown()[0].prompt.find("GetAcquisitionStatus"), std::string::npos);
}

TEST(VornIOBinding, SimulatedAnalyserThroughTheRealLibrary) {
  const std::string spe = std::string(VORN_SOURCE_DIR) + "/data/demo.spe";
  if (!std::filesystem::exists(std::filesystem::path(binDir()) / "libravlink.so"))
    GTEST_SKIP() << "libravlink.so not built";
  ScriptedMsgBox boxes;
  Vorn_IO io(binDir());
  ::setenv("OV_SIM_PATH", spe.c_str(), 1);
  // At least one device is required, because index 0 is read next.
  ASSERT_GE(io.FindDevicesEx(DEV_SIMULATOR, 50, -1), 1);
  char address[256], name[256], serial[256];
  int32_t type = 0;
  ASSERT_EQ(io.GetDeviceInfo(0, address, 256, name, 256, serial, 256, &type), ERR_NONE);
  EXPECT_EQ(type, DEV_SIMULATOR);
  int32_t h = 0;
  ASSERT_EQ(io.OpenDevice(address, type, h), ERR_NONE);
  EXPECT_NE(h, 0);
  char text[64] = {};
  EXPECT_EQ(io.GetParam(h, PAR_SERIAL_NUMBER, text, 64), ERR_NONE);
  EXPECT_STREQ(text, "12345678");
  EXPECT_EQ(io.StartAcquisition(h), ERR_NONE);
  int32_t status = 0;
  EXPECT_EQ(io.GetAcquisitionStatus(h, status), ERR_NONE);
  EXPECT_NE(status, 0);
  // ReadSpectrum is given no buffer size, so the caller has to provide room for the largest
  // spectrum. 16385 covers the 16384 channels of the largest model although this one returns 4096.
  std::vector<int32_t> counts(16385, 0);
  int32_t n = 0;
  float real = 0, live = 0;
  EXPECT_EQ(io.ReadSpectrum(h, counts.data(), n, real, live), ERR_NONE);
  EXPECT_EQ(n, 4096);
  EXPECT_EQ(io.CloseDevice(h), ERR_NONE);
  EXPECT_EQ(io.GetAcquisitionStatus(h, status), ERR_INVALID_HANDLE) << "a closed handle";
  // A box here would mean that one of the functions used above could not be bound.
  EXPECT_TRUE(boxes.Shown().empty());
  ::unsetenv("OV_SIM_PATH");
}

}  // namespace
