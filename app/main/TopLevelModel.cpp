/*
 * Keeps the state of the main window's elements in a name-keyed map and turns program state from
 * Globals into enabled, checked, visible and text values. SetUIState selects the rows for a state
 * code, calls the TopLevelActions callbacks at their places and, in every state but 8, runs
 * UpdateMenu. The set functions go through slot, which also records the name in changed_;
 * takeChanges hands those names out and at gives the values. Rows run in order and a later one
 * overwrites an earlier one, so their sequence matters.
 */
#include "TopLevelModel.h"

#include <charconv>

#include "Globals.h"
#include "NumberLocale.h"
#include "Vorn_utils.h"

namespace {

// These spellings are the keys used by the state code below. slot adds an unknown name without
// complaint, so a misspelt one becomes a separate element rather than an error.
const char* const kButtons[] = {"tbConnect", "tbDisconnect", "tbOpen",  "tbSave",  "tbPrint",
                                "tbStart",   "tbStop",       "tbClear", "tbLin",   "tbLog",
                                "tbZoom",    "tbScope",      "tbSettings", "tbProcess"};

const char* const kMenus[] = {
    "mnuFile", "mnuFileConnect", "mnuFileDisconnect", "mnuFileOpen", "mnuFileSave",
    "mnuFileSaveAll", "mnuFilePrint", "mnuFileExit",
    "mnuMCA", "mnuMCASetup", "mnuMCAStart", "mnuMCAStop", "mnuMCAClear", "mnuMCABatch",
    "mnuEdit", "mnuEditCut", "mnuEditCopy", "mnuEditPaste", "mnuEditROIs", "mnuEditROIAdd",
    "mnuEditROIAddNuc", "mnuEditRoiDelALL", "mnuEditRoiSave", "mnuEditRoiLoad",
    "mnuEditCalibrate", "mnuEditPreferences",
    "mnuView", "mnuViewToolbar", "mnuViewStatusBar", "mnuViewInfoBar", "mnuViewZoomIn",
    "mnuViewZoomOut", "mnuViewDots", "mnuViewLines", "mnuViewHistogram", "mnuViewLin",
    "mnuViewLog", "mnuViewSqrt", "mnuViewChn", "mnuViewEn", "mnuViewTime", "mnuViewScope",
    "mnuTools", "mnuToolsPikora", "mnuToolsNuclides", "mnuToolsNucEditor", "mnuToolsNucCat",
    "mnuToolsProcess",
    "mnuHelp", "mnuHelpTopics", "mnuHelpDeviceInfo", "mnuHelpAbout",
    "popupSpect", "popupSpectDots", "popupSpectLines", "popupSpectHistogram", "popupSpectLin",
    "popupSpectLog", "popupSpectSqrt", "popupSpectCalibrate", "popupSpectEditROI"};

const char* const kPanels[] = {
    "Toolbar", "StatusBar", "lblChannel", "lblEnergy", "lblCounts", "lblTotalCPS",
    "txtSpectrumID", "Vistel41", "Vistel42", "pbPanelRight", "fraROI", "fraROIComp", "fraBatch",
    "lblRoiIdVal", "lblRoiLVal", "lblROIlValEn", "lblRoiRVal", "lblRoiRValEn", "lblRoiIntVal",
    "lblRoiNetVal", "lblRoiBackVal", "lblRoiIntCps", "lblRoiNetCps", "lblRoiBackCps",
    "lblBATCH", "lblBatchNo"};

std::vector<std::string> allNames() {
  std::vector<std::string> v;
  for (const char* n : kMenus) v.emplace_back(n);
  for (const char* n : kButtons) v.emplace_back(n);
  for (const char* n : kPanels) v.emplace_back(n);
  for (int i = 1; i <= 6; ++i) v.push_back(TopLevelModel::Panel(i));
  return v;
}

}  // namespace

// Writes to elements_ directly, not through slot, so these starting values aren't reported by
// takeChanges. An element not named below keeps the UiElement defaults: enabled, visible,
// unchecked, no text.
TopLevelModel::TopLevelModel() {
  for (const std::string& n : ElementNames()) elements_.emplace(n, UiElement{});
  // Check marks the window starts with: those of the menu design.
  elements_["mnuViewToolbar"].checked = true;
  elements_["mnuViewStatusBar"].checked = true;
  elements_["mnuViewInfoBar"].checked = true;
  elements_["mnuViewZoomOut"].checked = true;
  elements_["mnuViewChn"].checked = true;
  elements_["Vistel42"].visible = false;
}

const std::vector<std::string>& TopLevelModel::ElementNames() {
  static const std::vector<std::string> names = allNames();
  return names;
}

bool TopLevelModel::has(std::string_view name) const { return elements_.contains(name); }

const UiElement& TopLevelModel::at(std::string_view name) const {
  static const UiElement none;
  auto it = elements_.find(name);
  return it == elements_.end() ? none : it->second;
}

// The name is marked as changed before the caller writes, whether or not the new value differs.
// The returned reference stays good after later insertions because std::map doesn't move its
// nodes.
UiElement& TopLevelModel::slot(std::string_view name) {
  auto it = elements_.find(name);
  if (it == elements_.end()) it = elements_.emplace(std::string(name), UiElement{}).first;
  if (!changed_.contains(name)) changed_.emplace(name);
  return it->second;
}

void TopLevelModel::setEnabled(std::string_view name, bool on) { slot(name).enabled = on; }
void TopLevelModel::setChecked(std::string_view name, bool on) { slot(name).checked = on; }
void TopLevelModel::setVisible(std::string_view name, bool on) { slot(name).visible = on; }
void TopLevelModel::setText(std::string_view name, std::string text) {
  slot(name).text = std::move(text);
}

// Names come out in sorted order, not in the order of the changes, and the set is emptied, so a
// change is delivered to one caller.
std::vector<std::string> TopLevelModel::takeChanges() {
  std::vector<std::string> v(changed_.begin(), changed_.end());
  changed_.clear();
  return v;
}

// std::to_chars writes a point whatever the locale, so the minus-zero test must run before the
// separator is swapped. With a comma as separator 12.34 gives 12,3, while -0.04 rounds to -0.0 and
// ends as 0,0. Infinity has no point, which is why the search can fail.
std::string TopLevelModel::FormatOneDecimal(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 1);
  std::string s(buf, r.ptr);
  if (s == "-0.0") s = "0.0";
  const size_t dot = s.find('.');
  if (dot != std::string::npos) s.replace(dot, 1, NumberLocale::user().decimal);
  return s;
}

std::string TopLevelModel::BatchDoneText(const Globals& g) {
  const BatchPrefs& b = g.gPrefs.Batch;
  std::string s = "Acq. done: " + std::to_string(b.MeasDone);
  if (!b.BatchUntilStop) s += " of " + std::to_string(b.NoOfMeas);
  return s;
}

void TopLevelModel::ShowBatchState(const Globals& g) {
  setEnabled("lblBATCH", g.gBatchRunning);
  setEnabled("lblBatchNo", g.gBatchRunning);
  setEnabled("fraBatch", g.gBatchRunning);
}

void TopLevelModel::ClearROIInfo() {
  setText("lblRoiIdVal", "");
  for (const char* n : {"lblRoiLVal", "lblRoiRVal", "lblRoiIntVal", "lblRoiBackVal"}) setText(n, "0");
  setText("lblROIlValEn", "0.0 keV");
  setText("lblRoiRValEn", "0.0 keV");
  setText("lblRoiNetVal", "0.0");
  for (const char* n : {"lblRoiIntCps", "lblRoiNetCps", "lblRoiBackCps"}) setText(n, "0 CPS");
}

// One of the two buttons is pressed for any mode: 1 presses tbLin, everything else tbLog,
// including mode 2, which UpdateMenu shows as Sqrt.
void TopLevelModel::setScaleButtons(const Globals& g) {
  const bool lin = g.gPrefs.Display.SpctScaleMode == 1;
  setChecked("tbLin", lin);
  setChecked("tbLog", !lin);
}

void TopLevelModel::setRoiFrames(const Globals& g) {
  const bool any = !g.gROIs.empty();
  setEnabled("fraROI", any);
  setEnabled("fraROIComp", any);
}

void TopLevelModel::setButtons(const Globals& g) {
  const bool c = g.gConnected;
  setEnabled("tbConnect", !c);
  setEnabled("tbDisconnect", c);
  for (const char* n : {"tbClear", "tbScope", "tbSettings"}) setEnabled(n, c);
}

// The codes are compared as whole numbers, not as bits: 3 does nothing rather than running 1 and
// 2. c and f are copies taken on entry, while busy reads g at each call. Rows that follow an
// action use g or busy, and new rows there must do the same to see what the action changed.
void TopLevelModel::SetUIState(int code, const Globals& g, TopLevelActions& actions) {
  const bool c = g.gConnected, f = g.gFromFile;
  auto busy = [&g] { return g.gBatchRunning || g.gAcquiring; };
  switch (code) {
    case 0:
      setVisible("Toolbar", true);
      setChecked("mnuViewToolbar", true);
      setEnabled("tbConnect", true);
      setEnabled("tbDisconnect", false);
      setEnabled("tbOpen", true);
      setEnabled("tbSave", f || c);
      setEnabled("tbPrint", f || c);
      for (const char* n : {"tbStop", "tbStart", "tbClear", "tbScope", "tbSettings"})
        setEnabled(n, c);
      setScaleButtons(g);
      setVisible("tbProcess", g.gPrefs.Process.EnableExtProcessing);
      actions.SetupPlots(true);
      actions.ApplyZoomRange();
      actions.ApplyInfoColors();
      setVisible("StatusBar", true);
      setChecked("mnuViewStatusBar", true);
      setText(Panel(1), "Not connected");
      for (int i = 2; i <= 6; ++i) setText(Panel(i), "");
      setEnabled("fraROI", false);
      setEnabled("fraROIComp", false);
      setChecked("mnuViewInfoBar", true);
      setChecked("mnuViewZoomIn", g.gZoomed);
      setChecked("mnuViewZoomOut", !g.gZoomed);
      setText("txtSpectrumID", g.gSpectrumID);
      ShowBatchState(g);
      UpdateMenu(true, g);
      break;
    case 1:
      // XAxisUnits 0 is the channel axis in UpdateMenu, and the calibration step is left out for
      // it. It runs first so that the rows below read g afterwards.
      if (g.gPrefs.Display.XAxisUnits != 0) actions.Calibrate();
      setVisible("Toolbar", true);
      setButtons(g);
      setEnabled("tbOpen", false);
      setEnabled("tbSave", true);
      setEnabled("tbPrint", true);
      setEnabled("tbStop", busy());
      setEnabled("tbStart", !busy());
      setScaleButtons(g);
      setVisible("StatusBar", true);
      ShowBatchState(g);
      UpdateMenu(true, g);
      break;
    case 2:
      setEnabled("tbStop", busy());
      setEnabled("mnuMCAStop", busy());
      setEnabled("tbStart", !busy());
      setEnabled("tbClear", c);
      setEnabled("mnuMCAStart", !busy());
      if (g.gBatchRunning) {
        setText("lblBatchNo", BatchDoneText(g));
        ShowBatchState(g);
      }
      UpdateMenu(true, g);
      break;
    case 4:
      setText(Panel(1), "Connected to " + g.gDeviceName + " S/N " + g.gDeviceSerial);
      setVisible("Toolbar", true);
      setButtons(g);
      setEnabled("tbOpen", !c);
      setEnabled("mnuFileOpen", !c);
      setEnabled("tbSave", f || c);
      setEnabled("tbPrint", f || c);
      setEnabled("tbStart", !busy());
      setEnabled("tbStop", busy());
      setScaleButtons(g);
      setVisible("StatusBar", true);
      setRoiFrames(g);
      ShowBatchState(g);
      UpdateMenu(true, g);
      break;
    case 8: {
      // This state doesn't run UpdateMenu, so it sets the three ROI menu items itself; the next
      // UpdateMenu(true) works them out again with the connection and file flags.
      const bool any = !g.gROIs.empty();
      setEnabled("fraROI", any);
      setEnabled("fraROIComp", any);
      setEnabled("mnuEditROIAdd", true);
      setEnabled("mnuEditRoiDelALL", any);
      setEnabled("mnuEditRoiSave", any);
      if (!any) ClearROIInfo();
      break;
    }
    case 16:
      setVisible("tbProcess", g.gPrefs.Process.EnableExtProcessing);
      actions.SetupPlots(false);
      actions.ApplyZoomRange();
      if (g.gBatchRunning) {
        // A wait of 12.34 shows as "BATCH ON (Waiting : 12.3)" where the decimal separator is a
        // point.
        setText("lblBATCH", g.gBatchWaiting ? "BATCH ON (Waiting : " +
                                                  FormatOneDecimal(g.gBatchWaitElapsed) + ")"
                                            : "BATCH ON");
        setText("lblBatchNo", BatchDoneText(g));
      } else {
        setText("lblBATCH", "BATCH OFF");
      }
      actions.ApplyInfoColors();
      UpdateMenu(true, g);
      break;
    case 32: {
      setText(Panel(1), "File: " + g.gFileName);
      // Must come before the next row: UpdateMenu(true) sets mnuFileOpen to !c, and the row then
      // replaces that with f. With f and c both true the item goes from off to on.
      UpdateMenu(true, g);
      setEnabled("mnuFileOpen", f);
      setEnabled("popupSpectCalibrate", f || c);
      setVisible("Toolbar", true);
      setButtons(g);
      setEnabled("tbOpen", true);
      setEnabled("tbSave", true);
      setEnabled("tbPrint", true);
      setEnabled("tbStop", false);
      setEnabled("tbStart", c);
      setScaleButtons(g);
      setVisible("StatusBar", true);
      setRoiFrames(g);
      const float cps = sTotalCountRate(g.gSpectrum, g.gChannels, g.gLiveTime);
      setText("lblTotalCPS", FormatOneDecimal(cps) + " cps");
      setText("txtSpectrumID", g.gSpectrumID);
      ShowBatchState(g);
      break;
    }
    default:
      break;
  }
}

// With bAll false the items in the bAll block are left as they were; the connection items, check
// marks and axis choices are refreshed either way.
void TopLevelModel::UpdateMenu(bool bAll, const Globals& g) {
  const bool c = g.gConnected, f = g.gFromFile, a = g.gAcquiring, b = g.gBatchRunning;
  const DisplayPrefs& d = g.gPrefs.Display;
  setEnabled("mnuFileConnect", !c);
  setEnabled("mnuFileDisconnect", c);
  setEnabled("mnuMCA", c);
  setEnabled("mnuEditCalibrate", f || c);
  setEnabled("mnuViewScope", c);
  if (bAll) {
    setEnabled("mnuFileOpen", !c);
    for (const char* n : {"mnuFileSave", "mnuFileSaveAll", "mnuFilePrint"}) setEnabled(n, f || c);
    setEnabled("mnuMCAStart", c && !a && !b);
    setEnabled("mnuMCAStop", c && a);
    setEnabled("mnuMCABatch", c && !a && !b);
    setEnabled("mnuEditROIs", f || c);
    setEnabled("mnuEditROIAdd", f || c);
    const bool rois = !g.gROIs.empty() && (c || f);
    setEnabled("mnuEditRoiDelALL", rois);
    setEnabled("mnuEditRoiSave", rois);
    setEnabled("mnuToolsPikora", f || c);
    setEnabled("mnuToolsNuclides", true);
    setEnabled("mnuHelpDeviceInfo", c);
    setEnabled("popupSpectCalibrate", f || c);
  }
  // A value outside 0 to 2 leaves the marks as they are; without the test all three would be
  // unchecked.
  if (d.XAxisUnits >= 0 && d.XAxisUnits <= 2) {
    setChecked("mnuViewChn", d.XAxisUnits == 0);
    setChecked("mnuViewEn", d.XAxisUnits == 1);
    setChecked("mnuViewTime", d.XAxisUnits == 2);
  }
  // Any AcqMode but 0 swaps the energy axis for the time axis in the menu; whether mnuViewChn is
  // enabled isn't touched.
  const bool mcs = g.gAnalyserSettings.AcqMode != 0;
  setEnabled("mnuViewEn", !mcs);
  setEnabled("mnuViewTime", mcs);
  if (d.SpctScaleMode >= 0 && d.SpctScaleMode <= 2) {
    // The prefix and suffix form the key, as in mnuViewLog and popupSpectLog, so the View menu and
    // the popup carry the same mark.
    for (const char* p : {"mnuView", "popupSpect"}) {
      const std::string pre(p);
      setChecked(pre + "Log", d.SpctScaleMode == 0);
      setChecked(pre + "Lin", d.SpctScaleMode == 1);
      setChecked(pre + "Sqrt", d.SpctScaleMode == 2);
    }
  }
  for (const char* p : {"mnuView", "popupSpect"}) {
    const std::string pre(p);
    setChecked(pre + "Dots", d.SpctGraphType == 1);
    setChecked(pre + "Histogram", d.SpctGraphType == 3);
    // Lines is the fallback: graph type 1 marks Dots, 3 marks Histogram and any other value, such
    // as 0 or 2, marks Lines, so one item is marked without a range test.
    setChecked(pre + "Lines", d.SpctGraphType != 1 && d.SpctGraphType != 3);
  }
  setEnabled("mnuToolsProcess", g.gPrefs.Process.EnableExtProcessing);
}
