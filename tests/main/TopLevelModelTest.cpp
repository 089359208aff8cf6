// The main window's state model: every state code under the flags that change its
// outcome, what each code leaves alone, UpdateMenu's tables, and sequences of codes.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Globals.h"
#include "NumberLocale.h"
#include "TopLevelModel.h"

namespace {

using Names = std::set<std::string>;

// The four flags the tables depend on.
struct Flags {
  // Apply copies these into gConnected, gFromFile, gAcquiring and gBatchRunning in this order. The
  // tests also run mixtures such as acquiring while not connected, so a rule has to give a
  // definite answer for any combination.
  bool C = false, F = false, A = false, B = false;
};

// Builds a four-letter tag, upper case for a flag that is set: connected and acquiring gives
// "CfAb". The tag goes into test names, so it must stay free of punctuation and differ for each
// combination.
std::string FlagName(const Flags& f) {
  std::string s;
  s += f.C ? "C" : "c";
  s += f.F ? "F" : "f";
  s += f.A ? "A" : "a";
  s += f.B ? "B" : "b";
  return s;
}

// Reads the loop counter as a bit mask, bit 0 for C up to bit 3 for B. For example i = 5 sets C
// and A, and i = 0 clears all four.
std::vector<Flags> AllFlags() {
  std::vector<Flags> v;
  for (int i = 0; i < 16; ++i) v.push_back({bool(i & 1), bool(i & 2), bool(i & 4), bool(i & 8)});
  return v;
}

// Overwrites all four flags, so nothing of their defaults in Globals reaches a table test.
void Apply(Globals& g, const Flags& f) {
  g.gConnected = f.C;
  g.gFromFile = f.F;
  g.gAcquiring = f.A;
  g.gBatchRunning = f.B;
}

// Records the plot-side actions in the order the state table runs them.
class RecordingActions : public TopLevelActions {
 public:
  // Keeps only a reference, so the Globals object must outlive the recorder and should be the one
  // passed to SetUIState if the code calibrates.
  explicit RecordingActions(Globals& g) : g_(g) {}
  // The argument becomes part of the recorded text, which lets the table tell the start-up call of
  // code 0 from the plain one of code 16.
  void SetupPlots(bool reset) override { calls.push_back(reset ? "SetupPlots(reset)" : "SetupPlots"); }
  void ApplyZoomRange() override { calls.push_back("ApplyZoomRange"); }
  void ApplyInfoColors() override { calls.push_back("ApplyInfoColors"); }
  // Has a side effect besides recording: it changes the axis unit, so a test can see whether the
  // menu marks were computed before or after the calibration.
  void Calibrate() override {
    calls.push_back("Calibrate");
    g_.gPrefs.Display.XAxisUnits = calibrateSetsUnits;
  }
  // Grows over the life of the object and is not cleared between codes; a test that compares it
  // needs a fresh recorder.
  std::vector<std::string> calls;
  int calibrateSetsUnits = 1;

 private:
  Globals& g_;
};

// Items whose enabled state UpdateMenu writes whether its first argument is true or false. They
// must match the MenuTable rows with onlyWhenAll false.
const Names kUpdateMenuAlways = {"mnuFileConnect", "mnuFileDisconnect", "mnuMCA",
                                 "mnuEditCalibrate", "mnuViewScope"};
// Items written only when UpdateMenu is called with true; the counterpart of the MenuTable rows
// with onlyWhenAll true. A new menu item needs an entry in both places.
const Names kUpdateMenuAll = {"mnuFileOpen",      "mnuFileSave",        "mnuFileSaveAll",
                              "mnuFilePrint",     "mnuMCAStart",        "mnuMCAStop",
                              "mnuMCABatch",      "mnuEditROIs",        "mnuEditROIAdd",
                              "mnuEditRoiDelALL", "mnuEditRoiSave",     "mnuToolsPikora",
                              "mnuToolsNuclides", "mnuHelpDeviceInfo",  "popupSpectCalibrate"};
// Items written by either kind of call besides those in MenuTable. Their check marks and the
// enabling of the energy and time axes are tested in MainWindowMenuMarks.
const Names kUpdateMenuMarks = {
    "mnuViewChn",     "mnuViewEn",      "mnuViewTime",       "mnuViewLog",
    "mnuViewLin",     "mnuViewSqrt",    "mnuViewDots",       "mnuViewLines",
    "mnuViewHistogram", "popupSpectLog", "popupSpectLin",    "popupSpectSqrt",
    "popupSpectDots", "popupSpectLines", "popupSpectHistogram", "mnuToolsProcess"};

// Merges into a set, so a name that occurs in several parts counts once and the order of the parts
// does not matter.
Names Union(std::initializer_list<Names> parts) {
  Names all;
  for (const Names& p : parts) all.insert(p.begin(), p.end());
  return all;
}

// Built during static initialization from the three sets above, so it has to stay below them in
// this file. They do not overlap: 5 + 15 + 16 gives 36 names.
const Names kUpdateMenuTrue = Union({kUpdateMenuAlways, kUpdateMenuAll, kUpdateMenuMarks});
const Names kBatchState = {"lblBATCH", "lblBatchNo", "fraBatch"};
const Names kPanels = {"StatusBarPanel1", "StatusBarPanel2", "StatusBarPanel3",
                       "StatusBarPanel4", "StatusBarPanel5", "StatusBarPanel6"};
// The labels that code 8 resets when no ROI is left. Names are compared exactly, including the
// irregular capitals of "lblROIlValEn".
const Names kRoiInfo = {"lblRoiIdVal",  "lblRoiLVal",    "lblROIlValEn", "lblRoiRVal",
                        "lblRoiRValEn", "lblRoiIntVal",  "lblRoiNetVal", "lblRoiBackVal",
                        "lblRoiIntCps", "lblRoiNetCps",  "lblRoiBackCps"};
// The process button is left out too: the rows for codes 0 and 16 add "tbProcess" themselves,
// while codes 1, 4 and 32 must not touch it.
const Names kAllButtonsButZoom = {"tbConnect", "tbDisconnect", "tbOpen",  "tbSave",
                                  "tbPrint",   "tbStart",      "tbStop",  "tbClear",
                                  "tbScope",   "tbSettings",   "tbLin",   "tbLog"};

// One button or item rule of the state table: enabled as a function of the flags.
struct Rule {
  const char* element;
  std::function<bool(const Flags&)> enabled;
};

// A running batch counts as busy even between two measurements, when gAcquiring is false. With
// "CfaB" the Start button is therefore off and Stop is on after code 2.
bool busy(const Flags& f) { return f.A || f.B; }

// One row of the state table: what it writes, what it enables, what it calls.
struct StateRow {
  int code;
  // The full set of names the code may touch, as it depends on the flags. Only the rows for codes
  // 2 and 16 vary, both by the batch flag.
  std::function<Names(const Flags&, const Globals&)> writes;
  // Elements in the write set without a rule here are checked only for having been written, not
  // for their value.
  std::vector<Rule> rules;
  std::vector<std::string> calls;  // with XAxisUnits 1 and ROIs present
};

// Returns a new table on each call with the rows in a fixed order. StateCase stores an index into
// it, so the order must not depend on anything that changes between calls.
std::vector<StateRow> StateTable() {
  const auto c = [](const Flags& f) { return f.C; };
  const auto notC = [](const Flags& f) { return !f.C; };
  const auto fc = [](const Flags& f) { return f.F || f.C; };
  const auto on = [](const Flags&) { return true; };
  const auto off = [](const Flags&) { return false; };
  const auto isBusy = [](const Flags& f) { return busy(f); };
  const auto notBusy = [](const Flags& f) { return !busy(f); };
  return {
      {0,
       [](const Flags&, const Globals&) {
         // Start-up touches the widest range of elements. Connect and Open are expected on and
         // Disconnect off whatever the flags, while Start and Stop follow the connection alone and
         // ignore the busy state.
         return Union({kUpdateMenuTrue, kBatchState, kPanels, kAllButtonsButZoom,
                       {"Toolbar", "mnuViewToolbar", "tbProcess", "StatusBar", "mnuViewStatusBar",
                        "fraROI", "fraROIComp", "mnuViewInfoBar", "mnuViewZoomIn", "mnuViewZoomOut",
                        "txtSpectrumID"}});
       },
       {{"tbConnect", on}, {"tbDisconnect", off}, {"tbOpen", on}, {"tbSave", fc}, {"tbPrint", fc},
        {"tbStop", c}, {"tbStart", c}, {"tbClear", c}, {"tbScope", c}, {"tbSettings", c},
        {"fraROI", off}, {"fraROIComp", off}},
       {"SetupPlots(reset)", "ApplyZoomRange", "ApplyInfoColors"}},
      {1,
       [](const Flags&, const Globals&) {
         // No status panel is listed, since starting an acquisition must leave the connection text
         // standing.
         return Union({kUpdateMenuTrue, kBatchState, kAllButtonsButZoom, {"Toolbar", "StatusBar"}});
       },
       {{"tbConnect", notC}, {"tbDisconnect", c}, {"tbOpen", off}, {"tbSave", on}, {"tbPrint", on},
        {"tbStop", isBusy}, {"tbStart", notBusy}, {"tbClear", c}, {"tbScope", c},
        {"tbSettings", c}},
       {"Calibrate"}},
      {2,
       [](const Flags& f, const Globals&) {
         // Stopping needs only the three acquisition buttons and the menus; the rest of the tool
         // bar keeps the state an earlier code gave it.
         Names n = Union({kUpdateMenuTrue, {"tbStop", "tbStart", "tbClear"}});
         // Without a running batch the batch labels must stay untouched, so an end of acquisition
         // does not overwrite them.
         if (f.B) n.insert(kBatchState.begin(), kBatchState.end());
         return n;
       },
       {{"tbStop", isBusy}, {"tbStart", notBusy}, {"tbClear", c}},
       {}},
      {4,
       [](const Flags&, const Globals&) {
         // The first status panel is included because this code writes the "Connected to ..." text
         // there.
         return Union({kUpdateMenuTrue, kBatchState, kAllButtonsButZoom,
                       {"StatusBarPanel1", "Toolbar", "StatusBar", "fraROI", "fraROIComp"}});
       },
       {{"tbConnect", notC}, {"tbDisconnect", c}, {"tbOpen", notC}, {"mnuFileOpen", notC},
        {"tbSave", fc}, {"tbPrint", fc}, {"tbStart", notBusy}, {"tbStop", isBusy}, {"tbClear", c},
        {"tbScope", c}, {"tbSettings", c}, {"fraROI", on}, {"fraROIComp", on}},
       {}},
      {8,
       [](const Flags&, const Globals&) {
         // The one row without the UpdateMenu set: a change of ROIs writes its three menu items
         // directly and leaves the others alone.
         return Names{"fraROI", "fraROIComp", "mnuEditROIAdd", "mnuEditRoiDelALL", "mnuEditRoiSave"};
       },
       {{"fraROI", on}, {"fraROIComp", on}, {"mnuEditROIAdd", on}, {"mnuEditRoiDelALL", on},
        {"mnuEditRoiSave", on}},
       {}},
      {16,
       [](const Flags& f, const Globals&) {
         // Unlike code 2, this code writes "lblBATCH" even with no batch running, as "BATCH OFF".
         // Only the counter label depends on the flag, and "fraBatch" is never written.
         Names n = Union({kUpdateMenuTrue, {"tbProcess", "lblBATCH"}});
         if (f.B) n.insert("lblBatchNo");
         return n;
       },
       {},
       {"SetupPlots", "ApplyZoomRange", "ApplyInfoColors"}},
      {32,
       [](const Flags&, const Globals&) {
         // The rule for "mnuFileOpen" differs from UpdateMenu's here. With "cfab" UpdateMenu
         // enables the item because nothing is connected, yet this row expects it off, so the
         // row's own value has to be the last one written.
         return Union({kUpdateMenuTrue, kBatchState, kAllButtonsButZoom,
                       {"StatusBarPanel1", "Toolbar", "StatusBar", "fraROI", "fraROIComp",
                        "lblTotalCPS", "txtSpectrumID"}});
       },
       {{"mnuFileOpen", [](const Flags& f) { return f.F; }}, {"popupSpectCalibrate", fc},
        {"tbConnect", notC}, {"tbDisconnect", c}, {"tbOpen", on}, {"tbSave", on}, {"tbPrint", on},
        {"tbStop", off}, {"tbStart", c}, {"tbClear", c}, {"tbScope", c}, {"tbSettings", c},
        {"fraROI", on}, {"fraROIComp", on}},
       {}},
  };
}

struct StateCase {
  // An index into StateTable(), not a state code: row 3 is code 4 and row 6 is code 32.
  size_t row;
  Flags flags;
};

// GoogleTest finds this overload through the argument's namespace and prints it for a failing
// case, for example "code 4 CfAb", instead of raw bytes.
void PrintTo(const StateCase& c, std::ostream* os) {
  *os << "code " << StateTable()[c.row].code << " " << FlagName(c.flags);
}

// Crosses the 7 rows with the 16 flag combinations, which makes 112 cases. A row added to the
// table is picked up without a change here.
std::vector<StateCase> StateCases() {
  std::vector<StateCase> v;
  for (size_t r = 0; r < StateTable().size(); ++r)
    for (const Flags& f : AllFlags()) v.push_back({r, f});
  return v;
}

class MainWindowStateTable : public ::testing::TestWithParam<StateCase> {};

// Each code writes exactly the elements its row names, sets them as the row says, and
// runs its plot actions in order. The ROI set is not empty here.
TEST_P(MainWindowStateTable, CodeWritesItsRowAndNothingElse) {
  // Must be a copy: the table is a temporary that is gone at the end of this statement, so a
  // reference to its element would dangle.
  const StateRow row = StateTable()[GetParam().row];
  const Flags f = GetParam().flags;
  Globals g;
  Apply(g, f);
  // With an empty set code 8 would take its other branch, which clears the info labels and
  // disables the ROI frames; that is tested separately below.
  g.gROIs.push_back(std::make_shared<clsROI>());
  // Any unit but 0 makes code 1 calibrate, which its row expects in the list of calls.
  g.gPrefs.Display.XAxisUnits = 1;
  TopLevelModel m;
  // Drops whatever names are pending on the new model, so that the next call returns only what
  // SetUIState wrote.
  m.takeChanges();
  RecordingActions actions(g);
  m.SetUIState(row.code, g, actions);

  const std::vector<std::string> changed = m.takeChanges();
  // Comparing as sets ignores order and repeated writes, but fails both on a missing element and
  // on an extra one.
  EXPECT_EQ(Names(changed.begin(), changed.end()), row.writes(f, g));
  for (const Rule& r : row.rules) EXPECT_EQ(m.at(r.element).enabled, r.enabled(f)) << r.element;
  // Compared as a list, so here order and number of calls do count, unlike for the written
  // elements.
  EXPECT_EQ(actions.calls, row.calls);
}

INSTANTIATE_TEST_SUITE_P(AllCodes, MainWindowStateTable, ::testing::ValuesIn(StateCases()),
                         [](const ::testing::TestParamInfo<StateCase>& i) {
                           // Test names must be unique within the suite and hold only letters,
                           // digits and underscores, as in "Code16_cFaB".
                           return "Code" + std::to_string(StateTable()[i.param.row].code) + "_" +
                                  FlagName(i.param.flags);
                         });

// Texts and marks of the rows, with the flags that change them.
TEST(MainWindowStates, StartUpStateTextsAndMarks) {
  Globals g;
  g.gZoomed = true;
  g.gSpectrumID = "Sample 7";
  g.gPrefs.Display.SpctScaleMode = 0;
  g.gPrefs.Process.EnableExtProcessing = true;
  TopLevelModel m;
  RecordingActions a(g);
  m.SetUIState(0, g, a);
  EXPECT_EQ(m.at("StatusBarPanel1").text, "Not connected");
  // The first panel carries the connection text; code 0 must set the other five to an empty
  // string, which is not the same as leaving them without a text.
  for (int i = 2; i <= 6; ++i) EXPECT_EQ(m.at(TopLevelModel::Panel(i)).text, "") << i;
  EXPECT_EQ(m.at("txtSpectrumID").text, "Sample 7");
  EXPECT_TRUE(m.at("mnuViewZoomIn").checked);
  EXPECT_FALSE(m.at("mnuViewZoomOut").checked);
  EXPECT_TRUE(m.at("mnuViewToolbar").checked);
  EXPECT_TRUE(m.at("Toolbar").visible);
  EXPECT_FALSE(m.at("tbLin").checked);
  EXPECT_TRUE(m.at("tbLog").checked);
  EXPECT_TRUE(m.at("tbProcess").visible);
  EXPECT_TRUE(m.at("mnuToolsProcess").enabled);

  // The same model goes through code 0 again with the settings reversed. This catches code that
  // sets the new mark but forgets to clear the opposite one.
  g.gZoomed = false;
  g.gPrefs.Display.SpctScaleMode = 1;
  g.gPrefs.Process.EnableExtProcessing = false;
  m.SetUIState(0, g, a);
  EXPECT_FALSE(m.at("mnuViewZoomIn").checked);
  EXPECT_TRUE(m.at("mnuViewZoomOut").checked);
  EXPECT_TRUE(m.at("tbLin").checked);
  EXPECT_FALSE(m.at("tbLog").checked);
  EXPECT_FALSE(m.at("tbProcess").visible);
  EXPECT_FALSE(m.at("mnuToolsProcess").enabled);
}

// Starting from unit 2, Calibrate changes the unit to 1, so the energy item must end up checked
// and not the time item. That only works if the menu is updated after the calibration.
TEST(MainWindowStates, AcquisitionStartCalibratesOnlyOffTheChannelAxis) {
  for (int units : {0, 1, 2}) {
    Globals g;
    g.gPrefs.Display.XAxisUnits = units;
    TopLevelModel m;
    RecordingActions a(g);
    a.calibrateSetsUnits = 1;
    m.SetUIState(1, g, a);
    // Unit 0 expects no call at all, units 1 and 2 exactly one.
    EXPECT_EQ(a.calls.size(), units == 0 ? 0u : 1u) << units;
    // The menu marks that follow are those of the unit Calibrate set.
    EXPECT_EQ(m.at("mnuViewEn").checked, units != 0) << units;
    EXPECT_EQ(m.at("mnuViewChn").checked, units == 0) << units;
  }
}

TEST(MainWindowStates, ConnectedAndFileStatusTexts) {
  Globals g;
  g.gConnected = true;
  g.gDeviceName = "Vorn MCA-527";
  g.gDeviceSerial = "LB0042";
  TopLevelModel m;
  RecordingActions a(g);
  m.SetUIState(4, g, a);
  EXPECT_EQ(m.at("StatusBarPanel1").text, "Connected to Vorn MCA-527 S/N LB0042");

  Globals h;
  h.gFromFile = true;
  h.gFileName = "cs137.spe";
  h.gSpectrumID = "Cs-137 check";
  // Only indexes 0 to 3 count: 10 + 15 = 25 counts over 2.0 gives 12.5. Including index 4 would
  // give 1025 / 2.0 = 512.5.
  h.gChannels = 4;
  h.gSpectrum[0] = 10;
  h.gSpectrum[3] = 15;
  h.gSpectrum[4] = 1000;  // beyond the channels in use
  h.gLiveTime = 2.0f;
  // The number format is a shared setting that outlives this test, so it is switched just around
  // the call and put back before the checks.
  NumberLocale::setUser(NumberLocale::comma());
  // The recorder still refers to the first Globals object, not to h. That does no harm because
  // code 32 runs no plot action.
  m.SetUIState(32, h, a);
  NumberLocale::setUser(NumberLocale::point());
  EXPECT_EQ(m.at("StatusBarPanel1").text, "File: cs137.spe");
  EXPECT_EQ(m.at("lblTotalCPS").text, "12,5 cps");
  EXPECT_EQ(m.at("txtSpectrumID").text, "Cs-137 check");
}

struct BatchCase {
  const char* name;
  bool running, waiting, untilStop;
  // Shown only while waiting, rounded to one decimal.
  float elapsed;
  // Compared after code 16 only; what code 2 leaves in this label is not checked here.
  const char* batchText;    // lblBATCH after code 16
  const char* batchNoText;  // lblBatchNo after codes 2 and 16 (nullptr: not written)
};
void PrintTo(const BatchCase& c, std::ostream* os) { *os << c.name; }

class MainWindowBatchTexts : public ::testing::TestWithParam<BatchCase> {};

TEST_P(MainWindowBatchTexts, StatesTwoAndSixteenWriteTheBatchLabels) {
  const BatchCase& c = GetParam();
  Globals g;
  g.gBatchRunning = c.running;
  g.gBatchWaiting = c.waiting;
  g.gBatchWaitElapsed = c.elapsed;
  g.gPrefs.Batch.MeasDone = 3;
  g.gPrefs.Batch.NoOfMeas = 10;
  g.gPrefs.Batch.BatchUntilStop = c.untilStop;
  // Each code gets its own model, so a label that code 16 fails to write cannot pass on the text
  // left by code 2.
  for (int code : {2, 16}) {
    TopLevelModel m;
    RecordingActions a(g);
    m.SetUIState(code, g, a);
    if (c.batchNoText) {
      EXPECT_EQ(m.at("lblBatchNo").text, c.batchNoText) << code;
    } else {
      // A text without a value means the label was never written, which is stricter than finding
      // it empty.
      EXPECT_FALSE(m.at("lblBatchNo").text.has_value()) << code;
    }
    if (code == 16) {
      EXPECT_EQ(m.at("lblBATCH").text, c.batchText);
    }
    // Limited to code 2 because code 16 does not write this frame.
    if (code == 2 && c.running) {
      EXPECT_TRUE(m.at("fraBatch").enabled);
    }
  }
}

// The total is dropped when the batch runs until stopped: "Acq. done: 3" instead of "Acq. done: 3
// of 10". The value 1.96 shows that the waiting time is rounded and not cut, since cutting would
// give 1.9.
INSTANTIATE_TEST_SUITE_P(
    Batch, MainWindowBatchTexts,
    ::testing::Values(
        BatchCase{"Off", false, false, false, 0.0f, "BATCH OFF", nullptr},
        BatchCase{"Counting", true, false, false, 0.0f, "BATCH ON", "Acq. done: 3 of 10"},
        BatchCase{"UntilStop", true, false, true, 0.0f, "BATCH ON", "Acq. done: 3"},
        BatchCase{"Waiting", true, true, false, 12.5f, "BATCH ON (Waiting : 12.5)",
                  "Acq. done: 3 of 10"},
        BatchCase{"WaitingRoundsUp", true, true, false, 1.96f, "BATCH ON (Waiting : 2.0)",
                  "Acq. done: 3 of 10"}),
    [](const ::testing::TestParamInfo<BatchCase>& i) { return std::string(i.param.name); });

TEST(MainWindowStates, RoiSetChangeWithoutRoisClearsTheInfoPanel) {
  Globals g;
  TopLevelModel m;
  RecordingActions a(g);
  // Puts in a text that must disappear, so the later check for an empty label proves that it was
  // cleared.
  m.setText("lblRoiIdVal", "Cs-137");
  m.takeChanges();
  m.SetUIState(8, g, a);
  const std::vector<std::string> changed = m.takeChanges();
  // The 11 info labels come on top of the 5 names that code 8 writes when ROIs exist.
  EXPECT_EQ(Names(changed.begin(), changed.end()),
            Union({kRoiInfo, {"fraROI", "fraROIComp", "mnuEditROIAdd", "mnuEditRoiDelALL",
                              "mnuEditRoiSave"}}));
  // The frames and the delete item need at least one ROI, but adding must stay possible, or the
  // first ROI could not be created from the menu.
  EXPECT_FALSE(m.at("fraROI").enabled);
  EXPECT_FALSE(m.at("mnuEditRoiDelALL").enabled);
  EXPECT_TRUE(m.at("mnuEditROIAdd").enabled);
  EXPECT_EQ(m.at("lblRoiIdVal").text, "");
  EXPECT_EQ(m.at("lblRoiLVal").text, "0");
  EXPECT_EQ(m.at("lblROIlValEn").text, "0.0 keV");
  EXPECT_EQ(m.at("lblRoiNetVal").text, "0.0");
  EXPECT_EQ(m.at("lblRoiBackCps").text, "0 CPS");
}

TEST(MainWindowStates, UnknownCodesChangeNothing) {
  // Codes are single values, not bits to be combined: 3, 5, 7 and 33 are sums of known codes and
  // must still do nothing.
  for (int code : {-1, 3, 5, 7, 64, 33}) {
    Globals g;
    TopLevelModel m;
    m.takeChanges();
    RecordingActions a(g);
    m.SetUIState(code, g, a);
    EXPECT_TRUE(m.takeChanges().empty()) << code;
    EXPECT_TRUE(a.calls.empty()) << code;
  }
}

// ---- UpdateMenu ------------------------------------------------------------------------

struct MenuRule {
  const char* item;
  // When true, a call with false has to leave the item as it was.
  bool onlyWhenAll;
  std::function<bool(const Flags&, int rois)> enabled;
};

// The Start and Batch items are off in a running batch, while Stop follows gAcquiring alone. With
// "CfaB", between two measurements, all three are therefore off. The delete and save items for
// ROIs need both a ROI and a spectrum source.
std::vector<MenuRule> MenuTable() {
  return {
      {"mnuFileConnect", false, [](const Flags& f, int) { return !f.C; }},
      {"mnuFileDisconnect", false, [](const Flags& f, int) { return f.C; }},
      {"mnuMCA", false, [](const Flags& f, int) { return f.C; }},
      {"mnuEditCalibrate", false, [](const Flags& f, int) { return f.F || f.C; }},
      {"mnuViewScope", false, [](const Flags& f, int) { return f.C; }},
      {"mnuFileOpen", true, [](const Flags& f, int) { return !f.C; }},
      {"mnuFileSave", true, [](const Flags& f, int) { return f.F || f.C; }},
      {"mnuFileSaveAll", true, [](const Flags& f, int) { return f.F || f.C; }},
      {"mnuFilePrint", true, [](const Flags& f, int) { return f.F || f.C; }},
      {"mnuMCAStart", true, [](const Flags& f, int) { return f.C && !f.A && !f.B; }},
      {"mnuMCAStop", true, [](const Flags& f, int) { return f.C && f.A; }},
      {"mnuMCABatch", true, [](const Flags& f, int) { return f.C && !f.A && !f.B; }},
      {"mnuEditROIs", true, [](const Flags& f, int) { return f.F || f.C; }},
      {"mnuEditROIAdd", true, [](const Flags& f, int) { return f.F || f.C; }},
      {"mnuEditRoiDelALL", true, [](const Flags& f, int n) { return n > 0 && (f.C || f.F); }},
      {"mnuEditRoiSave", true, [](const Flags& f, int n) { return n > 0 && (f.C || f.F); }},
      {"mnuToolsPikora", true, [](const Flags& f, int) { return f.F || f.C; }},
      {"mnuToolsNuclides", true, [](const Flags&, int) { return true; }},
      {"mnuHelpDeviceInfo", true, [](const Flags& f, int) { return f.C; }},
      {"popupSpectCalibrate", true, [](const Flags& f, int) { return f.F || f.C; }},
  };
}

struct MenuCase {
  Flags flags;
  int rois;
  bool all;
};

void PrintTo(const MenuCase& c, std::ostream* os) {
  *os << FlagName(c.flags) << " rois " << c.rois << (c.all ? " all" : " few");
}

// 16 flag combinations, with and without ROIs, for both kinds of call: 64 cases.
std::vector<MenuCase> MenuCases() {
  std::vector<MenuCase> v;
  for (const Flags& f : AllFlags())
    for (int n : {0, 2})
      for (bool all : {false, true}) v.push_back({f, n, all});
  return v;
}

class MainWindowUpdateMenu : public ::testing::TestWithParam<MenuCase> {};

TEST_P(MainWindowUpdateMenu, EnablesItemsFromTheState) {
  const MenuCase& c = GetParam();
  Globals g;
  Apply(g, c.flags);
  for (int i = 0; i < c.rois; ++i) g.gROIs.push_back(std::make_shared<clsROI>());
  // Example for a call with false while connected: "mnuFileOpen" is preset to on, its rule says
  // off, and it must still be on afterwards.
  TopLevelModel m;
  // Start every item the opposite way, so an item left alone shows.
  for (const MenuRule& r : MenuTable()) m.setEnabled(r.item, !r.enabled(c.flags, c.rois));
  // The presets above count as changes too; without this call they would turn up in the set
  // compared at the end.
  m.takeChanges();
  m.UpdateMenu(c.all, g);
  for (const MenuRule& r : MenuTable()) {
    const bool expected = (r.onlyWhenAll && !c.all) ? !r.enabled(c.flags, c.rois)
                                                     : r.enabled(c.flags, c.rois);
    EXPECT_EQ(m.at(r.item).enabled, expected) << r.item;
  }
  // Catches writes to items outside MenuTable, which the loop above cannot see.
  const std::vector<std::string> changed = m.takeChanges();
  EXPECT_EQ(Names(changed.begin(), changed.end()),
            c.all ? kUpdateMenuTrue : Union({kUpdateMenuAlways, kUpdateMenuMarks}));
}

INSTANTIATE_TEST_SUITE_P(AllStates, MainWindowUpdateMenu, ::testing::ValuesIn(MenuCases()),
                         [](const ::testing::TestParamInfo<MenuCase>& i) {
                           // Gives names such as "CfAb_Rois2_All", distinct for each of the cases.
                           return FlagName(i.param.flags) + "_Rois" + std::to_string(i.param.rois) +
                                  (i.param.all ? "_All" : "_Few");
                         });

struct MarkCase {
  const char* name;
  // Units 0, 1, 2 select channel, energy and time; scales 0, 1, 2 select log, linear and square
  // root; graph types 1, 2, 3 select dots, lines and histogram. The acquisition mode affects
  // enabling, not the marks.
  int units, scale, graph, acqMode;
  const char* axis;   // the one checked axis item, nullptr: marks untouched
  const char* scaleItem;  // suffix of the one checked scale item, nullptr: untouched
  // Must not be null, unlike the two above: an unknown graph type falls back to lines, so there is
  // always one checked item.
  const char* graphItem;  // suffix of the one checked graph item
};
void PrintTo(const MarkCase& c, std::ostream* os) { *os << c.name; }

class MainWindowMenuMarks : public ::testing::TestWithParam<MarkCase> {};

TEST_P(MainWindowMenuMarks, ChecksFollowThePreferences) {
  const MarkCase& c = GetParam();
  Globals g;
  g.gPrefs.Display.XAxisUnits = c.units;
  g.gPrefs.Display.SpctScaleMode = c.scale;
  g.gPrefs.Display.SpctGraphType = c.graph;
  g.gAnalyserSettings.AcqMode = c.acqMode;
  TopLevelModel m;
  // A known pattern beforehand: only "Time", "Sqrt" and "Dots" checked.
  for (const char* n : {"mnuViewChn", "mnuViewEn"}) m.setChecked(n, false);
  // This preset is the mark that must survive when the unit is unknown, as with units 3.
  m.setChecked("mnuViewTime", true);
  // The main menu and the popup menu carry the same scale and graph items under different
  // prefixes, and both must agree.
  for (std::string p : {"mnuView", "popupSpect"}) {
    m.setChecked(p + "Log", false);
    m.setChecked(p + "Lin", false);
    m.setChecked(p + "Sqrt", true);
  }
  m.UpdateMenu(false, g);
  // A null entry stands for marks left alone, so the expected item is then the one preset above.
  // The scale below works the same way.
  const std::string axis = c.axis ? c.axis : "mnuViewTime";
  for (const char* n : {"mnuViewChn", "mnuViewEn", "mnuViewTime"})
    EXPECT_EQ(m.at(n).checked, axis == n) << n;
  const std::string scale = c.scaleItem ? c.scaleItem : "Sqrt";
  const std::string graph = c.graphItem;
  for (std::string p : {"mnuView", "popupSpect"}) {
    for (const char* s : {"Log", "Lin", "Sqrt"}) EXPECT_EQ(m.at(p + s).checked, scale == s) << p + s;
    for (const char* s : {"Dots", "Lines", "Histogram"})
      EXPECT_EQ(m.at(p + s).checked, graph == s) << p + s;
  }
  // Mode 0 allows the energy axis, any other tested mode the time axis. This is independent of the
  // mark: the case with mode 5 and units 1 has the energy item checked but disabled.
  EXPECT_EQ(m.at("mnuViewEn").enabled, c.acqMode == 0);
  EXPECT_EQ(m.at("mnuViewTime").enabled, c.acqMode != 0);
}

// Besides the regular values, the cases cover both sides of the graph type range, 0 and 4, and
// unknown units and scales.
INSTANTIATE_TEST_SUITE_P(
    Marks, MainWindowMenuMarks,
    ::testing::Values(MarkCase{"ChannelsLogDotsPha", 0, 0, 1, 0, "mnuViewChn", "Log", "Dots"},
                      MarkCase{"EnergyLinLinesPha", 1, 1, 2, 0, "mnuViewEn", "Lin", "Lines"},
                      MarkCase{"TimeSqrtHistogramMcs", 2, 2, 3, 1, "mnuViewTime", "Sqrt",
                               "Histogram"},
                      MarkCase{"UnknownUnitsAndScaleKeepTheirMarks", 3, 7, 2, 0, nullptr, nullptr,
                               "Lines"},
                      MarkCase{"UnknownGraphTypeChecksLines", 0, 1, 0, 0, "mnuViewChn", "Lin",
                               "Lines"},
                      MarkCase{"GraphTypeFourChecksLines", 1, 1, 4, 5, "mnuViewEn", "Lin",
                               "Lines"}),
    [](const ::testing::TestParamInfo<MarkCase>& i) { return std::string(i.param.name); });

// ---- sequences ---------------------------------------------------------------------------

TEST(MainWindowStateSequences, ConnectAcquireStopDisconnect) {
  // One model goes through the whole session, so values left by one code are still there for the
  // next. Each flag is changed before its code is sent, because the model reads the flags during
  // the call.
  Globals g;
  TopLevelModel m;
  RecordingActions a(g);
  m.SetUIState(0, g, a);
  EXPECT_FALSE(m.at("tbStart").enabled);
  EXPECT_FALSE(m.at("mnuMCA").enabled);

  g.gConnected = true;
  g.gDeviceName = "MCA";
  g.gDeviceSerial = "1";
  m.SetUIState(4, g, a);
  EXPECT_TRUE(m.at("tbStart").enabled);
  EXPECT_FALSE(m.at("tbStop").enabled);
  EXPECT_FALSE(m.at("tbOpen").enabled);
  EXPECT_TRUE(m.at("mnuMCAStart").enabled);

  g.gAcquiring = true;
  m.SetUIState(1, g, a);
  EXPECT_FALSE(m.at("tbStart").enabled);
  EXPECT_TRUE(m.at("tbStop").enabled);
  EXPECT_TRUE(m.at("mnuMCAStop").enabled);
  EXPECT_FALSE(m.at("mnuMCABatch").enabled);
  // Code 1 does not write the status text: the connection text stays.
  EXPECT_EQ(m.at("StatusBarPanel1").text, "Connected to MCA S/N 1");

  // Still connected, so Start comes back on, and both the Stop button and the Stop menu item go
  // off.
  g.gAcquiring = false;
  m.SetUIState(2, g, a);
  EXPECT_TRUE(m.at("tbStart").enabled);
  EXPECT_FALSE(m.at("tbStop").enabled);
  EXPECT_FALSE(m.at("mnuMCAStop").enabled);

  g.gConnected = false;
  m.SetUIState(0, g, a);
  EXPECT_EQ(m.at("StatusBarPanel1").text, "Not connected");
  EXPECT_FALSE(m.at("tbDisconnect").enabled);
  // With neither a connection nor a file there is nothing to save, so code 0 must switch off what
  // code 4 had enabled.
  EXPECT_FALSE(m.at("tbSave").enabled);
}

TEST(MainWindowStateSequences, RoiChangesKeepTheMenuStateOfEarlierCodes) {
  Globals g;
  TopLevelModel m;
  RecordingActions a(g);
  m.SetUIState(0, g, a);
  EXPECT_FALSE(m.at("mnuEditROIAdd").enabled);  // neither connected nor from a file
  // Code 8 enables "Add..." whatever the flags and touches no other menu.
  g.gROIs.push_back(std::make_shared<clsROI>());
  m.SetUIState(8, g, a);
  EXPECT_TRUE(m.at("mnuEditROIAdd").enabled);
  EXPECT_TRUE(m.at("mnuEditRoiDelALL").enabled);
  EXPECT_FALSE(m.at("mnuFileSave").enabled);
  // The next full UpdateMenu puts the flags' rule back.
  m.SetUIState(16, g, a);
  // One ROI is still in the set, but with no connection and no file the flags win: adding needs a
  // source, and deleting needs a source as well as a ROI.
  EXPECT_FALSE(m.at("mnuEditROIAdd").enabled);
  EXPECT_FALSE(m.at("mnuEditRoiDelALL").enabled);
}

TEST(MainWindowStateSequences, FileOpenedThenConnected) {
  Globals g;
  TopLevelModel m;
  RecordingActions a(g);
  m.SetUIState(0, g, a);
  g.gFromFile = true;
  g.gFileName = "a.spe";
  m.SetUIState(16, g, a);
  // Code 16 refreshes plots and menus, then code 32 sets the buttons for a file. Save becomes
  // available through gFromFile, while Start stays off without a device.
  m.SetUIState(32, g, a);
  EXPECT_TRUE(m.at("tbSave").enabled);
  EXPECT_TRUE(m.at("mnuFileOpen").enabled);
  EXPECT_TRUE(m.at("mnuEditCalibrate").enabled);
  EXPECT_FALSE(m.at("tbStart").enabled);

  // The connection replaces the file as the source, so both flags change before code 4. Opening a
  // file is then blocked in the menu and on the tool bar until the device is disconnected.
  g.gFromFile = false;
  g.gConnected = true;
  m.SetUIState(4, g, a);
  EXPECT_FALSE(m.at("mnuFileOpen").enabled);
  EXPECT_FALSE(m.at("tbOpen").enabled);
  EXPECT_TRUE(m.at("tbStart").enabled);
}

}  // namespace
