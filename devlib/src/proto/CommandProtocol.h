#pragma once
// The analyser's request/answer exchanges over one ByteChannel. Every operation is one
// exchange: one request, then that request's whole answer. An exchange that fails before its
// answer has been read whole abandons the channel, so stale bytes are never taken for the
// next answer; an answer read whole but refused (status byte, 0xF2, wrong numeric length)
// leaves the channel in step and open.
#include <cstdint>
#include <functional>
#include <vector>

#include "proto/ByteChannel.h"
#include "proto/Wire.h"

namespace ravlink::proto {

class CommandProtocol {
 public:
  explicit CommandProtocol(ByteChannel& channel) : ch_(channel) {}

  // Commands answered by a status byte (3, 4, 6, 7, 8, 10, 14, 15, 17).
  // ERR_NONE, ERR_MCA_FAILURE (status not 0), ERR_SEND_FAILED, ERR_RECEIVE_FAILED.
  int32_t simple(Command c);
  int32_t setTestMode(int32_t mode, int32_t value);

  // Commands answered by an int32 word (5, 11). status must not be null.
  int32_t statusWord(Command c, int32_t* status);

  // GetParam of an id whose kind the caller has checked. Texts are copied up to their first
  // NUL, cut to size-1 bytes and NUL-terminated; numbers are written at the kind's width in
  // host order, Time and HighVoltage as the raw uint32 device value.
  // Also ERR_INVALID_PARAMETER (0xF2, or a 4-byte number not 4 bytes long on a stream),
  // ERR_INVALID_RESPONSE (payload above 20480 bytes on a stream, or shorter than the number
  // it carries), ERR_RECEIVE_FAILED (a packet too short for the number its length announced).
  int32_t getParam(uint8_t id, ParamKind k, void* buffer, int32_t size);

  // SetParam with the value in wire form: texts size bytes (the caller has cut them),
  // numbers at the kind's width in host order (Time and HighVoltage as raw uint32).
  int32_t setParam(uint8_t id, ParamKind k, const void* value, int32_t size);

  // Spectrum block: counts (up to 16384), channel count, real and live time (device units
  // turned into seconds by `seconds`). Null pointers are skipped. A count above 16384 is read
  // past and refused with ERR_RECEIVE_FAILED, leaving the caller's variables as they were;
  // the header values stay stored when the data fails later.
  struct SpectrumOut {
    uint32_t* counts = nullptr;
    int32_t* channels = nullptr;
    float* realTime = nullptr;
    float* liveTime = nullptr;
    std::function<float(uint32_t)> seconds;
  };
  int32_t readSpectrum(const SpectrumOut& out);

  // List-mode block of at most maxEvents words. extra is stored before the count is checked;
  // a count above maxEvents is read past and refused (ERR_RECEIVE_FAILED).
  int32_t readListEvents(uint32_t* events, uint32_t maxEvents, uint32_t* count, int32_t* extra);

  // Scope block. Packed samples fill trace1..3 (each may be null, unless the transport's
  // rules want trace1: ERR_INVALID_ARGUMENT before sending); plain samples fill trace1.
  // At most kMaxTraceSamples go into each array; further samples are read and dropped.
  int32_t readScope(int16_t* trace1, int16_t* trace2, int16_t* trace3);

  // Raw bytes without framing: write sends length bytes, read receives exactly length bytes.
  int32_t directIO(char* data, int32_t length, bool write);

 private:
  int32_t begin(const Request& r, SendShape shape = SendShape::AsIs);
  int32_t fail(int32_t code);  // abandons the channel
  int32_t receive(uint8_t* p, size_t n);
  int32_t receiveData(uint8_t* p, size_t n);
  int32_t skipData(uint64_t n);

  ByteChannel& ch_;
  std::vector<uint8_t> scratch_;
};

}  // namespace ravlink::proto
