// The network device against the analyser peer over loopback, inside the test's own network
// namespace: the Open exchanges, every export, values on the wire, time-outs and faults.
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "AnalyserPeer.h"
#include "ResultName.h"
#include "SandboxSkip.h"
#include "net/EthernetDevice.h"
#include "ravlink/ravlink.h"

namespace {

using ravlink::ResultName;
using ravlink_test::AnalyserModel;
using ravlink_test::AnalyserPeer;
using ravlink_test::Bytes;
using ravlink_test::Fault;
using Clock = std::chrono::steady_clock;

// Ample for an answer over loopback, yet well under the 600 ms delay of LateAnswer and the 2000 ms
// bounds below, so an expired wait can't be mistaken for a slow success.
constexpr int32_t kShortTimeoutMs = 200;

long msSince(Clock::time_point t) {
  return static_cast<long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}

// GoogleTest builds a new fixture for each test, so faults, recorded requests and the handle don't
// carry over from one test to the next. A handle of 0 means nothing was opened.
class RavlinkNetDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes before the peer starts, so nothing listens unless the process is in its own namespace.
    REQUIRE_PRIVATE_NETWORK();
    ASSERT_TRUE(peer.start());
  }
  void TearDown() override {
    // TearDown also runs after a failed ASSERT, so a test may return early without closing. The
    // result is ignored because several tests end with a channel the device has already closed
    // itself.
    if (handle) CloseDevice(handle);
    peer.stop();
  }
  // Opens the peer through the exports and forgets the Open exchanges.
  void open(int32_t timeoutMs = 2000) {
    // A failed ASSERT in a helper returns from the helper only; the calling test goes on, with a
    // handle that doesn't work.
    ASSERT_EQ(OpenDeviceEx(peer.address().c_str(), DEV_ETHERNET, &handle, timeoutMs), ERR_NONE);
    peer.clearRequests();
  }
  Bytes lastRequest() {
    // An empty result stands for "nothing was sent", so a comparison with an expected request
    // fails cleanly instead of calling back() on an empty vector.
    auto r = peer.requests();
    return r.empty() ? Bytes{} : r.back();
  }

  AnalyserPeer peer;
  DeviceHandle handle = 0;
};

// A request is a two-byte little-endian length, the command and its body, so {2, 0, 1, 43} has
// length 2, command 1 (read) and parameter id 43. The version answer is read first and decides
// what follows it: the serial and the time base, the serial and the gain, or, for a version with
// two parts, the time base alone.
TEST_F(RavlinkNetDevice, OpenReadsVersionSerialAndTimeBase) {
  struct Case {
    const char* version;
    std::vector<Bytes> exchanges;
  } cases[] = {
      {"V2.1.0", {{2, 0, 1, 2}, {2, 0, 1, 1}, {2, 0, 1, 43}}},
      // Old firmware writes the fine gain back once; its gate refuses the time base.
      {"V1.4.9", {{2, 0, 1, 2}, {2, 0, 1, 1}, {2, 0, 1, 14}, {6, 0, 2, 14, 3, 0, 0, 0}}},
      // A malformed but answered version still opens.
      {"V2.1", {{2, 0, 1, 2}, {2, 0, 1, 43}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    // The gain word is fixed at 3 so that the write-back of the V1.4.9 case has a known body, 3,
    // 0, 0, 0.
    peer.withModel([&](AnalyserModel& m) {
      m.setText(2, c.version);
      m.setWord(14, 3);
    });
    // Without this the list would still hold the exchanges of the previous case, and the
    // comparison is with the whole list, order included.
    peer.clearRequests();
    DeviceHandle h = 0;
    ASSERT_EQ(OpenDevice(peer.address().c_str(), DEV_ETHERNET, &h), ERR_NONE);
    EXPECT_EQ(peer.requests(), c.exchanges);
    EXPECT_EQ(CloseDevice(h), ERR_NONE);
  }
}

// Command 1 carries the first exchange of Open, so each fault strikes before anything is known
// about the device. Only the silent case has to wait for the time-out; the other two end when the
// peer closes the connection.
TEST_F(RavlinkNetDevice, OpenWithoutAnAnswerFailsAndLeavesNothingOpen) {
  struct Case {
    const char* name;
    Fault fault;
  } cases[] = {
      {"silent", Fault{.command = 1, .silent = true}},
      {"closed", Fault{.command = 1, .closeInstead = true}},
      {"cut", Fault{.command = 1, .truncateAt = 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    peer.addFault(c.fault);
    DeviceHandle h = 0;
    const auto t0 = Clock::now();
    EXPECT_EQ(OpenDeviceEx(peer.address().c_str(), DEV_ETHERNET, &h, kShortTimeoutMs),
              ERR_CONNECTION_FAILED);
    // Ten times the time-out, which leaves room for a loaded machine but still catches a wait that
    // ignores the caller's value.
    EXPECT_LT(msSince(t0), 2000);
    EXPECT_EQ(h, 0u);
    // The peer sees the connection go away only if the failed Open closed its socket; a zero
    // handle alone wouldn't prove that.
    EXPECT_TRUE(peer.waitNoConnections(2000));
  }
}

// None of these addresses leads to a connection, and all have to end in the same code, with the
// handle still 0 and within the caller's time plus 500 ms.
TEST_F(RavlinkNetDevice, ConnectionFailures) {
  AnalyserPeer gone;
  ASSERT_TRUE(gone.start());
  // Taken while the peer listens and used after it has stopped, so the address is well formed but
  // nobody accepts there and the connection is refused. Port 70000, by contrast, can't exist, as
  // ports end at 65535.
  const std::string refused = gone.address();
  gone.stop();
  for (const std::string& address :
       {refused, std::string("127.0.0.1:70000"), std::string("localhost"), std::string("")}) {
    SCOPED_TRACE(address);
    DeviceHandle h = 0;
    const auto t0 = Clock::now();
    EXPECT_EQ(OpenDeviceEx(address.c_str(), DEV_ETHERNET, &h, 1000), ERR_CONNECTION_FAILED);
    EXPECT_LT(msSince(t0), 1500);
    EXPECT_EQ(h, 0u);
  }
}

// Each export must produce exactly one frame and accept the status answer. SetTestMode sends only
// the low byte of each argument: 0x102 and 0x203 go out as 2 and 3, which with the command gives
// length 3.
TEST_F(RavlinkNetDevice, EveryCommandReachesTheAnalyser) {
  open();
  struct Case {
    const char* name;
    std::function<ResultCode(DeviceHandle)> call;
    Bytes request;
  } cases[] = {
      {"Start", StartAcquisition, {1, 0, 3}},
      {"Stop", StopAcquisition, {1, 0, 4}},
      {"ClearMemory", ClearMemory, {1, 0, 6}},
      {"ClearTime", ClearTime, {1, 0, 7}},
      {"ClearAll", ClearAll, {1, 0, 8}},
      {"TestMode", [](DeviceHandle h) { return SetTestMode(h, 0x102, 0x203); }, {3, 0, 9, 2, 3}},
      {"Arm", ArmScope, {1, 0, 10}},
      {"Save", SaveSettings, {1, 0, 14}},
      {"Restore", RestoreDefaults, {1, 0, 15}},
      {"SaveDefaults", SaveDefaults, {1, 0, 17}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.call(handle), ERR_NONE);
    EXPECT_EQ(lastRequest(), c.request);
  }
  // One save, one restore and one save of defaults add up to 3. This shows that the peer acted on
  // them, while the loop above only compares the bytes.
  EXPECT_EQ(peer.withModel([](AnalyserModel& m) { return m.saves + m.restores + m.defaultsSaved; }),
            3);
}

TEST_F(RavlinkNetDevice, AcquisitionAndScopeStatus) {
  open();
  // Starts at -1, a value none of the checks expects, so a call that returns ERR_NONE without
  // storing anything is noticed.
  int32_t status = -1;
  ASSERT_EQ(StartAcquisition(handle), ERR_NONE);
  ASSERT_EQ(GetAcquisitionStatus(handle, &status), ERR_NONE);
  EXPECT_EQ(status, ACQ_RUNNING);
  ASSERT_EQ(StopAcquisition(handle), ERR_NONE);
  ASSERT_EQ(GetAcquisitionStatus(handle, &status), ERR_NONE);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(ArmScope(handle), ERR_NONE);
  ASSERT_EQ(GetScopeStatus(handle, &status), ERR_NONE);
  EXPECT_EQ(status, 0);
  // Cleared so that the last check sees only the two calls with a null pointer, which must be
  // refused before a request goes out.
  peer.clearRequests();
  EXPECT_EQ(GetAcquisitionStatus(handle, nullptr), ERR_INVALID_ARGUMENT);
  EXPECT_EQ(GetScopeStatus(handle, nullptr), ERR_INVALID_ARGUMENT);
  EXPECT_TRUE(peer.requests().empty());
}

TEST_F(RavlinkNetDevice, ValuesOnTheWire) {
  open();
  // Interface value -> request bytes.
  float t = 12.5f, hv = 800.06f;
  const float cal[3] = {1.0f, 2.5f, 0.0f};
  int32_t gain = 0x01020304;
  ASSERT_EQ(SetParam(handle, PAR_PRESET_TIME, &t, 4), ERR_NONE);
  EXPECT_EQ(lastRequest(), (Bytes{6, 0, 2, 9, 125, 0, 0, 0}));
  ASSERT_EQ(SetParam(handle, PAR_HIGH_VOLTAGE, &hv, 4), ERR_NONE);
  EXPECT_EQ(lastRequest(), (Bytes{6, 0, 2, 21, 0x40, 0x1F, 0, 0}));
  ASSERT_EQ(SetParam(handle, PAR_ENERGY_CALIBRATION, cal, 12), ERR_NONE);
  // Two length bytes, the command, the id and three floats of four bytes: 2 + 1 + 1 + 12 = 16.
  EXPECT_EQ(lastRequest().size(), 16u);
  ASSERT_EQ(SetParam(handle, PAR_FINE_GAIN, &gain, 4), ERR_NONE);
  EXPECT_EQ(lastRequest(), (Bytes{6, 0, 2, 14, 4, 3, 2, 1}));
  // Twelve characters are given but only eight are sent, so the length is 10: command, id and
  // eight characters. The read further down confirms that the peer stored the shortened text.
  ASSERT_EQ(SetParam(handle, PAR_SERIAL_NUMBER, "ABCDEFGHIJKL", 12), ERR_NONE);
  EXPECT_EQ(lastRequest(), (Bytes{10, 0, 2, 1, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'}));

  // Device value -> interface value.
  peer.withModel([](AnalyserModel& m) {
    // The way back divides by ten: raw 7 is read as 0.7 and raw 12345 as 1234.5. The raw words are
    // set in the model directly, so an error in the writing direction can't cancel one in the
    // reading direction.
    m.setWord(9, 7);
    m.setWord(21, 12345);
  });
  ASSERT_EQ(GetParam(handle, PAR_PRESET_TIME, &t, 4), ERR_NONE);
  EXPECT_FLOAT_EQ(t, 0.7f);
  ASSERT_EQ(GetParam(handle, PAR_HIGH_VOLTAGE, &hv, 4), ERR_NONE);
  EXPECT_FLOAT_EQ(hv, 1234.5f);
  float back[3] = {};
  ASSERT_EQ(GetParam(handle, PAR_ENERGY_CALIBRATION, back, 12), ERR_NONE);
  EXPECT_FLOAT_EQ(back[1], 2.5f);
  char text[64];
  ASSERT_EQ(GetParam(handle, PAR_SERIAL_NUMBER, text, sizeof text), ERR_NONE);
  EXPECT_STREQ(text, "ABCDEFGH");

  // Refused before anything is sent.
  peer.clearRequests();
  int32_t v = 0;
  EXPECT_EQ(SetParam(handle, PAR_DEVICE_NAME, "x", 1), ERR_NOT_SUPPORTED);
  EXPECT_EQ(SetParam(handle, PAR_MCS_CURRENT_CHANNEL, &v, 4), ERR_NOT_SUPPORTED);
  // The size given is larger than v, so this call relies on being refused before the value is
  // read. The same goes for the unknown ids below: the check of id and size comes ahead of any use
  // of the pointer.
  EXPECT_EQ(SetParam(handle, PAR_TIMEBASE, &v, 8), ERR_INVALID_PARAMETER);
  EXPECT_EQ(SetParam(handle, 250, "x", 1), ERR_INVALID_PARAMETER);
  EXPECT_EQ(GetParam(handle, 60, &v, 4), ERR_INVALID_PARAMETER);
  EXPECT_EQ(GetParam(handle, 300, &v, 4), ERR_INVALID_PARAMETER);
  EXPECT_EQ(GetParam(handle, -1, &v, 4), ERR_INVALID_PARAMETER);
  EXPECT_EQ(GetParam(handle, PAR_CHANNELS, nullptr, 4), ERR_INVALID_ARGUMENT);
  EXPECT_TRUE(peer.requests().empty());

  // The analyser's own refusal and failures keep the channel usable.
  peer.withModel([](AnalyserModel& m) { m.refuseSet.insert(PAR_CHANNELS); });
  // Here the request does go out and the analyser answers with a status other than zero. Since
  // that answer is complete, the next call can use the same connection.
  EXPECT_EQ(SetParam(handle, PAR_CHANNELS, &v, 4), ERR_MCA_FAILURE);
  EXPECT_EQ(GetParam(handle, 100, &v, 4), ERR_INVALID_PARAMETER);  // 0xF2: not in the store
  // Succeeds only if both refusals above were read to their last byte; leftovers would be taken
  // for the start of this answer.
  EXPECT_EQ(GetParam(handle, PAR_CHANNELS, &v, 4), ERR_NONE);
}

TEST_F(RavlinkNetDevice, SpectrumScopeAndListReads) {
  open();
  // Four extra elements with a marker value stand behind the largest spectrum, so a store beyond
  // channel 16383 shows up in counts[16384].
  std::vector<uint32_t> counts(16384 + 4, 0xDEAD);
  int32_t channels = 0;
  float real = 0, live = 0;
  ASSERT_EQ(ReadSpectrum(handle, counts.data(), &channels, &real, &live), ERR_NONE);
  EXPECT_EQ(channels, 16384);
  EXPECT_FLOAT_EQ(live, 0.7f);
  EXPECT_FLOAT_EQ(real, 0.9f);
  // The model fills channel i with 3 * i + 1 here, so the last channel shows that the data arrived
  // complete and unshifted.
  EXPECT_EQ(counts[16383], 16383u * 3 + 1);
  EXPECT_EQ(counts[16384], 0xDEADu);
  // Every output may be null. The block is still received, because the scope read after it uses
  // the same connection.
  EXPECT_EQ(ReadSpectrum(handle, nullptr, nullptr, nullptr, nullptr), ERR_NONE);

  std::vector<int16_t> trace(1025 + 4, 99);
  ASSERT_EQ(ReadScope(handle, trace.data()), ERR_NONE);
  EXPECT_EQ(trace[0], -512);
  EXPECT_EQ(trace[1024], 512);
  EXPECT_EQ(trace[1025], 99);
  peer.withModel([](AnalyserModel& m) {
    m.scopePacked = true;
    // The peer offers 2000 packed samples while the buffers take 1025 plus five guard elements;
    // t1[1025] must keep its 99.
    m.scopePackedSamples.assign(2000, 0x7FAB1234u);
  });
  std::vector<int16_t> t1(1030, 99), t2(1030, 99), t3(1030, 99);
  ASSERT_EQ(ReadScopeEx(handle, t1.data(), t2.data(), t3.data()), ERR_NONE);
  EXPECT_EQ(static_cast<uint16_t>(t1[1024]), 0x2340);
  EXPECT_EQ(static_cast<uint16_t>(t2[0]), 0xAB10);
  EXPECT_EQ(t3[0], 127);
  EXPECT_EQ(t1[1025], 99);
  EXPECT_EQ(ReadScopeEx(handle, nullptr, nullptr, nullptr), ERR_NONE);

  uint32_t events[8] = {};
  uint32_t count = 0;
  int32_t extra = 0;
  peer.clearRequests();
  ASSERT_EQ(ReadListEvents(handle, events, 2, &count, &extra), ERR_NONE);
  // The length field stays 1, for the command alone, although the four bytes of the maximum event
  // count follow it.
  EXPECT_EQ(lastRequest(), (Bytes{1, 0, 16, 2, 0, 0, 0}));
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(events[1], 0x22u);
  EXPECT_EQ(extra, 0x5A5A);
}

// The last argument gives the direction: 1 sends, 0 receives. The caller supplies the whole frame,
// length included, and collects the three bytes of the status answer itself; the third is the
// status.
TEST_F(RavlinkNetDevice, DirectIOPassesRawBytes) {
  open();
  char request[3] = {1, 0, 3};
  ASSERT_EQ(DirectIO(handle, request, 3, 1), ERR_NONE);
  char answer[3] = {};
  ASSERT_EQ(DirectIO(handle, answer, 3, 0), ERR_NONE);
  EXPECT_EQ(answer[2], 0);
  EXPECT_EQ(peer.withModel([](AnalyserModel& m) { return m.acquisition; }), 1);
}

// Misbehaviour of the analyser: the code it ends in, and whether the channel stays usable
// (the answer was read whole) or is closed (later calls ERR_NOT_OPEN).
struct Misbehaviour {
  const char* name;
  // Acts on one answer to the given command, so it has to name the command that call sends;
  // otherwise the fault isn't met and the case tests nothing.
  Fault fault;
  std::function<ResultCode(DeviceHandle)> call;
  ResultCode expect;
  bool usableAfter;
  int32_t timeoutMs = 2000;  // short only where the time-out is what the case is about
};

ResultCode readSpectrum(DeviceHandle h) {
  // Static, so the 64 KiB buffer is allocated once and reused. The contents don't matter, since
  // the callers look at the result code only.
  static std::vector<uint32_t> counts(16384);
  int32_t channels = 0;
  return ReadSpectrum(h, counts.data(), &channels, nullptr, nullptr);
}
ResultCode getChannels(DeviceHandle h) {
  int32_t v = 0;
  return GetParam(h, PAR_CHANNELS, &v, 4);
}
ResultCode readScope(DeviceHandle h) {
  static std::vector<int16_t> s(1025);
  return ReadScope(h, s.data());
}
ResultCode start(DeviceHandle h) { return StartAcquisition(h); }

// Every channel holds 5 and both times are 1. A header length other than 12 makes a block that the
// reader has to reject on its header.
Bytes spectrumOf(size_t n, uint16_t headerLength = 12) {
  return AnalyserModel::spectrumBlock(std::vector<uint32_t>(n, 5), 1, 1, headerLength);
}

// Cases print as their names, so test names and messages stay the same from run to run.
void PrintTo(const Misbehaviour& c, std::ostream* os) { *os << c.name; }

// Inside the test body the unqualified name GetParam means the test parameter and hides the export
// of that name. That is why the parameter read goes through the free function getChannels.
class Misbehaving : public RavlinkNetDevice, public ::testing::WithParamInterface<Misbehaviour> {};

TEST_P(Misbehaving, EndsInAClearCode) {
  // The device is opened before the fault is added, because Open sends command 1 as well and would
  // use up a fault meant for the call under test.
  open(GetParam().timeoutMs);
  peer.addFault(GetParam().fault);
  const auto t0 = Clock::now();
  const ResultCode rc = GetParam().call(handle);
  EXPECT_EQ(rc, GetParam().expect) << ResultName(rc) << ", not " << ResultName(GetParam().expect);
  EXPECT_LT(msSince(t0), GetParam().timeoutMs + 1000) << "took longer than its deadline";
  if (GetParam().usableAfter) {
    // Two good exchanges in a row show that the stream is in step: a byte left over from the
    // faulty answer would be read as the length of the next one.
    EXPECT_EQ(getChannels(handle), ERR_NONE);
    EXPECT_EQ(readSpectrum(handle), ERR_NONE);
  } else {
    // After a broken answer nobody can tell where the next one begins, so the device must have
    // dropped the connection itself, and the peer has to see that.
    EXPECT_EQ(start(handle), ERR_NOT_OPEN);
    EXPECT_TRUE(peer.waitNoConnections(2000));
  }
}

// The time-out covers the whole exchange and not each wait. In SlowTrickle a segment comes every
// 50 ms, well inside 200 ms, but 65536 data bytes in segments of 1000 need more than 3 seconds, so
// the read must fail. The length cases differ in what is left behind: 16385 channels are read past
// and the channel stays open, while a value of 20481 bytes closes it.
INSTANTIATE_TEST_SUITE_P(
    Ravlink, Misbehaving,
    ::testing::Values(
        Misbehaviour{"OneByteSegments", Fault{.command = 1, .segment = 1, .gapMs = 2}, getChannels,
                     ERR_NONE, true},
        Misbehaviour{"SpectrumInSmallSegments", Fault{.command = 12, .segment = 64}, readSpectrum,
                     ERR_NONE, true},
        Misbehaviour{"StatusInOneByteSegments", Fault{.command = 3, .segment = 1, .gapMs = 5},
                     start, ERR_NONE, true},
        Misbehaviour{"NoAnswer", Fault{.command = 3, .silent = true}, start, ERR_RECEIVE_FAILED,
                     false, kShortTimeoutMs},
        Misbehaviour{"LateAnswer", Fault{.command = 3, .delayMs = 600}, start, ERR_RECEIVE_FAILED,
                     false, kShortTimeoutMs},
        Misbehaviour{"SlowTrickle", Fault{.command = 12, .segment = 1000, .gapMs = 50},
                     readSpectrum, ERR_RECEIVE_FAILED, false, kShortTimeoutMs},
        Misbehaviour{"ClosedMidSpectrum", Fault{.command = 12, .truncateAt = 5000}, readSpectrum,
                     ERR_RECEIVE_FAILED, false},
        Misbehaviour{"ClosedInsteadOfAnswer", Fault{.command = 1, .closeInstead = true},
                     getChannels, ERR_RECEIVE_FAILED, false},
        Misbehaviour{"WrongSpectrumHeader", Fault{.command = 12, .replaceWith = spectrumOf(4, 11)},
                     readSpectrum, ERR_RECEIVE_FAILED, false},
        Misbehaviour{
            "WrongScopeHeader",
            Fault{.command = 13, .replaceWith = AnalyserModel::scopeBlock(false, 1, {0, 0}, 6)},
            readScope, ERR_RECEIVE_FAILED, false},
        Misbehaviour{"SpectrumTooLong", Fault{.command = 12, .replaceWith = spectrumOf(16385)},
                     readSpectrum, ERR_RECEIVE_FAILED, true},
        Misbehaviour{
            "ValueTooLong",
            Fault{.command = 1, .replaceWith = AnalyserModel::valueAnswer(Bytes(20481, 1))},
            getChannels, ERR_INVALID_RESPONSE, false},
        Misbehaviour{"NumberTooShort",
                     Fault{.command = 1, .replaceWith = AnalyserModel::valueAnswer({1, 2})},
                     getChannels, ERR_INVALID_PARAMETER, true},
        Misbehaviour{"Refusal", Fault{.command = 1, .replaceWith = Bytes{1, 0, 0xF2}}, getChannels,
                     ERR_INVALID_PARAMETER, true},
        Misbehaviour{"StatusNotZero",
                     Fault{.command = 3, .replaceWith = AnalyserModel::statusAnswer(7)}, start,
                     ERR_MCA_FAILURE, true}),
    [](const auto& tc) { return std::string(tc.param.name); });

// Unlike SpectrumTooLong, the surplus here doesn't exist. Reading past it can't finish, so the
// deadline has to end the call and the channel is given up.
TEST_F(RavlinkNetDevice, OversizedCountWithoutDataEndsAtTheDeadline) {
  open(kShortTimeoutMs);
  Bytes header = AnalyserModel::spectrumBlock({}, 0, 0);
  // The count starts behind the two length bytes. With its two low bytes set it is 65535, which
  // announces 262140 bytes of data.
  header[2] = 0xFF;  // count 0x...FF: far more than 16384, and no data behind it
  header[3] = 0xFF;
  peer.addFault(Fault{.command = 12, .replaceWith = header});
  const auto t0 = Clock::now();
  EXPECT_EQ(readSpectrum(handle), ERR_RECEIVE_FAILED);
  EXPECT_LT(msSince(t0), 2000);
  EXPECT_EQ(start(handle), ERR_NOT_OPEN);
}

TEST_F(RavlinkNetDevice, OldFirmwareGateRefusesWithoutAnExchange) {
  // Set before open(), because the version is read during Open and later calls are judged by it.
  peer.withModel([](AnalyserModel& m) { m.setText(PAR_FIRMWARE_VERSION, "V1.4.9"); });
  open();
  int32_t v = 0;
  float cal[3];
  EXPECT_EQ(GetParam(handle, PAR_MCS_CHANNELS, &v, 4), ERR_INVALID_PARAMETER);
  // Checked right after the refused read, before the two permitted reads add requests of their
  // own.
  EXPECT_TRUE(peer.requests().empty());
  EXPECT_EQ(GetParam(handle, PAR_ENERGY_CALIBRATION, cal, 12), ERR_NONE);
  EXPECT_EQ(GetParam(handle, PAR_254, &v, 4), ERR_NONE);
}

TEST_F(RavlinkNetDevice, SendingToAClosedPeerFailsWithoutASignal) {
  open();
  peer.addFault(Fault{.command = 3, .closeAfter = true});
  // This call still gets its answer; the peer closes the connection only afterwards.
  ASSERT_EQ(StartAcquisition(handle), ERR_NONE);
  ASSERT_TRUE(peer.waitNoConnections(2000));
  // Raw writes keep going out until the reset arrives; none may raise SIGPIPE.
  char request[3] = {1, 0, 4};
  ResultCode rc = ERR_NONE;
  for (int i = 0; i < 50 && rc == ERR_NONE; ++i) {
    // A raw send doesn't wait for an answer. An ordinary command would fail while receiving and so
    // never reach the send error this test is after.
    rc = DirectIO(handle, request, 3, 1);
    if (rc == ERR_NONE) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(rc, ERR_SEND_FAILED);
  // The failed send has closed the channel, so the next command is refused without touching the
  // socket.
  EXPECT_EQ(StopAcquisition(handle), ERR_NOT_OPEN);
}

TEST_F(RavlinkNetDevice, SignalsDuringAWaitAreRetried) {
  open();
  struct sigaction sa {};
  // An empty handler is enough to interrupt a wait. Without one, the default action of SIGUSR1
  // would end the whole process.
  sa.sa_handler = [](int) {};
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: every wait is interrupted
  struct sigaction old {};
  ASSERT_EQ(sigaction(SIGUSR1, &sa, &old), 0);
  // The first 100 ms interrupt the wait for the header, the pauses between segments the waits for
  // data. About 17 segments with 20 ms between them keep the total far below the 2000 ms deadline.
  peer.addFault(Fault{.command = 12, .segment = 4096, .gapMs = 20, .delayMs = 100});
  // Taken in the test's own thread, so the signals hit the thread that waits for the socket and
  // not an arbitrary one.
  const pthread_t self = pthread_self();
  std::atomic<bool> done{false};
  std::thread pest([&] {
    for (int i = 0; i < 200 && !done; ++i) {
      pthread_kill(self, SIGUSR1);
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
  });
  const ResultCode rc = readSpectrum(handle);
  done = true;
  // Joined before the old handler is restored: a signal sent after that would meet the previous
  // action, which by default kills the process.
  pest.join();
  sigaction(SIGUSR1, &old, nullptr);
  EXPECT_EQ(rc, ERR_NONE);
}

TEST_F(RavlinkNetDevice, CloseTwiceAndClosedChannel) {
  // Uses the class without the exports, so the states before Open and after Close can be reached
  // directly. ReservedOperation shows the order of the checks: ERR_NOT_OPEN while closed, and
  // ERR_NOT_SUPPORTED only once a connection exists.
  ravlink::EthernetDevice d;
  EXPECT_EQ(d.Close(), ERR_NOT_OPEN);
  EXPECT_EQ(d.StartAcquisition(), ERR_NOT_OPEN);
  EXPECT_EQ(d.ReservedOperation(nullptr), ERR_NOT_OPEN);
  char buf[4];
  EXPECT_EQ(d.DirectIO(buf, 4, 0), ERR_NOT_OPEN);
  ASSERT_EQ(d.Open(peer.address().c_str(), 1000), ERR_NONE);
  EXPECT_EQ(d.Open(peer.address().c_str(), 1000), ERR_ALREADY_OPEN);
  EXPECT_EQ(d.ReservedOperation(nullptr), ERR_NOT_SUPPORTED);
  EXPECT_EQ(d.GetDeviceType(), DEV_ETHERNET);
  EXPECT_EQ(d.GetModel(), 0x10);
  EXPECT_EQ(d.GetFwMajor(), 2);
  EXPECT_EQ(d.Close(), ERR_NONE);
  EXPECT_EQ(d.Close(), ERR_NOT_OPEN);
}

}  // namespace
