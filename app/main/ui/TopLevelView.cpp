// The main window's View menu, the "Spectrum" pop-up, the tool bar, zoom, the energy or
// time scale (Calibrate), the cursor, the spectrum identifier and the About box.
#include <QLineEdit>

#include "ModalRunner.h"
#include "TopLevel.h"
#include "frmAbout.h"

using comlite::S_OK;

// The model derives the menu states from the globals; applyModel then carries them to the widgets.
// Model changes made just before this call are applied along with them.
void TopLevel::UpdateMenu(bool bAll) {
  model_.UpdateMenu(bAll, g_);
  applyModel();
}

void TopLevel::Calibrate() {
  const bool mcs = g_.gAnalyserSettings.AcqMode != 0;
  const float offset = mcs ? 0.0f : float(g_.gCalibration.a0);
  const float slope = mcs ? g_.gAnalyserSettings.DwellTime : float(g_.gCalibration.a1);
  const float quadratic = mcs ? 0.0f : float(g_.gCalibration.a2);
  const char* label = mcs ? "Time, seconds" : "Energy, keV";
  for (Vistel4Plot* p : {&Vistel41_, &Vistel42_}) {
    // A failing plot call ends the command here: the axis unit and the flag stay.
    auto cal = p->Calibration();
    // The chain stops at the first call that fails, so the order matters: the coefficients are in
    // place before the calibration is enabled, and Refresh comes last. The checks and preferences
    // below change only when both plots accepted everything.
    if (!cal || cal->put_Offset(offset) != S_OK || cal->put_Slope(slope) != S_OK ||
        cal->put_Quadratic(quadratic) != S_OK || cal->put_Enable(comlite::VARIANT_TRUE) != S_OK ||
        p->put_XLabel(label) != S_OK || p->Refresh() != S_OK)
      return;
  }
  model_.setChecked("mnuViewEn", !mcs);
  model_.setChecked("mnuViewChn", false);
  model_.setChecked("mnuViewTime", mcs);
  // The stored unit is 1 for energy and 2 for time; mnuViewChn_Click stores 0 for channels.
  g_.gPrefs.Display.XAxisUnits = mcs ? 2 : 1;
  g_.gCalibration.bCalibrated = -1;
  applyModel();
}

void TopLevel::SetCursor(int16_t cpos) { Vistel41_.put_CursorPos(cpos); }

// ---- View menu -------------------------------------------------------------------------

void TopLevel::mnuViewToolbar_Click() {
  // The check mark follows what is shown, whatever a state change did to either before.
  const bool show = !model_.at("Toolbar").visible;
  // Visibility and check mark are applied before Form_Resize, so that it runs with the new state.
  // The status bar and information bar commands keep the same order.
  model_.setVisible("Toolbar", show);
  model_.setChecked("mnuViewToolbar", show);
  applyModel();
  Form_Resize();
}

void TopLevel::mnuViewStatusBar_Click() {
  const bool show = !model_.at("StatusBar").visible;
  model_.setVisible("StatusBar", show);
  model_.setChecked("mnuViewStatusBar", show);
  applyModel();
  Form_Resize();
}

void TopLevel::mnuViewInfoBar_Click() {
  // The channel label stands for the whole group: its visibility decides, and the five items are
  // then switched together, which brings them back in step if they ever differ.
  const bool show = !model_.at("lblChannel").visible;
  for (const char* n : {"lblChannel", "lblEnergy", "lblCounts", "lblTotalCPS", "txtSpectrumID"})
    model_.setVisible(n, show);
  model_.setChecked("mnuViewInfoBar", show);
  applyModel();
  Form_Resize();
}

void TopLevel::mnuViewZoomIn_Click() {
  // Repeating the command while zoomed does nothing, so a range already chosen with the zoom box
  // is kept.
  if (g_.gZoomed) return;
  g_.gZoomed = true;
  model_.setChecked("mnuViewZoomIn", true);
  model_.setChecked("mnuViewZoomOut", false);
  model_.setChecked("tbZoom", true);
  applyModel();
  if (auto zoom = Vistel42_.ZoomBox()) {
    comlite::LONG first = 0, last = 0;
    // The main plot takes the box's range only when the box could be shown and both ends were
    // read. gZoomed is already true here, so a change reported by the box passes the test in
    // Vistel42_ZoomBoxChange.
    if (zoom->put_Visible(comlite::VARIANT_TRUE) == S_OK && zoom->get_FirstChannel(&first) == S_OK &&
        zoom->get_LastChannel(&last) == S_OK) {
      Vistel41_.put_FirstPoint(first);
      Vistel41_.put_LastPoint(last);
    }
  }
  Form_Resize();
}

void TopLevel::mnuViewZoomOut_Click() {
  if (!g_.gZoomed) return;
  g_.gZoomed = false;
  model_.setChecked("mnuViewZoomIn", false);
  model_.setChecked("mnuViewZoomOut", true);
  model_.setChecked("tbZoom", false);
  applyModel();
  Vistel41_.put_FirstPoint(0);
  // Channels count from 0, so 1024 channels give the full range 0 to 1023.
  Vistel41_.put_LastPoint(g_.gChannels - 1);
  Form_Resize();
}

// Sets the style on both plots and stores it as the preference: 1 is dots, 2 lines, 3 histogram.
// The fill setting is sent along each time, so the plots take the current preference with the new
// style.
void TopLevel::SetGraphStyle(int16_t style) {
  for (Vistel4Plot* p : {&Vistel41_, &Vistel42_}) {
    p->put_GraphStyle(style);
    p->put_PlotFilled(g_.gPrefs.Display.SpctFilled);
  }
  g_.gPrefs.Display.SpctGraphType = style;
  UpdateMenu(false);
}

// Sets the vertical scale of both plots and stores it: 0 is logarithmic, 1 linear, 2 square root.
// The same numbers are the list positions in the preferences dialog.
void TopLevel::SetScaleMode(int16_t mode) {
  for (Vistel4Plot* p : {&Vistel41_, &Vistel42_}) p->put_Ymode(mode);
  g_.gPrefs.Display.SpctScaleMode = mode;
  // The pressed scale buttons follow the scale, whichever command changed it.
  model_.setChecked("tbLin", mode == 1);
  // Two buttons cover three modes, so square root shows this one pressed as well. Both checks are
  // set before UpdateMenu, whose applyModel call brings them to the tool bar.
  model_.setChecked("tbLog", mode != 1);
  UpdateMenu(false);
}

void TopLevel::mnuViewDots_Click() { SetGraphStyle(1); }
void TopLevel::mnuViewLines_Click() { SetGraphStyle(2); }
void TopLevel::mnuViewHistogram_Click() { SetGraphStyle(3); }
void TopLevel::mnuViewLog_Click() { SetScaleMode(0); }
void TopLevel::mnuViewLin_Click() { SetScaleMode(1); }
void TopLevel::mnuViewSqrt_Click() { SetScaleMode(2); }

void TopLevel::mnuViewChn_Click() {
  model_.setChecked("mnuViewEn", false);
  model_.setChecked("mnuViewTime", false);
  model_.setChecked("mnuViewChn", true);
  applyModel();
  for (Vistel4Plot* p : {&Vistel41_, &Vistel42_}) {
    // Only the switch is turned off. The coefficients stay in the plot, and enabling the
    // calibration brings the scale back.
    if (auto cal = p->Calibration()) cal->put_Enable(comlite::VARIANT_FALSE);
    p->put_XLabel("Channels");
  }
  g_.gPrefs.Display.XAxisUnits = 0;
}

void TopLevel::mnuViewEn_Click() {
  model_.setChecked("mnuViewEn", true);
  model_.setChecked("mnuViewChn", false);
  model_.setChecked("mnuViewTime", false);
  applyModel();
  for (Vistel4Plot* p : {&Vistel41_, &Vistel42_}) {
    if (auto cal = p->Calibration()) cal->put_Enable(comlite::VARIANT_TRUE);
    p->put_XLabel("Energy, keV");
  }
  // Calibrate sends the coefficients and stores the axis unit. It also settles the check marks by
  // the acquisition mode: with a mode other than 0 it moves the check from energy to time and
  // replaces the label set above.
  Calibrate();
}

void TopLevel::mnuViewTime_Click() {
  model_.setChecked("mnuViewTime", true);
  model_.setChecked("mnuViewEn", false);
  model_.setChecked("mnuViewChn", false);
  applyModel();
  for (Vistel4Plot* p : {&Vistel41_, &Vistel42_}) {
    if (auto cal = p->Calibration()) cal->put_Enable(comlite::VARIANT_TRUE);
    p->put_XLabel("Time, seconds");
  }
}

void TopLevel::mnuViewScope_Click() {
  // The check mark itself holds the on or off state; the command turns it over and shows or hides
  // the window to match.
  const bool show = !model_.at("mnuViewScope").checked;
  model_.setChecked("mnuViewScope", show);
  applyModel();
  ShowScopeWindow(show);
}

// ---- pop-up "Spectrum" ------------------------------------------------------------------

void TopLevel::popupSpectDots_Click() { mnuViewDots_Click(); }
void TopLevel::popupSpectLines_Click() { mnuViewLines_Click(); }
void TopLevel::popupSpectHistogram_Click() { mnuViewHistogram_Click(); }
void TopLevel::popupSpectLin_Click() { mnuViewLin_Click(); }
void TopLevel::popupSpectLog_Click() { mnuViewLog_Click(); }
void TopLevel::popupSpectSqrt_Click() { mnuViewSqrt_Click(); }
void TopLevel::popupSpectCalibrate_Click() { mnuEditCalibrate_Click(); }

// ---- tool bar ----------------------------------------------------------------------------

void TopLevel::Toolbar_ButtonClick(QAction* button) {
  if (!button) return;
  using Slot = void (TopLevel::*)();
  // Built once, at the first click. The keys are the actions' object names, the same names
  // ToolbarIcon knows, so a renamed button must be changed in both places. A name that isn't in
  // the table does nothing.
  static const std::map<std::string, Slot> kCommands = {
      {"tbConnect", &TopLevel::mnuFileConnect_Click},
      {"tbDisconnect", &TopLevel::mnuFileDisconnect_Click},
      {"tbOpen", &TopLevel::mnuFileOpen_Click},
      {"tbSave", &TopLevel::mnuFileSaveAll_Click},
      {"tbPrint", &TopLevel::mnuFilePrint_Click},
      {"tbStart", &TopLevel::mnuMCAStart_Click},
      {"tbStop", &TopLevel::mnuMCAStop_Click},
      {"tbClear", &TopLevel::mnuMCAClear_Click},
      {"tbLin", &TopLevel::mnuViewLin_Click},
      {"tbLog", &TopLevel::mnuViewLog_Click},
      {"tbScope", &TopLevel::mnuViewScope_Click},
      {"tbSettings", &TopLevel::mnuMCASetup_Click},
      {"tbProcess", &TopLevel::mnuToolsProcess_Click},
  };
  const std::string key = button->objectName().toStdString();
  // Zoom isn't in the table because one button serves two commands, and the current state chooses
  // between them.
  if (key == "tbZoom") {
    g_.gZoomed ? mnuViewZoomOut_Click() : mnuViewZoomIn_Click();
    return;
  }
  if (auto it = kCommands.find(key); it != kCommands.end()) (this->*(it->second))();
}

// ---- identifier, zoom box, no-action items, About ---------------------------------------

void TopLevel::txtSpectrumID_Change(const QString& text) { g_.gSpectrumID = text.toStdString(); }

void TopLevel::Vistel42_ZoomBoxChange(int32_t, int32_t, int32_t firstChannel,
                                      int32_t lastChannel) {
  // The box's range reaches the main plot only while zoomed; otherwise the plot keeps its full
  // channel range.
  if (!g_.gZoomed) return;
  Vistel41_.put_FirstPoint(firstChannel);
  Vistel41_.put_LastPoint(lastChannel);
}

void TopLevel::mnuEditCut_Click() {}
void TopLevel::mnuEditCopy_Click() {}
void TopLevel::mnuEditPaste_Click() {}
void TopLevel::mnuHelpTopics_Click() {}

void TopLevel::mnuHelpAbout_Click() {
  frmAbout about(this);
  RunModal(about);
}
