#pragma once
// SetupPlot: one plot control takes the look the display preferences ask for, and is
// optionally prepared for a first use or cleared to an empty 1024-channel spectrum.
#include "Preferences.h"

struct Globals;
class Vistel4Plot;

// prefs: the record to apply (the preferences dialog passes its own copy); the axis
// label follows g.gPrefs. A failing step is skipped; nothing is reported. Reset sets
// g.gChannels to 1024; initialise and the zoom box read it.
void SetupPlot(Globals& g, const Preferences& prefs, Vistel4Plot& plot, bool bInitialise,
               bool bReset);
