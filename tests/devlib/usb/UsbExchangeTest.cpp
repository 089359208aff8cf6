// Exchanges with an open USB analyser on the fake bus: the requests of every command, the
// whole-packet SetParam, block reads pulled packet by packet for several packet sizes, values
// and conversions, and raw DirectIO.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "UsbFixture.h"

namespace {

using ravlink::LibUSBDevice;
using ravlink_test::AnalyserModel;
using ravlink_test::Bytes;
using ravlink_test::UsbDeviceTest;
namespace usb = ravlink::usb;

// A request opens with a 16-bit length, low byte first, followed by the command byte. Here the
// length is 1 and the command is 0, which pulls the next packet of a block.
const Bytes kNext{1, 0, 0};

using RavlinkUsbExchange = UsbDeviceTest;

// The table pairs a call with the exact bytes it must send. SetTestMode shows its arguments cut to
// their low byte: 0x102 goes out as 2 and 0x3FF as 0xFF. GetParam sends length 2, command 1 and
// the parameter id 6.
TEST_F(RavlinkUsbExchange, EveryCommandReachesTheAnalyser) {
  open();
  struct Case {
    const char* name;
    std::function<ResultCode(LibUSBDevice&)> call;
    Bytes request;
  } cases[] = {
      {"Start", [](LibUSBDevice& d) { return d.StartAcquisition(); }, {1, 0, 3}},
      {"Stop", [](LibUSBDevice& d) { return d.StopAcquisition(); }, {1, 0, 4}},
      {"AcqStatus",
       [](LibUSBDevice& d) {
         int32_t s;
         return d.GetAcquisitionStatus(&s);
       },
       {1, 0, 5}},
      {"ClearMemory", [](LibUSBDevice& d) { return d.ClearMemory(); }, {1, 0, 6}},
      {"ClearTime", [](LibUSBDevice& d) { return d.ClearTime(); }, {1, 0, 7}},
      {"ClearAll", [](LibUSBDevice& d) { return d.ClearAll(); }, {1, 0, 8}},
      {"SetTestMode",
       [](LibUSBDevice& d) { return d.SetTestMode(0x102, 0x3FF); },
       {3, 0, 9, 2, 0xFF}},
      {"ArmScope", [](LibUSBDevice& d) { return d.ArmScope(); }, {1, 0, 10}},
      {"ScopeStatus",
       [](LibUSBDevice& d) {
         int32_t s;
         return d.GetScopeStatus(&s);
       },
       {1, 0, 11}},
      {"SaveSettings", [](LibUSBDevice& d) { return d.SaveSettings(); }, {1, 0, 14}},
      {"RestoreDefaults", [](LibUSBDevice& d) { return d.RestoreDefaults(); }, {1, 0, 15}},
      {"SaveDefaults", [](LibUSBDevice& d) { return d.SaveDefaults(); }, {1, 0, 17}},
      {"GetParam",
       [](LibUSBDevice& d) {
         int32_t v;
         return d.GetParam(PAR_CHANNELS, &v, 4);
       },
       {2, 0, 1, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Dropping the recorded transfers first makes the comparisons below see this command alone,
    // not those of earlier rows or of opening.
    forget();
    EXPECT_EQ(c.call(*device), ERR_NONE);
    EXPECT_EQ(bus.outTransfers, std::vector<Bytes>{c.request}) << "one OUT transfer, unpadded";
    EXPECT_EQ(bulkCalls("bulk-in"), 1) << "one IN packet per answer";
  }
  // The commands must also take effect in the model, not just look right on the wire. SaveSettings
  // and SaveDefaults both ran, yet saves is 1, so the two are not counted alike.
  EXPECT_EQ(analyser.model.saves, 1);
  EXPECT_EQ(analyser.model.testMode, 2);
  EXPECT_EQ(analyser.model.testValue, 0xFF);
  closeAndCheck();
}

TEST_F(RavlinkUsbExchange, StatusWordsAndAnalyserRefusal) {
  open();
  int32_t status = -1;
  EXPECT_EQ(device->StartAcquisition(), ERR_NONE);
  EXPECT_EQ(device->GetAcquisitionStatus(&status), ERR_NONE);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(device->ArmScope(), ERR_NONE);
  EXPECT_EQ(device->GetScopeStatus(&status), ERR_NONE);
  EXPECT_EQ(status, 0);
  // With the record emptied here, the null-pointer calls can be shown to fail before anything goes
  // out.
  forget();
  EXPECT_EQ(device->GetAcquisitionStatus(nullptr), ERR_INVALID_ARGUMENT);
  EXPECT_EQ(device->GetScopeStatus(nullptr), ERR_INVALID_ARGUMENT);
  EXPECT_TRUE(bus.outTransfers.empty()) << "nothing sent";
  // A non-zero status byte in a complete answer becomes ERR_MCA_FAILURE. Nothing is left unread on
  // the pipe, so the device can stay open, unlike after a broken transfer.
  analyser.model.statusByte = 3;
  EXPECT_EQ(device->ClearAll(), ERR_MCA_FAILURE);
  EXPECT_TRUE(device->IsOpen()) << "a refusal is a whole answer";
  EXPECT_EQ(device->ReservedOperation(nullptr), ERR_NOT_SUPPORTED);
  closeAndCheck();
  LibUSBDevice closed(bus);
  EXPECT_EQ(closed.ReservedOperation(nullptr), ERR_NOT_OPEN);
}

// Runs the block and SetParam tests once per packet size. 62 is there because it is not a multiple
// of four, so 32-bit values straddle packet borders and a reader that converts packet by packet
// would lose bytes.
class UsbPacketSize : public UsbDeviceTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    analyser.inMaxPacket = GetParam();
    analyser.outMaxPacket = GetParam();
    analyser.headerTail = Bytes(7, 0xEE);  // not data: must be ignored
    open();
  }
  // Rounds up to whole packets: 2050 bytes at 64 give (2050 + 63) / 64 = 33, and 0 bytes give 0.
  // The tests use it to predict how many data packets a block takes.
  size_t packets(size_t bytes) const {
    const auto p = static_cast<size_t>(GetParam());
    return (bytes + p - 1) / p;
  }
};

// The request is length 6 (command 2, id 6 and four value bytes), with 4096 = 0x1000 sent low byte
// first as 00 10 00 00. The rest of the packet must be zeros, while the length field tells the
// analyser where the request ends.
TEST_P(UsbPacketSize, SetParamIsOneWholeZeroPaddedPacket) {
  const int32_t channels = 4096;
  EXPECT_EQ(device->SetParam(PAR_CHANNELS, &channels, 4), ERR_NONE);
  Bytes packet(static_cast<size_t>(GetParam()), 0);
  const Bytes request{6, 0, 2, 6, 0x00, 0x10, 0, 0};
  std::copy(request.begin(), request.end(), packet.begin());
  EXPECT_EQ(bus.outTransfers, std::vector<Bytes>{packet});
  EXPECT_EQ(bus.requests, std::vector<Bytes>{request}) << "the analyser reads the request";
  EXPECT_EQ(analyser.model.word(PAR_CHANNELS), 4096u);

  // The longest request: a 32-byte text for id 250 (more is cut).
  forget();
  // Of the 40 characters 32 are sent, so the length byte is 34 (command, id and text) and the
  // request takes 36 bytes with its length field. That fits one packet at each tested size.
  const std::string text(40, 'T');
  EXPECT_EQ(device->SetParam(PAR_250, text.data(), 40), ERR_NONE);
  ASSERT_EQ(bus.outTransfers.size(), 1u);
  EXPECT_EQ(bus.outTransfers[0].size(), packets(36) * static_cast<size_t>(GetParam()));
  EXPECT_EQ(bus.outTransfers[0][0], 34);
  EXPECT_EQ(analyser.model.text(PAR_250), std::string(32, 'T'));
  closeAndCheck();
}

TEST_P(UsbPacketSize, SpectrumIsHeaderThenOnePacketPerNextPacketRequest) {
  for (const size_t n : {size_t{4096}, size_t{16384}, size_t{1}}) {
    SCOPED_TRACE(n);
    analyser.model.spectrum.resize(n);
    for (size_t i = 0; i < n; ++i) analyser.model.spectrum[i] = static_cast<uint32_t>(i * 7 + 3);
    analyser.model.liveRaw = 125;
    analyser.model.realRaw = 130;
    forget();
    // One element beyond the largest spectrum, filled with a marker, lets counts[n] reveal a write
    // past the channels even when n is 16384.
    std::vector<uint32_t> counts(16384 + 1, 0xDEADBEEF);
    int32_t channels = -1;
    float real = -1, live = -1;
    ASSERT_EQ(device->ReadSpectrum(counts.data(), &channels, &real, &live), ERR_NONE);
    EXPECT_EQ(channels, static_cast<int32_t>(n));
    // Times travel as tenths of a second: raw 125 is 12.5 and raw 130 is 13.0. Different values
    // for the two catch swapped outputs.
    EXPECT_FLOAT_EQ(live, 12.5f);
    EXPECT_FLOAT_EQ(real, 13.0f);
    EXPECT_TRUE(
        std::equal(analyser.model.spectrum.begin(), analyser.model.spectrum.end(), counts.begin()));
    EXPECT_EQ(counts[n], 0xDEADBEEF) << "nothing past the channels";

    // The header comes in its own packet, so the data is counted apart from it. For 4096 channels
    // at 64 bytes that is 16384 / 64 = 256 packets, hence 257 next-packet requests and 258 OUT
    // transfers in total.
    const size_t data = packets(n * 4);
    std::vector<Bytes> expected{{1, 0, 12}};
    for (size_t i = 0; i <= data; ++i) expected.push_back(kNext);  // and one more after them
    EXPECT_EQ(bus.outTransfers, expected);
    // The last next-packet request gets no IN transfer: there is one read for the header and one
    // for each data packet. Waiting for an answer to it would end in a time-out.
    EXPECT_EQ(static_cast<size_t>(bulkCalls("bulk-in")), 1 + data);
    EXPECT_EQ(bus.timeouts, std::set<int32_t>{2000});
  }
  closeAndCheck();
}

// With zero channels there are no data packets, but one next-packet request still follows the
// header. The null counts and live pointers show that these outputs may be left out.
TEST_P(UsbPacketSize, EmptySpectrumStillSendsTheClosingRequest) {
  analyser.model.spectrum.clear();
  int32_t channels = -1;
  float real = -1;
  EXPECT_EQ(device->ReadSpectrum(nullptr, &channels, &real, nullptr), ERR_NONE);
  EXPECT_EQ(channels, 0);
  EXPECT_EQ(bus.outTransfers, (std::vector<Bytes>{{1, 0, 12}, kNext}));
}

TEST_P(UsbPacketSize, ScopeTracesPlainAndPacked) {
  // Plain: 1025 samples fill the caller's trace.
  std::vector<int16_t> t1(1030, 0x5555);
  ASSERT_EQ(device->ReadScope(t1.data()), ERR_NONE);
  for (int i = 0; i < 1025; ++i) ASSERT_EQ(t1[static_cast<size_t>(i)], i - 512) << i;
  EXPECT_EQ(t1[1025], 0x5555);
  // The 2 stands for the scope request and the closing next-packet request. At 64 bytes the 2050
  // data bytes take 33 packets, giving 35 transfers.
  EXPECT_EQ(bus.outTransfers.size(), 2 + packets(1025 * 2));

  // Packed: three traces; trace2 and trace3 only where given.
  analyser.model.scopePacked = true;
  // A packed word holds three samples. From 0x7FAB1234 the low 12 bits, 0x234, shifted left by 4
  // give 0x2340 for the first trace, the next 12 bits, 0xAB1, give 0xAB10 for the second, and the
  // top byte 0x7F gives 127 for the third.
  analyser.model.scopePackedSamples.assign(300, 0x7FAB1234u);
  // The last word differs from the others, so a reader that stops early or repeats a word is
  // noticed at index 299.
  analyser.model.scopePackedSamples[299] = 0x01020304u;
  std::vector<int16_t> a(300), b(300), c(300, 77);
  ASSERT_EQ(device->ReadScopeEx(a.data(), b.data(), nullptr), ERR_NONE);
  EXPECT_EQ(static_cast<uint16_t>(a[0]), 0x2340);
  EXPECT_EQ(static_cast<uint16_t>(b[0]), 0xAB10);
  EXPECT_EQ(static_cast<uint16_t>(a[299]), (0x03 << 12 | 0x04 << 4) & 0xFFFF);
  ASSERT_EQ(device->ReadScopeEx(a.data(), nullptr, c.data()), ERR_NONE);
  EXPECT_EQ(c[0], 127);
  EXPECT_EQ(c[299], 1);
  closeAndCheck();
}

// A trace longer than the caller's array must still be fetched to its end. Stopping at 1025
// samples would leave packets of this block to be read as the answer to the next command, which
// the status request at the end would show.
TEST_P(UsbPacketSize, LongTraceWritesAt1025SamplesAndStaysInStep) {
  analyser.model.scopePlainSamples.assign(3000, 9);
  std::vector<int16_t> t(1025 + 8, -1);
  ASSERT_EQ(device->ReadScope(t.data()), ERR_NONE);
  EXPECT_EQ(t[1024], 9);
  EXPECT_EQ(t[1025], -1) << "the caller's trace holds 1025 samples";
  EXPECT_EQ(bus.outTransfers.size(), 2 + packets(3000 * 2)) << "the rest is pulled and dropped";
  int32_t status = -1;
  EXPECT_EQ(device->GetAcquisitionStatus(&status), ERR_NONE);
  EXPECT_EQ(status, 0);
  closeAndCheck();
}

TEST_P(UsbPacketSize, ListEvents) {
  analyser.model.events.resize(700);
  // The bits above the index make the values need more than 16 bits, so a reader that drops the
  // upper half of an event fails.
  for (size_t i = 0; i < 700; ++i) analyser.model.events[i] = static_cast<uint32_t>(i | 0xA0000);
  std::vector<uint32_t> ev(800, 0);
  uint32_t count = 0;
  int32_t extra = 0;
  ASSERT_EQ(device->ReadListEvents(ev.data(), 800, &count, &extra), ERR_NONE);
  EXPECT_EQ(count, 700u);
  EXPECT_EQ(extra, 0x5A5A);
  EXPECT_EQ(ev[699], 699u | 0xA0000);
  EXPECT_EQ(ev[700], 0u);
  // The caller's capacity, 800 = 0x320, follows the command as four bytes, low byte first. The
  // length field stays 1 and does not count them, so the request is longer than its length says.
  EXPECT_EQ(bus.requests.front(), (Bytes{1, 0, 16, 0x20, 0x03, 0, 0})) << "7 bytes";
  EXPECT_EQ(bus.outTransfers.size(), 2 + packets(700 * 4));
  closeAndCheck();
}

INSTANTIATE_TEST_SUITE_P(Ravlink, UsbPacketSize, ::testing::Values(64, 512, 62, 1024),
                         [](const ::testing::TestParamInfo<int>& i) {
                           return "Packet" + std::to_string(i.param);
                         });

// The traces here hold just 4 samples, which is enough because the null check comes before any
// request. The second and third traces may be null, the first may not.
TEST_F(RavlinkUsbExchange, ReadScopeNeedsItsFirstTrace) {
  open();
  int16_t t[4];
  EXPECT_EQ(device->ReadScope(nullptr), ERR_INVALID_ARGUMENT);
  EXPECT_EQ(device->ReadScopeEx(nullptr, t, t), ERR_INVALID_ARGUMENT);
  EXPECT_TRUE(bus.outTransfers.empty()) << "nothing sent";
  closeAndCheck();
}

// Preset time and high voltage are kept as tenths in the analyser and given to the caller as
// floats; the calibration floats pass through unchanged, bit for bit.
TEST_F(RavlinkUsbExchange, ParameterValuesAndConversions) {
  open();
  analyser.model.setWord(PAR_PRESET_TIME, 7);
  analyser.model.setWord(PAR_HIGH_VOLTAGE, 12345);
  float f = 0;
  EXPECT_EQ(device->GetParam(PAR_PRESET_TIME, &f, 4), ERR_NONE);
  EXPECT_FLOAT_EQ(f, 0.7f);
  EXPECT_EQ(device->GetParam(PAR_HIGH_VOLTAGE, &f, 4), ERR_NONE);
  EXPECT_FLOAT_EQ(f, 1234.5f);
  f = 12.5f;
  EXPECT_EQ(device->SetParam(PAR_PRESET_TIME, &f, 4), ERR_NONE);
  EXPECT_EQ(analyser.model.word(PAR_PRESET_TIME), 125u);
  // 800.06 times ten is about 8000.6 and is stored as 8000: the fraction is cut off, not rounded
  // to 8001.
  f = 800.06f;
  EXPECT_EQ(device->SetParam(PAR_HIGH_VOLTAGE, &f, 4), ERR_NONE);
  EXPECT_EQ(analyser.model.word(PAR_HIGH_VOLTAGE), 8000u);
  const float cal[3] = {1.0f, 2.5f, -0.5f};
  EXPECT_EQ(device->SetParam(PAR_ENERGY_CALIBRATION, cal, 12), ERR_NONE);
  float back[3] = {};
  EXPECT_EQ(device->GetParam(PAR_ENERGY_CALIBRATION, back, 12), ERR_NONE);
  EXPECT_EQ(std::memcmp(cal, back, sizeof cal), 0);
  int32_t tb[2] = {};
  EXPECT_EQ(device->GetParam(PAR_TIMEBASE, tb, 8), ERR_NONE);
  EXPECT_EQ(tb[1], 100000000);

  // Texts: cut at a NUL, at the caller's buffer, and at the packet's end.
  analyser.model.params[PAR_DEVICE_NAME] = Bytes{'A', 'B', 0, 'C'};
  char text[80];
  EXPECT_EQ(device->GetParam(PAR_DEVICE_NAME, text, sizeof text), ERR_NONE);
  EXPECT_STREQ(text, "AB");
  analyser.model.setText(PAR_PRODUCTION_DATE, std::string(64, 'p'));
  // A buffer of 5 takes four characters and the closing NUL, so the text is terminated even when
  // it is cut.
  EXPECT_EQ(device->GetParam(PAR_PRODUCTION_DATE, text, 5), ERR_NONE);
  EXPECT_STREQ(text, "pppp");
  EXPECT_EQ(device->GetParam(PAR_PRODUCTION_DATE, text, sizeof text), ERR_NONE);
  EXPECT_EQ(std::strlen(text), 62u) << "a 64-byte packet holds 62 bytes after the length";
  // The serial number is cut to its first 8 characters when set, although 12 are passed.
  const char serial[] = "0123456789AB";
  EXPECT_EQ(device->SetParam(PAR_SERIAL_NUMBER, serial, 12), ERR_NONE);
  EXPECT_EQ(analyser.model.text(PAR_SERIAL_NUMBER), "01234567");

  // A numeric answer is taken from its packet whatever its length field says beyond 4.
  analyser.model.params[PAR_THRESHOLD] = Bytes{9, 0, 0, 0, 1, 2, 3, 4};
  int32_t v = 0;
  EXPECT_EQ(device->GetParam(PAR_THRESHOLD, &v, 4), ERR_NONE);
  EXPECT_EQ(v, 9);
  closeAndCheck();
}

// Refusals decided from the id alone. The code depends on the parameter: setting the device name
// or the current MCS channel is ERR_NOT_SUPPORTED, while setting the timebase or the HV maximum is
// ERR_INVALID_PARAMETER.
TEST_F(RavlinkUsbExchange, IdsRefusedBeforeAnyExchange) {
  open();
  const struct {
    int32_t id;
    bool get;
    ResultCode rc;
  } cases[] = {
      {100, true, ERR_INVALID_PARAMETER},
      {101, true, ERR_INVALID_PARAMETER},
      {102, true, ERR_INVALID_PARAMETER},
      {103, true, ERR_INVALID_PARAMETER},
      {101, false, ERR_INVALID_PARAMETER},
      {102, false, ERR_INVALID_PARAMETER},
      {103, false, ERR_INVALID_PARAMETER},
      {60, true, ERR_INVALID_PARAMETER},
      {255, true, ERR_INVALID_PARAMETER},
      {-1, false, ERR_INVALID_PARAMETER},
      {PAR_DEVICE_NAME, false, ERR_NOT_SUPPORTED},
      {PAR_MCS_CURRENT_CHANNEL, false, ERR_NOT_SUPPORTED},
      {PAR_TIMEBASE, false, ERR_INVALID_PARAMETER},
      {PAR_HV_MAX, false, ERR_INVALID_PARAMETER},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    int32_t v[3] = {1, 2, 3};
    EXPECT_EQ(c.get ? device->GetParam(c.id, v, 12) : device->SetParam(c.id, v, 12), c.rc);
  }
  EXPECT_TRUE(bus.outTransfers.empty());
  int32_t v = 0;
  EXPECT_EQ(device->GetParam(PAR_CHANNELS, nullptr, 4), ERR_INVALID_ARGUMENT);
  EXPECT_EQ(device->SetParam(PAR_CHANNELS, nullptr, 4), ERR_INVALID_ARGUMENT);
  // Here the id is accepted and sent, and it is the analyser that refuses it. The caller gets the
  // same code as for an id refused locally, and the device stays open because the answer was
  // whole.
  analyser.model.params.erase(PAR_THRESHOLD);
  EXPECT_EQ(device->GetParam(PAR_THRESHOLD, &v, 4), ERR_INVALID_PARAMETER) << "0xF2";
  EXPECT_TRUE(device->IsOpen());
  closeAndCheck();
}

// The last argument gives the direction: 1 writes, 0 reads. The 100 bytes go out as 64 and 36, the
// latter followed by 28 zeros.
TEST_F(RavlinkUsbExchange, DirectIOMovesWholePackets) {
  analyser.outMaxPacket = 64;
  analyser.inMaxPacket = 64;
  open();
  analyser.raw = true;
  Bytes out(100);
  for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<uint8_t>(i + 1);
  EXPECT_EQ(device->DirectIO(reinterpret_cast<char*>(out.data()), 100, 1), ERR_NONE);
  ASSERT_EQ(bus.outTransfers.size(), 2u);
  EXPECT_EQ(bus.outTransfers[0], Bytes(out.begin(), out.begin() + 64));
  Bytes last(out.begin() + 64, out.end());
  last.resize(64, 0);
  EXPECT_EQ(bus.outTransfers[1], last) << "the short last chunk is padded";

  // Reading: packet by packet; a packet longer than what is still wanted is cut.
  analyser.scripted = {Bytes(64, 0xA1), Bytes(20, 0xB2), Bytes(64, 0xC3)};
  // A short packet does not end the read: 64 and 20 bytes leave 16 wanted, so just 16 bytes of the
  // third packet are stored.
  Bytes in(100, 0);
  EXPECT_EQ(device->DirectIO(reinterpret_cast<char*>(in.data()), 100, 0), ERR_NONE);
  EXPECT_EQ(Bytes(in.begin(), in.begin() + 64), Bytes(64, 0xA1));
  EXPECT_EQ(Bytes(in.begin() + 64, in.begin() + 84), Bytes(20, 0xB2));
  EXPECT_EQ(Bytes(in.begin() + 84, in.end()), Bytes(16, 0xC3));

  // Failures hand on the library's own codes; an empty packet ends the read.
  analyser.nextInError = usb::kUsbErrorPipe;
  EXPECT_EQ(device->DirectIO(reinterpret_cast<char*>(in.data()), 4, 0), usb::kUsbErrorPipe);
  // The injected pipe error applied to one transfer. This read finds the script empty and times
  // out instead.
  EXPECT_EQ(device->DirectIO(reinterpret_cast<char*>(in.data()), 4, 0), usb::kUsbErrorTimeout);
  analyser.scripted = {Bytes{}};
  EXPECT_EQ(device->DirectIO(reinterpret_cast<char*>(in.data()), 4, 0), ERR_RECEIVE_FAILED);
  // Raw bytes need not form a request, so the fault is set with -1 instead of a command number.
  bus.addFault({.command = -1, .outError = usb::kUsbErrorNoDevice});
  EXPECT_EQ(device->DirectIO(reinterpret_cast<char*>(out.data()), 4, 1), usb::kUsbErrorNoDevice);
  EXPECT_TRUE(device->IsOpen()) << "raw transfers never close the device";
  // A null buffer is refused when a length is given but accepted with length 0, where nothing is
  // moved. A negative length is refused.
  EXPECT_EQ(device->DirectIO(nullptr, 4, 1), ERR_INVALID_ARGUMENT);
  EXPECT_EQ(device->DirectIO(reinterpret_cast<char*>(in.data()), -1, 0), ERR_INVALID_ARGUMENT);
  EXPECT_EQ(device->DirectIO(nullptr, 0, 0), ERR_NONE);
  closeAndCheck();
  LibUSBDevice closed(bus);
  EXPECT_EQ(closed.DirectIO(reinterpret_cast<char*>(in.data()), 4, 0), ERR_NOT_OPEN);
}

}  // namespace
