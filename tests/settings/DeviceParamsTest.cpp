// The program's copy of the device library's codes agrees with the library's own header,
// so a renumbered parameter or result code cannot go unnoticed.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <stdint.h>

#include "DeviceParams.h"

namespace rl {
#include "ravlink/ravlink.h"
}

namespace {

// The library header is included inside namespace rl, so each of its codes can stand beside the
// program's own constant of the same name without a clash. Both stdint headers are included before
// it at global scope, so that their include guards stop the standard integer types from being
// declared inside rl, should the library header pull them in. RAVLINK_MAX_CHANNELS is written
// without rl:: as a macro must be, because the preprocessor knows nothing of namespaces.
TEST(DeviceParamsCodes, SameAsTheLibrary) {
  // In each row the first value is the program's and the second the library's, both converted to
  // int32_t so that constants of different types compare as plain numbers. Only the listed codes
  // are checked: a code added to DeviceParams.h is not covered until it gets a row here.
  const std::pair<int32_t, int32_t> same[] = {
      {ERR_NONE, rl::ERR_NONE},
      {ERR_NOT_OPEN, rl::ERR_NOT_OPEN},
      {ERR_ALREADY_OPEN, rl::ERR_ALREADY_OPEN},
      {ERR_INVALID_SOCKET, rl::ERR_INVALID_SOCKET},
      {ERR_BIND_FAILED, rl::ERR_BIND_FAILED},
      {ERR_INVALID_PARAMETER, rl::ERR_INVALID_PARAMETER},
      {ERR_INVALID_ARGUMENT, rl::ERR_INVALID_ARGUMENT},
      {ERR_NOT_SUPPORTED, rl::ERR_NOT_SUPPORTED},
      {ERR_CONNECTION_FAILED, rl::ERR_CONNECTION_FAILED},
      {ERR_CONNECTION_CLOSED, rl::ERR_CONNECTION_CLOSED},
      {ERR_INVALID_RESPONSE, rl::ERR_INVALID_RESPONSE},
      {ERR_SEND_FAILED, rl::ERR_SEND_FAILED},
      {ERR_RECEIVE_FAILED, rl::ERR_RECEIVE_FAILED},
      {ERR_MCA_FAILURE, rl::ERR_MCA_FAILURE},
      {ERR_INVALID_DEVICE, rl::ERR_INVALID_DEVICE},
      {ERR_INVALID_HANDLE, rl::ERR_INVALID_HANDLE},
      {ERR_OUT_OF_RANGE, rl::ERR_OUT_OF_RANGE},
      {DEV_ALL, rl::DEV_ALL},
      {DEV_HID, rl::DEV_HID},
      {DEV_USB, rl::DEV_USB},
      {DEV_ETHERNET, rl::DEV_ETHERNET},
      {DEV_SIMULATOR, rl::DEV_SIMULATOR},
      {PAR_DEVICE_NAME, rl::PAR_DEVICE_NAME},
      {PAR_SERIAL_NUMBER, rl::PAR_SERIAL_NUMBER},
      {PAR_FIRMWARE_VERSION, rl::PAR_FIRMWARE_VERSION},
      {PAR_FIRMWARE_DATE, rl::PAR_FIRMWARE_DATE},
      {PAR_PRODUCTION_DATE, rl::PAR_PRODUCTION_DATE},
      {PAR_ACQ_MODE, rl::PAR_ACQ_MODE},
      {PAR_CHANNELS, rl::PAR_CHANNELS},
      {PAR_LOWER_LEVEL, rl::PAR_LOWER_LEVEL},
      {PAR_UPPER_LEVEL, rl::PAR_UPPER_LEVEL},
      {PAR_PRESET_TIME, rl::PAR_PRESET_TIME},
      {PAR_LIVE_TIME_MODE, rl::PAR_LIVE_TIME_MODE},
      {PAR_POLARITY, rl::PAR_POLARITY},
      {PAR_DIGITAL_GAIN, rl::PAR_DIGITAL_GAIN},
      {PAR_COARSE_GAIN, rl::PAR_COARSE_GAIN},
      {PAR_FINE_GAIN, rl::PAR_FINE_GAIN},
      {PAR_RISE_TIME, rl::PAR_RISE_TIME},
      {PAR_FLAT_TOP, rl::PAR_FLAT_TOP},
      {PAR_POLE_ZERO, rl::PAR_POLE_ZERO},
      {PAR_THRESHOLD, rl::PAR_THRESHOLD},
      {PAR_BLR_ENABLE, rl::PAR_BLR_ENABLE},
      {PAR_PUR_ENABLE, rl::PAR_PUR_ENABLE},
      {PAR_HIGH_VOLTAGE, rl::PAR_HIGH_VOLTAGE},
      {PAR_HV_ON, rl::PAR_HV_ON},
      {PAR_23, rl::PAR_23},
      {PAR_SCOPE_SOURCE, rl::PAR_SCOPE_SOURCE},
      {PAR_ENERGY_CALIBRATION, rl::PAR_ENERGY_CALIBRATION},
      {PAR_MCS_CHANNELS, rl::PAR_MCS_CHANNELS},
      {PAR_MCS_CURRENT_CHANNEL, rl::PAR_MCS_CURRENT_CHANNEL},
      {PAR_PRESET_COUNTS, rl::PAR_PRESET_COUNTS},
      {PAR_PRESET_FLAGS, rl::PAR_PRESET_FLAGS},
      {PAR_COUNTS_LOWER_CHANNEL, rl::PAR_COUNTS_LOWER_CHANNEL},
      {PAR_COUNTS_UPPER_CHANNEL, rl::PAR_COUNTS_UPPER_CHANNEL},
      {PAR_LEGACY_GPIO1, rl::PAR_LEGACY_GPIO1},
      {PAR_INPUT_COUNTS, rl::PAR_INPUT_COUNTS},
      {PAR_ANALOG_PZ, rl::PAR_ANALOG_PZ},
      {PAR_PUR_GUARD, rl::PAR_PUR_GUARD},
      {PAR_TRP_GUARD, rl::PAR_TRP_GUARD},
      {PAR_LT_TRIM, rl::PAR_LT_TRIM},
      {PAR_CLOCK_FREQUENCY, rl::PAR_CLOCK_FREQUENCY},
      {PAR_HV_MAX, rl::PAR_HV_MAX},
      {PAR_GPIO1, rl::PAR_GPIO1},
      {PAR_GPIO2, rl::PAR_GPIO2},
      {PAR_BLR_RATE, rl::PAR_BLR_RATE},
      {PAR_HV_INHIBIT, rl::PAR_HV_INHIBIT},
      {kMaxDeviceChannels, RAVLINK_MAX_CHANNELS}};
  // EXPECT_EQ lets the loop go on after a mismatch, so one run lists all codes that differ. The
  // index in the message counts rows from zero: entry 0 is ERR_NONE and entry 17 is DEV_ALL.
  for (size_t i = 0; i < std::size(same); ++i)
    EXPECT_EQ(same[i].first, same[i].second) << "entry " << i << " of the table";
}

}  // namespace
