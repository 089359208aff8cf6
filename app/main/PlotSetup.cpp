/*
 * Pushes the display preferences into a plot control through its property setters. The optional
 * initialise and reset steps run first, because reset changes the channel count in the shared
 * globals and the zoom box position is derived from that count further down. Colours, axes and
 * labels are set on every call, so a call with both flags false only refreshes the look.
 */
#include "PlotSetup.h"

#include "Globals.h"
#include "Rounding.h"
#include "Vistel4Plot.h"

void SetupPlot(Globals& g, const Preferences& prefs, Vistel4Plot& plot, bool bInitialise,
               bool bReset) {
  const DisplayPrefs& d = prefs.Display;
  if (bInitialise) {
    plot.put_Npoints(256);
    plot.put_CursorPos(int32_t(roundHalfEven(g.gChannels / 2.0)));
  }
  if (bReset) {
    g.gChannels = 1024;
    plot.Clear();
    plot.ClearReference();
    plot.put_Npoints(int16_t(g.gChannels));
    plot.put_FirstPoint(0);
    plot.put_LastPoint(g.gChannels - 1);
  }
  plot.put_ShowROIs(true);
  plot.put_FastDraw(false);
  plot.put_GraphStyle(int16_t(d.SpctGraphType));
  plot.put_PlotFilled(d.SpctFilled);
  plot.put_Ymode(int16_t(d.SpctScaleMode));
  plot.put_ShowGrid(d.SpctShowGrid);
  plot.put_BackColor(uint32_t(d.SpctBackColor));
  plot.put_AxisColor(uint32_t(d.SpctScaleColor));
  plot.put_LabelColor(uint32_t(d.SpctScaleColor));
  plot.put_GraphColor(uint32_t(d.SpctForeColor));
  plot.put_CursorColor(uint32_t(d.SpctCurColor));
  // The grid is the axis colour scaled down as one number, not per colour channel.
  if (uint32_t axis = 0; plot.get_AxisColor(&axis) == comlite::S_OK)
    plot.put_GridColor(uint32_t(int32_t(axis) / 128));
  // Without a zoom box object this part is skipped. The box stays hidden but gets a starting span
  // of a third of the spectrum: 1024 channels give 0 to 341.
  if (auto zoom = plot.ZoomBox()) {
    zoom->put_Color(255);
    zoom->put_Visible(comlite::VARIANT_FALSE);
    zoom->put_FirstChannel(0);
    zoom->put_LastChannel(int32_t(roundHalfEven(g.gChannels / 3.0)));
  }
  plot.put_ReferenceColor(uint32_t(d.SpctForeColor));
  plot.put_ShowCursor(true);
  plot.put_ShowAxes(true);
  switch (g.gPrefs.Display.XAxisUnits) {
    case 0: plot.put_XLabel("Channels"); break;
    case 1: plot.put_XLabel("Energy, keV"); break;
    case 2: plot.put_XLabel("Time, seconds"); break;
    default: break;
  }
  plot.put_YLabel("Counts");
  plot.put_ShowLabels(true);
}
