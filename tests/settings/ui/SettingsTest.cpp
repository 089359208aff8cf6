// The settings dialog offscreen: what UpdateControls shows for each model code and what it
// leaves in the record, every change handling, the key filters, the paired spinners, "Use
// ROI", and Apply and Store reaching the analyser only through the settings service.
#include <QCheckBox>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <functional>
#include <ostream>

#include "ModalRunner.h"
#include "SettingsDialogFixture.h"
#include "frmSCASettings.h"

using namespace vorn::forms;

namespace {

// ---- UpdateControls by model code ----------------------------------------------------------

struct ModelCase {
  // One row per model code: the item count of both channel lists, the maximum of the level
  // spinners, the item count of the coarse gain list and that of the rise time list.
  const char* name;
  const char* serial;
  int channels, levelMax, coarse, ticks;
};
// GoogleTest finds this by argument type and prints the case name in a failure instead of the raw
// bytes of the struct.
void PrintTo(const ModelCase& c, std::ostream* os) { *os << c.name; }

class SettingsUpdate : public SettingsDialogFixture,
                       public ::testing::WithParamInterface<ModelCase> {};

// Starts from a record with values out of range, opens the dialog and compares the whole record
// with a copy in which just the three clamped fields differ.
TEST_P(SettingsUpdate, ListsRangesAndNoChangeBeyondTheClamps) {
  const ModelCase& c = GetParam();
  g.gDeviceSerial = c.serial;
  AnalyserSettings& a = g.gAnalyserSettings;
  a.FineGain = 5000;     // clamp of step 11
  a.RiseTime = 1500;     // clamp of step 13
  a.ClockFrequency = 0;  // clamp of step 5
  a.CoarseGain = 6;      // no item on a four-item coarse list: kept
  // Copied after the bad values are in, so CoarseGain 6 is expected to survive even where the list
  // has four items.
  AnalyserSettings want = a;
  want.FineGain = 4095;
  // The last list index: 1500 becomes 1023 with 1024 ticks and 511 with 512.
  want.RiseTime = c.ticks - 1;
  want.ClockFrequency = 25000000;
  // Opening already displays the record, so the clamps have run when open returns.
  Settings& d = open();
  EXPECT_EQ(a, want);
  EXPECT_TRUE(io.writes().empty());
  EXPECT_TRUE(io.calls.empty()) << "the connection has read the analyser already";
  EXPECT_EQ(d.cmbChannels->count(), c.channels);
  EXPECT_EQ(d.cmbMCSChannels->count(), c.channels);
  for (QSpinBox* s : {d.spinLLD, d.spinULD, d.spinPresetCountsLLD, d.spinPresetCountsULD})
    EXPECT_EQ(s->maximum(), c.levelMax) << s->objectName().toStdString();
  // The SCA and threshold ranges do not follow the model, unlike the level spinners above.
  EXPECT_EQ(d.udSCALow->maximum(), 4095);
  EXPECT_EQ(d.spinThreshold->maximum(), 255);
  EXPECT_EQ(d.cmbCoarse->count(), c.coarse);
  // Gain 6 is the item at index 6 of eight; a list of four has no such item and shows no
  // selection.
  EXPECT_EQ(d.cmbCoarse->currentIndex(), c.coarse == 8 ? 6 : -1);
  EXPECT_EQ(d.cmbRT->count(), c.ticks);
  EXPECT_EQ(d.cmbRT->currentIndex(), c.ticks - 1);
  EXPECT_EQ(d.cmbChannels->currentIndex(), 2);  // 1024
  // The label shows the clamped 4095, which equals FineGainMax, as the top of its range.
  EXPECT_EQ(d.lblFineGain->text(), "2.000");
  EXPECT_TRUE(d.cmdApply->isEnabled()) << "the two check-box handlings enable Apply";
  // Repeated displays keep one set of items.
  d.UpdateControls();
  // A display that appended without clearing would double the lists, for example from 7 items to
  // 14.
  EXPECT_EQ(d.cmbChannels->count(), c.channels);
  EXPECT_EQ(d.cmbRT->count(), c.ticks);
}

// The empty serial expects the same numbers as code 12, so a device without a code is displayed
// like that model.
INSTANTIATE_TEST_SUITE_P(Codes, SettingsUpdate,
                         ::testing::Values(ModelCase{"Model10", "10x", 7, 16383, 8, 1024},
                                           ModelCase{"Model08", "08x", 7, 16383, 8, 1024},
                                           ModelCase{"Model11", "11x", 7, 16383, 8, 1024},
                                           ModelCase{"Model13", "13x", 5, 4095, 4, 512},
                                           ModelCase{"Model06", "06x", 5, 4095, 4, 512},
                                           ModelCase{"Model14", "14x", 5, 4095, 4, 512},
                                           ModelCase{"Model12", "12x", 5, 4095, 8, 512},
                                           ModelCase{"NoCode", "", 5, 4095, 8, 512}),
                         [](const auto& p) { return std::string(p.param.name); });

using SettingsShow = SettingsDialogFixture;

TEST_F(SettingsShow, RecordShownInItsControls) {
  AnalyserSettings& a = g.gAnalyserSettings;
  a.PresetFlags = PF_COUNTS_PRESET;
  a.AcqMode = 1;
  a.HVMax = 2500.0f;
  // Two bits are set, so chkHVON has to test the lowest bit and not compare the whole value with
  // 1.
  a.HVOn = 1 | 2;      // ramping too
  g.gChannels = 8192;  // no item below model "10"
  Settings& d = open();
  // Setting the check boxes during the display runs their change handling, which must not alter
  // the flags being shown.
  EXPECT_EQ(a.PresetFlags, PF_COUNTS_PRESET);
  EXPECT_FALSE(d.chkPresetTime->isChecked());
  EXPECT_TRUE(d.chkPresetCounts->isChecked());
  EXPECT_FALSE(d.txtPreset->isEnabled());
  // The page is off in MCS mode; the box itself is switched on by the counts preset.
  EXPECT_FALSE(d.txtPresetCountsLLD->testAttribute(Qt::WA_ForceDisabled));
  // WA_ForceDisabled is the box's own state. isEnabled would be false for both boxes here, because
  // it also takes the disabled page into account.
  EXPECT_TRUE(d.txtPreset->testAttribute(Qt::WA_ForceDisabled));
  // isEnabledTo ignores the disabled page, so this tests the button's own state.
  EXPECT_FALSE(d.cmdPresetCountsROI->isEnabledTo(d.tabSettings->widget(0))) << "no ROI";
  EXPECT_EQ(d.cmbChannels->currentIndex(), -1);
  EXPECT_EQ(d.cmbMCSChannels->currentIndex(), -1);
  EXPECT_TRUE(d.optMCS->isChecked());
  // AcqMode 1 selects the MCS page and turns page 0 off.
  EXPECT_EQ(d.tabSettings->currentIndex(), 1);
  EXPECT_FALSE(d.tabSettings->isTabEnabled(0));
  EXPECT_EQ(d.txtPreset->text(), "100.000");
  EXPECT_EQ(d.txtDWell->text(), "0.500");
  EXPECT_EQ(d.txtHV->text(), "650.0");
  EXPECT_EQ(d.spinHV->maximum(), 2500);
  EXPECT_EQ(d.lblHVMax->text(), "Limit: 2500.0 V");
  EXPECT_TRUE(d.chkHVON->isChecked());
  // One tick is 0.04 µs, which agrees with the fixture's 25 MHz clock: 1 / 25000000 s = 40 ns.
  EXPECT_EQ(d.cmbRT->itemText(1), QString::fromUtf8("0.04 \xC2\xB5s"));
  EXPECT_FALSE(d.cmdAdvanced->isEnabled()) << "GPIO alone opens no advanced page";
  // One more capability is enough to open the advanced page, and a new display picks it up without
  // reopening the dialog.
  g.gDeviceCaps |= CAP_LT_TRIM;
  d.UpdateControls();
  EXPECT_TRUE(d.cmdAdvanced->isEnabled());
}

// The red mark follows the shown record too: a read-back above the limit is marked, and a
// later display within it clears a mark left from typing.
TEST_F(SettingsShow, HighVoltageMarkFollowsTheDisplay) {
  // Above the fixture's HVMax of 1500, as if read back from the analyser.
  g.gAnalyserSettings.HighVoltage = 1600.0f;
  Settings& d = open();
  EXPECT_TRUE(d.txtHV->styleSheet().contains("red"));
  EXPECT_FLOAT_EQ(g.gAnalyserSettings.HighVoltage, 1600.0f) << "shown as read, not clamped";
  g.gAnalyserSettings.HighVoltage = 650.0f;
  d.UpdateControls();
  EXPECT_FALSE(d.txtHV->styleSheet().contains("red"));
  // One volt above the limit, typed this time, so the mark comes from the change handling.
  retype(d.txtHV, "1501");
  ASSERT_TRUE(d.txtHV->styleSheet().contains("red"));
  // The typed 1501 is within the new limit, so the next display has to judge the voltage again and
  // drop the mark.
  g.gAnalyserSettings.HVMax = 2000.0f;  // another analyser's limit
  d.UpdateControls();
  EXPECT_FALSE(d.txtHV->styleSheet().contains("red"));
}

TEST_F(SettingsShow, WithoutPresetFlagsTheCountsControlsAreOff) {
  // 5 is the fixture's usual 7 without bit 1, the capability the preset controls depend on here.
  g.gDeviceCaps = 5;
  g.gAnalyserSettings.PresetFlags = PF_TIME_PRESET | PF_LIVE_TIME;
  // With a ROI on the plot, "Use ROI" can be off only because of the capability, not for want of a
  // ROI.
  addPlotRoi(1, 2);
  Settings& d = open();
  for (QWidget* w :
       std::initializer_list<QWidget*>{d.chkPresetCounts, d.chkPresetTime, d.txtPresetCountsVal,
                                       d.txtPresetCountsLLD, d.cmdPresetCountsROI})
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  // The disabled check boxes do not touch the flags: live time is still shown in the mode list and
  // kept in the record.
  EXPECT_EQ(d.cmbAcqMode->currentText(), "LT");
  EXPECT_EQ(g.gAnalyserSettings.PresetFlags, PF_TIME_PRESET | PF_LIVE_TIME);
}

// ---- change handling ----------------------------------------------------------------------------

struct ChangeCase {
  // act plays the user and check looks at the record and the controls afterwards. applyAfter is
  // the expected state of the Apply button, true unless a case says otherwise.
  const char* name;
  std::function<void(Settings&)> act;
  std::function<void(const Globals&, Settings&)> check;
  bool applyAfter = true;
};
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class SettingsChange : public SettingsDialogFixture,
                       public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(SettingsChange, WritesItsFieldAndEnablesApply) {
  Settings& d = open();
  // Opening leaves Apply enabled, so it is switched off here to let the action under test be what
  // enables it.
  d.cmdApply->setEnabled(false);
  const ChangeCase& c = GetParam();
  c.act(d);
  c.check(g, d);
  EXPECT_EQ(d.cmdApply->isEnabled(), c.applyAfter);
  EXPECT_TRUE(io.writes().empty()) << "nothing reaches the analyser before Apply or Store";
}

const AnalyserSettings& rec(const Globals& g) { return g.gAnalyserSettings; }

// The MCS page's boxes take keys only in MCS mode; Apply is reset after the mode change so
// the typing alone must enable it.
void onMCSPage(Settings& d, const std::function<void()>& act) {
  // Clicking the mode button enables Apply by itself, hence the reset right after it.
  d.optMCS->click();
  d.cmdApply->setEnabled(false);
  act();
}

// The cases run one by one on a fresh fixture record. The two SCA half cases show rounding to the
// even neighbour: 12.5 gives 12 and 13.5 gives 14.
INSTANTIATE_TEST_SUITE_P(
    Controls, SettingsChange,
    ::testing::Values(
        ChangeCase{"Channels2048SetsDigitalGain", [](Settings& d) { choose(d.cmbChannels, 3); },
                   [](const Globals& g, Settings& d) {
                     EXPECT_EQ(g.gChannels, 2048);
                     // Twice the channels take one more gain step: from 1024 with gain 5 to 2048
                     // with gain 6, which the advanced list shows as x64, 2 to the power 6.
                     EXPECT_EQ(rec(g).DigitalGain, 6);
                     EXPECT_EQ(d.advanced()->cmbDigital->currentText(), "x64");
                   }},
        ChangeCase{"MCSChannelsKeepsTheOtherList", [](Settings& d) { choose(d.cmbMCSChannels, 0); },
                   [](const Globals& g, Settings& d) {
                     EXPECT_EQ(g.gChannels, 256);
                     // The MCS list changes the shared channel count but neither the digital gain
                     // nor the selection in the other list, which stays at 1024.
                     EXPECT_EQ(rec(g).DigitalGain, 5);
                     EXPECT_EQ(d.cmbChannels->currentIndex(), 2);
                   }},
        ChangeCase{"LiveTime", [](Settings& d) { choose(d.cmbAcqMode, 1); },
                   [](const Globals& g, Settings&) {
                     EXPECT_EQ(rec(g).PresetFlags, PF_TIME_PRESET | PF_LIVE_TIME);
                   }},
        ChangeCase{"RealTimeThenTimeUnchecked",
                   [](Settings& d) {
                     // Live time is chosen first so that going back to real time has a flag to
                     // clear; the final 0 proves that both flags went.
                     choose(d.cmbAcqMode, 1);
                     choose(d.cmbAcqMode, 0);
                     d.chkPresetTime->click();
                   },
                   [](const Globals& g, Settings& d) {
                     EXPECT_EQ(rec(g).PresetFlags, 0);
                     EXPECT_FALSE(d.txtPreset->isEnabled());
                     EXPECT_FALSE(d.cmbAcqMode->isEnabled());
                   }},
        ChangeCase{
            "TimeUncheckedKeepsLiveTime",
            [](Settings& d) {
              choose(d.cmbAcqMode, 1);
              d.chkPresetTime->click();
            },
            [](const Globals& g, Settings&) { EXPECT_EQ(rec(g).PresetFlags, PF_LIVE_TIME); }},
        ChangeCase{"CountsChecked", [](Settings& d) { d.chkPresetCounts->click(); },
                   [](const Globals& g, Settings& d) {
                     EXPECT_EQ(rec(g).PresetFlags, PF_TIME_PRESET | PF_COUNTS_PRESET);
                     EXPECT_TRUE(d.txtPresetCountsULD->isEnabled());
                   }},
        ChangeCase{"ModeMCS", [](Settings& d) { d.optMCS->click(); },
                   [](const Globals& g, Settings& d) {
                     EXPECT_EQ(rec(g).AcqMode, 1);
                     EXPECT_EQ(d.tabSettings->currentIndex(), 1);
                     EXPECT_FALSE(d.tabSettings->isTabEnabled(0));
                   }},
        ChangeCase{"CoarseGain", [](Settings& d) { choose(d.cmbCoarse, 7); },
                   [](const Globals& g, Settings&) { EXPECT_EQ(rec(g).CoarseGain, 7); }},
        ChangeCase{"FilterLists",
                   [](Settings& d) {
                     // Three different values, so a list wired to the wrong field would be
                     // noticed.
                     choose(d.cmbRT, 11);
                     choose(d.cmbFT, 12);
                     choose(d.cmbPZ, 13);
                   },
                   [](const Globals& g, Settings&) {
                     EXPECT_EQ(rec(g).RiseTime, 11);
                     EXPECT_EQ(rec(g).FlatTop, 12);
                     EXPECT_EQ(rec(g).PoleZero, 13);
                   }},
        ChangeCase{"FineGainPosition", [](Settings& d) { d.slFineGain->setValue(4095); },
                   [](const Globals& g, Settings& d) {
                     EXPECT_EQ(rec(g).FineGain, 4095);
                     EXPECT_EQ(d.lblFineGain->text(), "2.000");
                   }},
        ChangeCase{"FineGainDragLeavesApply",
                   [](Settings& d) {
                     // With the slider held down, a new position counts as a drag. The record and
                     // the label follow it, but Apply stays as it was.
                     d.slFineGain->setSliderDown(true);
                     d.slFineGain->setSliderPosition(0);
                   },
                   [](const Globals& g, Settings& d) {
                     EXPECT_EQ(rec(g).FineGain, 0);
                     EXPECT_EQ(d.lblFineGain->text(), "1.000");
                   },
                   false},
        ChangeCase{"ScaLowRoundsHalfDown",
                   [](Settings& d) { onMCSPage(d, [&] { retype(d.txtMCS_SCALow, "12.5"); }); },
                   [](const Globals& g, Settings&) { EXPECT_EQ(rec(g).SCALow, 12); }},
        ChangeCase{"ScaHighRoundsHalfUp",
                   [](Settings& d) { onMCSPage(d, [&] { retype(d.txtMCS_SCAHigh, "13.5"); }); },
                   [](const Globals& g, Settings&) { EXPECT_EQ(rec(g).SCAHigh, 14); }},
        ChangeCase{"ScaLowEmptyIsZero",
                   [](Settings& d) { onMCSPage(d, [&] { retype(d.txtMCS_SCALow, ""); }); },
                   [](const Globals& g, Settings&) { EXPECT_EQ(rec(g).SCALow, 0); }},
        ChangeCase{"LevelTypedMovesItsSpinner", [](Settings& d) { retype(d.txtLLD, "77"); },
                   [](const Globals& g, Settings& d) {
                     EXPECT_EQ(rec(g).LLD, 77);
                     // The pairing works both ways: typing moves the spinner here, and the next
                     // case steps the spinner to rewrite the box.
                     EXPECT_EQ(d.spinLLD->value(), 77);
                   }},
        ChangeCase{"SpinnerStepRewritesItsBox", [](Settings& d) { d.spinULD->stepBy(1); },
                   [](const Globals& g, Settings& d) {
                     EXPECT_EQ(d.txtULD->text(), "1001");
                     EXPECT_EQ(rec(g).ULD, 1001);
                   }},
        ChangeCase{"CountsSpinnerStepsTheWindow",
                   [](Settings& d) { d.spinPresetCountsLLD->stepBy(-1); },
                   [](const Globals& g, Settings& d) {
                     EXPECT_EQ(d.txtPresetCountsLLD->text(), "99");
                     EXPECT_EQ(rec(g).CountsLowerChannel, 99);
                   }},
        ChangeCase{"HighVoltageSpinnerStopsAtTheLimit",
                   [](Settings& d) {
                     d.spinHV->setValue(1499);
                     // 1499 + 5 would be 1504; the spinner stops at its maximum, taken from HVMax,
                     // and the box gets the value with one decimal.
                     d.spinHV->stepBy(5);
                   },
                   [](const Globals& g, Settings& d) {
                     EXPECT_EQ(d.txtHV->text(), "1500.0");
                     EXPECT_FLOAT_EQ(rec(g).HighVoltage, 1500.0f);
                   }},
        ChangeCase{"HighVoltageTypedAboveTheLimitIsKeptAndMarked",
                   [](Settings& d) { retype(d.txtHV, "2000"); },
                   [](const Globals& g, Settings& d) {
                     // Typing does not clamp as the spinner does. The value stays in the record
                     // with a red mark, and Apply and Store are what refuse it.
                     EXPECT_FLOAT_EQ(rec(g).HighVoltage, 2000.0f);
                     EXPECT_TRUE(d.txtHV->styleSheet().contains("red"));
                   }},
        ChangeCase{"PresetTimeAndDwell",
                   [](Settings& d) {
                     // Typed before the switch to MCS mode. onMCSPage then resets Apply, so the
                     // dwell time alone has to enable it again.
                     retype(d.txtPreset, "12.25");
                     onMCSPage(d, [&] { retype(d.txtDWell, "0.125"); });
                   },
                   [](const Globals& g, Settings&) {
                     EXPECT_FLOAT_EQ(rec(g).PresetTime, 12.25f);
                     EXPECT_FLOAT_EQ(rec(g).DwellTime, 0.125f);
                   }},
        ChangeCase{"CountsBoxes",
                   [](Settings& d) {
                     d.chkPresetCounts->click();  // the boxes take keys with the preset on
                     d.cmdApply->setEnabled(false);
                     retype(d.txtPresetCountsVal, "123");
                     retype(d.txtPresetCountsULD, "456");
                   },
                   [](const Globals& g, Settings&) {
                     EXPECT_EQ(rec(g).PresetCounts, 123);
                     EXPECT_EQ(rec(g).CountsUpperChannel, 456);
                   }},
        ChangeCase{"ChecksAndPolarity",
                   [](Settings& d) {
                     d.chkBLR->click();
                     d.chkPUR->click();
                     d.optNeg->click();
                     d.chkHVON->click();
                   },
                   [](const Globals& g, Settings&) {
                     // A checked box is stored as -1, so code that compares these fields with 1
                     // would miss it.
                     EXPECT_EQ(rec(g).BLREnable, -1);
                     EXPECT_EQ(rec(g).PUREnable, -1);
                     EXPECT_EQ(rec(g).Polarity, 0);
                     EXPECT_EQ(rec(g).HVOn, 0);
                   }}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SettingsShow, CommaLocaleReadsAPointAsADecimalNotAGroup) {
  // The user locale is shared by the tests of this program. It is put back before the checks, once
  // both results have been copied out.
  const NumberLocale saved = NumberLocale::user();
  NumberLocale::setUser(NumberLocale::comma());
  Settings& d = open();
  retype(d.txtHV, "800.5");
  const float typed = g.gAnalyserSettings.HighVoltage;
  retype(d.txtHV, "800,5");
  const float local = g.gAnalyserSettings.HighVoltage;
  NumberLocale::setUser(saved);
  // Read as a group separator, the point would have given 8005.
  EXPECT_FLOAT_EQ(typed, 800.5f);
  EXPECT_FLOAT_EQ(local, 800.5f);
}

TEST_F(SettingsShow, KeyFiltersBeepOnRefusedKeys) {
  Settings& d = open();
  retype(d.txtLLD, "1a2.");
  EXPECT_EQ(d.txtLLD->text(), "12");
  // One beep each for the letter and the point, since a level takes digits only.
  EXPECT_EQ(dialogs.Beeps(), 2);
  retype(d.txtHV, "65x0,5");
  EXPECT_EQ(d.txtHV->text(), "650,5");
  // Just the x is refused, as a voltage takes a comma; the count goes on from the two beeps
  // before.
  EXPECT_EQ(dialogs.Beeps(), 3);
  // The dwell box takes keys only in MCS mode.
  d.optMCS->click();
  retype(d.txtDWell, "1s");  // no filter
  EXPECT_EQ(d.txtDWell->text(), "1s");
  EXPECT_EQ(dialogs.Beeps(), 3);
}

// The Delete key edits a filtered box as in any other: no beep, the character goes.
TEST_F(SettingsShow, KeyFiltersLetTheDeleteKeyEdit) {
  Settings& d = open();
  retype(d.txtLLD, "123");
  // Typing leaves the cursor at the end, where Delete would have nothing to remove.
  d.txtLLD->setCursorPosition(0);
  // The key carries the character 0x7f as its text, which a filter that looks at the text alone
  // would refuse.
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QString(QChar(0x7f)));
  QApplication::sendEvent(d.txtLLD, &del);
  EXPECT_EQ(d.txtLLD->text(), "23");
  EXPECT_EQ(g.gAnalyserSettings.LLD, 23);
  EXPECT_EQ(dialogs.Beeps(), 0);
}

// ---- "Use ROI"
// -------------------------------------------------------------------------------------

TEST_F(SettingsShow, UseRoiStepsThroughThePlotRois) {
  g.gAnalyserSettings.PresetFlags = PF_COUNTS_PRESET;
  addPlotRoi(10, 20);
  addPlotRoi(30, 40);
  addPlotRoi(50, 60);
  Settings& d = open();
  ASSERT_TRUE(d.cmdPresetCountsROI->isEnabled());
  // Emptied so that the first pair shown must come from a ROI and not from the record's 100 and
  // 200.
  d.txtPresetCountsLLD->clear();
  d.txtPresetCountsULD->clear();
  std::vector<std::string> shown;
  for (int i = 0; i < 4; ++i) {
    d.cmdPresetCountsROI->click();
    shown.push_back(d.txtPresetCountsLLD->text().toStdString() + "-" +
                    d.txtPresetCountsULD->text().toStdString());
  }
  // The fourth click wraps round to the first ROI, and the record ends with that one too.
  EXPECT_EQ(shown, (std::vector<std::string>{"10-20", "30-40", "50-60", "10-20"}));
  EXPECT_EQ(g.gAnalyserSettings.CountsLowerChannel, 10);
  EXPECT_EQ(g.gAnalyserSettings.CountsUpperChannel, 20);
  EXPECT_TRUE(d.cmdApply->isEnabled());
}

// Makes w the active window as a click on it does; false when the platform never does.
bool activate(QWidget& w) {
  w.activateWindow();
  // Activation is asynchronous, so it is asked for again after each round of events. With at most
  // 5 ms a round the wait ends after about a second.
  for (int i = 0; i < 200 && QApplication::activeWindow() != &w; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    w.activateWindow();
  }
  return QApplication::activeWindow() == &w;
}

// Coming back to the dialog after marking ROIs on the plot makes "Use ROI" usable at once,
// whatever "Counts" says; without ROIs it is off again.
TEST_F(SettingsShow, UseRoiFollowsThePlotWhenTheDialogIsActivated) {
  Settings& d = open();
  ASSERT_FALSE(d.chkPresetCounts->isChecked());
  ASSERT_FALSE(d.cmdPresetCountsROI->isEnabled());
  addPlotRoi(10, 20);
  d.show();
  ASSERT_TRUE(activate(d));
  EXPECT_TRUE(d.cmdPresetCountsROI->isEnabled());
  mainPlot.items.clear();
  // A second window has to take the activation first; otherwise the dialog is still active and
  // gets no new activation on which to look at the plot again.
  QWidget other;
  other.show();
  ASSERT_TRUE(activate(other));
  ASSERT_TRUE(activate(d));
  EXPECT_FALSE(d.cmdPresetCountsROI->isEnabled());
}

TEST_F(SettingsShow, UseRoiWithoutRoisDoesNothing) {
  Settings& d = open();
  d.cmdApply->setEnabled(false);
  // Called directly, because click does nothing on a button that is disabled for want of a ROI.
  d.cmdPresetCountsROI_Click();
  EXPECT_EQ(d.txtPresetCountsLLD->text(), "100");
  EXPECT_EQ(d.useRoiCounter(), 0);
  EXPECT_FALSE(d.cmdApply->isEnabled());
}

// ---- Apply and Store -------------------------------------------------------------------------

using SettingsApply = SettingsDialogFixture;

TEST_F(SettingsApply, ApplyWritesTheRecordThenDisablesBothApplyButtons) {
  Settings& d = open();
  // Switched on by hand, so that the final check can see Apply turn the other dialog's button off
  // too.
  d.advanced()->cmdApply->setEnabled(true);
  retype(d.txtLLD, "44");
  ASSERT_TRUE(io.writes().empty());
  d.cmdApply->click();
  const auto w = io.writes();
  ASSERT_GE(w.size(), 3u);
  // The channel count goes out first, under two parameter numbers.
  EXPECT_EQ(w[0], "SetParam 6 = 1024");
  EXPECT_EQ(w[1], "SetParam 26 = 1024");
  EXPECT_NE(std::find(w.begin(), w.end(), "SetParam 7 = 44"), w.end());
  EXPECT_NE(std::find(w.begin(), w.end(), "SetParam 21 = 650f"), w.end());
  EXPECT_EQ(w.back(), "SetParam 30 = 2") << "ends with the advanced writes (GPIO: preset flags)";
  EXPECT_FALSE(d.cmdApply->isEnabled());
  EXPECT_FALSE(d.advanced()->cmdApply->isEnabled());
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(SettingsApply, NoPresetAsksAndNoKeepsEverything) {
  // Live time alone is a way of counting time, not a preset, so the question still comes.
  g.gAnalyserSettings.PresetFlags = PF_LIVE_TIME;
  Settings& d = open();
  // The answer has to be queued before the click, which shows the box and returns only when it is
  // answered.
  boxes.Answer(vbNo);
  d.cmdApply->click();
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].prompt,
            "Please notice that no Aqcuisition Preset mode has been selected.\r\n"
            "The MCA will be set to count forever. Continue?");
  EXPECT_TRUE(io.writes().empty());
  // Nothing was sent, so the changes are still waiting and Apply stays available.
  EXPECT_TRUE(d.cmdApply->isEnabled());
}

TEST_F(SettingsApply, HighVoltageAboveTheLimitNeverReachesTheAnalyser) {
  Settings& d = open();
  // Half a volt above 1500, so a comparison of whole volts would let it through.
  retype(d.txtHV, "1500.5");
  d.cmdApply->click();
  d.cmdStore->click();
  // calls holds more than the parameter writes, so this also rules out a SaveSettings.
  EXPECT_TRUE(io.calls.empty()) << "neither Apply nor Store sends anything";
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(boxes.Shown()[0].title, "Vorn");
  EXPECT_NE(boxes.Shown()[0].prompt.find("above the analyser's limit of 1500.0 V"),
            std::string::npos);
  EXPECT_TRUE(d.cmdApply->isEnabled());
  // A negative voltage is refused too (the key filter lets no "-" in; a paste can).
  d.txtHV->setText("-5");
  // Run by hand because the text was set without any key, so that the record takes the -5.
  d.txtHV_Change();
  d.cmdApply->click();
  EXPECT_TRUE(io.calls.empty());
  ASSERT_EQ(boxes.Shown().size(), 3u);
  EXPECT_NE(boxes.Shown()[2].prompt.find("-5.0 V is below 0 V"), std::string::npos);
  // Back at the limit, it goes.
  retype(d.txtHV, "1500");
  // The refusals left Apply enabled, so correcting the voltage is enough to send the record.
  d.cmdApply->click();
  const auto w = io.writes();
  EXPECT_NE(std::find(w.begin(), w.end(), "SetParam 21 = 1500f"), w.end());
}

TEST_F(SettingsApply, StoreWritesThenSavesAndTells) {
  g.gAnalyserSettings.PresetFlags = 0;  // no question on Store
  Settings& d = open();
  d.cmdStore->click();
  ASSERT_FALSE(io.calls.empty());
  EXPECT_EQ(io.calls.front(), "SetParam 6 = 1024");
  // Saving comes last, after the parameters have been written, so the permanent memory gets the
  // new values.
  EXPECT_EQ(io.calls.back(), "SaveSettings");
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].prompt, "Settings successfully saved into device's permanent memory.");
  EXPECT_FALSE(d.cmdApply->isEnabled());
}

TEST_F(SettingsApply, CloseHidesBothAndFrameCloseUnloads) {
  Settings& d = open();
  d.show();
  // Called directly, because the fixture's capabilities leave the Advanced button disabled and a
  // click on it would do nothing.
  d.cmdAdvanced_Click();
  ASSERT_TRUE(d.advanced()->isVisible());
  d.cmdClose->click();
  EXPECT_FALSE(d.isVisible());
  EXPECT_FALSE(d.advanced()->isVisible());
  ASSERT_FALSE(dlg.isNull()) << "Close keeps it loaded";
  d.show();
  // Closing from the frame unloads the dialog, unlike the Close button above, which just hides it.
  // The delete is deferred until the posted events are sent.
  d.close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(dlg.isNull()) << "closed from the frame: unloaded";
}

TEST_F(SettingsApply, EscapeIsClose) {
  Settings& d = open();
  d.show();
  d.cmdAdvanced_Click();
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&d, &esc);
  EXPECT_FALSE(d.isVisible());
  EXPECT_FALSE(d.advanced()->isVisible()) << "not left open behind a hidden owner";
  // Delivers a pending delete, if there is one; without it the next check would pass even for a
  // dialog about to be unloaded.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(dlg.isNull()) << "kept loaded, as by Close";
}

// ---- unloaded while a handler waits -----------------------------------------------------

// A lost link closes the dialog as a disconnect does, from a timer tick that runs inside
// whatever modal window a handler is waiting in. The unload must wait for that handler:
// deleted inside the wait, the dialog would take the waiting window (a stack object, its
// child) with it and the handler would go on in a freed object.
void closeFromATickInside(QPointer<Settings>& dlg) {
  // A deferred delete asked for inside this loop is also carried out by it, so a close that simply
  // called deleteLater would destroy the dialog before exec returns.
  QEventLoop loop;  // the waiting window's own loop
  // The dialog is the timer's context object, so the tick is dropped if the dialog is already
  // gone.
  QTimer::singleShot(0, dlg.data(), [&dlg] { dlg->close(); });
  // Leaves the loop running for a while after the close, so that a delete posted too early has
  // time to happen.
  QTimer::singleShot(20, &loop, &QEventLoop::quit);
  loop.exec();
}

// A message box whose wait lets the tick in.
class TickingMsgBox : public IMsgBoxService {
 public:
  // Installs itself as the message box service for its lifetime and puts the previous one back
  // when it is destroyed.
  explicit TickingMsgBox(QPointer<Settings>& dlg) : dlg_(dlg) {
    previous_ = SetMsgBoxService(this);
  }
  ~TickingMsgBox() override { SetMsgBoxService(previous_); }
  MsgResult Show(const MsgRequest& r) override {
    prompts.push_back(r.prompt);
    // A box shown after the dialog is gone is still recorded, but there is nothing left to close.
    if (!dlg_.isNull()) {
      closeFromATickInside(dlg_);
      aliveAfterWait.push_back(!dlg_.isNull());
    }
    // Yes lets the handler go on after the wait, where it uses the dialog again.
    return vbYes;
  }
  std::vector<std::string> prompts;
  std::vector<bool> aliveAfterWait;

 private:
  // A reference to the fixture's pointer, so it is seen to turn null when the dialog is deleted.
  QPointer<Settings>& dlg_;
  IMsgBoxService* previous_;
};

// prepare brings the record into the state that leads act to a message box, and prompt is a part
// of that box's text.
struct WaitCase {
  const char* name;
  std::function<void(AnalyserSettings&)> prepare;
  std::function<void(Settings&)> act;
  const char* prompt;  // the box it waits in
};
void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

class SettingsUnloadWaits : public SettingsDialogFixture,
                            public ::testing::WithParamInterface<WaitCase> {};

// The dialog must survive the wait, be hidden when the handler returns, and go once the deferred
// delete is delivered.
TEST_P(SettingsUnloadWaits, ForTheHandlerInAMessageBox) {
  const WaitCase& c = GetParam();
  // Must come before open, which displays the record.
  c.prepare(g.gAnalyserSettings);
  Settings& d = open();
  d.show();
  TickingMsgBox box(dlg);
  c.act(d);
  ASSERT_FALSE(box.prompts.empty());
  // Makes sure the handler waited in the intended box and not in an earlier one.
  EXPECT_NE(box.prompts[0].find(c.prompt), std::string::npos) << box.prompts[0];
  ASSERT_FALSE(box.aliveAfterWait.empty());
  EXPECT_TRUE(box.aliveAfterWait[0]) << "unloaded inside the handler's own message box";
  ASSERT_FALSE(dlg.isNull());
  EXPECT_FALSE(dlg->isVisible());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(dlg.isNull()) << "unloaded once the handler ended";
}

// The three cases stop at different points: at the question before anything is sent, at the
// refusal of 2000 V against a limit of 1500, and at the message after a successful save.
INSTANTIATE_TEST_SUITE_P(
    Handlers, SettingsUnloadWaits,
    ::testing::Values(
        WaitCase{"ApplyPresetQuestion", [](AnalyserSettings& a) { a.PresetFlags = 0; },
                 [](Settings& d) { d.cmdApply->click(); }, "no Aqcuisition Preset"},
        WaitCase{"ApplyVoltageRefused", [](AnalyserSettings& a) { a.HighVoltage = 2000.0f; },
                 [](Settings& d) { d.cmdApply->click(); }, "above the analyser's limit"},
        WaitCase{"StoreResult", [](AnalyserSettings&) {},
                 [](Settings& d) { d.cmdStore->click(); }, "permanent memory"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SettingsApply, UnloadWaitsForTheMCSWindowAndClosesIt) {
  Settings& d = open();
  d.show();
  d.optMCS->click();  // the MCS page, where "Setup" is
  // Outlives the form, which may be gone when the hook looks at it after the wait.
  QPointer<QDialog> form;
  bool aliveAfterWait = false, formClosed = false;
  // The hook stands in for the modal wait: it shows the form, lets the tick close the dialog, and
  // notes the state before the handler goes on.
  const auto previous = SetModalHook([&](QDialog& f) {
    form = &f;
    f.show();
    closeFromATickInside(dlg);
    aliveAfterWait = !dlg.isNull();
    formClosed = !form.isNull() && !form->isVisible();
    // 0 is QDialog::Rejected, as if the form had been cancelled.
    return 0;
  });
  d.cmdSCASet->click();
  // The hook refers to local variables, so it must not stay installed after this test.
  SetModalHook(previous);
  EXPECT_TRUE(aliveAfterWait) << "unloaded inside the MCS window's wait";
  EXPECT_TRUE(formClosed) << "the unload closes the MCS window, previews and all";
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(dlg.isNull()) << "unloaded once the MCS window was gone";
}

TEST_F(SettingsApply, Pictures) {
  // A wide set of capabilities, so that the pictures show the optional controls enabled.
  g.gDeviceCaps = 0xFF7;
  Settings& d = open();
  picture(d, "Settings_PHA");
  // The mode switch brings the other page to the front, so the order of pictures and click
  // matters.
  d.optMCS->click();
  picture(d, "Settings_MCS");
  picture(*d.advanced(), "SettingsAdvanced");
}

}  // namespace
