// The MCS window offscreen: its three sources, the window rule and the FWHM count, one
// checked row, the preview on the main plot, and Apply into the settings dialog's SCA boxes.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <functional>
#include <ostream>

#include "SettingsDialogFixture.h"
#include "Vorn_utils.h"
#include "frmSCASettings.h"
#include "vorn_test/TempDir.h"

using namespace vorn::forms;

namespace {

struct SCAFixture : SettingsDialogFixture {
  vorn_test::TempDir dir{"sca"};
  std::unique_ptr<frmSCASettings> form;

  void SetUp() override {
    SettingsDialogFixture::SetUp();
    // Energy is half the channel number here: channel 100 is 50.0 and channel 300 is 150.0.
    // Several ROIs below carry energies that agree with this.
    g.gCalibration = {-1, 0.0, 0.5, 0.0};
    g.gWidthCal = {0, 1.0, 2.0, 0.0};
  }
  void TearDown() override {
    // The form was given a pointer to the settings dialog, so it has to go before the base fixture
    // takes the dialog down.
    form.reset();
    SettingsDialogFixture::TearDown();
  }
  // The energies are passed in and not worked out from the channels, so a test can give a ROI
  // energies that disagree with the calibration.
  void addRoi(const std::string& id, int32_t l, int32_t r, float le, float re) {
    auto roi = std::make_shared<clsROI>();
    roi->vntID(id);
    roi->lROILCh(l);
    roi->lROIRCh(r);
    roi->sROILEn(le);
    roi->sROIREn(re);
    g.gROIs.push_back(roi);
  }
  // The settings dialog is opened first because the form writes into it. The list is filled while
  // the form is built, so a test adds its ROIs before this call.
  frmSCASettings& openForm() {
    Settings& d = open();
    form = std::make_unique<frmSCASettings>(g, rois.get(), &d);
    return *form;
  }
  QTreeWidgetItem* row(int i) { return form->lvSCA->topLevelItem(i); }
  // The columns are name, left and right channel, left and right energy, the energies with two
  // decimals.
  std::vector<std::string> rowTexts(int i) {
    std::vector<std::string> t;
    for (int c = 0; c < 5; ++c) t.push_back(row(i)->text(c).toStdString());
    return t;
  }
  // The answer for the file dialog has to be waiting before the click on "Load", because the
  // dialog is asked for during that click. The source button comes first, since "Load" is disabled
  // while the current ROIs are the source.
  void loadLibrary(const std::string& text) {
    dir.write("lib.nli", text);
    form->optMCSNLib->click();
    dialogs.AnswerFile(dir.file("lib.nli"));
    form->cmdLoad->click();
  }
};

const char* kCaesium =
    "[Info]\r\nFileId=Vorn Nuclide Library\r\n"
    "[Cs137:661.66:G]\r\nNucName=Cs\r\nAtNo=137\r\nHL=30.17\r\nHLUnits=y\r\nEn=661.66\r\n"
    "Int=85.1\r\nRadID=G\r\n";

using SCASettingsForm = SCAFixture;

TEST_F(SCASettingsForm, NoRoisTellsAndApplyHasNoSelection) {
  frmSCASettings& f = openForm();
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].prompt, "No ROIs currently set in the energy spectrum");
  EXPECT_EQ(boxes.Shown()[0].title, "SCA Settings");
  EXPECT_EQ(f.lvSCA->topLevelItemCount(), 0);
  EXPECT_FALSE(f.cmdLoad->isEnabled());
  EXPECT_FALSE(f.txtFWHM->isEnabled());
  f.cmdApply->click();
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(boxes.Shown()[1].prompt, "No selection has been made");
  EXPECT_EQ(boxes.Shown()[1].title, "MCS settings");
}

TEST_F(SCASettingsForm, CurrentRoisOneCheckedRowAppliedByChannel) {
  addRoi("ROI 1", 100, 120, 50.0f, 60.0f);
  addRoi("ROI 2", 300, 340, 150.0f, 170.0f);
  frmSCASettings& f = openForm();
  EXPECT_TRUE(boxes.Shown().empty());
  ASSERT_EQ(f.lvSCA->topLevelItemCount(), 2);
  EXPECT_EQ(rowTexts(1), (std::vector<std::string>{"ROI 2", "300", "340", "150.00", "170.00"}));
  // The key joins the ROI's id with its position counted from 1.
  EXPECT_EQ(row(1)->data(0, Qt::UserRole).toString(), "ROI 2:2");
  row(0)->setCheckState(0, Qt::Checked);
  row(1)->setCheckState(0, Qt::Checked);
  EXPECT_EQ(row(0)->checkState(0), Qt::Unchecked) << "a second checked row unchecks the first";
  // Disabled by hand, so that finding it enabled at the end proves that this form's Apply did it.
  dlg->cmdApply->setEnabled(false);
  f.cmdApply->click();
  EXPECT_EQ(dlg->txtMCS_SCALow->text(), "300");
  EXPECT_EQ(dlg->txtMCS_SCAHigh->text(), "340");
  EXPECT_EQ(g.gAnalyserSettings.SCALow, 300);
  EXPECT_EQ(g.gAnalyserSettings.SCAHigh, 340);
  EXPECT_TRUE(dlg->cmdApply->isEnabled());
  // Apply here changes only the boxes and the settings in memory; nothing has been written to the
  // analyser.
  EXPECT_TRUE(io.writes().empty());
}

TEST_F(SCASettingsForm, ApplyByEnergyThroughAQuadraticCalibration) {
  addRoi("ROI 1", 100, 120, 100.0f, 300.0f);
  // Energy is now 1 + 0.5 * c + 0.001 * c^2, so finding a channel means solving a quadratic. It is
  // set before the form is built.
  g.gCalibration = {-1, 1.0, 0.5, 0.001};
  frmSCASettings& f = openForm();
  choose(f.cmbSCASel, 1);
  row(0)->setCheckState(0, Qt::Checked);
  f.cmdApply->click();
  EXPECT_EQ(g.gAnalyserSettings.SCALow, lChannelFromEnergy(100.0, g.gCalibration));
  EXPECT_EQ(g.gAnalyserSettings.SCAHigh, lChannelFromEnergy(300.0, g.gCalibration));
  // 200 is 100.0 / 0.5, the answer of the fixture's straight line. The curve puts 100.0 near
  // channel 152: 1 + 76 + 23.1 = 100.1.
  EXPECT_NE(g.gAnalyserSettings.SCALow, 200) << "not the straight-line channel";
}

// Which columns Apply reads: the channels, unless "By Energy" is chosen for ROIs. The ROI's
// energies here belong to another calibration, and the library's channels were worked out
// before the calibration changed, so reading the wrong columns gives other channels.
struct ApplyReadCase {
  const char* name;
  bool library;
  int selection;  // cmbSCASel item
  bool byEnergy;  // what Apply must have read
};
void PrintTo(const ApplyReadCase& c, std::ostream* os) { *os << c.name; }

class SCASettingsApplyReads : public SCAFixture,
                              public ::testing::WithParamInterface<ApplyReadCase> {};

TEST_P(SCASettingsApplyReads, TheColumnsOfItsChoice) {
  const ApplyReadCase& c = GetParam();
  addRoi("ROI 1", 100, 120, 500.0f, 600.0f);
  frmSCASettings& f = openForm();
  if (c.library) loadLibrary(kCaesium);
  choose(f.cmbSCASel, c.selection);
  // Changed after the rows were filled and before Apply. The ROI's 500.0 now lies at channel 2000
  // while its row says 100, and the library line's 635.94 lies near 2544 while its channel was
  // worked out at twice the energy per channel.
  g.gCalibration = {-1, 0.0, 0.25, 0.0};
  row(0)->setCheckState(0, Qt::Checked);
  // Worked out from the text in the row, so the expected channel rests on the same two decimals
  // that are shown.
  const int32_t lowByEnergy = lChannelFromEnergy(sParseSingle(row(0)->text(3).toStdString()),
                                                 g.gCalibration);
  const int32_t lowByChannel = lParseRounded(row(0)->text(1).toStdString());
  ASSERT_NE(lowByEnergy, lowByChannel) << "the case must tell the two apart";
  f.cmdApply->click();
  EXPECT_EQ(g.gAnalyserSettings.SCALow, c.byEnergy ? lowByEnergy : lowByChannel);
}

// The library case also selects item 1, "By Energy", yet expects channels: the selection counts
// for ROIs only.
INSTANTIATE_TEST_SUITE_P(
    Sources, SCASettingsApplyReads,
    ::testing::Values(ApplyReadCase{"RoisByChannel", false, 0, false},
                      ApplyReadCase{"RoisByEnergy", false, 1, true},
                      ApplyReadCase{"LibraryAlwaysByChannel", true, 1, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SCASettingsForm, RoiFileWithMissingKeys) {
  frmSCASettings& f = openForm();
  // Drops the message about missing ROIs that opening the form has just caused, so the count
  // further down starts from 0.
  boxes.Clear();
  dir.write("a.roi", "[ROI1]\r\nRoiID=Peak\r\nRoiLeftCh=10\r\nRoiREn=30.5\r\n");
  f.optMCSROIfile->click();
  EXPECT_TRUE(f.cmdLoad->isEnabled());
  dialogs.AnswerFile(dir.file("a.roi"));
  f.cmdLoad->click();
  ASSERT_EQ(dialogs.FileRequests().size(), 1u);
  EXPECT_EQ(dialogs.FileRequests()[0].title, "Open ROI file...");
  EXPECT_EQ(dialogs.FileRequests()[0].defaultExt, "roi");
  ASSERT_EQ(f.lvSCA->topLevelItemCount(), 1);
  // The keys missing from the file show as 1 for the right channel and 2.50 for the left energy.
  // The energy is not derived from the left channel, since channel 10 would be 5.00 with this
  // calibration.
  EXPECT_EQ(rowTexts(0), (std::vector<std::string>{"Peak", "10", "1", "2.50", "30.50"}));
  // A missing file is told, the list stays.
  dialogs.AnswerFile(dir.file("gone.roi"));
  f.cmdLoad->click();
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].prompt, "Error opening file: File is empty or has invalid format");
  EXPECT_EQ(f.lvSCA->topLevelItemCount(), 1);
}

TEST_F(SCASettingsForm, LibraryLineWindowAndFwhmCount) {
  frmSCASettings& f = openForm();
  loadLibrary(kCaesium);
  EXPECT_EQ(dialogs.FileRequests().back().title, "Open nuclide library file...");
  EXPECT_FALSE(f.cmbSCASel->isEnabled());
  EXPECT_TRUE(f.txtFWHM->isEnabled());
  ASSERT_EQ(f.lvSCA->topLevelItemCount(), 1) << "the Info section gives no candidate";
  EXPECT_EQ(rowTexts(0)[0], "Cs137 [ 661.66 | G ]");
  EXPECT_EQ(rowTexts(0)[3], "635.94");  // 661.66 - 25.72
  EXPECT_EQ(rowTexts(0)[4], "687.38");
  // Typing a new count recalculates the rows already loaded, with no second "Load". The half width
  // grows in proportion: 3 * 25.723 = 77.17 on either side of the line.
  retype(f.txtFWHM, "3");
  EXPECT_EQ(rowTexts(0)[3], "584.49");  // 661.66 - 77.17
  EXPECT_EQ(rowTexts(0)[4], "738.83");
  // The channels follow the new window through the calibration: 738.83 / 0.5 is 1477.66 before it
  // becomes a channel.
  EXPECT_EQ(rowTexts(0)[2], std::to_string(lChannelFromEnergy(738.83f, g.gCalibration)));
  // Library lines go by channel whatever the list says.
  choose(f.cmbSCASel, 1);
  row(0)->setCheckState(0, Qt::Checked);
  f.cmdApply->click();
  EXPECT_EQ(dlg->txtMCS_SCALow->text(), row(0)->text(1));
}

TEST_F(SCASettingsForm, FwhmCountKeepsRoiCandidates) {
  addRoi("ROI 1", 100, 120, 50.0f, 60.0f);
  frmSCASettings& f = openForm();
  f.optMCSNLib->click();  // the rows stay until a file is loaded
  retype(f.txtFWHM, "2");
  ASSERT_EQ(f.lvSCA->topLevelItemCount(), 1);
  // The row came from a ROI, so its window is fixed. The count applies to library lines, and it is
  // where the row came from that decides, not the source button chosen now.
  EXPECT_EQ(rowTexts(0), (std::vector<std::string>{"ROI 1", "100", "120", "50.00", "60.00"}));
}

TEST_F(SCASettingsForm, PreviewOnTheMainPlotAndClearedAtClose) {
  addRoi("ROI 1", 100, 120, 50.0f, 60.0f);
  frmSCASettings& f = openForm();
  row(0)->setCheckState(0, Qt::Checked);
  f.chkPreview->click();
  // The preview goes on both plots, main and overview, so closing has to clear both.
  ASSERT_EQ(mainPlot.items.size(), 1u);
  EXPECT_EQ(mainPlot.items[0]->Label(), "PREVIEW : ROI 1");
  EXPECT_EQ(mainPlot.items[0]->FirstChannel(), 100);
  EXPECT_EQ(overviewPlot.items.size(), 1u);
  f.cmdExit->click();
  EXPECT_TRUE(mainPlot.items.empty());
  EXPECT_TRUE(overviewPlot.items.empty());
}

// However the form goes, no preview stays on the plots behind it.
struct CloseWay {
  const char* name;
  // Each case carries its own way of closing, so the test body stays the same and another way
  // needs only another row.
  std::function<void(frmSCASettings&)> close;
};
void PrintTo(const CloseWay& c, std::ostream* os) { *os << c.name; }

class SCASettingsClosed : public SCAFixture, public ::testing::WithParamInterface<CloseWay> {};

TEST_P(SCASettingsClosed, TakesThePreviewWithIt) {
  addRoi("ROI 1", 100, 120, 50.0f, 60.0f);
  frmSCASettings& f = openForm();
  // The form has to be visible first; otherwise the isVisible check after closing would hold
  // without anything having happened.
  f.show();
  row(0)->setCheckState(0, Qt::Checked);
  f.chkPreview->click();
  ASSERT_EQ(mainPlot.items.size(), 1u);
  GetParam().close(f);
  EXPECT_FALSE(f.isVisible());
  EXPECT_TRUE(mainPlot.items.empty());
  EXPECT_TRUE(overviewPlot.items.empty());
}

// Escape is a case of its own because a QDialog answers it with reject() and no close event, so
// clearing the preview in the close event alone would leave it on the plots.
INSTANTIATE_TEST_SUITE_P(
    Ways, SCASettingsClosed,
    ::testing::Values(CloseWay{"FromTheFrame", [](frmSCASettings& f) { f.close(); }},
                      CloseWay{"EscapeKey",
                               [](frmSCASettings& f) {
                                 // The event can live on the stack because sendEvent delivers it
                                 // before returning and does not take ownership, unlike postEvent.
                                 QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                                 QApplication::sendEvent(&f, &esc);
                               }}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SCASettingsForm, Picture) {
  frmSCASettings& f = openForm();
  loadLibrary(kCaesium);
  row(0)->setCheckState(0, Qt::Checked);
  picture(f, "frmSCASettings");
}

}  // namespace
