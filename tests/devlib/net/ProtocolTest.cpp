// The codec against a channel in memory: the bytes of every request, and every answer kind
// with its edge cases and faults (including whether the channel is left open and in step).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "AnalyserModel.h"
#include "MemoryChannel.h"
#include "ResultName.h"
#include "proto/CommandProtocol.h"

namespace {

using ravlink::ResultName;
using ravlink::proto::Command;
using ravlink::proto::CommandProtocol;
using ravlink::proto::ParamKind;
using ravlink::proto::SendShape;
using ravlink_test::AnalyserModel;
using ravlink_test::Bytes;
using ravlink_test::MemoryChannel;
using ::testing::Each;

// One row of the request table: the call, the answer it finds waiting in memory, and the exact
// bytes it must have sent. The answer has to be valid and complete, since the test also expects
// ERR_NONE and nothing left unread.
struct RequestCase {
  const char* name;
  std::function<int32_t(CommandProtocol&)> call;
  Bytes answer;
  Bytes request;
};

// Cases print as their names, so test names and messages stay the same from run to run.
void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.name; }

class RequestBytes : public ::testing::TestWithParam<RequestCase> {};

// Runs each row twice, over a stream and over a packet transport, with a fresh channel each time.
// The bytes must be the same; only the shape passed along with them may differ.
TEST_P(RequestBytes, GoOutAsTheProtocolSays) {
  MemoryChannel ch;
  ch.feed(GetParam().answer);
  CommandProtocol p(ch);
  EXPECT_EQ(GetParam().call(p), ERR_NONE);
  EXPECT_EQ(ch.sent, GetParam().request);
  // The answer is used up to its last byte. Anything left would be taken for the beginning of the
  // next answer.
  EXPECT_EQ(ch.unread(), 0u);
  EXPECT_THAT(ch.shapes, Each(SendShape::AsIs)) << "a stream has no packets to fill";

  // The same bytes under packet rules, where only a parameter write fills whole packets.
  MemoryChannel packets(ravlink::proto::kPacketRules);
  packets.feed(GetParam().answer);
  CommandProtocol pp(packets);
  EXPECT_EQ(GetParam().call(pp), ERR_NONE);
  EXPECT_EQ(packets.sent, GetParam().request);
  // Byte 2 is the command, behind the two bytes of length.
  const bool write = GetParam().request[2] == static_cast<uint8_t>(Command::SetParam);
  EXPECT_THAT(packets.shapes, Each(write ? SendShape::WholePackets : SendShape::AsIs));
}

// The answer of every command that reports success or failure and nothing else; 0 is success.
const Bytes kOkStatus = AnalyserModel::statusAnswer(0);

int32_t setWord(CommandProtocol& p, uint8_t id, ParamKind k, uint32_t v) {
  // Hands over the four bytes of v as they lie in memory, so on a little-endian host 0x01020304
  // goes out as 4, 3, 2, 1.
  return p.setParam(id, k, &v, 4);
}

// The length counts the command and its body: 2 for a parameter read, 6 for a four-byte write, 14
// for three words. SetTestMode keeps the low bytes of 0x1234 and 0x0156, so 0x34 and 0x56 are
// sent. ReadListEvents is the exception, with length 1 although a four-byte maximum follows. The
// read rows leave their outputs uninitialised because only the bytes sent are compared.
INSTANTIATE_TEST_SUITE_P(
    Ravlink, RequestBytes,
    ::testing::Values(
        RequestCase{"GetParam", [](CommandProtocol& p) { int32_t v; return p.getParam(5, ParamKind::Int32, &v, 4); },
                    AnalyserModel::valueAnswer({1, 0, 0, 0}), {2, 0, 1, 5}},
        RequestCase{"Start", [](CommandProtocol& p) { return p.simple(Command::StartAcquisition); }, kOkStatus, {1, 0, 3}},
        RequestCase{"Stop", [](CommandProtocol& p) { return p.simple(Command::StopAcquisition); }, kOkStatus, {1, 0, 4}},
        RequestCase{"AcqStatus", [](CommandProtocol& p) { int32_t s; return p.statusWord(Command::GetAcquisitionStatus, &s); },
                    AnalyserModel::wordAnswer(1), {1, 0, 5}},
        RequestCase{"ClearMemory", [](CommandProtocol& p) { return p.simple(Command::ClearMemory); }, kOkStatus, {1, 0, 6}},
        RequestCase{"ClearTime", [](CommandProtocol& p) { return p.simple(Command::ClearTime); }, kOkStatus, {1, 0, 7}},
        RequestCase{"ClearAll", [](CommandProtocol& p) { return p.simple(Command::ClearAll); }, kOkStatus, {1, 0, 8}},
        RequestCase{"SetTestMode", [](CommandProtocol& p) { return p.setTestMode(0x1234, 0x0156); }, kOkStatus, {3, 0, 9, 0x34, 0x56}},
        RequestCase{"ArmScope", [](CommandProtocol& p) { return p.simple(Command::ArmScope); }, kOkStatus, {1, 0, 10}},
        RequestCase{"ScopeStatus", [](CommandProtocol& p) { int32_t s; return p.statusWord(Command::GetScopeStatus, &s); },
                    AnalyserModel::wordAnswer(0), {1, 0, 11}},
        RequestCase{"ReadSpectrum", [](CommandProtocol& p) { return p.readSpectrum({}); },
                    AnalyserModel::spectrumBlock({}, 0, 0), {1, 0, 12}},
        RequestCase{"ReadScope", [](CommandProtocol& p) { int16_t trace[1]; return p.readScope(trace, nullptr, nullptr); },
                    AnalyserModel::scopeBlock(false, 0, {}), {1, 0, 13}},
        RequestCase{"SaveSettings", [](CommandProtocol& p) { return p.simple(Command::SaveSettings); }, kOkStatus, {1, 0, 14}},
        RequestCase{"RestoreDefaults", [](CommandProtocol& p) { return p.simple(Command::RestoreDefaults); }, kOkStatus, {1, 0, 15}},
        RequestCase{"ReadListEvents", [](CommandProtocol& p) { return p.readListEvents(nullptr, 100, nullptr, nullptr); },
                    AnalyserModel::listBlock(0, 0, {}), {1, 0, 16, 100, 0, 0, 0}},
        RequestCase{"SaveDefaults", [](CommandProtocol& p) { return p.simple(Command::SaveDefaults); }, kOkStatus, {1, 0, 17}},
        RequestCase{"SetSerialCutByCaller", [](CommandProtocol& p) { return p.setParam(1, ParamKind::Text, "ABCDEFGH", 8); },
                    kOkStatus, {10, 0, 2, 1, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'}},
        RequestCase{"SetInt32", [](CommandProtocol& p) { return setWord(p, 6, ParamKind::Int32, 0x01020304); },
                    kOkStatus, {6, 0, 2, 6, 4, 3, 2, 1}},
        RequestCase{"SetTimeRaw", [](CommandProtocol& p) { return setWord(p, 9, ParamKind::Time, 125); },
                    kOkStatus, {6, 0, 2, 9, 125, 0, 0, 0}},
        RequestCase{"SetCalibration", [](CommandProtocol& p) {
                      // As IEEE floats these are 0x3F800000, 0x40200000 and 0xBF000000, sent with
                      // the low byte first, so 1.0 becomes 0, 0, 0x80, 0x3F.
                      const float c[3] = {1.0f, 2.5f, -0.5f};
                      return p.setParam(25, ParamKind::Calibration, c, 12); },
                    kOkStatus, {0x0E, 0, 2, 0x19, 0, 0, 0x80, 0x3F, 0, 0, 0x20, 0x40, 0, 0, 0, 0xBF}},
        RequestCase{"SetTriple", [](CommandProtocol& p) {
                      // The values show sign and byte order: -1 is four bytes of 0xFF, and 0x100
                      // has its only set byte in second place.
                      const int32_t v[3] = {1, -1, 0x100};
                      return p.setParam(101, ParamKind::Triple, v, 12); },
                    kOkStatus, {0x0E, 0, 2, 101, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 1, 0, 0}},
        RequestCase{"SetInt16In4Bytes", [](CommandProtocol& p) {
                      // A two-byte value fills a four-byte field with zeros behind it. The sign
                      // isn't extended: -2 goes out as 0xFE, 0xFF, 0, 0.
                      const int16_t v = -2;
                      return p.setParam(103, ParamKind::Int16, &v, 2); },
                    kOkStatus, {6, 0, 2, 103, 0xFE, 0xFF, 0, 0}}),
    [](const auto& tc) { return std::string(tc.param.name); });

// Answers: what each returns and whether the channel stays open (in step) or is abandoned.
struct AnswerCase {
  const char* name;
  Bytes answer;
  std::function<int32_t(CommandProtocol&)> call;
  int32_t expect;
  // True when the answer was read to its end, even if it was refused; false when the reader lost
  // its place and had to close the channel.
  bool openAfter;
};

// Stays in the namespace of AnswerCase, where GoogleTest finds it by argument-dependent lookup.
void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class Answers : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(Answers, EndInTheRightCode) {
  MemoryChannel ch;
  ch.feed(GetParam().answer);
  CommandProtocol p(ch);
  const int32_t rc = GetParam().call(p);
  EXPECT_EQ(rc, GetParam().expect) << ResultName(rc) << ", not " << ResultName(GetParam().expect);
  EXPECT_EQ(ch.isOpen(), GetParam().openAfter);
  // An answer refused while in step has been read whole.
  if (GetParam().openAfter) {
    // Checked only for an open channel, since an abandoned one may leave unread bytes that no
    // later call will use.
    EXPECT_EQ(ch.unread(), 0u);
  }
}

Bytes payload(size_t n, uint8_t fill) { return Bytes(n, fill); }
// Makes an answer whose header announces one byte more than it holds, as when a connection breaks
// off. The input must not be empty.
Bytes withoutLast(Bytes b) {
  b.resize(b.size() - 1);
  return b;
}

int32_t getInt(CommandProtocol& p) {
  // Initialised but not compared: these three helpers serve cases that look at the result code and
  // the state of the channel. The parameter kind decides which lengths are acceptable.
  int32_t v = 0;
  return p.getParam(6, ParamKind::Int32, &v, 4);
}
int32_t getCal(CommandProtocol& p) {
  float v[3];
  return p.getParam(25, ParamKind::Calibration, v, 12);
}
int32_t getText(CommandProtocol& p) {
  // Much smaller than the 20480 characters of the case at the limit, so that case also covers a
  // text that is cut for the caller while the rest is still taken off the channel.
  char t[64];
  return p.getParam(0, ParamKind::Text, t, sizeof t);
}

// Two questions decide each row: is the answer acceptable, and is its end known? A number of two
// or five bytes is refused but read whole, so the channel stays open. A calibration needs at least
// 12 bytes: 8 are refused and 16 accepted. A list of 3 events against a maximum of 2 is read past,
// but a count of -1 gives no end to read to, so the channel is closed. The packed scope row
// announces 2 samples, 8 bytes, and supplies 5.
INSTANTIATE_TEST_SUITE_P(
    Ravlink, Answers,
    ::testing::Values(
        AnswerCase{"StatusFailure", AnalyserModel::statusAnswer(5),
                   [](CommandProtocol& p) { return p.simple(Command::StartAcquisition); },
                   ERR_MCA_FAILURE, true},
        AnswerCase{"StatusShort",
                   {1, 0},
                   [](CommandProtocol& p) { return p.simple(Command::StartAcquisition); },
                   ERR_RECEIVE_FAILED,
                   false},
        AnswerCase{"WordShort",
                   {4, 0, 1, 0},
                   [](CommandProtocol& p) {
                     int32_t s;
                     return p.statusWord(Command::GetAcquisitionStatus, &s);
                   },
                   ERR_RECEIVE_FAILED,
                   false},
        AnswerCase{"Refusal", {1, 0, 0xF2}, getInt, ERR_INVALID_PARAMETER, true},
        AnswerCase{"NumberOfTwoBytes", AnalyserModel::valueAnswer({1, 2}), getInt,
                   ERR_INVALID_PARAMETER, true},
        AnswerCase{"NumberOfFiveBytes", AnalyserModel::valueAnswer({1, 2, 3, 4, 5}), getInt,
                   ERR_INVALID_PARAMETER, true},
        AnswerCase{"NumberCutShort", {4, 0, 1, 2}, getInt, ERR_RECEIVE_FAILED, false},
        AnswerCase{"LengthOnly", {4}, getInt, ERR_RECEIVE_FAILED, false},
        AnswerCase{"CalibrationShort", AnalyserModel::valueAnswer(payload(8, 0)), getCal,
                   ERR_INVALID_RESPONSE, true},
        AnswerCase{"CalibrationLonger", AnalyserModel::valueAnswer(payload(16, 0)), getCal,
                   ERR_NONE, true},
        AnswerCase{"ValueAtLimit", AnalyserModel::valueAnswer(payload(20480, 'x')), getText,
                   ERR_NONE, true},
        AnswerCase{"ValueAboveLimit", AnalyserModel::valueAnswer(payload(20481, 'x')), getText,
                   ERR_INVALID_RESPONSE, false},
        AnswerCase{"SpectrumHeaderLength", AnalyserModel::spectrumBlock({1, 2}, 0, 0, 11),
                   [](CommandProtocol& p) { return p.readSpectrum({}); }, ERR_RECEIVE_FAILED,
                   false},
        AnswerCase{"SpectrumDataShort", withoutLast(AnalyserModel::spectrumBlock({1, 2, 3}, 0, 0)),
                   [](CommandProtocol& p) { return p.readSpectrum({}); }, ERR_RECEIVE_FAILED,
                   false},
        AnswerCase{"SpectrumAboveLimitReadPast",
                   AnalyserModel::spectrumBlock(std::vector<uint32_t>(16385, 1), 0, 0),
                   [](CommandProtocol& p) { return p.readSpectrum({}); }, ERR_RECEIVE_FAILED, true},
        AnswerCase{
            "ListAboveMaxReadPast", AnalyserModel::listBlock(3, 0, {1, 2, 3}),
            [](CommandProtocol& p) { return p.readListEvents(nullptr, 2, nullptr, nullptr); },
            ERR_RECEIVE_FAILED, true},
        AnswerCase{
            "ListNegative", AnalyserModel::listBlock(-1, 0, {}),
            [](CommandProtocol& p) { return p.readListEvents(nullptr, 2, nullptr, nullptr); },
            ERR_RECEIVE_FAILED, false},
        AnswerCase{
            "ListHeaderLength", AnalyserModel::listBlock(0, 0, {}, 9),
            [](CommandProtocol& p) { return p.readListEvents(nullptr, 2, nullptr, nullptr); },
            ERR_RECEIVE_FAILED, false},
        AnswerCase{"ScopeHeaderLength", AnalyserModel::scopeBlock(false, 0, {}, 5),
                   [](CommandProtocol& p) { return p.readScope(nullptr, nullptr, nullptr); },
                   ERR_RECEIVE_FAILED, false},
        AnswerCase{"ScopeDataShort", AnalyserModel::scopeBlock(true, 2, {1, 2, 3, 4, 5}),
                   [](CommandProtocol& p) { return p.readScope(nullptr, nullptr, nullptr); },
                   ERR_RECEIVE_FAILED, false}),
    [](const auto& tc) { return std::string(tc.param.name); });

// A value answer under each transport's rules: a stream checks the announced length, a
// packet transport takes what its packet holds.
TEST(RavlinkProtocolRules, ValueLengthsByTransport) {
  // The first two bytes are the announced length; 0x30, 0x75 is 30000. The stream refuses that as
  // above 20480, while the packet transport finds four bytes present and returns 7. With five
  // bytes the stream insists on exactly four for a number, and the packet transport uses the first
  // four. Two bytes are too few for both, but the codes differ.
  struct Case {
    const char* what;
    Bytes answer;
    int32_t stream, packet;
  } cases[] = {
      {"longer than 20480, four bytes there",
       {0x30, 0x75, 7, 0, 0, 0},
       ERR_INVALID_RESPONSE,
       ERR_NONE},
      {"two bytes announced and there", {2, 0, 7, 0}, ERR_INVALID_PARAMETER, ERR_INVALID_RESPONSE},
      {"eight announced, two there", {8, 0, 7, 0}, ERR_RECEIVE_FAILED, ERR_RECEIVE_FAILED},
      {"five announced and there", {5, 0, 7, 0, 0, 0, 9}, ERR_INVALID_PARAMETER, ERR_NONE},
  };
  for (const Case& c : cases) {
    for (const bool packet : {false, true}) {
      // A new channel for each run, because a refused answer may leave the previous one closed or
      // partly read.
      MemoryChannel ch(packet ? ravlink::proto::kPacketRules : ravlink::proto::kStreamRules);
      ch.feed(c.answer);
      CommandProtocol p(ch);
      int32_t v = -1;
      const int32_t rc = p.getParam(6, ParamKind::Int32, &v, 4);
      EXPECT_EQ(rc, packet ? c.packet : c.stream)
          << c.what << (packet ? " (packet): " : " (stream): ") << ravlink::ResultName(rc);
      // The value is compared only after success; a refused answer promises nothing about v.
      if (rc == ERR_NONE) {
        EXPECT_EQ(v, 7) << c.what;
      }
    }
  }
}

// Over a stream the request is sent and the samples are thrown away. Over packets the null pointer
// is refused before anything is sent, which is why no answer is fed to that channel.
TEST(RavlinkProtocolRules, OnlyAPacketTransportRefusesANullFirstTrace) {
  MemoryChannel stream;
  stream.feed(AnalyserModel::scopeBlock(false, 2, {1, 0, 2, 0}));
  EXPECT_EQ(CommandProtocol(stream).readScope(nullptr, nullptr, nullptr), ERR_NONE);
  EXPECT_EQ(stream.unread(), 0u) << "the samples are received and dropped";

  MemoryChannel packet(ravlink::proto::kPacketRules);
  EXPECT_EQ(CommandProtocol(packet).readScope(nullptr, nullptr, nullptr), ERR_INVALID_ARGUMENT);
  EXPECT_TRUE(packet.sent.empty());
}

TEST(RavlinkProtocol, ClosedChannelAndNullPointersSendNothing) {
  MemoryChannel ch;
  CommandProtocol p(ch);
  // The channel is open and has no answer waiting, so ERR_INVALID_ARGUMENT can come only from the
  // pointer check; an attempt to receive would end in ERR_RECEIVE_FAILED.
  EXPECT_EQ(p.statusWord(Command::GetAcquisitionStatus, nullptr), ERR_INVALID_ARGUMENT);
  EXPECT_EQ(p.getParam(6, ParamKind::Int32, nullptr, 4), ERR_INVALID_ARGUMENT);
  EXPECT_TRUE(ch.sent.empty());
  // Closed by hand, to show that each command asks for the state of the channel before it sends.
  ch.open = false;
  EXPECT_EQ(p.simple(Command::StartAcquisition), ERR_NOT_OPEN);
  EXPECT_EQ(p.readSpectrum({}), ERR_NOT_OPEN);
  EXPECT_TRUE(ch.sent.empty());
}

TEST(RavlinkProtocol, FailedSendAbandonsTheChannel) {
  MemoryChannel ch;
  ch.failSend = true;
  CommandProtocol p(ch);
  EXPECT_EQ(p.simple(Command::ClearAll), ERR_SEND_FAILED);
  // After a failed send it is unknown how much of the request got out, so the channel can't be
  // used for another exchange.
  EXPECT_FALSE(ch.isOpen());
}

TEST(RavlinkProtocol, TextsEndAtNulAndFitTheBuffer) {
  // The size includes the terminator: 64 characters need 65 bytes, and four characters in a buffer
  // of 3 come out as "AB". A NUL inside the answer ends the text early, so the x behind "V2" is
  // dropped.
  struct Case {
    Bytes payload;
    int32_t size;
    std::string expect;
  } cases[] = {
      {Bytes(64, 'a'), 65, std::string(64, 'a')},  // no NUL: all 64 characters
      {{'V', '2', 0, 'x'}, 16, "V2"},
      {{'A', 'B', 'C', 'D'}, 3, "AB"},
      {{}, 4, ""},
  };
  for (const Case& c : cases) {
    MemoryChannel ch;
    ch.feed(AnalyserModel::valueAnswer(c.payload));
    CommandProtocol p(ch);
    // Eight bytes more than the size passed to getParam, all '#', so the first byte behind the
    // permitted area reveals a store that goes too far.
    std::vector<char> buf(static_cast<size_t>(c.size) + 8, '#');
    ASSERT_EQ(p.getParam(2, ParamKind::Text, buf.data(), c.size), ERR_NONE);
    EXPECT_EQ(std::string(buf.data()), c.expect);
    EXPECT_EQ(buf[static_cast<size_t>(c.size)], '#') << "wrote past the buffer";
  }
}

TEST(RavlinkProtocol, NumbersTakeTheirWidth) {
  // The three answers are queued ahead and taken in this order, so the reads below must keep the
  // same order.
  MemoryChannel ch;
  ch.feed(AnalyserModel::valueAnswer({20, 0, 0, 0, 0, 0xE1, 0xF5, 0x05}));  // time base
  ch.feed(AnalyserModel::valueAnswer({0xFE, 0xFF, 0x12, 0x34}));            // id 103
  ch.feed(AnalyserModel::valueAnswer({0xFF, 0xFF, 0xFF, 0xFF}));            // int32
  CommandProtocol p(ch);
  // The third element lies outside the 8 bytes asked for and must keep its 77. The second word,
  // 0x05F5E100, is 100000000.
  int32_t tb[3] = {0, 0, 77};
  ASSERT_EQ(p.getParam(43, ParamKind::TimeBase, tb, 8), ERR_NONE);
  EXPECT_EQ(tb[0], 20);
  EXPECT_EQ(tb[1], 100000000);
  EXPECT_EQ(tb[2], 77);
  int16_t v103[2] = {0, 77};
  ASSERT_EQ(p.getParam(103, ParamKind::Int16, v103, 2), ERR_NONE);
  // Only the first two bytes count: 0xFFFE is -2, and the 0x12, 0x34 behind them are dropped
  // without touching the neighbouring element.
  EXPECT_EQ(v103[0], -2);
  EXPECT_EQ(v103[1], 77);
  int32_t v = 0;
  ASSERT_EQ(p.getParam(6, ParamKind::Int32, &v, 4), ERR_NONE);
  EXPECT_EQ(v, -1);
}

TEST(RavlinkProtocol, SpectrumStoresHeaderAndCounts) {
  MemoryChannel ch;
  // The block is built with the live time before the real time, while SpectrumOut names real
  // first. Different values, 70 and 90, expose a mix-up of the two.
  ch.feed(AnalyserModel::spectrumBlock({5, 6, 7}, 70, 90));
  ch.feed(AnalyserModel::spectrumBlock({}, 3, 4));
  CommandProtocol p(ch);
  uint32_t counts[4] = {0, 0, 0, 99};
  int32_t channels = -1;
  float real = -1, live = -1;
  // The codec hands the raw times to the function given last, so the scaling belongs to the
  // caller: here 70 becomes 7.0.
  CommandProtocol::SpectrumOut out{counts, &channels, &real, &live,
                                   [](uint32_t raw) { return static_cast<float>(raw) / 10; }};
  ASSERT_EQ(p.readSpectrum(out), ERR_NONE);
  EXPECT_EQ(channels, 3);
  EXPECT_FLOAT_EQ(live, 7.0f);
  EXPECT_FLOAT_EQ(real, 9.0f);
  EXPECT_EQ(counts[2], 7u);
  EXPECT_EQ(counts[3], 99u);
  // Count 0: both times and 0 channels stored, no data.
  ASSERT_EQ(p.readSpectrum(out), ERR_NONE);
  // The 3 of the first block is overwritten, so a count of zero is reported and not skipped.
  EXPECT_EQ(channels, 0);
  EXPECT_FLOAT_EQ(live, 0.3f);
}

// Both blocks exceed a limit by one, 16385 channels and 101 events. Each must be read to its end,
// or the next call would take leftover data for its own answer.
TEST(RavlinkProtocol, OversizedBlocksLeaveCallerAloneAndStreamInStep) {
  MemoryChannel ch;
  ch.feed(AnalyserModel::spectrumBlock(std::vector<uint32_t>(16385, 1), 1, 1));
  ch.feed(AnalyserModel::listBlock(101, 0x77, std::vector<uint32_t>(101, 2)));
  ch.feed(AnalyserModel::statusAnswer(0));
  CommandProtocol p(ch);
  int32_t channels = -1;
  // No times are wanted, so the conversion can stay empty.
  CommandProtocol::SpectrumOut out{nullptr, &channels, nullptr, nullptr, {}};
  EXPECT_EQ(p.readSpectrum(out), ERR_RECEIVE_FAILED);
  EXPECT_EQ(channels, -1);
  uint32_t events[100];
  // A start value that no answer contains, to show that the refused list leaves the count alone
  // even though the extra word is stored.
  uint32_t count = 12345;
  int32_t extra = 0;
  EXPECT_EQ(p.readListEvents(events, 100, &count, &extra), ERR_RECEIVE_FAILED);
  EXPECT_EQ(extra, 0x77);  // stored before the count is checked
  EXPECT_EQ(count, 12345u);
  EXPECT_EQ(p.simple(Command::StartAcquisition), ERR_NONE);  // the next answer is its own
}

TEST(RavlinkProtocol, PackedScopeSampleSplitsIntoThreeTraces) {
  MemoryChannel ch;
  // Low byte first, the sample is 0x7FAB1234. Bits 0 to 11 are 0x234 and give trace 1, bits 12 to
  // 23 are 0xAB1 and give trace 2, both shifted up by four bits to 0x2340 and 0xAB10. The top
  // byte, 0x7F, is trace 3 unshifted.
  ch.feed(AnalyserModel::scopeBlock(true, 1, {0x34, 0x12, 0xAB, 0x7F}));
  CommandProtocol p(ch);
  int16_t t1 = 0, t2 = 0, t3 = 0;
  ASSERT_EQ(p.readScope(&t1, &t2, &t3), ERR_NONE);
  EXPECT_EQ(static_cast<uint16_t>(t1), 0x2340);
  EXPECT_EQ(static_cast<uint16_t>(t2), 0xAB10);
  // The shift puts the highest of the twelve bits into the sign, so 0xAB10 is negative as a 16-bit
  // number.
  EXPECT_LT(t2, 0);
  EXPECT_EQ(t3, 127);
}

TEST(RavlinkProtocol, LongTraceFillsAtMost1025Samples) {
  for (bool packed : {false, true}) {
    SCOPED_TRACE(packed ? "packed" : "plain");
    // 75 samples more than a trace holds. They have to be received and dropped, or the status
    // answer behind them couldn't be read.
    const uint32_t n = 1100;
    Bytes data;
    for (uint32_t i = 0; i < n; ++i) {
      if (packed) {
        ravlink_test::putLe32(data, 0x01000010u);  // trace1 0x100, trace3 1
      } else {
        // Each plain sample holds its own index, so t1[1024] being 1024 proves that the samples
        // are stored from the start and in order.
        ravlink_test::putLe16(data, static_cast<uint16_t>(i));
      }
    }
    MemoryChannel ch;
    ch.feed(AnalyserModel::scopeBlock(packed, n, data));
    ch.feed(AnalyserModel::statusAnswer(0));
    CommandProtocol p(ch);
    // Eight guard elements behind each trace keep -7 unless a store goes too far. The second trace
    // is passed as null, which is allowed while others are wanted.
    std::vector<int16_t> t1(1025 + 8, -7), t3(1025 + 8, -7);
    ASSERT_EQ(p.readScope(t1.data(), nullptr, t3.data()), ERR_NONE);
    EXPECT_EQ(t1[1024], packed ? 0x100 : 1024);
    EXPECT_EQ(t1[1025], -7) << "wrote past the trace buffer";
    EXPECT_EQ(t3[1025], -7);
    if (!packed) {
      EXPECT_EQ(t3[0], -7);  // plain samples go to trace1 only
    }
    // Succeeds only if the surplus samples were consumed, as the status answer lies directly
    // behind them.
    EXPECT_EQ(p.simple(Command::ArmScope), ERR_NONE);
  }
}

}  // namespace
