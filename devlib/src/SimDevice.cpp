/*
 * Plays an analyser from a spectrum file. Open loads the file into the record, GetParam and
 * SetParam then work on that record in memory, and ReadSpectrum scales its counts by the time
 * acquired so far. That time is elapsed_ from finished runs plus, while running_ is set, the span
 * since startClock_. RestoreDefaults and SaveDefaults load the file again but leave the clock
 * alone.
 */
#include "SimDevice.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "Clock.h"
#include "TextCopy.h"

namespace ravlink {

namespace {

// Copies bytes because the caller's buffer is untyped and need not be aligned for T. T decides how
// many bytes are written, so a literal needs its type spelled out, as in Put<int32_t>.
template <typename T>
void Put(void* buffer, T value) {
  std::memcpy(buffer, &value, sizeof value);
}

template <typename T>
T Get(const void* value) {
  T v{};
  std::memcpy(&v, value, sizeof v);
  return v;
}

// Scale × count, cut toward zero and held within 32 bits.
uint32_t Scaled(double scale, uint32_t count) {
  // 0.5 × 7 is 3.5 and gives 3. The negated test below also turns NaN into 0, and values too large
  // for 32 bits stop at 4294967295, since casting them would be undefined.
  const double v = std::trunc(scale * count);
  if (!(v > 0)) return 0;
  if (v >= 4294967295.0) return std::numeric_limits<uint32_t>::max();
  return static_cast<uint32_t>(v);
}

float FiniteOrZero(float v) { return std::isfinite(v) ? v : 0.0f; }

}  // namespace

// The record exists from construction on, so parameters and spectrum can be asked for before Open.
SimDevice::SimDevice() : record_(std::make_unique<SimRecord>()) { timeoutMs = kDefaultTimeoutMs; }

SimDevice::~SimDevice() = default;

// The result is dropped on purpose of the contract that Open succeeds. Sections the file lacks
// keep the values the record already had, also on a second read.
void SimDevice::ReadFile() { ReadSimFile(simPath_, *record_); }

ResultCode SimDevice::Open(const char* address, int32_t timeout) {
  if (timeout != 0) timeoutMs = timeout;
  simPath_ = address ? address : "";
  ReadFile();
  return ERR_NONE;
}

ResultCode SimDevice::GetParam(int32_t id, void* buffer, int32_t size) {
  if (!buffer) return ERR_INVALID_ARGUMENT;
  const SimRecord& r = *record_;
  // A refusal by CopyText reaches the caller as ERR_INVALID_ARGUMENT.
  auto text = [&](std::string_view t) {
    return CopyText(t, static_cast<char*>(buffer), size) ? ERR_NONE : ERR_INVALID_ARGUMENT;
  };
  switch (id) {
    case PAR_DEVICE_NAME:
      return text(kName);
    case PAR_SERIAL_NUMBER:
      return text(kSerial);
    case PAR_FIRMWARE_VERSION:
      return text(kVersion);
    case PAR_FIRMWARE_DATE:
    case PAR_PRODUCTION_DATE:
      // Both dates are the first eight characters of the measuring date; a shorter one is given
      // whole, as substr from 0 cannot throw.
      return text(std::string_view(r.measureDate).substr(0, 8));
    case PAR_ACQ_MODE:
      Put(buffer, r.acqMode);
      return ERR_NONE;
    case PAR_CHANNELS:
      // Counted from channel 0 whatever firstChannel is: a last channel of 4095 gives 4096.
      Put<int32_t>(buffer, r.lastChannel + 1);
      return ERR_NONE;
    case PAR_LOWER_LEVEL:
      Put(buffer, r.lowerLevel);
      return ERR_NONE;
    case PAR_UPPER_LEVEL:
      Put(buffer, r.upperLevel);
      return ERR_NONE;
    case PAR_PRESET_TIME:
      // The preset time and the file's live time are one field, so setting the preset also changes
      // the live time ReadSpectrum reports.
      Put(buffer, r.fileLiveTime);
      return ERR_NONE;
    case PAR_LIVE_TIME_MODE:
    case PAR_HV_ON:
      // Fixed answer: SetParam accepts both ids but stores nothing.
      Put<int32_t>(buffer, 1);
      return ERR_NONE;
    case PAR_POLARITY:
      Put<int32_t>(buffer, 0);
      return ERR_NONE;
    case PAR_DIGITAL_GAIN:
      Put(buffer, r.digitalGain);
      return ERR_NONE;
    case PAR_COARSE_GAIN:
      Put(buffer, r.coarseGain);
      return ERR_NONE;
    case PAR_FINE_GAIN:
      Put(buffer, r.fineGain);
      return ERR_NONE;
    case PAR_RISE_TIME:
      Put(buffer, r.riseTime);
      return ERR_NONE;
    case PAR_FLAT_TOP:
      Put(buffer, r.flatTop);
      return ERR_NONE;
    case PAR_POLE_ZERO:
      Put(buffer, r.poleZero);
      return ERR_NONE;
    case PAR_THRESHOLD:
      Put(buffer, r.threshold);
      return ERR_NONE;
    case PAR_BLR_ENABLE:
      Put(buffer, r.blrEnable);
      return ERR_NONE;
    case PAR_PUR_ENABLE:
      Put(buffer, r.purEnable);
      return ERR_NONE;
    case PAR_HIGH_VOLTAGE:
      Put(buffer, r.highVoltage);
      return ERR_NONE;
    case PAR_ENERGY_CALIBRATION: {
      const float cal[3] = {r.a0, r.a1, r.a2};
      std::memcpy(buffer, cal, sizeof cal);
      return ERR_NONE;
    }
    case PAR_PRESET_FLAGS:
      Put<int32_t>(buffer, 3);  // live time, time preset
      return ERR_NONE;
    case PAR_101: {
      const int32_t zeros[3] = {0, 0, 0};
      std::memcpy(buffer, zeros, sizeof zeros);
      return ERR_NONE;
    }
    case PAR_23:
    case PAR_SCOPE_SOURCE:
    case PAR_MCS_CHANNELS:
    case PAR_MCS_CURRENT_CHANNEL:
    case PAR_PRESET_COUNTS:
    case PAR_29:
    case PAR_COUNTS_LOWER_CHANNEL:
    case PAR_COUNTS_UPPER_CHANNEL:
    case PAR_33:
    case PAR_LEGACY_GPIO1:
    case PAR_CLOCK_FREQUENCY:
    case PAR_45:
    case PAR_GPIO1:
    case PAR_GPIO2:
      // The buffer stays as the caller left it, so a caller must not take ERR_NONE here as proof
      // of a value.
      return ERR_NONE;  // accepted, nothing to answer
    default:
      return ERR_INVALID_PARAMETER;
  }
}

// Changes stay in the record and are not written to the file. Preset time and high voltage arrive
// as float, the calibration as three floats, the other stored settings as int32_t. The serial
// number and production date can be read but fall to the default case here.
ResultCode SimDevice::SetParam(int32_t id, const void* value, int32_t) {
  if (!value) return ERR_INVALID_ARGUMENT;
  SimRecord& r = *record_;
  switch (id) {
    case PAR_DEVICE_NAME:
    case PAR_FIRMWARE_VERSION:
    case PAR_FIRMWARE_DATE:
    case PAR_MCS_CURRENT_CHANNEL:
      return ERR_NOT_SUPPORTED;
    case PAR_ACQ_MODE:
      r.acqMode = Get<int32_t>(value);
      return ERR_NONE;
    case PAR_CHANNELS: {
      const int32_t n = Get<int32_t>(value);
      // Keeps firstChannel <= lastChannel < kChannels, which ReadSpectrum relies on when it
      // indexes the counts. With a first channel of 100, n = 100 is refused and 101 accepted.
      if (n < 1 || n > SimRecord::kChannels || n - 1 < r.firstChannel) return ERR_INVALID_PARAMETER;
      r.lastChannel = n - 1;
      return ERR_NONE;
    }
    case PAR_LOWER_LEVEL:
      r.lowerLevel = Get<int32_t>(value);
      return ERR_NONE;
    case PAR_UPPER_LEVEL:
      r.upperLevel = Get<int32_t>(value);
      return ERR_NONE;
    case PAR_PRESET_TIME:
      r.fileLiveTime = Get<float>(value);
      return ERR_NONE;
    case PAR_DIGITAL_GAIN:
      r.digitalGain = Get<int32_t>(value);
      return ERR_NONE;
    case PAR_COARSE_GAIN:
      r.coarseGain = Get<int32_t>(value);
      return ERR_NONE;
    case PAR_FINE_GAIN:
      r.fineGain = Get<int32_t>(value);
      return ERR_NONE;
    case PAR_RISE_TIME:
      r.riseTime = Get<int32_t>(value);
      return ERR_NONE;
    case PAR_FLAT_TOP:
      r.flatTop = Get<int32_t>(value);
      return ERR_NONE;
    case PAR_POLE_ZERO:
      r.poleZero = Get<int32_t>(value);
      return ERR_NONE;
    case PAR_THRESHOLD:
      r.threshold = Get<int32_t>(value);
      return ERR_NONE;
    case PAR_BLR_ENABLE:
      r.blrEnable = Get<int32_t>(value);
      return ERR_NONE;
    case PAR_PUR_ENABLE:
      r.purEnable = Get<int32_t>(value);
      return ERR_NONE;
    case PAR_HIGH_VOLTAGE:
      r.highVoltage = Get<float>(value);
      return ERR_NONE;
    case PAR_ENERGY_CALIBRATION: {
      float cal[3];
      std::memcpy(cal, value, sizeof cal);
      r.a0 = cal[0];
      r.a1 = cal[1];
      r.a2 = cal[2];
      return ERR_NONE;
    }
    case PAR_LIVE_TIME_MODE:
    case PAR_POLARITY:
    case PAR_HV_ON:
    case PAR_23:
    case PAR_SCOPE_SOURCE:
    case PAR_MCS_CHANNELS:
    case PAR_PRESET_COUNTS:
    case PAR_29:
    case PAR_PRESET_FLAGS:
    case PAR_COUNTS_LOWER_CHANNEL:
    case PAR_COUNTS_UPPER_CHANNEL:
    case PAR_33:
    case PAR_LEGACY_GPIO1:
    case PAR_CLOCK_FREQUENCY:
    case PAR_45:
    case PAR_GPIO1:
    case PAR_GPIO2:
      return ERR_NONE;  // accepted without effect
    default:
      return ERR_INVALID_PARAMETER;
  }
}

ResultCode SimDevice::StartAcquisition() {
  // elapsed_ is kept, so a start after a stop goes on counting from the earlier total.
  startClock_ = NowMs();
  running_ = true;
  return ERR_NONE;
}

ResultCode SimDevice::StopAcquisition() {
  // A second stop adds nothing. A run of 2500 ms adds 2.5 s.
  if (running_) {
    elapsed_ = static_cast<float>(static_cast<double>(elapsed_) +
                                  static_cast<double>(NowMs() - startClock_) / 1000.0);
    running_ = false;
  }
  return ERR_NONE;
}

ResultCode SimDevice::GetAcquisitionStatus(int32_t* status) {
  if (!status) return ERR_INVALID_ARGUMENT;
  *status = running_ ? ACQ_RUNNING : 0;
  return ERR_NONE;
}

ResultCode SimDevice::ClearAll() {
  elapsed_ = 0;
  // Moving the start to now lets a running acquisition carry on from zero; running_ does not
  // change.
  startClock_ = NowMs();
  return ERR_NONE;
}

ResultCode SimDevice::ReadSpectrum(uint32_t* counts, int32_t* channels, float* realTime,
                                   float* liveTime) {
  const SimRecord& r = *record_;
  double e = elapsed_;
  // Integer division: a running acquisition advances in whole seconds, so 2999 ms count as 2 s
  // here, while StopAcquisition adds 2.999.
  if (running_) e += static_cast<double>((NowMs() - startClock_) / 1000);
  // No real time in the file: nothing to scale by, so nothing is counted.
  float b = 0;
  // With 100 s in the file and 50 s acquired, b is 0.5: a count of 7 reads 3 and a live time of 90
  // s reads 45. A very small file time can push the quotient out of float range, which ends as 0.
  if (r.fileRealTime > 0 && std::isfinite(r.fileRealTime))
    b = FiniteOrZero(static_cast<float>(e / static_cast<double>(r.fileRealTime)));
  // Each output may be null. Channels below firstChannel are not written, so the caller's values
  // stay there.
  if (counts)
    for (int32_t i = r.firstChannel; i <= r.lastChannel; ++i)
      counts[i] = Scaled(b, r.counts[static_cast<std::size_t>(i)]);
  if (channels) *channels = r.lastChannel + 1;
  // With an infinite file time b is 0 and the product NaN, which becomes 0.
  if (realTime) *realTime = FiniteOrZero(b * r.fileRealTime);
  if (liveTime) *liveTime = FiniteOrZero(b * r.fileLiveTime);
  return ERR_NONE;
}

ResultCode SimDevice::RestoreDefaults() {
  ReadFile();
  return ERR_NONE;
}

ResultCode SimDevice::SaveDefaults() {
  ReadFile();
  return ERR_NONE;
}

// Every way out returns ERR_NONE: having no simulator to list is not an error.
ResultCode FindSimDevices(DeviceList& list) {
  const char* path = std::getenv("OV_SIM_PATH");
  if (!path || !*path) return ERR_NONE;
  // A path the address field cannot hold whole could not be opened from the list.
  if (std::strlen(path) > DeviceList::kMaxText) return ERR_NONE;
  // Read just to prove that the file can be read; the contents are dropped.
  std::string contents;
  if (!ReadRegularFile(path, contents)) return ERR_NONE;
  DeviceRecord rec;
  rec.address = path;
  rec.name = SimDevice::kName;
  rec.serial = SimDevice::kSerial;
  rec.type = DEV_SIMULATOR;
  list.AddUnique(std::move(rec));
  return ERR_NONE;
}

}  // namespace ravlink
