#pragma once
// The device side of the refresh tick, without widgets: each poll makes its exchanges in
// the fixed order, updates the shared variables and returns what the window shows. A poll
// that meets a lost link (see bIsLinkLost) stops at once and reports the code, so a dead
// analyser costs one device time-out, and the last good spectrum and times are kept.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "AcqTexts.h"
#include "Globals.h"
#include "Vorn_IO.h"

struct AcqStatusPoll {
  std::optional<AcqStatusTexts> texts;  // empty: leave the panels as they are
  int32_t lostResult = 0;               // non-zero: the link is gone (that code)
};
// DisplayStatus: acquisition status, parameter 5, parameter 22; sets gAcquiring from the
// status when all three answered.
AcqStatusPoll AcqPollStatus(Globals& g, IDeviceIO& io);

struct AcqSpectrumPoll {
  int32_t channels = 0;          // the count read (for the plots only, never gChannels)
  std::string elapsed;           // panel 6
  std::optional<std::string> totalRate;  // lblTotalCPS (PHA mode only)
  std::optional<std::string> inputRate;  // panel 2: empty text clears it, nullopt keeps it
  int32_t lostResult = 0;
};
// DisplaySpectrum: ReadSpectrum into gSpectrum, then (MCS) parameter 27, then (with
// CAP_INPUT_COUNTS) parameter 35. `scratch` is a buffer the caller keeps between polls.
AcqSpectrumPoll AcqPollSpectrum(Globals& g, IDeviceIO& io, std::vector<int32_t>& scratch);

struct AcqScopePoll {
  bool traceRead = false;  // a new trace is in gScopeTrace: redraw
  int32_t lostResult = 0;
};
// DisplayWaveform: source (0 input, 7 filtered), scope status, and when a trace is ready
// ReadScope into gScopeTrace and ArmScope.
AcqScopePoll AcqPollScope(Globals& g, IDeviceIO& io, bool inputSelected);
