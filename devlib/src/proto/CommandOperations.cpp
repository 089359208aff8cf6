/*
 * Wraps one CommandProtocol in the checks and unit conversions of the device operations, using a
 * channel, protocol and device that belong to someone else. Those three are held by reference and
 * must outlive this object. Parameter calls look up the id in the table for the transport given at
 * construction, then pass the value on in raw form. The device supplies the firmware gate and the
 * time conversion.
 */
#include "proto/CommandOperations.h"

#include <cstring>

namespace ravlink::proto {

ResultCode CommandOperations::getParam(int32_t id, void* buffer, int32_t size) {
  if (!channel_.isOpen()) return ERR_NOT_OPEN;
  if (buffer == nullptr) return ERR_INVALID_ARGUMENT;
  if (!device_.IsParamSupported(id)) return ERR_INVALID_PARAMETER;
  // The kind depends on the transport: id 101 is a Triple on the network but None over USB, which
  // ends the call here.
  const ParamKind k = paramKind(id, transport_);
  if (k == ParamKind::None) return ERR_INVALID_PARAMETER;
  const auto wireId = static_cast<uint8_t>(id);
  if (k == ParamKind::Time || k == ParamKind::HighVoltage) {
    uint32_t raw = 0;
    const ResultCode rc = protocol_.getParam(wireId, k, &raw, sizeof raw);
    // On failure the caller's buffer stays untouched, since raw is a local.
    if (rc != ERR_NONE) return rc;
    const float v =
        k == ParamKind::Time ? device_.SecondsFromRaw(raw) : OVDevice::VoltsFromRaw(raw);
    std::memcpy(buffer, &v, sizeof v);
    return ERR_NONE;
  }
  return protocol_.getParam(wireId, k, buffer, size);
}

// Checks run from the general to the specific, and the first failure decides the code: a read-only
// id on a closed channel gives ERR_NOT_OPEN, not ERR_NOT_SUPPORTED.
ResultCode CommandOperations::setParam(int32_t id, const void* value, int32_t size) {
  if (!channel_.isOpen()) return ERR_NOT_OPEN;
  if (value == nullptr) return ERR_INVALID_ARGUMENT;
  if (!device_.IsParamSupported(id)) return ERR_INVALID_PARAMETER;
  switch (writability(id, transport_)) {
    case Writability::ReadOnly:
      return ERR_NOT_SUPPORTED;
    case Writability::Refused:
      return ERR_INVALID_PARAMETER;
    case Writability::Writable:
      break;
  }
  const ParamKind k = paramKind(id, transport_);
  const auto wireId = static_cast<uint8_t>(id);
  if (k == ParamKind::Text) {
    if (size < 0) return ERR_INVALID_ARGUMENT;
    // Only USB writes 250 and 251; the table refuses them on the network.
    const size_t most = id == PAR_250 || id == PAR_251 ? kMaxUsbTextSet : kMaxTextSet;
    // Cuts instead of failing: 40 bytes for id 250 become 32, and 5 bytes stay 5.
    const int32_t n = static_cast<size_t>(size) < most ? size : static_cast<int32_t>(most);
    return protocol_.setParam(wireId, k, value, n);
  }
  if (k == ParamKind::Time || k == ParamKind::HighVoltage) {
    float v;
    // A time or voltage is read as four float bytes regardless of size, so value must point to a
    // whole float.
    std::memcpy(&v, value, sizeof v);
    const uint32_t raw =
        k == ParamKind::Time ? device_.RawFromSeconds(v) : OVDevice::RawFromVolts(v);
    return protocol_.setParam(wireId, k, &raw, sizeof raw);
  }
  return protocol_.setParam(wireId, k, value, size);
}

ResultCode CommandOperations::simple(Command c) {
  if (!channel_.isOpen()) return ERR_NOT_OPEN;
  return protocol_.simple(c);
}

ResultCode CommandOperations::setTestMode(int32_t mode, int32_t value) {
  if (!channel_.isOpen()) return ERR_NOT_OPEN;
  return protocol_.setTestMode(mode, value);
}

// Needs no check of its own, as the protocol tests the channel and the pointer before sending.
ResultCode CommandOperations::statusWord(Command c, int32_t* status) {
  return protocol_.statusWord(c, status);
}

ResultCode CommandOperations::readSpectrum(uint32_t* counts, int32_t* channels, float* realTime,
                                           float* liveTime) {
  if (!channel_.isOpen()) return ERR_NOT_OPEN;
  CommandProtocol::SpectrumOut out;
  out.counts = counts;
  out.channels = channels;
  out.realTime = realTime;
  out.liveTime = liveTime;
  // The callback uses device_ during the call below, because the raw time unit is the device's
  // knowledge.
  out.seconds = [this](uint32_t raw) { return device_.SecondsFromRaw(raw); };
  return protocol_.readSpectrum(out);
}

ResultCode CommandOperations::readListEvents(uint32_t* events, uint32_t maxEvents, uint32_t* count,
                                             int32_t* extra) {
  if (!channel_.isOpen()) return ERR_NOT_OPEN;
  return protocol_.readListEvents(events, maxEvents, count, extra);
}

// Null traces are passed on; whether trace1 may be null is decided by the channel's rules in the
// protocol.
ResultCode CommandOperations::readScope(int16_t* trace1, int16_t* trace2, int16_t* trace3) {
  if (!channel_.isOpen()) return ERR_NOT_OPEN;
  return protocol_.readScope(trace1, trace2, trace3);
}

}  // namespace ravlink::proto
