// libFuzzer entry: arbitrary bytes as the analyser's answer to each command, and as a
// discovery datagram. Nothing may crash, overrun or hang; the caller's buffers are guarded.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "MemoryChannel.h"
#include "net/Discovery.h"
#include "net/Ipv4.h"
#include "proto/CommandProtocol.h"

using ravlink::proto::Command;
using ravlink::proto::CommandProtocol;
using ravlink::proto::ParamKind;

// The whole input goes to the two text parsers first. Then the first byte picks the command and
// the rest becomes the answer stream.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string name, serial;
  ravlink::net::parseDiscoveryReply(data, size, name, serial);
  // The copy supplies the terminating NUL that parseAddress needs and raw fuzz data lacks.
  std::string text(reinterpret_cast<const char*>(data), size);
  ravlink::net::parseAddress(text.c_str());
  if (size < 1) return 0;

  ravlink_test::MemoryChannel ch;
  ch.answers.assign(data + 1, data + size);
  CommandProtocol p(ch);
  // Exactly the sizes the callers have: a spectrum of 16384, traces of 1025, 64-byte texts.
  std::vector<uint32_t> counts(16384);
  std::vector<int16_t> t1(1025), t2(1025), t3(1025);
  std::vector<uint32_t> events(8);
  char textBuf[64];
  uint32_t words[3];
  int16_t half;
  int32_t value = 0, channels = 0;
  uint32_t count = 0;
  float real = 0, live = 0;
  // Up to four commands share one channel, so bytes left over by one answer become the start of
  // the next. A first byte of 8 runs cases 8, 9, 0 and 1.
  for (int round = 0; round < 4 && ch.isOpen() && ch.unread() > 0; ++round) {
    // The sum is an int and does not wrap at 256: 255 + 3 gives 258, case 8.
    switch ((data[0] + round) % 10) {
      case 0:
        p.simple(Command::StartAcquisition);
        break;
      case 1:
        p.statusWord(Command::GetAcquisitionStatus, &value);
        break;
      case 2:
        p.getParam(0, ParamKind::Text, textBuf, sizeof textBuf);
        break;
      case 3:
        p.getParam(6, ParamKind::Int32, &value, 4);
        break;
      case 4:
        // Three 32-bit words make exactly the 12 bytes announced, so one byte too many lands
        // outside the array.
        p.getParam(25, ParamKind::Calibration, words, 12);
        break;
      case 5:
        p.getParam(103, ParamKind::Int16, &half, 2);
        break;
      case 6:
        p.readSpectrum({counts.data(), &channels, &real, &live,
                        [](uint32_t raw) { return static_cast<float>(raw) / 10; }});
        break;
      case 7:
        p.readListEvents(events.data(), static_cast<uint32_t>(events.size()), &count, &value);
        break;
      case 8:
        p.readScope(t1.data(), t2.data(), t3.data());
        break;
      case 9:
        // Asks for the first trace only, with the other two outputs null.
        p.readScope(t1.data(), nullptr, nullptr);
        break;
    }
  }
  return 0;
}
