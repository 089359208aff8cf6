#pragma once
// The demo spectrum as the main program's spectrum file holds it: the synthesised counts
// with the measurement, analyser and calibration fields of a simulated LaBr3 run.
#include "DemoSpectrum.h"
#include "SpectrumDocument.h"

namespace demospectrum {

// The document the demo file is written from (by the core's spectrum writer).
SpectrumDocument DemoDocument(const DemoSpectrum& s);

}  // namespace demospectrum
