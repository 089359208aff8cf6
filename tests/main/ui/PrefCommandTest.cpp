// The main window's Edit "Preferences...": after OK or Cancel the plots take gPrefs again
// and the settings file is rewritten.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "ModalRunner.h"
#include "TopLevelFixture.h"
#include "frmPref.h"

namespace {

// Drives the main window's preferences command end to end: a modal hook plays the user inside the
// dialog, and the tests then compare gPrefs, the graph style of the plots and the text of
// Vorn.ini. Each test opens the window, deletes the ini file, installs the hook with answer() and
// only then triggers the menu action, because the hook must be in place when the dialog runs.
class PrefCommand : public vorn_test::TopLevelTest {
 protected:
  // The hook captures this, so it is cleared before the fixture goes away.
  void TearDown() override {
    SetModalHook({});
    vorn_test::TopLevelTest::TearDown();
  }
  // The dialog chooses histograms and then presses `button`.
  void answer(const char* button) {
    SetModalHook([this, button](QDialog& d) {
      EXPECT_NE(qobject_cast<frmPref*>(&d), nullptr);
      EXPECT_EQ(d.parentWidget(), window_.get()) << "owned by the main window";
      // List index 2 is graph type 3, since the types count from 1.
      d.findChild<QComboBox*>("cmbPlotType")->setCurrentIndex(2);
      d.findChild<QPushButton*>(button)->click();
      return d.result();
    });
  }
  std::string settingsText() const {
    std::ifstream in(dir_->path() / "Vorn.ini", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  int16_t mainGraphStyle() {
    int16_t s = 0;
    window_->mainPlot().get_GraphStyle(&s);
    return s;
  }
};

TEST_F(PrefCommand, OkAppliesTheChoicesToThePlotsAndSavesThem) {
  open();
  ASSERT_EQ(g_.gPrefs.Display.SpctGraphType, 2);
  // With the file gone, whatever settingsText() finds later was written by the command.
  std::filesystem::remove(dir_->path() / "Vorn.ini");
  answer("cmdOk");
  act("mnuEditPreferences")->trigger();
  EXPECT_EQ(g_.gPrefs.Display.SpctGraphType, 3);
  EXPECT_EQ(mainGraphStyle(), 3);
  int16_t overview = 0;
  window_->overviewPlot().get_GraphStyle(&overview);
  EXPECT_EQ(overview, 3);
  EXPECT_NE(settingsText().find("SpctGraphType=3"), std::string::npos) << settingsText();
}

TEST_F(PrefCommand, CancelKeepsThePreferencesButRewritesTheSettingsFile) {
  open();
  std::filesystem::remove(dir_->path() / "Vorn.ini");
  const Preferences before = g_.gPrefs;
  answer("cmdCancel");
  act("mnuEditPreferences")->trigger();
  EXPECT_EQ(g_.gPrefs, before);
  EXPECT_EQ(mainGraphStyle(), 2);
  const std::string ini = settingsText();
  EXPECT_NE(ini.find("SpctGraphType=2"), std::string::npos) << ini;
  EXPECT_NE(ini.find("[PROCESS]"), std::string::npos);
}

}  // namespace
