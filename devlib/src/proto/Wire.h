#pragma once
// Bytes of the analyser command protocol: request encoders, answer decoders and the table of
// parameter kinds. Pure functions, shared by the network and USB transports.
#include <array>
#include <cstddef>
#include <cstdint>

namespace ravlink::proto {

enum class Command : uint8_t {
  NextPacket = 0,
  GetParam = 1,
  SetParam = 2,
  StartAcquisition = 3,
  StopAcquisition = 4,
  GetAcquisitionStatus = 5,
  ClearMemory = 6,
  ClearTime = 7,
  ClearAll = 8,
  SetTestMode = 9,
  ArmScope = 10,
  GetScopeStatus = 11,
  ReadSpectrum = 12,
  ReadScope = 13,
  SaveSettings = 14,
  RestoreDefaults = 15,
  ReadListEvents = 16,
  SaveDefaults = 17,
};

inline constexpr size_t kMaxValueLength = 20480;  // longest GetParam payload (network)
inline constexpr uint32_t kMaxChannels = 16384;   // spectrum data area
inline constexpr size_t kMaxTraceSamples = 1025;  // caller's trace arrays hold this many
inline constexpr uint8_t kRefusal = 0xF2;         // one-byte GetParam answer: id refused
inline constexpr size_t kMaxTextSet = 8;          // text bytes SetParam sends (ids 1, 4)
inline constexpr size_t kMaxUsbTextSet = 32;      // ids 250, 251 over USB

// Answer sizes and block header sizes on the wire.
inline constexpr size_t kStatusAnswerSize = 3;
inline constexpr size_t kWordAnswerSize = 6;
inline constexpr size_t kSpectrumHeaderSize = 14;
inline constexpr size_t kListHeaderSize = 10;
inline constexpr size_t kScopeHeaderSize = 6;

enum class Transport { Network, Usb };

// What a parameter id carries at the interface and on the wire.
enum class ParamKind {
  None,         // unknown id
  Text,         // ids 0-4, 250, 251
  Int32,        // most ids
  Time,         // 9: float32 seconds <-> uint32 device time units
  HighVoltage,  // 21: float32 volts <-> uint32 tenths of a volt
  Calibration,  // 25: three float32
  TimeBase,     // 43: two int32
  Triple,       // 101: three int32
  Int102,       // 102: int32
  Int16,        // 103: int16 in a 4-byte field
};

ParamKind paramKind(int32_t id, Transport t);

// Bytes the value occupies in the caller's memory (texts: 0, bounded by the caller's size).
size_t interfaceWidth(ParamKind k);

// How SetParam treats an id: Writable, ReadOnly (ERR_NOT_SUPPORTED) or Refused
// (ERR_INVALID_PARAMETER: unknown, or not writable on this transport).
enum class Writability { Writable, ReadOnly, Refused };
Writability writability(int32_t id, Transport t);

// A request as it goes on the wire.
struct Request {
  std::array<uint8_t, 40> bytes{};
  size_t size = 0;
  const uint8_t* data() const { return bytes.data(); }
};

// Commands without arguments: 01 00 cmd.
Request simpleRequest(Command c);
// 02 00 01 id.
Request getParamRequest(uint8_t id);
// L 00 02 id value...; value holds the wire bytes (at most 36).
Request setParamRequest(uint8_t id, const uint8_t* value, size_t n);
// 03 00 09 mode value (low byte of each).
Request setTestModeRequest(int32_t mode, int32_t value);
// 01 00 10 then maxEvents as uint32: the length field says 1, the 4 bytes follow all the same.
Request listEventsRequest(uint32_t maxEvents);

// Little-endian helpers.
inline uint16_t getU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t getU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline void putU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void putU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

struct SpectrumHeader {
  uint16_t length = 0;  // must be 12
  uint32_t count = 0;
  uint32_t liveRaw = 0;  // live time comes before real time on the wire
  uint32_t realRaw = 0;
};
SpectrumHeader decodeSpectrumHeader(const uint8_t* p);  // 14 bytes

struct ListHeader {
  uint16_t length = 0;  // must be 8
  int32_t count = 0;
  int32_t extra = 0;
};
ListHeader decodeListHeader(const uint8_t* p);  // 10 bytes

struct ScopeHeader {
  uint16_t length = 0;   // must be 4
  bool packed = false;   // bit 31
  uint32_t samples = 0;  // bits 0-30
  size_t sampleBytes() const { return packed ? 4 : 2; }
};
ScopeHeader decodeScopeHeader(const uint8_t* p);  // 6 bytes

// One packed scope sample b0 b1 b2 b3 split into its three traces.
struct PackedSample {
  int16_t trace1, trace2, trace3;
};
PackedSample unpackScopeSample(const uint8_t* p);

}  // namespace ravlink::proto
