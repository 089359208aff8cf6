// The advanced settings dialog offscreen: the controls each capability set enables, the
// clamps of its display, values without a list item, its change handling and its Apply.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "SettingsDialogFixture.h"

namespace {

// The dialog stands alone here, without the Settings dialog as its owner, and shares the fixture's
// globals and recording analyser.
struct AdvancedFixture : SettingsDialogFixture {
  std::unique_ptr<SettingsAdvanced> adv;
  // Builds and fills the dialog but opens no window. Capabilities and record values must be set
  // before the call, since UpdateControls reads them here.
  SettingsAdvanced& show() {
    adv = std::make_unique<SettingsAdvanced>(g, io);
    adv->UpdateControls();
    return *adv;
  }
};

using SettingsAdvancedCaps = AdvancedFixture;

TEST_F(SettingsAdvancedCaps, LegacyGpioOnly) {
  g.gDeviceCaps = 7 | CAP_LEGACY_GPIO;
  g.gAnalyserSettings.GPIO1Function = 1;
  g.gAnalyserSettings.PresetFlags = PF_TIME_PRESET | PF_EXTERNAL_CONTROL;
  SettingsAdvanced& a = show();
  // Both lists get the two legacy functions, though only the first one is enabled.
  for (QComboBox* c : {a.cmbGPIO1, a.cmbGPIO2}) {
    ASSERT_EQ(c->count(), 2);
    EXPECT_EQ(c->itemText(0), "Ext counter input");
    EXPECT_EQ(c->itemText(1), "ROI output");
  }
  EXPECT_TRUE(a.fraGPIO->isEnabled());
  EXPECT_TRUE(a.cmbGPIO1->isEnabled());
  EXPECT_EQ(a.cmbGPIO1->currentIndex(), 1);
  for (QWidget* w :
       std::initializer_list<QWidget*>{a.cmbGPIO2, a.lblGPIO2, a.rbGPIO1Pos, a.rbGPIO1Neg,
                                       a.rbGPIO2Pos, a.rbGPIO2Neg, a.chkExtAcqCtlEnable})
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  // The record has PF_EXTERNAL_CONTROL set, yet the box stays clear because this capability set
  // does not offer it.
  EXPECT_FALSE(a.chkExtAcqCtlEnable->isChecked());
  // Apply writes only the legacy GPIO parameter of the GPIO ones.
  a.cmdApply_Click();
  EXPECT_EQ(io.writes(), std::vector<std::string>{"SetParam 34 = 1"});
}

TEST_F(SettingsAdvancedCaps, GuardListsAndBlrRateClamp) {
  g.gDeviceCaps = 7 | CAP_BLR_RATE | CAP_TRP_GUARD;
  g.gAnalyserSettings.BLRRate = 40;
  g.gAnalyserSettings.TRPGuard = 12;
  g.gAnalyserSettings.PURGuard = 0;  // not answered
  SettingsAdvanced& a = show();
  // The clamp goes back into the record, not just into the list: 40 becomes 31, and Apply later
  // sends 31.
  EXPECT_EQ(g.gAnalyserSettings.BLRRate, 31);
  EXPECT_EQ(a.cmbBLRrate->currentText(), "31");
  // One item per tick of 0.04 µs, so the last index gives 4095 * 0.04 = 163.80.
  ASSERT_EQ(a.cmbTRPguard->count(), 4096);
  EXPECT_EQ(a.cmbTRPguard->itemText(1), QString::fromUtf8("0.04 \xC2\xB5s"));
  EXPECT_EQ(a.cmbTRPguard->itemText(4095), QString::fromUtf8("163.80 \xC2\xB5s"));
  EXPECT_EQ(a.cmbTRPguard->currentIndex(), 12);
  EXPECT_FALSE(a.cmbPURguard->isEnabled());
  EXPECT_FALSE(a.lblPURguard->isEnabled());
  EXPECT_EQ(a.cmbPURguard->currentIndex(), -1);
  EXPECT_FALSE(a.fraGPIO->isEnabled());
  EXPECT_FALSE(a.txtLTtrim->isEnabled());
  a.cmdApply_Click();
  // The analyser gets the tick count 12, not the 0.48 µs it stands for, and nothing is sent for
  // the unanswered PURGuard.
  EXPECT_EQ(io.writes(), (std::vector<std::string>{"SetParam 40 = 12", "SetParam 50 = 31"}));
}

TEST_F(SettingsAdvancedCaps, ValuesWithoutAnItemStayInTheRecord) {
  g.gDeviceCaps = 7 | CAP_GPIO;
  g.gAnalyserSettings.DigitalGain = 14;
  g.gAnalyserSettings.GPIO1Function = 40;
  g.gAnalyserSettings.GPIO2Function = -2;
  // A copy of the whole record, so that a list's -1 written back into any compared field would
  // show up below.
  const AnalyserSettings before = g.gAnalyserSettings;
  SettingsAdvanced& a = show();
  EXPECT_EQ(a.cmbDigital->currentIndex(), -1);
  EXPECT_EQ(a.cmbGPIO1->currentIndex(), -1);
  EXPECT_EQ(a.cmbGPIO2->currentIndex(), -1);
  EXPECT_EQ(g.gAnalyserSettings, before);
  EXPECT_FALSE(a.cmdApply->isEnabled()) << "filling leaves Apply as it was";
}

TEST_F(SettingsAdvancedCaps, HvInhibitShownAndCleared) {
  g.gDeviceCaps = 7 | CAP_GPIO | CAP_HV_INHIBIT;
  g.gAnalyserSettings.HVInhibitEnable = 1;
  g.gAnalyserSettings.HVInhibitNegative = -1;
  SettingsAdvanced& a = show();
  EXPECT_TRUE(a.chkHVINHenable->isChecked());
  EXPECT_TRUE(a.rbHVINHNeg->isChecked());
  // The same dialog is displayed again with the capability gone, so marks left from the first
  // display have to be cleared.
  g.gDeviceCaps = 7 | CAP_GPIO;
  a.UpdateControls();
  EXPECT_FALSE(a.chkHVINHenable->isEnabled());
  EXPECT_FALSE(a.chkHVINHenable->isChecked());
  // Both buttons must end up clear. Qt does not let the checked button of an exclusive group
  // simply be unchecked, so the display has to do more than call setChecked(false).
  EXPECT_FALSE(a.rbHVINHNeg->isChecked());
  EXPECT_FALSE(a.rbHVINHPos->isChecked());
}

using SettingsAdvancedChange = AdvancedFixture;

TEST_F(SettingsAdvancedChange, ExternalControlAndOtherEdits) {
  g.gDeviceCaps = 0xFF7;
  g.gAnalyserSettings.PresetFlags = 3;
  SettingsAdvanced& a = show();
  a.chkExtAcqCtlEnable->click();
  // The check box adds its own bit, 3 + 8 = 11, and the second click takes just that bit away
  // again, leaving the two preset flags.
  EXPECT_EQ(g.gAnalyserSettings.PresetFlags, 11);
  EXPECT_TRUE(a.cmdApply->isEnabled());
  a.chkExtAcqCtlEnable->click();
  EXPECT_EQ(g.gAnalyserSettings.PresetFlags, 3);

  retype(a.txtAnalogPZ, "40000");
  // The refused value leaves 0 in the record, not 4000, the text one key earlier.
  EXPECT_EQ(g.gAnalyserSettings.AnalogPZ, 0);
  retype(a.txtAnalogPZ, "1200");
  EXPECT_EQ(g.gAnalyserSettings.AnalogPZ, 1200);
  EXPECT_EQ(a.spinAnalogPZ->value(), 1200);
  // The spinner starts at 0, and its step has to reach both the text box and the record.
  a.spinLTtrim->stepBy(3);
  EXPECT_EQ(a.txtLTtrim->text(), "3");
  EXPECT_EQ(g.gAnalyserSettings.LTTrim, 3);
  a.rbGPIO2Neg->click();
  EXPECT_EQ(g.gAnalyserSettings.GPIO2Negative, 1);
  choose(a.cmbGPIO1, 19);
  EXPECT_EQ(g.gAnalyserSettings.GPIO1Function, 19);
  choose(a.cmbPURguard, 100);
  EXPECT_EQ(g.gAnalyserSettings.PURGuard, 100);
  a.chkHVINHenable->click();
  EXPECT_EQ(g.gAnalyserSettings.HVInhibitEnable, 1);
  // The edits so far have changed the record alone; the analyser hears of them at Apply.
  EXPECT_TRUE(io.writes().empty());
  a.cmdApply->click();
  EXPECT_FALSE(a.cmdApply->isEnabled());
  const auto w = io.writes();
  ASSERT_FALSE(w.empty());
  EXPECT_EQ(w.front(), "SetParam 41 = 3");
  EXPECT_EQ(w.back(), "SetParam 51 = 0x1");
  // rfind with position 0 tests for a prefix, and the space after 12 keeps parameters such as 120
  // from matching.
  for (const auto& line : w) EXPECT_NE(line.rfind("SetParam 12 ", 0), 0u) << "no digital gain";
}

TEST_F(SettingsAdvancedChange, FrameCloseUnloadsAndTheSettingsDialogLoadsItAgain) {
  Settings& d = open();
  // A QPointer turns null when the dialog is deleted, which is how the unload is seen.
  QPointer<SettingsAdvanced> first = d.advanced();
  first->show();
  first->close();
  // No event loop runs in the test, so the deferred delete has to be delivered by hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(first.isNull());
  EXPECT_FALSE(d.hasAdvanced());
  d.UpdateControls();
  ASSERT_TRUE(d.hasAdvanced());
  // A full list shows that the newly loaded dialog was filled as well as created.
  EXPECT_EQ(d.advanced()->cmbDigital->count(), 11);
}

}  // namespace
