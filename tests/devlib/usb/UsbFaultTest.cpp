// A misbehaving USB analyser: empty and short packets, failed and timed-out transfers in
// every phase of an exchange, wrong block headers and oversized counts. Each ends in a clear
// code within a bounded number of transfers; a device whose exchange broke off is closed
// (and cleaned up), one whose answer was whole but refused stays usable.
#include <gtest/gtest.h>

#include <functional>

#include "ResultName.h"
#include "UsbFixture.h"

namespace {

using ravlink::LibUSBDevice;
using ravlink::ResultName;
using ravlink_test::AnalyserModel;
using ravlink_test::BusFault;
using ravlink_test::Bytes;
using ravlink_test::UsbDeviceTest;
namespace usb = ravlink::usb;

// The buffer holds the full 16384 channels, because ReadSpectrum is given no size and writes as
// many as the header announces.
ResultCode readSpectrum(LibUSBDevice& d) {
  std::vector<uint32_t> counts(16384);
  int32_t channels = 0;
  return d.ReadSpectrum(counts.data(), &channels, nullptr, nullptr);
}

// One misbehaviour and its outcome: the fault to inject, the call that meets it, the code expected
// and whether the device must still be open afterwards.
struct FaultCase {
  const char* name;
  BusFault fault;
  std::function<ResultCode(LibUSBDevice&)> call;
  ResultCode rc;
  bool staysOpen;
};

ResultCode start(LibUSBDevice& d) { return d.StartAcquisition(); }
ResultCode status(LibUSBDevice& d) {
  int32_t s;
  return d.GetAcquisitionStatus(&s);
}
ResultCode channels(LibUSBDevice& d) {
  int32_t v;
  return d.GetParam(PAR_CHANNELS, &v, 4);
}
ResultCode calibration(LibUSBDevice& d) {
  float v[3];
  return d.GetParam(PAR_ENERGY_CALIBRATION, v, 12);
}
ResultCode name(LibUSBDevice& d) {
  char t[64];
  return d.GetParam(PAR_DEVICE_NAME, t, sizeof t);
}
ResultCode scope(LibUSBDevice& d) {
  std::vector<int16_t> t(1025);
  return d.ReadScope(t.data());
}
// The capacity of 100 goes to the analyser with the request and is also the limit for the count in
// its answer.
ResultCode events(LibUSBDevice& d) {
  std::vector<uint32_t> e(100);
  uint32_t n;
  int32_t x;
  return d.ReadListEvents(e.data(), 100, &n, &x);
}

// Cases print as their names, so test names and messages stay the same from run to run.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class UsbFaults : public UsbDeviceTest, public ::testing::WithParamInterface<FaultCase> {};

// The fault is added after opening, so it cannot hit the exchanges of Open itself. Both outcomes
// are then probed with a status request.
TEST_P(UsbFaults, EndInAClearCode) {
  open();
  bus.addFault(GetParam().fault);
  const ResultCode rc = GetParam().call(*device);
  EXPECT_EQ(rc, GetParam().rc) << ResultName(rc) << ", not " << ResultName(GetParam().rc);
  // A full default spectrum would take far more transfers than 20, so the limit proves that
  // reading stops at the failure.
  EXPECT_LT(bus.calls.size(), 20u) << "no loop over packets";
  EXPECT_EQ(bus.timeouts, std::set<int32_t>{2000});
  EXPECT_EQ(device->IsOpen(), GetParam().staysOpen);
  if (GetParam().staysOpen) {
    // A packet left over from the failed call would be taken for this answer, so success shows
    // that the pipe was empty.
    EXPECT_EQ(status(*device), ERR_NONE) << "still in step";
  } else {
    EXPECT_EQ(status(*device), ERR_NOT_OPEN);
    // The failure has already closed the device, so Close has nothing left to do and says so. The
    // balance is checked here, before the common clean-up could hide a missing release.
    EXPECT_EQ(device->Close(), ERR_NOT_OPEN);
    EXPECT_TRUE(bus.balanced()) << "closing on the failure released and left the library";
  }
  closeAndCheck();
}

// A packet that arrives with no bytes in it, unlike the inError cases, where the transfer itself
// fails.
const Bytes kEmpty{};

// A device stays open when the answer carries at least its length field and no more packets are
// due. {4, 0, 7, 0} announces four bytes and brings two: ERR_RECEIVE_FAILED, still open. {2, 0, 7,
// 0, 0, 0} announces too few for a number: ERR_INVALID_RESPONSE. A cut text is accepted as it is.
// A missing status byte, an incomplete block header or a failed transfer closes it. Faults on
// command 0 hit the next-packet requests, and skip moves them to a later one.
INSTANTIATE_TEST_SUITE_P(
    Ravlink, UsbFaults,
    ::testing::Values(
        // Empty and short answer packets.
        FaultCase{
            "EmptyStatus", {.command = 3, .answer = kEmpty}, start, ERR_RECEIVE_FAILED, false},
        FaultCase{
            "ShortStatus", {.command = 3, .answer = Bytes{1, 0}}, start, ERR_RECEIVE_FAILED, false},
        FaultCase{"EmptyWord", {.command = 5, .answer = kEmpty}, status, ERR_RECEIVE_FAILED, false},
        FaultCase{"ShortWord",
                  {.command = 5, .answer = Bytes{4, 0, 1, 0, 0}},
                  status,
                  ERR_RECEIVE_FAILED,
                  false},
        FaultCase{
            "EmptyValue", {.command = 1, .answer = kEmpty}, channels, ERR_RECEIVE_FAILED, false},
        FaultCase{
            "LengthOnly", {.command = 1, .answer = Bytes{1}}, channels, ERR_RECEIVE_FAILED, false},
        FaultCase{"ValueCutByThePacket",
                  {.command = 1, .answer = Bytes{4, 0, 7, 0}},
                  channels,
                  ERR_RECEIVE_FAILED,
                  true},
        FaultCase{"CalibrationCutByThePacket",
                  {.command = 1, .answer = Bytes{12, 0, 1, 2, 3, 4}},
                  calibration,
                  ERR_RECEIVE_FAILED,
                  true},
        FaultCase{"ValueSaysTooShort",
                  {.command = 1, .answer = Bytes{2, 0, 7, 0, 0, 0}},
                  channels,
                  ERR_INVALID_RESPONSE,
                  true},
        FaultCase{"TextCutByThePacket",
                  {.command = 1, .answer = Bytes{40, 0, 'a', 'b'}},
                  name,
                  ERR_NONE,
                  true},
        FaultCase{"EmptySpectrumHeader",
                  {.command = 12, .answer = kEmpty},
                  readSpectrum,
                  ERR_RECEIVE_FAILED,
                  false},
        FaultCase{"ShortSpectrumHeader",
                  {.command = 12, .answer = Bytes{12, 0, 0, 1, 0, 0, 0, 0}},
                  readSpectrum,
                  ERR_RECEIVE_FAILED,
                  false},
        FaultCase{"ShortScopeHeader",
                  {.command = 13, .answer = Bytes{4, 0, 1}},
                  scope,
                  ERR_RECEIVE_FAILED,
                  false},
        // Data packets.
        FaultCase{"EmptyDataPacket",
                  {.command = 0, .skip = 3, .answer = kEmpty},
                  readSpectrum,
                  ERR_RECEIVE_FAILED,
                  false},
        FaultCase{"DataPacketTimesOut",
                  {.command = 0, .skip = 5, .inError = usb::kUsbErrorTimeout},
                  readSpectrum,
                  ERR_RECEIVE_FAILED,
                  false},
        FaultCase{"NextPacketRequestFails",
                  {.command = 0, .skip = 2, .outError = usb::kUsbErrorPipe},
                  readSpectrum,
                  ERR_SEND_FAILED,
                  false},
        FaultCase{"ScopeDataTimesOut",
                  {.command = 0, .inError = usb::kUsbErrorTimeout},
                  scope,
                  ERR_RECEIVE_FAILED,
                  false},
        // Transfers of the request and the answer.
        FaultCase{"RequestFails",
                  {.command = 3, .outError = usb::kUsbErrorNoDevice},
                  start,
                  ERR_SEND_FAILED,
                  false},
        FaultCase{"AnswerTimesOut",
                  {.command = 3, .inError = usb::kUsbErrorTimeout},
                  start,
                  ERR_RECEIVE_FAILED,
                  false},
        FaultCase{"AnswerOverflows",
                  {.command = 5, .answer = Bytes(65, 0)},
                  status,
                  ERR_RECEIVE_FAILED,
                  false},
        // Block headers and counts.
        FaultCase{"WrongSpectrumHeaderLength",
                  {.command = 12, .answer = AnalyserModel::spectrumBlock({}, 0, 0, 8)},
                  readSpectrum,
                  ERR_RECEIVE_FAILED,
                  false},
        FaultCase{"WrongScopeHeaderLength",
                  {.command = 13, .answer = AnalyserModel::scopeBlock(false, 0, {}, 6)},
                  scope,
                  ERR_RECEIVE_FAILED,
                  false},
        FaultCase{"WrongListHeaderLength",
                  {.command = 16, .answer = AnalyserModel::listBlock(0, 0, {}, 12)},
                  events,
                  ERR_RECEIVE_FAILED,
                  false},
        FaultCase{"NegativeEventCount",
                  {.command = 16, .answer = AnalyserModel::listBlock(-1, 0, {})},
                  events,
                  ERR_RECEIVE_FAILED,
                  false}),
    [](const ::testing::TestParamInfo<FaultCase>& i) { return std::string(i.param.name); });

using RavlinkUsbBlockRefusal = UsbDeviceTest;

// The limit is 16384 channels, and the count follows the two length bytes, low byte first: 01 40
// is 0x4001 = 16385, one too many. Refusing before the first next-packet request leaves nothing
// pending, so the device can stay open.
TEST_F(RavlinkUsbBlockRefusal, OversizedSpectrumIsRefusedUnread) {
  open();
  Bytes header = AnalyserModel::spectrumBlock({}, 5, 6);
  header[2] = 0x01;  // count 16385
  header[3] = 0x40;
  bus.addFault({.command = 12, .answer = header});
  int32_t channels = 123;
  float real = -1;
  EXPECT_EQ(device->ReadSpectrum(nullptr, &channels, &real, nullptr), ERR_RECEIVE_FAILED);
  EXPECT_EQ(channels, 123) << "left as it was";
  EXPECT_EQ(real, -1);
  EXPECT_EQ(analyser.nextPacketRequests, 0) << "none of the block is fetched";
  EXPECT_TRUE(device->IsOpen());
  EXPECT_EQ(status(*device), ERR_NONE);

  // A huge count costs no more.
  header[2] = header[3] = header[4] = header[5] = 0xFF;
  bus.addFault({.command = 12, .answer = header});
  EXPECT_EQ(device->ReadSpectrum(nullptr, &channels, nullptr, nullptr), ERR_RECEIVE_FAILED);
  EXPECT_EQ(analyser.nextPacketRequests, 0);
  closeAndCheck();
}

// One event more than the caller's 100 is refused. Unlike the spectrum, which leaves its outputs
// alone, the extra word is stored before the count is checked, while count keeps its old value 9.
TEST_F(RavlinkUsbBlockRefusal, TooManyEventsAreRefusedAfterStoringExtra) {
  open();
  bus.addFault({.command = 16,
                .answer = AnalyserModel::listBlock(101, 0x1234, std::vector<uint32_t>(8, 1))});
  std::vector<uint32_t> ev(100, 0);
  uint32_t count = 9;
  int32_t extra = 0;
  EXPECT_EQ(device->ReadListEvents(ev.data(), 100, &count, &extra), ERR_RECEIVE_FAILED);
  EXPECT_EQ(extra, 0x1234);
  EXPECT_EQ(count, 9u);
  EXPECT_EQ(analyser.nextPacketRequests, 0);
  EXPECT_TRUE(device->IsOpen());
  closeAndCheck();
}

// The outputs taken from the header are written before the data is fetched: 16384 channels and raw
// 30 as 3.0. They do not prove that the spectrum arrived, so a caller has to look at the result
// code.
TEST_F(RavlinkUsbBlockRefusal, HeaderValuesStayStoredWhenTheDataFails) {
  open();
  analyser.model.liveRaw = 30;
  bus.addFault({.command = 0, .skip = 10, .inError = usb::kUsbErrorIo});
  int32_t channels = 0;
  float live = 0;
  EXPECT_EQ(device->ReadSpectrum(nullptr, &channels, nullptr, &live), ERR_RECEIVE_FAILED);
  EXPECT_EQ(channels, 16384);
  EXPECT_FLOAT_EQ(live, 3.0f);
  closeAndCheck();
}

// Answers carry no mark of the request they belong to, so after a time-out the two sides can no
// longer be matched up.
TEST_F(RavlinkUsbBlockRefusal, ALateAnswerIsNeverTakenForTheNextOne) {
  open();
  // The status answer comes after the time-out: the device is closed rather than reading it
  // as the answer to the next request.
  bus.addFault({.command = 5, .inError = usb::kUsbErrorTimeout});
  int32_t s = -1;
  EXPECT_EQ(device->GetAcquisitionStatus(&s), ERR_RECEIVE_FAILED);
  EXPECT_EQ(device->GetParam(PAR_CHANNELS, &s, 4), ERR_NOT_OPEN);
  // Opening again resets the analyser, which drops what it still held.
  ASSERT_EQ(device->Open("usb-1.4", 0), ERR_NONE);
  int32_t v = 0;
  EXPECT_EQ(device->GetParam(PAR_CHANNELS, &v, 4), ERR_NONE);
  EXPECT_EQ(v, 16384);
  closeAndCheck();
}

}  // namespace
