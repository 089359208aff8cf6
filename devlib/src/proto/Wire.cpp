/*
 * Turns commands into request bytes and header bytes into structs, and decides what each parameter
 * id carries and whether it may be set. Nothing here keeps state or does I/O. The encoders start
 * from header() and then add their arguments and the final size, while the decoders expect the
 * caller to supply the full header.
 */
#include "proto/Wire.h"

#include <cstring>

namespace ravlink::proto {

ParamKind paramKind(int32_t id, Transport t) {
  if ((id >= 0 && id <= 4) || id == 250 || id == 251) return ParamKind::Text;
  // The special ids 9, 21, 25 and 43 lie inside the 5 to 52 range tested below, so they must be
  // picked out first.
  if (id == 9) return ParamKind::Time;
  if (id == 21) return ParamKind::HighVoltage;
  if (id == 25) return ParamKind::Calibration;
  if (id == 43) return ParamKind::TimeBase;
  if ((id >= 5 && id <= 52) || id == 254) return ParamKind::Int32;
  if (t == Transport::Network) {
    if (id == 101) return ParamKind::Triple;
    if (id == 102) return ParamKind::Int102;
    if (id == 103) return ParamKind::Int16;
  }
  return ParamKind::None;
}

// Measures the caller's memory, not the wire: Int16 gives 2 although its wire field has 4 bytes.
size_t interfaceWidth(ParamKind k) {
  switch (k) {
    case ParamKind::Int32:
    case ParamKind::Time:
    case ParamKind::HighVoltage:
    case ParamKind::Int102:
      return 4;
    case ParamKind::Calibration:
    case ParamKind::Triple:
      return 12;
    case ParamKind::TimeBase:
      return 8;
    case ParamKind::Int16:
      return 2;
    case ParamKind::Text:
    case ParamKind::None:
      break;
  }
  return 0;
}

Writability writability(int32_t id, Transport t) {
  if (id == 0 || id == 2 || id == 3 || id == 27) return Writability::ReadOnly;
  switch (id) {
    case 29:
    case 33:
    case 35:
    case 37:
    case 38:
    case 43:
    case 44:
      return Writability::Refused;
    case 250:
    case 251:
      // Both transports know these ids as texts, but only USB may write them.
      return t == Transport::Usb ? Writability::Writable : Writability::Refused;
    default:
      break;
  }
  // Ids unknown to the transport end here too, for example 101 over USB.
  return paramKind(id, t) == ParamKind::None ? Writability::Refused : Writability::Writable;
}

namespace {
// length counts the command byte and what follows it, but not the length field itself.
Request header(uint16_t length, Command c) {
  Request r;
  putU16(r.bytes.data(), length);
  r.bytes[2] = static_cast<uint8_t>(c);
  r.size = 3;
  return r;
}
}  // namespace

Request simpleRequest(Command c) { return header(1, c); }

Request getParamRequest(uint8_t id) {
  Request r = header(2, Command::GetParam);
  r.bytes[3] = id;
  r.size = 4;
  return r;
}

Request setParamRequest(uint8_t id, const uint8_t* value, size_t n) {
  const size_t room = Request{}.bytes.size() - 4;
  // Bounds the copy to the 36 bytes left after length, command and id. A four-byte value gives
  // length 6 and a request of 8 bytes.
  if (n > room) n = room;
  Request r = header(static_cast<uint16_t>(n + 2), Command::SetParam);
  r.bytes[3] = id;
  if (n > 0) std::memcpy(r.bytes.data() + 4, value, n);
  r.size = n + 4;
  return r;
}

Request setTestModeRequest(int32_t mode, int32_t value) {
  Request r = header(3, Command::SetTestMode);
  r.bytes[3] = static_cast<uint8_t>(mode & 0xFF);
  r.bytes[4] = static_cast<uint8_t>(value & 0xFF);
  r.size = 5;
  return r;
}

Request listEventsRequest(uint32_t maxEvents) {
  Request r = header(1, Command::ReadListEvents);
  putU32(r.bytes.data() + 3, maxEvents);
  r.size = 7;
  return r;
}

SpectrumHeader decodeSpectrumHeader(const uint8_t* p) {
  return SpectrumHeader{getU16(p), getU32(p + 2), getU32(p + 6), getU32(p + 10)};
}

ListHeader decodeListHeader(const uint8_t* p) {
  // The count is kept signed so that the reader can recognise and reject a negative one.
  return ListHeader{getU16(p), static_cast<int32_t>(getU32(p + 2)),
                    static_cast<int32_t>(getU32(p + 6))};
}

ScopeHeader decodeScopeHeader(const uint8_t* p) {
  // One word carries both flag and count: 0x80000400 means 1024 packed samples.
  const uint32_t n = getU32(p + 2);
  return ScopeHeader{getU16(p), (n & 0x80000000u) != 0, n & 0x7FFFFFFFu};
}

// The first two traces are 12-bit values shifted to the top of an int16, so their highest bit
// becomes the sign. Bytes 34 12 AB 07 give 0x2340, 0xAB10 (negative as int16) and 7.
PackedSample unpackScopeSample(const uint8_t* p) {
  const auto t1 = static_cast<uint16_t>(((p[1] & 0x0F) << 12) | (p[0] << 4));
  const auto t2 = static_cast<uint16_t>((p[2] << 8) | (p[1] & 0xF0));
  return PackedSample{static_cast<int16_t>(t1), static_cast<int16_t>(t2),
                      static_cast<int16_t>(p[3])};
}

}  // namespace ravlink::proto
