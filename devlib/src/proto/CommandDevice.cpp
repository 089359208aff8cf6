/*
 * Carries the device interface's calls to one CommandProtocol that talks over the channel this
 * object owns. A parameter call first passes its checks here, from open channel to parameter
 * table, so a rejected call sends nothing. Times and high voltages are floats for the caller and
 * uint32 for the protocol, and are converted on the way through. Calls without an open check here
 * rely on the protocol method, which makes that check first.
 */
#include "proto/CommandDevice.h"

#include <cstring>

namespace ravlink {

using proto::Command;
using proto::ParamKind;
using proto::Writability;

// The pointer must not be null: it is dereferenced to build protocol_, which keeps a reference to
// that channel, so channel_ must not be replaced during the device's life.
CommandDevice::CommandDevice(std::unique_ptr<proto::ByteChannel> channel)
    : channel_(std::move(channel)), protocol_(*channel_) {}

// Runs after the derived part is gone, while channel_ still exists.
CommandDevice::~CommandDevice() { channel_->close(); }

ResultCode CommandDevice::Close() {
  if (!channel_->isOpen()) return ERR_NOT_OPEN;
  channel_->close();
  return ERR_NONE;
}

// size limits texts alone. A number is written at its kind's full width whatever size says, so the
// buffer must have room for it.
ResultCode CommandDevice::GetParam(int32_t id, void* buffer, int32_t size) {
  if (!channel_->isOpen()) return ERR_NOT_OPEN;
  if (buffer == nullptr) return ERR_INVALID_ARGUMENT;
  if (!IsParamSupported(id)) return ERR_INVALID_PARAMETER;
  const ParamKind k = proto::paramKind(id, channel_->rules().params);
  if (k == ParamKind::None) return ERR_INVALID_PARAMETER;
  // The narrowing comes after the table check on the full id: 257 has kind None and is refused
  // above, where the byte alone would go out as id 1.
  const auto wireId = static_cast<uint8_t>(id);
  if (k == ParamKind::Time || k == ParamKind::HighVoltage) {
    uint32_t raw = 0;
    const ResultCode rc = protocol_.getParam(wireId, k, &raw, sizeof raw);
    if (rc != ERR_NONE) return rc;
    const float v = k == ParamKind::Time ? SecondsFromRaw(raw) : VoltsFromRaw(raw);
    // Copying bytes lets the caller's buffer have any alignment. It is written only after the
    // exchange succeeded.
    std::memcpy(buffer, &v, sizeof v);
    return ERR_NONE;
  }
  return protocol_.getParam(wireId, k, buffer, size);
}

ResultCode CommandDevice::SetParam(int32_t id, const void* value, int32_t size) {
  if (!channel_->isOpen()) return ERR_NOT_OPEN;
  if (value == nullptr) return ERR_INVALID_ARGUMENT;
  if (!IsParamSupported(id)) return ERR_INVALID_PARAMETER;
  const proto::Transport params = channel_->rules().params;
  // Writable implies a kind other than None, because writability() refuses unknown ids itself, so
  // the kind needs no second check below.
  switch (proto::writability(id, params)) {
    case Writability::ReadOnly:
      return ERR_NOT_SUPPORTED;
    case Writability::Refused:
      return ERR_INVALID_PARAMETER;
    case Writability::Writable:
      break;
  }
  const ParamKind k = proto::paramKind(id, params);
  const auto wireId = static_cast<uint8_t>(id);
  if (k == ParamKind::Text) {
    if (size < 0) return ERR_INVALID_ARGUMENT;
    // Only the USB table lets 250 and 251 through; they take longer texts.
    const size_t most = id == PAR_250 || id == PAR_251 ? proto::kMaxUsbTextSet : proto::kMaxTextSet;
    // Longer texts are shortened without an error: 20 bytes for id 1 go out as 8, while 20 bytes
    // for id 250 stay 20. The negative test above must come first, or the cast would turn -1 into
    // a huge size.
    const int32_t n = static_cast<size_t>(size) < most ? size : static_cast<int32_t>(most);
    return protocol_.setParam(wireId, k, value, n);
  }
  if (k == ParamKind::Time || k == ParamKind::HighVoltage) {
    float v;
    std::memcpy(&v, value, sizeof v);
    const uint32_t raw = k == ParamKind::Time ? RawFromSeconds(v) : RawFromVolts(v);
    return protocol_.setParam(wireId, k, &raw, sizeof raw);
  }
  return protocol_.setParam(wireId, k, value, size);
}

// Shared path of the commands that carry no arguments and are answered by a status byte.
ResultCode CommandDevice::Simple(Command c) {
  if (!channel_->isOpen()) return ERR_NOT_OPEN;
  return protocol_.simple(c);
}

ResultCode CommandDevice::StartAcquisition() { return Simple(Command::StartAcquisition); }
ResultCode CommandDevice::StopAcquisition() { return Simple(Command::StopAcquisition); }
ResultCode CommandDevice::ClearMemory() { return Simple(Command::ClearMemory); }
ResultCode CommandDevice::ClearTime() { return Simple(Command::ClearTime); }
ResultCode CommandDevice::ClearAll() { return Simple(Command::ClearAll); }
ResultCode CommandDevice::ArmScope() { return Simple(Command::ArmScope); }
ResultCode CommandDevice::SaveSettings() { return Simple(Command::SaveSettings); }
ResultCode CommandDevice::RestoreDefaults() { return Simple(Command::RestoreDefaults); }
ResultCode CommandDevice::SaveDefaults() { return Simple(Command::SaveDefaults); }

ResultCode CommandDevice::SetTestMode(int32_t mode, int32_t value) {
  if (!channel_->isOpen()) return ERR_NOT_OPEN;
  return protocol_.setTestMode(mode, value);
}

// The protocol tests for a closed channel before a null status, so both errors come from there in
// that order.
ResultCode CommandDevice::GetAcquisitionStatus(int32_t* status) {
  return protocol_.statusWord(Command::GetAcquisitionStatus, status);
}

ResultCode CommandDevice::GetScopeStatus(int32_t* status) {
  return protocol_.statusWord(Command::GetScopeStatus, status);
}

ResultCode CommandDevice::ReservedOperation(void*) {
  return channel_->isOpen() ? ERR_NOT_SUPPORTED : ERR_NOT_OPEN;
}

ResultCode CommandDevice::ReadSpectrum(uint32_t* counts, int32_t* channels, float* realTime,
                                       float* liveTime) {
  if (!channel_->isOpen()) return ERR_NOT_OPEN;
  proto::CommandProtocol::SpectrumOut out;
  out.counts = counts;
  out.channels = channels;
  out.realTime = realTime;
  out.liveTime = liveTime;
  // The protocol knows only raw device units, so it gets the conversion as a callback. Capturing
  // this is sound because out lives no longer than this call.
  out.seconds = [this](uint32_t raw) { return SecondsFromRaw(raw); };
  return protocol_.readSpectrum(out);
}

ResultCode CommandDevice::ReadListEvents(uint32_t* events, uint32_t maxEvents, uint32_t* count,
                                         int32_t* extra) {
  if (!channel_->isOpen()) return ERR_NOT_OPEN;
  return protocol_.readListEvents(events, maxEvents, count, extra);
}

// With null for the second and third trace, a packed block still delivers its first trace and the
// other two are dropped.
ResultCode CommandDevice::ReadScope(int16_t* samples) {
  return protocol_.readScope(samples, nullptr, nullptr);
}

ResultCode CommandDevice::ReadScopeEx(int16_t* trace1, int16_t* trace2, int16_t* trace3) {
  return protocol_.readScope(trace1, trace2, trace3);
}

}  // namespace ravlink
