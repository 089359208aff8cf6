// The 26 exports as a caller sees them: handles, the discovery list, opening by type, and
// the simulated analyser end to end.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "SimTestFiles.h"
#include "ravlink/ravlink.h"
#include "vorn_test/paths.h"

namespace {

using ravlink_test::ManualClock;
using ravlink_test::TempDir;

// OV_SIM_PATH belongs to the process, not to the test. It is removed on both sides of a test, so a
// path set by a test that stops early at a failed ASSERT cannot make a simulator appear in the
// next one.
class RavlinkExports : public ::testing::Test {
 protected:
  void SetUp() override { ::unsetenv("OV_SIM_PATH"); }
  void TearDown() override { ::unsetenv("OV_SIM_PATH"); }
  // Uses EXPECT, not ASSERT, because it returns a value: after a failed open the test runs on with
  // whatever handle was written, or 0. The caller closes the handle.
  DeviceHandle OpenSim(const std::string& path) {
    DeviceHandle h = 0;
    EXPECT_EQ(OpenDevice(path.c_str(), DEV_SIMULATOR, &h), ERR_NONE);
    EXPECT_NE(h, 0u);
    return h;
  }
  TempDir dir;
};

// Every export that takes a handle, called with a given handle and harmless arguments.
std::vector<std::pair<const char*, std::function<ResultCode(DeviceHandle)>>> HandleCalls() {
  // Static, because the lambdas run after this function has returned and, having no captures, can
  // only name objects of static duration. The calls share these buffers, so their contents mean
  // nothing between calls.
  static uint32_t counts[RAVLINK_MAX_CHANNELS];
  static int16_t samples[1025];
  static int32_t word;
  static char text[64];
  return {
      {"CloseDevice", [](DeviceHandle h) { return CloseDevice(h); }},
      {"GetParam", [](DeviceHandle h) { return GetParam(h, PAR_CHANNELS, &word, 4); }},
      {"SetParam", [](DeviceHandle h) { return SetParam(h, PAR_CHANNELS, &word, 4); }},
      {"StartAcquisition", [](DeviceHandle h) { return StartAcquisition(h); }},
      {"StopAcquisition", [](DeviceHandle h) { return StopAcquisition(h); }},
      {"GetAcquisitionStatus", [](DeviceHandle h) { return GetAcquisitionStatus(h, &word); }},
      {"ClearMemory", [](DeviceHandle h) { return ClearMemory(h); }},
      {"ClearTime", [](DeviceHandle h) { return ClearTime(h); }},
      {"ClearAll", [](DeviceHandle h) { return ClearAll(h); }},
      {"SetTestMode", [](DeviceHandle h) { return SetTestMode(h, 0, 0); }},
      {"ArmScope", [](DeviceHandle h) { return ArmScope(h); }},
      {"GetScopeStatus", [](DeviceHandle h) { return GetScopeStatus(h, &word); }},
      {"ReadSpectrum",
       [](DeviceHandle h) { return ReadSpectrum(h, counts, &word, nullptr, nullptr); }},
      {"ReadListEvents",
       [](DeviceHandle h) { return ReadListEvents(h, counts, 16, nullptr, &word); }},
      {"ReadScope", [](DeviceHandle h) { return ReadScope(h, samples); }},
      {"ReadScopeEx", [](DeviceHandle h) { return ReadScopeEx(h, samples, samples, samples); }},
      {"SaveSettings", [](DeviceHandle h) { return SaveSettings(h); }},
      {"RestoreDefaults", [](DeviceHandle h) { return RestoreDefaults(h); }},
      {"SaveDefaults", [](DeviceHandle h) { return SaveDefaults(h); }},
      {"DirectIO", [](DeviceHandle h) { return DirectIO(h, text, 0, 0); }},
  };
}

// One handle is closed before the other is opened, so the stale value is tried while a device is
// open. A library that gave the old number out again would let the stale calls through to the live
// device.
TEST_F(RavlinkExports, NullStaleAndForgedHandlesAreRefused) {
  const DeviceHandle stale = OpenSim("");
  ASSERT_EQ(CloseDevice(stale), ERR_NONE);
  const DeviceHandle live = OpenSim("");
  // The table includes CloseDevice and the setters, so a bad handle that was mistaken for the live
  // one could close or change it. The status call after the loop shows that the live device came
  // through.
  for (const auto& [name, call] : HandleCalls()) {
    EXPECT_EQ(call(0), ERR_INVALID_HANDLE) << name << " with 0";
    EXPECT_EQ(call(stale), ERR_INVALID_HANDLE) << name << " after CloseDevice";
    EXPECT_EQ(call(live + 1000), ERR_INVALID_HANDLE) << name << " never issued";
    EXPECT_EQ(call(0xFFFFFFFFu), ERR_INVALID_HANDLE) << name << " never issued";
  }
  int32_t status = -1;
  EXPECT_EQ(GetAcquisitionStatus(live, &status), ERR_NONE) << "the open device still answers";
  EXPECT_EQ(CloseDevice(live), ERR_NONE);
  EXPECT_EQ(CloseDevice(live), ERR_INVALID_HANDLE);
}

TEST_F(RavlinkExports, OpenDeviceByType) {
  const struct {
    int32_t type;
    ResultCode rc;
  } cases[] = {{DEV_ALL, ERR_NOT_SUPPORTED}, {DEV_HID, ERR_NOT_SUPPORTED},
               {4, ERR_NOT_SUPPORTED},       {-1, ERR_NOT_SUPPORTED},
               {998, ERR_NOT_SUPPORTED},     {DEV_SIMULATOR, ERR_NONE}};
  for (const auto& c : cases) {
    // A marker value that shows whether the call wrote to the handle. Refused types must leave it
    // as it is, and it is set again before OpenDeviceEx so that the second call starts from the
    // same state.
    DeviceHandle h = 0x5A5A;
    EXPECT_EQ(OpenDevice("x", c.type, &h), c.rc) << c.type;
    EXPECT_EQ(h != 0x5A5A, c.rc == ERR_NONE) << "handle written only on success: " << c.type;
    if (c.rc == ERR_NONE) {
      EXPECT_EQ(CloseDevice(h), ERR_NONE);
    }
    h = 0x5A5A;
    EXPECT_EQ(OpenDeviceEx("x", c.type, &h, 250), c.rc) << c.type;
    if (c.rc == ERR_NONE) {
      EXPECT_EQ(CloseDevice(h), ERR_NONE);
    }
  }
  DeviceHandle h = 0;
  EXPECT_EQ(OpenDevice("x", DEV_SIMULATOR, nullptr), ERR_INVALID_ARGUMENT);
  // DEV_HID with a good pointer gives ERR_NOT_SUPPORTED in the table above, so
  // ERR_INVALID_ARGUMENT here proves that the null pointer is tested before the type.
  EXPECT_EQ(OpenDevice("x", DEV_HID, nullptr), ERR_INVALID_ARGUMENT) << "checked first";
  EXPECT_EQ(OpenDevice(nullptr, DEV_SIMULATOR, &h), ERR_INVALID_ARGUMENT);
  EXPECT_EQ(h, 0u);
}

// Both devices of a round are closed before the next round opens two more, which gives the library
// the chance to reuse a number. The ten handles must still all differ.
TEST_F(RavlinkExports, HandlesAreDistinctAndNotReused) {
  std::vector<DeviceHandle> seen;
  for (int i = 0; i < 5; ++i) {
    const DeviceHandle a = OpenSim("");
    const DeviceHandle b = OpenSim("");
    EXPECT_NE(a, b);
    for (DeviceHandle s : seen) {
      EXPECT_NE(a, s);
      EXPECT_NE(b, s);
    }
    seen.push_back(a);
    seen.push_back(b);
    CloseDevice(a);
    CloseDevice(b);
  }
}

// The calls build on one another: the device list outlives each call, so every expected count
// depends on the calls before it and the order cannot be changed.
TEST_F(RavlinkExports, SearchAndListIdentity) {
  const std::string file = dir.Write("s.spe", "$DATA:\r\n0 3\r\n1\r\n2\r\n3\r\n4\r\n");
  ::setenv("OV_SIM_PATH", file.c_str(), 1);
  EXPECT_EQ(FindDevices(DEV_SIMULATOR), 1);
  // The previous call left one entry, so 0 means that FindDevices empties the list even for a type
  // it does not search.
  EXPECT_EQ(FindDevices(5), 0) << "clears the list, searches nothing";
  EXPECT_EQ(FindDevicesEx(5, 0, 0), 0);
  EXPECT_EQ(FindDevicesEx(DEV_SIMULATOR, 50, 0), 1);
  // The third argument is the reset flag. With 0 the earlier entry stays, and the simulator found
  // again has the same serial, so the count remains 1 instead of rising to 2.
  EXPECT_EQ(FindDevicesEx(DEV_SIMULATOR, 50, 0), 1) << "found again, listed once";
  EXPECT_EQ(FindDevicesEx(DEV_USB, 50, 0), 1) << "kept without reset";
  EXPECT_EQ(FindDevicesEx(DEV_USB, 50, 1), 0) << "reset clears";
  EXPECT_EQ(FindDevicesEx(DEV_SIMULATOR, 0, 1), 1);
  ::unsetenv("OV_SIM_PATH");
  // With the variable gone no simulator can be found, so this 1 is the entry left by the previous
  // search. FindDevices then clears it and finds nothing.
  EXPECT_EQ(FindDevicesEx(DEV_SIMULATOR, 0, 0), 1) << "old entries stay";
  EXPECT_EQ(FindDevices(DEV_SIMULATOR), 0);
}

TEST_F(RavlinkExports, DeviceInfoFieldsIndexesAndTruncation) {
  const std::string file = dir.Write("s.spe", "$DATA:\r\n0 0\r\n1\r\n");
  ::setenv("OV_SIM_PATH", file.c_str(), 1);
  ASSERT_EQ(FindDevices(DEV_SIMULATOR), 1);

  char address[256], name[256], serial[256];
  int32_t type = 0;
  EXPECT_EQ(GetDeviceInfo(0, address, 256, name, 256, serial, 256, &type), ERR_NONE);
  EXPECT_EQ(address, file);
  EXPECT_STREQ(name, "Ravlink-SIM");
  EXPECT_STREQ(serial, "12345678");
  EXPECT_EQ(type, DEV_SIMULATOR);
  EXPECT_EQ(GetDeviceInfo(0, nullptr, 0, name, 256, nullptr, 0, nullptr), ERR_NONE)
      << "null buffers are skipped";

  char small[4];
  EXPECT_EQ(GetDeviceInfo(0, nullptr, 0, small, sizeof small, nullptr, 0, nullptr), ERR_NONE);
  EXPECT_STREQ(small, "Rav") << "cut to the size, NUL included";
  // A size of 0 leaves no room even for the NUL, so a real buffer with that size is an error,
  // whereas a null buffer with size 0 is skipped.
  EXPECT_EQ(GetDeviceInfo(0, nullptr, 0, small, 0, nullptr, 0, nullptr), ERR_INVALID_ARGUMENT);

  // The list holds one entry, so 1 is the first index past its end. The name and type are filled
  // with markers first, to show that a refused index writes nothing.
  for (int32_t index : {-1, 1, 1000}) {
    std::strcpy(name, "untouched");
    type = 77;
    EXPECT_EQ(GetDeviceInfo(index, address, 256, name, 256, serial, 256, &type),
              ERR_INVALID_ARGUMENT)
        << index;
    EXPECT_STREQ(name, "untouched") << index;
    EXPECT_EQ(type, 77) << index;
    EXPECT_EQ(GetDeviceInfoEx(index, name, 256, 1), ERR_INVALID_ARGUMENT) << index;
    EXPECT_STREQ(name, "untouched") << index;
  }

  const struct {
    int32_t field;
    std::string text;
  } fields[] = {{0, file},  {1, "Ravlink-SIM"},
                {2, "SIM"}, {3, "12345678"},
                {4, ""},    {5, ""},
                {6, ""},    {7, ""},
                {-1, ""}};
  // Field numbers 4 to 7 and -1 have no text but still succeed. The buffer starts as "x", so an
  // empty result proves that the call wrote the terminator.
  for (const auto& f : fields) {
    char buf[256] = "x";
    EXPECT_EQ(GetDeviceInfoEx(0, buf, sizeof buf, f.field), ERR_NONE) << f.field;
    EXPECT_EQ(buf, f.text) << f.field;
  }
  EXPECT_EQ(GetDeviceInfoEx(0, nullptr, 0, 1), ERR_NONE);
  char two[2];
  EXPECT_EQ(GetDeviceInfoEx(0, two, sizeof two, 3), ERR_NONE);
  EXPECT_STREQ(two, "1");
}

// The file has live time 9 and real time 10. Stopping after 5 s gives a scale of 5 / 10, so the
// counts 100 and 300 become 50 and 150 and the live time becomes 4.5.
TEST_F(RavlinkExports, DeviceCallsReachTheSimulator) {
  ManualClock clock;
  const DeviceHandle h =
      OpenSim(dir.Write("s.spe",
                        "$MEAS_TIM:\r\n9 10\r\n$HRDW_PARAMS:\r\nMCS\r\n 700\r\n1 2 3\r\n"
                        "4 5 6\r\n7 8 9\r\n1 0\r\n$DATA:\r\n0 2\r\n100\r\n200\r\n300\r\n"));
  int32_t mode = -1;
  EXPECT_EQ(GetParam(h, PAR_ACQ_MODE, &mode, 4), ERR_NONE);
  EXPECT_EQ(mode, 1);
  const int32_t channels = 3;
  EXPECT_EQ(SetParam(h, PAR_CHANNELS, &channels, 4), ERR_NONE);
  EXPECT_EQ(SetParam(h, PAR_DEVICE_NAME, "x", 1), ERR_NOT_SUPPORTED);
  EXPECT_EQ(StartAcquisition(h), ERR_NONE);
  // Advance takes milliseconds, so 5000 is the real time of 5 s read back below. The test does not
  // sleep.
  clock.Advance(5000);
  EXPECT_EQ(StopAcquisition(h), ERR_NONE);
  // The spectrum has three channels, and the fourth element is a guard: 99 must survive, since
  // ReadSpectrum may write no further than the count it reports.
  uint32_t counts[4] = {0, 0, 0, 99};
  int32_t n = 0;
  float real = 0, live = 0;
  EXPECT_EQ(ReadSpectrum(h, counts, &n, &real, &live), ERR_NONE);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(counts[0], 50u);
  EXPECT_EQ(counts[2], 150u);
  EXPECT_EQ(counts[3], 99u);
  EXPECT_FLOAT_EQ(real, 5);
  EXPECT_FLOAT_EQ(live, 4.5f);
  EXPECT_EQ(ReadSpectrum(h, nullptr, nullptr, nullptr, nullptr), ERR_NONE);
  EXPECT_EQ(ReadListEvents(h, counts, 4, nullptr, nullptr), ERR_NOT_SUPPORTED);
  EXPECT_EQ(CloseDevice(h), ERR_NONE);
}

// Counts of the "$DATA:" block of a spectrum file, read independently of the library.
struct FileData {
  // With last at -1, a file without a data block covers no channels: last + 1 is 0 and counts
  // stays empty.
  int first = 0, last = -1;
  double liveTime = 0, realTime = 0;
  std::vector<uint32_t> counts;
};

// Line ends may be LF or CR LF, so a trailing CR is dropped before a section name is compared. The
// line after "$MEAS_TIM:" holds the live time first, then the real time. The classic locale keeps
// the decimal point a point whatever the global locale is.
FileData ReadData(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  in.imbue(std::locale::classic());
  FileData d;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == "$MEAS_TIM:") {
      std::getline(in, line);
      std::istringstream s(line);
      s.imbue(std::locale::classic());
      s >> d.liveTime >> d.realTime;
    } else if (line == "$DATA:") {
      in >> d.first >> d.last;
      // The header gives the first and last channel, both included, so "0 3" stands for four
      // counts. If the text ends early, the missing counts are stored as 0 and the vector still
      // has last - first + 1 entries.
      for (int i = d.first; i <= d.last; ++i) {
        uint64_t c = 0;
        in >> c;
        d.counts.push_back(static_cast<uint32_t>(c));
      }
    }
  }
  return d;
}

// Done when: the demo spectrum is listed, and two seconds of acquisition give the file's
// counts scaled by 2 / real time.
TEST_F(RavlinkExports, DemoSpectrumReplaysScaledByTheAcquisitionTime) {
  const std::string demo = (vorn_test::sourceDir() / "data" / "demo.spe").string();
  const FileData file = ReadData(demo);
  // The comparison below uses one index for both count lists, which is right only if the file
  // starts at channel 0.
  ASSERT_EQ(file.first, 0);
  ASSERT_GE(file.last, 4095);
  ASSERT_GT(file.realTime, 0);

  ::setenv("OV_SIM_PATH", demo.c_str(), 1);
  ASSERT_EQ(FindDevices(DEV_SIMULATOR), 1);
  char address[256];
  int32_t type = 0;
  ASSERT_EQ(GetDeviceInfo(0, address, sizeof address, nullptr, 0, nullptr, 0, &type), ERR_NONE);
  EXPECT_EQ(type, DEV_SIMULATOR);

  ManualClock clock;
  DeviceHandle h = 0;
  // Address and type go in just as the discovery list gave them, so this covers the whole way from
  // search to open.
  ASSERT_EQ(OpenDevice(address, type, &h), ERR_NONE);
  ASSERT_EQ(StartAcquisition(h), ERR_NONE);
  clock.Advance(2000);
  // ReadSpectrum is not told the buffer's size, so the buffer has room for the largest spectrum.
  std::vector<uint32_t> counts(RAVLINK_MAX_CHANNELS, 0);
  int32_t channels = 0;
  float real = 0, live = 0;
  ASSERT_EQ(ReadSpectrum(h, counts.data(), &channels, &real, &live), ERR_NONE);
  EXPECT_EQ(channels, file.last + 1);
  // The counts are compared exactly, so the sum must follow the same steps as the simulator: a
  // scale rounded to float, a product in double, then truncation. The rounding can matter: 0.7 is
  // about 0.69999999 as a float, which turns a count of 10 into 6, not 7.
  const float b = static_cast<float>(2.0 / static_cast<float>(file.realTime));
  EXPECT_NEAR(real, 2.0f, 1e-5);
  EXPECT_NEAR(live, 2.0 * file.liveTime / file.realTime, 1e-4);
  uint64_t total = 0;
  for (int i = 0; i <= file.last; ++i) {
    ASSERT_EQ(counts[i], static_cast<uint32_t>(std::trunc(double(b) * file.counts[i]))) << i;
    total += counts[i];
  }
  EXPECT_GT(total, 1000u) << "two seconds of the demo source count something";
  EXPECT_EQ(CloseDevice(h), ERR_NONE);
}

// Replays each real spectrum file from other programs at its own real time: the spectrum
// is the file's.
TEST_F(RavlinkExports, RealSpectrumFilesReplayAsWritten) {
  VORN_REQUIRE_FIXTURES("spectra");
  // Counts the spectra replayed, so that a folder without a matching file fails at the end instead
  // of passing with nothing tested.
  int files = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(vorn_test::fixturesDir() / "spectra")) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".spe" && ext != ".Spe" && ext != ".SPE") continue;
    ++files;
    const std::string path = entry.path().string();
    SCOPED_TRACE(entry.path().filename().string());
    const FileData file = ReadData(path);
    ManualClock clock;
    const DeviceHandle h = OpenSim(path);
    StartAcquisition(h);
    // Stop exactly at the file's real time (whole milliseconds): scale 1.
    clock.Advance(std::llround(file.realTime * 1000));
    StopAcquisition(h);
    // Filled with a value unlikely as a count, so that a channel the call did not write stands
    // out; a zero could pass for a real count.
    std::vector<uint32_t> counts(RAVLINK_MAX_CHANNELS, 0xDEADBEEF);
    int32_t channels = 0;
    float real = 0;
    ASSERT_EQ(ReadSpectrum(h, counts.data(), &channels, &real, nullptr), ERR_NONE);
    EXPECT_EQ(channels, file.last + 1);
    EXPECT_FLOAT_EQ(real, static_cast<float>(file.realTime));
    // Stops here on an empty list, because front() and back() below need at least one element.
    ASSERT_FALSE(file.counts.empty());
    EXPECT_EQ(counts[file.first], file.counts.front());
    EXPECT_EQ(counts[file.last], file.counts.back());
    // The device's counts are indexed by channel, the file's from its first channel: with a first
    // channel of 10, counts[10] belongs to file.counts[0].
    for (int i = file.first; i <= file.last; ++i)
      ASSERT_EQ(counts[i], file.counts[i - file.first]) << "channel " << i;
    CloseDevice(h);
  }
  EXPECT_GT(files, 0);
}

}  // namespace
