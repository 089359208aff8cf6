// One acquisition from the simulated analyser to the printed plot, with the deliverables
// reached the way the main program reaches them: Ravlink and Pikora loaded by file name
// from the program folder and called by export name, the spectrum file written and read
// by the core, the plot control and its ROI made by ProgID through the class registry and
// driven by dispatch id and dual interface.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "SpectrumFile.h"
#include "Vistel4Ids.h"
#include "Vistel4Interfaces.h"
#include "comlite/comlite.h"
#include "dynlib/DynFunction.h"
#include "dynlib/DynLibrary.h"
#include "fileio/ProgramFolder.h"
#include "ravlink/ravlink.h"
#include "vorn_test/TempDir.h"
#include "vorn_test/paths.h"

namespace {

namespace fs = std::filesystem;
using namespace comlite;

constexpr size_t kArraySize = 16385;          // the main program's spectrum array
constexpr uint32_t kUntouched = 0xA5A5A5A5u;  // marks entries no call may write

// The peak search library's first finder as the peak search dialog declares it.
using FindPeaksFn = int32_t(int32_t, const int32_t*, int32_t, int32_t, int32_t*, int32_t, int32_t);

fs::path demoFile() { return fs::absolute(vorn_test::binDir() / "demo.spe"); }

// The libraries are loaded once per process and stay loaded, as in the main program.
dynlib::DynLibrary& library(const char* name) {
  static bool folderSet = (fileio::setProgramFolder(vorn_test::binDir()), true);
  (void)folderSet;
  static dynlib::DynLibrary ravlink("libravlink.so");
  static dynlib::DynLibrary pikora("libpikora.so");
  static dynlib::DynLibrary vistel4("libvistel4.so");
  const std::string n = name;
  return n == "libravlink.so" ? ravlink : n == "libpikora.so" ? pikora : vistel4;
}

template <typename Signature>
Signature* resolve(const char* lib, const char* name, std::string& failure) {
  dynlib::DynFunction<Signature> f(library(lib), name);
  auto p = f.get();
  if (!p && failure.empty()) failure = std::string(name) + ": " + f.errorText();
  return p;
}

// Everything one acquisition from the simulator yields, and the first step that failed.
struct Acquisition {
  std::string failure;
  int32_t listed = 0;
  std::string address, name, serial;
  int32_t type = 0;
  std::array<std::string, 5> identity;  // parameters 0 to 4
  int32_t status = -1;
  std::vector<uint32_t> counts = std::vector<uint32_t>(kArraySize, kUntouched);
  int32_t channels = 0;
  float realTime = -1, liveTime = -1;
};

// Search, open, read the identity, start, wait one simulated second, read, stop, close.
Acquisition acquire() {
  Acquisition a;
  std::string& f = a.failure;
  auto findEx = resolve<decltype(FindDevicesEx)>("libravlink.so", "FindDevicesEx", f);
  auto info = resolve<decltype(GetDeviceInfo)>("libravlink.so", "GetDeviceInfo", f);
  auto open = resolve<decltype(OpenDevice)>("libravlink.so", "OpenDevice", f);
  auto getParam = resolve<decltype(GetParam)>("libravlink.so", "GetParam", f);
  auto start = resolve<decltype(StartAcquisition)>("libravlink.so", "StartAcquisition", f);
  auto status = resolve<decltype(GetAcquisitionStatus)>("libravlink.so", "GetAcquisitionStatus", f);
  auto read = resolve<decltype(ReadSpectrum)>("libravlink.so", "ReadSpectrum", f);
  auto stop = resolve<decltype(StopAcquisition)>("libravlink.so", "StopAcquisition", f);
  auto close = resolve<decltype(CloseDevice)>("libravlink.so", "CloseDevice", f);
  if (!f.empty()) return a;

  setenv("OV_SIM_PATH", demoFile().c_str(), 1);
  a.listed = findEx(DEV_SIMULATOR, 0, 1);
  if (a.listed < 1) return f = "the simulator search listed nothing", a;
  char address[256] = {}, name[256] = {}, serial[256] = {};
  if (ResultCode r = info(0, address, 256, name, 256, serial, 256, &a.type); r != ERR_NONE)
    return f = "GetDeviceInfo: " + std::to_string(r), a;
  a.address = address;
  a.name = name;
  a.serial = serial;

  DeviceHandle h = 0;
  if (ResultCode r = open(address, DEV_SIMULATOR, &h); r != ERR_NONE || h == 0)
    return f = "OpenDevice: " + std::to_string(r), a;
  for (int32_t id = PAR_DEVICE_NAME; id <= PAR_PRODUCTION_DATE; ++id) {
    char text[64];
    std::memset(text, 'x', sizeof text);
    if (ResultCode r = getParam(h, id, text, sizeof text); r != ERR_NONE)
      f = "GetParam " + std::to_string(id) + ": " + std::to_string(r);
    else if (!std::memchr(text, '\0', sizeof text))
      f = "GetParam " + std::to_string(id) + " left its text unterminated";
    else
      a.identity[size_t(id)] = text;
  }
  if (f.empty()) {
    if (ResultCode r = start(h); r != ERR_NONE) f = "StartAcquisition: " + std::to_string(r);
  }
  if (f.empty()) {
    // The simulator counts whole seconds of acquisition.
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    if (ResultCode r = status(h, &a.status); r != ERR_NONE)
      f = "GetAcquisitionStatus: " + std::to_string(r);
    else if (ResultCode r2 = read(h, a.counts.data(), &a.channels, &a.realTime, &a.liveTime);
             r2 != ERR_NONE)
      f = "ReadSpectrum: " + std::to_string(r2);
    else if (ResultCode r3 = stop(h); r3 != ERR_NONE)
      f = "StopAcquisition: " + std::to_string(r3);
  }
  if (ResultCode r = close(h); r != ERR_NONE && f.empty()) f = "CloseDevice: " + std::to_string(r);
  return a;
}

const Acquisition& acquisition() {
  static const Acquisition a = acquire();
  return a;
}

SpectrumDocument demoDocument() {
  SpectrumDocument doc;
  std::string error;
  EXPECT_TRUE(SpectrumFile::readFullFile(demoFile().string(), doc, error)) << error;
  return doc;
}

// The main program's spectrum array: the counts read, zero behind the channels in use.
std::vector<int32_t> spectrumArray(const Acquisition& a) {
  std::vector<int32_t> s(kArraySize, 0);
  for (size_t i = 0; i < size_t(a.channels); ++i) s[i] = int32_t(a.counts[i]);
  return s;
}

// The channel of an energy under energy = (a2·ch + a1)·ch + a0.
double channelOf(const SpectrumCalibration& c, double energy) {
  if (c.Quadratic == 0.0) return (energy - c.Offset) / c.Slope;
  const double d = c.Slope * c.Slope - 4.0 * c.Quadratic * (c.Offset - energy);
  return (-c.Slope + std::sqrt(d)) / (2.0 * c.Quadratic);
}

class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(demoFile())) GTEST_SKIP() << "no demo spectrum in " << demoFile();
    const Acquisition& a = acquisition();
    ASSERT_TRUE(a.failure.empty()) << a.failure;
    ASSERT_GT(a.channels, 0);
    ASSERT_LE(size_t(a.channels), kArraySize - 1);
  }
  void TearDown() override { unsetenv("VORN_COM_REGISTRY"); }
  vorn_test::TempDir tmp_{"e2e"};
  const fs::path dir_ = tmp_.path();
};

TEST_F(EndToEnd, SimulatorReplaysTheDemoFileScaledByTheTimeAcquired) {
  const Acquisition& a = acquisition();
  const SpectrumDocument demo = demoDocument();

  EXPECT_EQ(a.listed, 1);
  EXPECT_EQ(a.address, demoFile().string());
  EXPECT_EQ(a.type, DEV_SIMULATOR);
  // The identity the device information shows agrees with the list and with the file's
  // measuring analyser.
  EXPECT_EQ(a.identity[PAR_DEVICE_NAME], a.name);
  EXPECT_EQ(a.identity[PAR_SERIAL_NUMBER], a.serial);
  EXPECT_EQ(a.identity[PAR_DEVICE_NAME], demo.deviceName);
  EXPECT_EQ(a.identity[PAR_SERIAL_NUMBER], demo.deviceSerial);
  EXPECT_EQ(a.identity[PAR_FIRMWARE_VERSION].rfind("V", 0), 0u) << a.identity[2];
  EXPECT_FALSE(a.identity[PAR_FIRMWARE_DATE].empty());
  EXPECT_FALSE(a.identity[PAR_PRODUCTION_DATE].empty());
  EXPECT_EQ(a.status, ACQ_RUNNING);

  ASSERT_EQ(a.channels, 4096);
  ASSERT_EQ(a.channels, demo.channels);
  ASSERT_GT(demo.realTime, 0.0f);
  // Whole seconds acquired: at least the one waited for.
  const long seconds = std::lround(a.realTime);
  ASSERT_GE(seconds, 1) << a.realTime;
  const float scale = float(double(seconds) / double(demo.realTime));
  EXPECT_FLOAT_EQ(a.realTime, scale * demo.realTime);
  EXPECT_FLOAT_EQ(a.liveTime, scale * demo.liveTime);
  size_t differing = 0, nonZero = 0;
  for (size_t i = 0; i < size_t(a.channels); ++i) {
    const double expected = std::trunc(double(scale) * double(demo.counts[i]));
    if (double(a.counts[i]) != expected && ++differing <= 5)
      ADD_FAILURE() << "channel " << i << ": " << a.counts[i] << " for " << demo.counts[i]
                    << " counts in the file, expected " << expected;
    if (a.counts[i] != 0) ++nonZero;
  }
  EXPECT_EQ(differing, 0u);
  EXPECT_GT(nonZero, 100u) << "a second of the demo spectrum shows its peaks";
  for (size_t i = size_t(a.channels); i < kArraySize; ++i)
    ASSERT_EQ(a.counts[i], kUntouched) << "entry " << i << " behind the channels was written";
}

TEST_F(EndToEnd, SavedSpectrumReadsBackWithItsCountsAndTimes) {
  const Acquisition& a = acquisition();
  // As Save does: the file's settings and calibration with the counts and times acquired.
  SpectrumDocument doc = demoDocument();
  const std::vector<int32_t> spectrum = spectrumArray(a);
  std::copy(spectrum.begin(), spectrum.end(), doc.counts.begin());
  doc.channels = a.channels;
  doc.realTime = a.realTime;
  doc.liveTime = a.liveTime;
  doc.deviceName = a.identity[PAR_DEVICE_NAME];
  doc.deviceSerial = a.identity[PAR_SERIAL_NUMBER];
  const fs::path file = dir_ / "acquired.spe";
  std::string error;
  ASSERT_TRUE(SpectrumFile::saveFull(file.string(), doc, error)) << error;

  std::ifstream in(file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.rfind("$SPEC_ID:\r\n", 0), 0u) << "a Windows text file";

  SpectrumDocument back;
  ASSERT_TRUE(SpectrumFile::readFullFile(file.string(), back, error)) << error;
  EXPECT_TRUE(back.dataRead);
  ASSERT_EQ(back.channels, a.channels);
  // The file keeps times to seven significant digits.
  EXPECT_NEAR(back.realTime, a.realTime, 1e-6 * a.realTime);
  EXPECT_NEAR(back.liveTime, a.liveTime, 1e-6 * a.liveTime);
  EXPECT_EQ(back.deviceName, doc.deviceName);
  EXPECT_EQ(back.deviceSerial, doc.deviceSerial);
  EXPECT_EQ(back.calibration, doc.calibration);
  ASSERT_EQ(back.counts.size(), kArraySize);
  EXPECT_EQ(back.counts, spectrum);
}

TEST_F(EndToEnd, PeakSearchFindsTheLinesOfTheDemoSpectrum) {
  const Acquisition& a = acquisition();
  std::string failure;
  auto find1 = resolve<FindPeaksFn>("libpikora.so", "_FindPeaks1@28", failure);
  ASSERT_NE(find1, nullptr) << failure;
  // As the peak search dialog calls it with its opening settings: a copy of the spectrum
  // array, 41 positions, 40 peaks at most, refined.
  constexpr int32_t kThreshold = 7, kWidth = 25;
  const std::vector<int32_t> spectrum = spectrumArray(a);
  int32_t positions[41] = {};
  const int32_t n = find1(a.channels - 1, spectrum.data(), kThreshold, kWidth, positions, 40, 1);
  ASSERT_GE(n, 4);
  ASSERT_LE(n, 40);
  std::string listed;
  for (int32_t i = 0; i < n; ++i) {
    EXPECT_GE(positions[i], 0);
    EXPECT_LT(positions[i], a.channels);
    listed += " " + std::to_string(positions[i]);
  }
  const SpectrumCalibration cal = demoDocument().calibration;
  for (double energy : {661.66, 1173.23, 1332.49, 1460.82}) {
    const double channel = channelOf(cal, energy);
    // Once within the refinement's reach: the dialog drops a channel listed twice.
    const auto near = std::count_if(
        positions, positions + n, [&](int32_t p) { return std::abs(double(p) - channel) <= 4.0; });
    EXPECT_EQ(near, 1) << energy << " keV (channel " << channel << ") among" << listed;
  }
}

// The control's members by dispatch id, late-bound as the main program's wrapper calls them.
HRESULT invoke(IDispatch* d, DISPID id, WORD flags, std::vector<Variant> args, Variant* result) {
  std::vector<VARIANT> reversed(args.rbegin(), args.rend());  // rgvarg holds the last first
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS p{reversed.empty() ? nullptr : reversed.data(), nullptr, UINT(reversed.size()), 0};
  if (flags & DISPATCH_PROPERTYPUT) {
    p.rgdispidNamedArgs = &named;
    p.cNamedArgs = 1;
  }
  Variant local;
  return d->Invoke(id, GUID_NULL, 0, flags, &p, result ? result : &local, nullptr, nullptr);
}

HRESULT put(IDispatch* d, DISPID id, Variant v) {
  return invoke(d, id, DISPATCH_PROPERTYPUT, {std::move(v)}, nullptr);
}

template <class I>
ComPtr<I> createByProgId(const char* progId, REFIID iid) {
  CLSID clsid{};
  EXPECT_EQ(CLSIDFromProgID(progId, &clsid), S_OK) << progId;
  ComPtr<I> p;
  EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid, p.putVoid()), S_OK)
      << progId;
  return p;
}

TEST_F(EndToEnd, PrintedPlotShowsTheSpectrumAndTheCsRoi) {
  const Acquisition& a = acquisition();
  // The built module registered into a registry of the test's own.
  setenv("VORN_COM_REGISTRY", (dir_ / "comlite.reg").c_str(), 1);
  std::string failure;
  auto registerServer = resolve<HRESULT()>("libvistel4.so", "DllRegisterServer", failure);
  ASSERT_NE(registerServer, nullptr) << failure;
  ASSERT_EQ(registerServer(), S_OK);

  ComPtr<IDispatch> plot =
      createByProgId<IDispatch>(vistel4::kVistel4ProgId, vistel4::IID_DVistel4);
  ASSERT_TRUE(plot);
  constexpr uint32_t kBack = 0x000000, kGraph = 0x00FF00, kRoi = 0x0000FF;  // OLE: 0x00BBGGRR
  ASSERT_EQ(put(plot.get(), vistel4::DISPID_BackColor, Variant::ui4(kBack)), S_OK);
  ASSERT_EQ(put(plot.get(), vistel4::DISPID_GraphColor, Variant::ui4(kGraph)), S_OK);
  ASSERT_EQ(put(plot.get(), vistel4::DISPID_ShowROIs, Variant::boolean(true)), S_OK);

  // As a refresh tick does: the whole spectrum array, then the channels in use.
  const std::vector<int32_t> spectrum = spectrumArray(a);
  SAFEARRAY* psa = SafeArrayCreateVector(VT_I4, 0, ULONG(spectrum.size()));
  ASSERT_NE(psa, nullptr);
  void* data = nullptr;
  ASSERT_EQ(SafeArrayAccessData(psa, &data), S_OK);
  std::memcpy(data, spectrum.data(), spectrum.size() * sizeof(int32_t));
  SafeArrayUnaccessData(psa);
  ASSERT_EQ(put(plot.get(), vistel4::DISPID_Data, Variant::array(psa)), S_OK);
  ASSERT_EQ(put(plot.get(), vistel4::DISPID_Npoints, Variant::i2(SHORT(a.channels))), S_OK);
  ASSERT_EQ(put(plot.get(), vistel4::DISPID_FirstPoint, Variant::i4(0)), S_OK);
  ASSERT_EQ(put(plot.get(), vistel4::DISPID_LastPoint, Variant::i4(a.channels - 1)), S_OK);

  // A ROI over the Cs-137 line, made by ProgID and added through the dual interface.
  const LONG cs = std::lround(channelOf(demoDocument().calibration, 661.66));
  ComPtr<vistel4::IROIinfo> roi =
      createByProgId<vistel4::IROIinfo>("Vistel4.ROIinfo", vistel4::IROIinfo::kIID);
  ASSERT_TRUE(roi);
  EXPECT_EQ(roi->put_Label(Bstr("Cs-137").get()), S_OK);
  EXPECT_EQ(roi->put_Color(kRoi), S_OK);
  EXPECT_EQ(roi->put_Visible(VARIANT_TRUE), S_OK);
  // The line's full width at half maximum is some 20 channels: the ROI takes it whole.
  EXPECT_EQ(roi->put_FirstChannel(cs - 25), S_OK);
  EXPECT_EQ(roi->put_LastChannel(cs + 25), S_OK);
  Variant roiProperty;
  ASSERT_EQ(invoke(plot.get(), vistel4::DISPID_ROI, DISPATCH_PROPERTYGET, {}, &roiProperty), S_OK);
  ASSERT_EQ(roiProperty.vt, VT_DISPATCH);
  ComPtr<vistel4::IROIcollection> rois;
  ASSERT_EQ(roiProperty.pdispVal->QueryInterface(vistel4::IROIcollection::kIID, rois.putVoid()),
            S_OK);
  ASSERT_EQ(rois->Add(roi.get()), S_OK);
  LONG count = 0;
  EXPECT_EQ(rois->get_Count(&count), S_OK);
  EXPECT_EQ(count, 1);

  const fs::path png = dir_ / "spect.png";
  Variant result;
  ASSERT_EQ(invoke(plot.get(), vistel4::DISPID_SaveToPNG, DISPATCH_METHOD,
                   {Variant::text(png.string()), Variant::i4(1000), Variant::i4(600)}, &result),
            S_OK);
  ASSERT_EQ(result.vt, VT_I4);
  ASSERT_EQ(result.lVal, 0);

  QImage image;
  ASSERT_TRUE(image.load(QString::fromStdString(png.string()), "PNG"));
  EXPECT_EQ(image.width(), 1000);
  EXPECT_EQ(image.height(), 600);
  int graphPixels = 0, graphLeft = image.width(), graphRight = -1;
  int roiPixels = 0, roiLeft = image.width(), roiRight = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = image.pixel(x, y) & 0xFFFFFFu;
      if (c == 0x00FF00u) {
        ++graphPixels;
        graphLeft = std::min(graphLeft, x);
        graphRight = std::max(graphRight, x);
      }
      if (c == 0xFF0000u) {
        ++roiPixels;
        roiLeft = std::min(roiLeft, x);
        roiRight = std::max(roiRight, x);
      }
    }
  EXPECT_GT(graphPixels, 500) << "the spectrum in its graph colour";
  EXPECT_GT(roiPixels, 20) << "the Cs-137 peak and label in the ROI colour";
  // Only the ROI's few channels (and its label above them) take its colour, between the
  // americium lines on the left and the cobalt lines on the right.
  EXPECT_LT(roiRight - roiLeft, image.width() / 10) << roiLeft << " to " << roiRight;
  EXPECT_LT(graphLeft, roiLeft);
  EXPECT_GT(graphRight, roiRight);
}

}  // namespace
