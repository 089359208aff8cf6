/*
 * Runs the device exchanges of a refresh tick and turns the answers into values for the window.
 * Each poll tests the result of an exchange for a lost link before it makes the next one, and
 * passes the code back in lostResult without closing the handle or showing a message, which is
 * left to the caller. Spectrum, times, trace and the acquiring flag go into the shared Globals,
 * while texts travel in the returned struct.
 */
#include "AcqPoller.h"

#include <algorithm>

#include "AnalyserSettingsService.h"
#include "DeviceParams.h"
#include "Vorn_utils.h"

AcqStatusPoll AcqPollStatus(Globals& g, IDeviceIO& io) {
  AcqStatusPoll out;
  AcqStatusReading r;
  r.statusResult = io.GetAcquisitionStatus(g.gDeviceHandle, r.status);
  if (bIsLinkLost(r.statusResult)) {
    out.lostResult = r.statusResult;
    return out;
  }
  r.modeResult = io.GetParam(g.gDeviceHandle, PAR_ACQ_MODE, &r.mode, 4);
  if (bIsLinkLost(r.modeResult)) {
    out.lostResult = r.modeResult;
    return out;
  }
  r.hvResult = io.GetParam(g.gDeviceHandle, PAR_HV_ON, &r.hv, 4);
  if (bIsLinkLost(r.hvResult)) {
    out.lostResult = r.hvResult;
    return out;
  }
  const AnalyserSettings& a = g.gAnalyserSettings;
  out.texts = AcqStatusView(r, ModelCode(g.gDeviceSerial), a.PresetFlags, a.PresetTime,
                            a.PresetCounts, g.gBatchRunning, g.gBatchWaiting);
  if (out.texts) g.gAcquiring = out.texts->acquiring;
  return out;
}

AcqSpectrumPoll AcqPollSpectrum(Globals& g, IDeviceIO& io, std::vector<int32_t>& scratch) {
  AcqSpectrumPoll out;
  // Read beside gSpectrum: a read cut short by a lost link must not replace the last
  // good spectrum; any other failure shows what the library wrote, as before.
  scratch = g.gSpectrum;
  int32_t n = 0;
  // Starting from the current times means a read that writes neither of them leaves the shown
  // times as they were.
  float real = g.gRealTime, live = g.gLiveTime;
  const int32_t rc = io.ReadSpectrum(g.gDeviceHandle, scratch.data(), n, real, live);
  if (bIsLinkLost(rc)) {
    out.lostResult = rc;
    return out;
  }
  // Swapping avoids a second copy; the previous spectrum's storage stays in scratch, where the
  // next poll overwrites it.
  g.gSpectrum.swap(scratch);
  g.gRealTime = real;
  g.gLiveTime = live;
  out.channels = std::clamp<int32_t>(n, 0, kMaxDeviceChannels);

  const AnalyserSettings& a = g.gAnalyserSettings;
  if (a.AcqMode != 0) {
    int32_t ch = 0;
    const int32_t rcCh = io.GetParam(g.gDeviceHandle, PAR_MCS_CURRENT_CHANNEL, &ch, 4);
    // A link lost from here on no longer holds back the spectrum: data, times and channels are
    // already set, and only the texts not yet built are missing.
    if (bIsLinkLost(rcCh)) {
      out.lostResult = rcCh;
      return out;
    }
    out.elapsed = AcqElapsedText(g.gLiveTime, g.gRealTime, a.PresetFlags, true, ch);
  } else {
    out.elapsed = AcqElapsedText(g.gLiveTime, g.gRealTime, a.PresetFlags, false, 0);
    const double rate = g.gRealTime > 0.0f
                            ? sTotalCountRate(g.gSpectrum, out.channels, g.gLiveTime)
                            : 0.0;
    out.totalRate = AcqTotalRateText(rate);
  }

  if (g.gDeviceCaps & CAP_INPUT_COUNTS) {
    int32_t counts = 0;
    const int32_t rcIn = io.GetParam(g.gDeviceHandle, PAR_INPUT_COUNTS, &counts, 4);
    if (bIsLinkLost(rcIn)) {
      out.lostResult = rcIn;
      return out;
    }
    // An ordinary error leaves nullopt, so one failed read does not blank the panel.
    if (rcIn == ERR_NONE) out.inputRate = AcqInputRateText(counts, g.gRealTime);
  } else {
    out.inputRate = std::string();
  }
  return out;
}

AcqScopePoll AcqPollScope(Globals& g, IDeviceIO& io, bool inputSelected) {
  AcqScopePoll out;
  const int32_t source = inputSelected ? 0 : 7;
  int32_t rc = io.SetParam(g.gDeviceHandle, PAR_SCOPE_SOURCE, &source, 4);
  if (bIsLinkLost(rc)) {
    out.lostResult = rc;
    return out;
  }
  int32_t st = 0;
  rc = io.GetScopeStatus(g.gDeviceHandle, st);
  if (bIsLinkLost(rc)) {
    out.lostResult = rc;
    return out;
  }
  if (st != 0) return out;
  rc = io.ReadScope(g.gDeviceHandle, g.gScopeTrace.data());
  if (bIsLinkLost(rc)) {
    out.lostResult = rc;
    return out;
  }
  rc = io.ArmScope(g.gDeviceHandle);
  // The trace was already read, so traceRead is set even when arming finds the link gone.
  if (bIsLinkLost(rc)) out.lostResult = rc;
  out.traceRead = true;
  return out;
}
