#pragma once
// The device operations that the network and USB analysers share: the checks every call
// makes (channel open, required pointers, the firmware gate, the parameter table), the text
// limits and the time and high-voltage conversions around one CommandProtocol. Each device
// keeps its own channel and adds its transport's rules around these.
#include <cstdint>

#include "OVDevice.h"
#include "proto/ByteChannel.h"
#include "proto/CommandProtocol.h"
#include "proto/Wire.h"

namespace ravlink::proto {

class CommandOperations {
 public:
  CommandOperations(const OVDevice& device, ByteChannel& channel, CommandProtocol& protocol,
                    Transport transport)
      : device_(device), channel_(channel), protocol_(protocol), transport_(transport) {}

  ResultCode getParam(int32_t id, void* buffer, int32_t size);
  ResultCode setParam(int32_t id, const void* value, int32_t size);
  ResultCode simple(Command c);
  ResultCode setTestMode(int32_t mode, int32_t value);
  ResultCode statusWord(Command c, int32_t* status);
  ResultCode reserved() const { return channel_.isOpen() ? ERR_NOT_SUPPORTED : ERR_NOT_OPEN; }
  ResultCode readSpectrum(uint32_t* counts, int32_t* channels, float* realTime, float* liveTime);
  ResultCode readListEvents(uint32_t* events, uint32_t maxEvents, uint32_t* count, int32_t* extra);
  ResultCode readScope(int16_t* trace1, int16_t* trace2, int16_t* trace3);

 private:
  const OVDevice& device_;
  ByteChannel& channel_;
  CommandProtocol& protocol_;
  Transport transport_;
};

}  // namespace ravlink::proto
