// The ROI dialogs from the main window's menus, offscreen on the real plots: ROIs typed,
// saved to a ROI file and read back by the import window; ROIs from a nuclide library on
// the demo spectrum; a ROI edited from the pop-up.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <cmath>

#include "../../main/ui/TopLevelFixture.h"
#include "EditROI.h"
#include "ModalRunner.h"
#include "NucLibraryFile.h"
#include "ScriptedDialogs.h"
#include "ScriptedMsgBox.h"
#include "Vorn_utils.h"
#include "clsNuclide.h"
#include "frmAddROI.h"
#include "frmROIFile.h"
#include "frmROIfromNLIB.h"
#include "modNuclear.h"

namespace {

using vorn::forms::ScriptedDialogs;
using vorn::forms::ScriptedMsgBox;

// Runs the ROI dialogs from a real main window, with a modal hook acting as the user inside each
// modal dialog and scripted answers for files, colours and messages. A hook must be set before the
// menu action that opens the dialog, and it captures locals of the test, so it is cleared
// afterwards. Results are read from two sides that have to agree: the ROI records in the globals
// and the items on the two plots, which Describe turns into one line of text. The import window is
// not modal and is therefore found as a child of the main window.
class RoiDialogsEndToEnd : public vorn_test::TopLevelTest {
 protected:
  // The hook is cleared first, because a test that ends early leaves one behind that refers to its
  // dead locals.
  void TearDown() override {
    SetModalHook({});
    TopLevelTest::TearDown();
  }
  // The items of one plot as "label[first,last]", joined by ";".
  static std::string Describe(const IRoiPlot& plot) {
    std::string s;
    // Plot items are numbered from 1 to RoiCount() inclusive, unlike the records in gROIs, which
    // start at 0.
    for (int32_t p = 1; p <= plot.RoiCount(); ++p) {
      RoiItemPtr it = plot.RoiItem(p);
      s += (s.empty() ? "" : ";") + it->Label() + "[" + std::to_string(it->FirstChannel()) + "," +
           std::to_string(it->LastChannel()) + "]";
    }
    return s;
  }
  // "Add..." with the manual entry answered.
  void AddByMenu(const char* left, const char* right, std::optional<int32_t> color = {}) {
    // Fills in the dialog as a user would and returns its result, as a modal run does. The cast is
    // checked without ASSERT, which cannot be used in a lambda that returns a value.
    SetModalHook([&](QDialog& d) {
      auto* add = dynamic_cast<frmAddROI*>(&d);
      EXPECT_NE(add, nullptr);
      if (!add) return 0;
      add->txtLChan->setText(left);
      add->txtRChan->setText(right);
      if (color) {
        // The colour must be ready before the click, which asks for it at once.
        dialogs_.AnswerColor(*color);
        add->cmdColor->click();
      }
      add->OKButton->click();
      return add->result();
    });
    window_->mnuEditROIAdd_Click();  // the menu item follows the window's state
    SetModalHook({});
  }
  void Picture(QWidget& w, const std::string& name) {
    w.show();
    QCoreApplication::processEvents();
    std::filesystem::create_directories(outDir());
    w.grab().save(QString::fromStdString((outDir() / (name + ".png")).string()));
  }

  ScriptedDialogs dialogs_;
  ScriptedMsgBox boxes_;
};

TEST_F(RoiDialogsEndToEnd, SavedRoisReadBackByTheImportWindow) {
  open();
  // A flat 50 counts with a bell-shaped peak of 4000 on top at channel 300, well inside the first
  // ROI.
  std::vector<int32_t> counts(1024);
  for (size_t i = 0; i < counts.size(); ++i)
    counts[i] = 50 + int32_t(4000 * std::exp(-std::pow((double(i) - 300) / 6.0, 2)));
  showSpectrum(counts, 1024);
  AddByMenu("280", "320");
  // The fractions become whole channels, 10 and 20, and the chosen colour lets the round trip
  // through the file show that colours survive.
  AddByMenu("10.5", "20.5", 0x00C000);
  AddByMenu("1000", "1023");
  ASSERT_EQ(g_.gROIs.size(), 3u);
  EXPECT_EQ(Describe(window_->rois().MainPlot()), "ROI 1[280,320];ROI 2[10,20];ROI 3[1000,1023]");
  EXPECT_TRUE(act("mnuEditRoiSave")->isEnabled());
  for (const auto& r : g_.gROIs) window_->UpdateCompROI(*r, 1.0f);  // energies for the file

  const std::string file = dir_->file("rois.roi");
  dialogs_.AnswerFile(file);
  act("mnuEditRoiSave")->trigger();
  ASSERT_TRUE(std::filesystem::exists(file));

  act("mnuEditRoiLoad")->trigger();
  auto* import = window_->findChild<frmROIFile*>();
  ASSERT_NE(import, nullptr);
  EXPECT_TRUE(import->isVisible());
  dialogs_.AnswerFile(file);
  import->cmdFileOpen->click();
  // One row for each saved ROI; the preview and add steps below work on these rows.
  ASSERT_EQ(import->lvROI->topLevelItemCount(), 3);
  import->chkPreview->click();
  picture("roi_import_preview");
  Picture(*import, "frmROIFile_demo");
  import->cmdAdd->click();

  // The import adds to the set and does not replace it: three typed ROIs and three read back, each
  // pair i and i + 3 alike but separate objects.
  ASSERT_EQ(g_.gROIs.size(), 6u);
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const clsROI& a = *g_.gROIs[i];
    const clsROI& b = *g_.gROIs[i + 3];
    EXPECT_NE(&a, &b);
    EXPECT_EQ(b.vntID(), a.vntID());
    EXPECT_EQ(b.lROILCh(), a.lROILCh());
    EXPECT_EQ(b.lROIRCh(), a.lROIRCh());
    EXPECT_EQ(b.lROIColor(), a.lROIColor());
    // The energies pass through text in the file, so they are compared with a small tolerance,
    // while channels and colours must match exactly.
    EXPECT_NEAR(b.sROILEn(), a.sROILEn(), 0.005);
    EXPECT_NEAR(b.sROIREn(), a.sROIREn(), 0.005);
  }
  // Real ROIs first in both plots, then the previews, which stay until Close.
  const std::string shown = Describe(window_->rois().MainPlot());
  EXPECT_EQ(shown, Describe(window_->rois().OverviewPlot()));
  EXPECT_EQ(shown,
            "ROI 1[280,320];ROI 2[10,20];ROI 3[1000,1023];ROI 1[280,320];ROI 2[10,20];"
            "ROI 3[1000,1023];PREVIEW : ROI 1[280,320];PREVIEW : ROI 2[10,20];"
            "PREVIEW : ROI 3[1000,1023]");
  import->close();  // by the frame
  EXPECT_EQ(window_->rois().PreviewCount(), 0);
  // The window is deleted only once pending events have run, so it must not be looked for before
  // this.
  QCoreApplication::processEvents();
  EXPECT_EQ(window_->findChild<frmROIFile*>(), nullptr) << "the window went with its closing";
}

TEST_F(RoiDialogsEndToEnd, LibraryRoisCoverTheDemoLines) {
  open();
  ASSERT_TRUE(window_->OpenSpectrumFile((vorn_test::binDir() / "demo.spe").string()));
  ASSERT_GT(g_.gChannels, 2000);

  // The calibration library shipped in the program folder holds the demo's lines among
  // others.
  const std::string lib = (vorn_test::binDir() / "Calibration.nli").string();
  ASSERT_TRUE(std::filesystem::exists(lib)) << lib;
  const double demoLines[] = {59.5409, 661.657, 1173.228, 1332.492, 1460.82};
  int listed = 0;

  SetModalHook([&](QDialog& d) {
    auto* dlg = dynamic_cast<frmROIfromNLIB*>(&d);
    EXPECT_NE(dlg, nullptr);
    if (!dlg) return 0;
    dialogs_.AnswerFile(lib);
    dlg->cmdOpen->click();
    // Stored for the checks after the dialog has gone, where the number of added ROIs has to equal
    // the number of rows.
    listed = dlg->lvNucROIs->topLevelItemCount();
    dlg->chkPreview->click();
    picture("roi_library_preview");
    Picture(*dlg, "frmROIfromNLIB_demo");
    dlg->cmdAddROIs->click();
    // Adding leaves the dialog open, so it is closed here; that also removes the previews, as the
    // count of zero below confirms.
    dlg->cmdCancel->click();
    return dlg->result();
  });
  act("mnuEditROIAddNuc")->trigger();
  EXPECT_TRUE(boxes_.Shown().empty());
  EXPECT_EQ(window_->rois().PreviewCount(), 0);
  ASSERT_GE(listed, 5);
  ASSERT_EQ(g_.gROIs.size(), size_t(listed));
  EXPECT_TRUE(act("mnuEditRoiDelALL")->isEnabled());
  picture("roi_library_added");

  for (double keV : demoLines) {
    SCOPED_TRACE(keV);
    // The ROI of the line: the one centred nearest to it.
    auto centre = [](const clsROI& r) { return (r.sROILEn() + r.sROIREn()) / 2; };
    // The library holds other lines too, so each demo line is matched by the middle of the ROI's
    // energy range, not by position.
    clsROI* nearest = nullptr;
    for (const auto& r : g_.gROIs)
      if (!nearest || std::fabs(centre(*r) - keV) < std::fabs(centre(*nearest) - keV))
        nearest = r.get();
    ASSERT_NE(nearest, nullptr);
    clsROI& roi = *nearest;
    EXPECT_LE(roi.sROILEn(), keV);
    EXPECT_GE(roi.sROIREn(), keV);
    // The line's peak: the highest channel within 3% of the line energy.
    const int32_t lo = lChannelFromEnergy(keV * 0.97, g_.gCalibration);
    // For 661.657 keV the search runs from about 641.8 to 681.5 keV, wide enough for a peak that
    // sits slightly off its line.
    const int32_t hi = lChannelFromEnergy(keV * 1.03, g_.gCalibration);
    int32_t peak = lo;
    // Only a strictly higher count replaces the peak, so of equal channels the lowest wins.
    for (int32_t ch = lo; ch <= hi; ++ch)
      if (g_.gSpectrum[size_t(ch)] > g_.gSpectrum[size_t(peak)]) peak = ch;
    EXPECT_LT(roi.lROILCh(), peak);
    EXPECT_GT(roi.lROIRCh(), peak);
    EXPECT_GT(g_.gSpectrum[size_t(peak)], g_.gSpectrum[size_t(roi.lROILCh())]);
    EXPECT_GT(g_.gSpectrum[size_t(peak)], g_.gSpectrum[size_t(roi.lROIRCh())]);
    int16_t n = 2;
    float a = 0, b = 0, c = 0;
    // Recomputes the ROI on the loaded counts; its net area must be positive and its centroid
    // within 5% of the line.
    EXPECT_TRUE(roi.bComputeROI(g_.gLiveTime, n, g_.gSpectrum, g_.gCalibration, a, b, c));
    EXPECT_GT(roi.lNET(), 0);
    EXPECT_NEAR(roi.sCentEn(), keV, keV * 0.05);
  }
}

TEST_F(RoiDialogsEndToEnd, EditFromThePopup) {
  open();
  std::vector<int32_t> counts(1024, 10);
  showSpectrum(counts, 1024);
  AddByMenu("100", "200");
  // Channel 150 lies inside the ROI from 100 to 200, so the pop-up command has a ROI to edit.
  window_->mainPlot().put_CursorPos(150);
  SetModalHook([&](QDialog& d) {
    auto* edit = dynamic_cast<EditROI*>(&d);
    EXPECT_NE(edit, nullptr);
    if (!edit) return 0;
    EXPECT_EQ(edit->txtLChan->text(), "100");
    EXPECT_EQ(edit->txtName->text(), "ROI 1");
    Picture(*edit, "EditROI_demo");
    edit->txtName->setText("Peak A");
    edit->txtRChan->setText("250");
    edit->cmdOK->click();
    return edit->result();
  });
  window_->popupSpectEditROI_Click();
  EXPECT_EQ(Describe(window_->rois().MainPlot()), "Peak A[100,250]");
  EXPECT_EQ(Describe(window_->rois().OverviewPlot()), "Peak A[100,250]");
  ASSERT_EQ(g_.gROIs.size(), 1u);
  EXPECT_EQ(g_.gROIs[0]->vntID(), "Peak A");
  EXPECT_EQ(g_.gROIs[0]->lROIRCh(), 250);
  std::string id;
  // Channel 240 was outside the ROI until its right edge moved to 250, so this lookup proves that
  // both the new edge and the new name are in use.
  EXPECT_EQ(window_->FindROI(240, id), 1);
  EXPECT_EQ(id, "Peak A");

  // The import window left open with its previews goes with the main window.
  act("mnuEditRoiLoad")->trigger();
  auto* import = window_->findChild<frmROIFile*>();
  ASSERT_NE(import, nullptr);
  // A second load request must reuse the open window, not add another.
  act("mnuEditRoiLoad")->trigger();
  EXPECT_EQ(window_->findChildren<frmROIFile*>().size(), 1) << "one import window at a time";
  // Destroys the main window while the import window is still open; the test passes only if that
  // goes through.
  window_.reset();
}

}  // namespace
