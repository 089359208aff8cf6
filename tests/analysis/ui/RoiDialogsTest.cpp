// The ROI dialogs offscreen over a ROI set on plots in memory: the edit dialog, the manual
// entry, the import from a ROI file and the ROIs from a nuclide library, driven through
// their controls with scripted message boxes and file and colour dialogs.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <filesystem>

#include "../../main/RoiFakePlot.h"
#include "EditROI.h"
#include "Globals.h"
#include "NumberLocale.h"
#include "RoiSet.h"
#include "ScriptedDialogs.h"
#include "ScriptedMsgBox.h"
#include "frmAddROI.h"
#include "frmROIFile.h"
#include "frmROIfromNLIB.h"
#include "modGraphs.h"
#include "vorn_test/TempDir.h"
#include "vorn_test/paths.h"

namespace {

using vorn::forms::MsgRequest;
using vorn::forms::vbCritical;
using vorn::forms::vbExclamation;
using vorn::forms::vbInformation;

// Exercises four ROI dialogs against one RoiSet that writes to two fake plots. A common fixture
// gives every test the same 1024 channels at 2.5 keV each, scripted answers and helpers that turn
// plots and lists into comparable text. A test opens a dialog on the set, changes its controls and
// then compares the records in the globals with the plot items, which must change together or not
// at all. File and colour answers are queued before the click that asks for them. Previews are
// plot items without a record and always follow the real ROIs.
constexpr const char* kTooHigh =
    "ROI boundary cannot exceed the number of channels of the spectrum.";

// Shared by the fixtures of all four dialogs. The calibration makes the numbers easy to follow:
// offset 0 and 2.5 keV a channel put channel 40 at 100 keV.
class RoiDialogBase : public ::testing::Test {
 protected:
  void SetUp() override {
    // The number format belongs to the whole process and some tests switch it, so the old one is
    // kept and put back in TearDown.
    saved_ = NumberLocale::user();
    NumberLocale::setUser(NumberLocale::point());
    g.gChannels = 1024;
    g.gCalibration = {-1, 0.0, 2.5, 0.0};
  }
  void TearDown() override { NumberLocale::setUser(saved_); }

  // The main plot's items as "label[first,last]", joined by ";".
  std::string Describe() const {
    std::string s;
    for (const auto& it : mainPlot.items)
      s += (s.empty() ? "" : ";") + it->Label() + "[" + std::to_string(it->FirstChannel()) + "," +
           std::to_string(it->LastChannel()) + "]";
    return s;
  }
  std::vector<std::string> Ids() const {
    std::vector<std::string> ids;
    for (const auto& r : g.gROIs) ids.push_back(r->vntID());
    return ids;
  }
  // Both plots show the same items.
  void ExpectPlotsAgree() const {
    // The sizes are asserted first because the loop indexes both lists. The items are compared as
    // pointers, so both plots must hold the same item, not two that look alike.
    ASSERT_EQ(mainPlot.items.size(), overview.items.size());
    for (size_t i = 0; i < mainPlot.items.size(); ++i)
      EXPECT_EQ(mainPlot.items[i], overview.items[i]);
  }
  // Returns null when no box was shown, so tests check for that before they read the last message.
  const MsgRequest* LastBox() const {
    return boxes.Shown().empty() ? nullptr : &boxes.Shown().back();
  }
  // A picture of the window in the build tree, for review.
  void Picture(QWidget& w, const std::string& name) {
    w.show();
    QCoreApplication::processEvents();
    const auto dir = vorn_test::binDir().parent_path() / "pictures" / "analysis";
    std::filesystem::create_directories(dir);
    w.grab().save(QString::fromStdString((dir / (name + ".png")).string()));
  }
  // Adds a ROI through the set, as the dialogs do, and returns the record that the globals hold,
  // so that later comparisons are made with the stored one.
  std::shared_ptr<clsROI> AddRoi(const std::string& id, int32_t l, int32_t r, int32_t color) {
    auto roi = std::make_shared<clsROI>();
    roi->vntID(id);
    roi->lROILCh(l);
    roi->lROIRCh(r);
    roi->lROIColor(color);
    EXPECT_TRUE(set.bAddRoiToGraphs(roi));
    return g.gROIs.back();
  }
  // Gives the cell texts of one row as a list, so a whole row is compared at once. The row must
  // exist.
  static QStringList Row(const QTreeWidget* list, int row) {
    QStringList cells;
    const QTreeWidgetItem* it = list->topLevelItem(row);
    for (int c = 0; c < list->columnCount(); ++c) cells << it->text(c);
    return cells;
  }
  // The three ways to leave a dialog. Tests run through all of them because each can reach the
  // dialog's closing code by its own path.
  enum class Closing { Frame, Button, Escape };
  // Closes a shown dialog by its window frame, its Close button or the Escape key.
  static void Close(QDialog& dlg, QPushButton* closeButton, Closing how) {
    if (how == Closing::Frame) {
      dlg.close();
    } else if (how == Closing::Button) {
      closeButton->click();
    } else {
      QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QCoreApplication::sendEvent(&dlg, &escape);
    }
  }
  static QStringList Headers(const QTreeWidget* list) {
    QStringList h;
    for (int c = 0; c < list->columnCount(); ++c) h << list->headerItem()->text(c);
    return h;
  }

  Globals g;
  FakeRoiPlot mainPlot, overview;
  FakeRoiItems items;
  // Declared after the globals, plots and items it is built on: members are created in this order
  // and destroyed in reverse, so the set never outlives them.
  RoiSet set{g, mainPlot, overview, items.factory()};
  vorn::forms::ScriptedMsgBox boxes;
  vorn::forms::ScriptedDialogs dialogs;
  vorn_test::TempDir dir{"roidlg"};

 private:
  NumberLocale saved_;
};

// ---- EditROI -----------------------------------------------------------------------------

class RoiEditDialog : public RoiDialogBase {};

TEST_F(RoiEditDialog, ResultsListAndControlsFromThePlotItem) {
  // Counts 544 and 456 in channels 123 and 124: centroid 123.456.
  g.gSpectrum[123] = 544;
  g.gSpectrum[124] = 456;
  auto roi = AddRoi("ROI 1", 110, 140, 255);
  int16_t n = 2;
  float a = 0, b = 0, c = 0;
  // The figures are computed before the dialog opens, since its list shows the results held in the
  // record.
  roi->bComputeROI(10.0f, n, g.gSpectrum, g.gCalibration, a, b, c);
  roi->szIdNuc("Cs-137");
  // The controls come from the plot item, which may differ from the record.
  mainPlot.items[0]->SetLabel("shown");
  // Item and record now differ on purpose. The list must still say "ROI 1" from the record, while
  // the name box says "shown" and the check box is off, both from the item.
  mainPlot.items[0]->SetVisible(false);

  EditROI dlg(set);
  // The first argument is the ROI's number in the plot, counted from 1, so it stands for items[0].
  dlg.InitControls(1, roi);
  EXPECT_EQ(dlg.windowTitle(), "Edit ROI");
  EXPECT_EQ(Headers(dlg.lvROI), (QStringList{"Category", "Value", "Uncertainty"}));
  ASSERT_EQ(dlg.lvROI->topLevelItemCount(), 13);
  const QStringList categories = {"ROI ID",
                                  "Integral",
                                  "Total background",
                                  "Background per channel",
                                  "Net area",
                                  "Centroid",
                                  "Centroid in energy",
                                  "Estimated net intensity",
                                  "Maximum counts in channels",
                                  "FWHM in channels",
                                  "FWHM in energy",
                                  "FWHM in percentage",
                                  "Associate nuclide"};
  for (int i = 0; i < 13; ++i) {
    EXPECT_EQ(Row(dlg.lvROI, i)[0], categories[i]);
    EXPECT_EQ(Row(dlg.lvROI, i)[2], "") << "no uncertainties";
  }
  EXPECT_EQ(Row(dlg.lvROI, 0)[1], "ROI 1") << "the record's identifier";
  EXPECT_EQ(Row(dlg.lvROI, 1)[1], "1000");
  EXPECT_EQ(Row(dlg.lvROI, 5)[1], "123.46");
  EXPECT_EQ(Row(dlg.lvROI, 8)[1], "544");
  // Only the ending is checked here; the exact percentage is checked in the test with a real peak.
  EXPECT_TRUE(Row(dlg.lvROI, 11)[1].endsWith("%"));
  EXPECT_EQ(Row(dlg.lvROI, 12)[1], "Cs-137");
  EXPECT_EQ(dlg.txtLChan->text(), "110");
  EXPECT_EQ(dlg.txtRChan->text(), "140");
  EXPECT_EQ(dlg.txtName->text(), "shown");
  EXPECT_FALSE(dlg.chkVisible->isChecked());
  Picture(dlg, "EditROI");

  // A second dialog is built after the switch, because the texts are formatted when the controls
  // are filled.
  NumberLocale::setUser(NumberLocale::comma());
  EditROI comma(set);
  comma.InitControls(1, roi);
  EXPECT_EQ(Row(comma.lvROI, 5)[1], "123,46");
}

TEST_F(RoiEditDialog, EachResultRowShowsItsOwnFigure) {
  // A peak on a flat background of 10 counts, so that the figures differ from each other.
  std::fill(g.gSpectrum.begin(), g.gSpectrum.begin() + 1024, 10);
  const int32_t peak[] = {50, 200, 500, 800, 500, 200, 50};
  // Puts the peak on channels 121 to 127 with its top of 800 + 10 = 810 at channel 124, which is
  // the expected maximum. The background, centred on channel 125, pulls the centroid from 124 to
  // 124.12.
  for (int i = 0; i < 7; ++i) g.gSpectrum[size_t(121 + i)] += peak[i];
  auto roi = AddRoi("ROI 1", 110, 140, 255);
  int16_t n = 2;
  float a = 0, b = 0, c = 0;
  ASSERT_TRUE(roi->bComputeROI(10.0f, n, g.gSpectrum, g.gCalibration, a, b, c));
  EditROI dlg(set);
  dlg.InitControls(1, roi);
  std::vector<std::string> values;
  for (int i = 0; i < dlg.lvROI->topLevelItemCount(); ++i)
    values.push_back(Row(dlg.lvROI, i)[1].toStdString());
  // Integral 31 * 10 + 2300; background 31 * (10 + 10) / 2; centroid 323950 / 2610 channels
  // (channel 124 is 310 keV); net height 800 * 0.8812 + 500 * 0.1188 at the centroid; half
  // height crossed at 122.61 and 125.39, which round to channels 123 and 126: 7.5 keV of 310.
  EXPECT_EQ(values, (std::vector<std::string>{"ROI 1", "2610", "310", "10.00", "2300", "124.12",
                                              "310.00", "764.37", "810", "2.79", "7.50", "2.42%",
                                              ""}));
}

TEST_F(RoiEditDialog, OkChangesItemAndRecordTogether) {
  AddRoi("ROI 1", 10, 20, 255);
  auto roi = AddRoi("ROI 2", 30, 40, 255);
  // Puts a preview behind the two real ROIs, so that the test notices if an edit of number 2
  // touched or moved it.
  ShowPreviewROIs(set, {{"p", true, {"0", "5", "", ""}}}, false);
  EditROI dlg(set);
  dlg.InitControls(2, roi);
  dlg.txtLChan->setText("45");
  dlg.txtRChan->setText("50");
  dlg.txtName->setText("Peak");
  dialogs.AnswerColor(0x00FF00);
  dlg.cmdColor->click();
  dlg.chkVisible->setChecked(false);
  // Remembered before OK, so that only redraws caused by the change itself are counted.
  const int redraws = mainPlot.redraws;
  dlg.cmdOK->click();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_GT(mainPlot.redraws, redraws) << "the main plot shows the change at once";
  EXPECT_EQ(Describe(), "ROI 1[10,20];Peak[45,50];PREVIEW : p[0,5]");
  // Number 2 in the dialog is index 1 in the list.
  const auto& item = mainPlot.items[1];
  EXPECT_EQ(item->Color(), 0x00FF00);
  EXPECT_FALSE(item->Visible());
  ASSERT_EQ(g.gROIs.size(), 2u) << "a hidden ROI stays in the set";
  EXPECT_EQ(g.gROIs[1], roi);
  EXPECT_EQ(roi->vntID(), "Peak");
  EXPECT_EQ(roi->lROILCh(), 45);
  EXPECT_EQ(roi->lROIRCh(), 50);
  EXPECT_EQ(roi->lROIColor(), 0x00FF00);
  // The edit keeps the ROI's place in the plot; a changed number would break later lookups.
  EXPECT_EQ(roi->nROIinPlot(), 2);
  std::string id;
  // Channel 47 lies in the new range 45 to 50 and in neither old one, so the lookup must work on
  // the edited bounds.
  EXPECT_EQ(set.FindROI(47, id), 2);
  EXPECT_EQ(id, "Peak") << "found by its new name";
  ExpectPlotsAgree();
  EXPECT_EQ(g.gROIs[0]->vntID(), "ROI 1");
}

// Pins two lenient rules of this dialog: text that is no number counts as channel 0, and a left
// edge above the right one is accepted. The manual entry dialog refuses both reversed and blank
// bounds.
TEST_F(RoiEditDialog, NotANumberIsChannelZeroAndOrderIsNotChecked) {
  auto roi = AddRoi("ROI 1", 10, 20, 255);
  EditROI dlg(set);
  dlg.InitControls(1, roi);
  dlg.txtLChan->setText("abc");
  dlg.cmdOK->click();
  EXPECT_EQ(roi->lROILCh(), 0);
  EXPECT_EQ(mainPlot.items[0]->FirstChannel(), 0);

  EditROI again(set);
  again.InitControls(1, roi);
  again.txtLChan->setText("30");
  again.txtRChan->setText("25");
  again.cmdOK->click();
  EXPECT_EQ(again.result(), QDialog::Accepted);
  EXPECT_EQ(Describe(), "ROI 1[30,25]");
  EXPECT_EQ(roi->lROILCh(), 30);
}

TEST_F(RoiEditDialog, CancelAndRefusalsChangeNothing) {
  auto roi = AddRoi("ROI 1", 10, 20, 255);
  {
    EditROI dlg(set);
    dlg.InitControls(1, roi);
    // A colour chosen in the dialog is only held there until OK, so Cancel must drop it together
    // with the typed name.
    dialogs.AnswerColor(0x123456);
    dlg.cmdColor->click();
    dlg.txtName->setText("x");
    dlg.cmdCancel->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
  }
  {
    EditROI dlg(set);
    dlg.InitControls(1, roi);
    dialogs.AnswerColor(std::nullopt);  // cancelled: the colour stays
    dlg.cmdColor->click();
    // Channels run from 0 to 1023, so 1024, the channel count itself, is the first value that is
    // too high.
    dlg.txtRChan->setText("1024");
    dlg.show();
    dlg.cmdOK->click();
    EXPECT_TRUE(dlg.isVisible()) << "stays open";
    ASSERT_NE(LastBox(), nullptr);
    EXPECT_EQ(LastBox()->prompt, kTooHigh);
    EXPECT_EQ(LastBox()->title, "Edit ROI");
    EXPECT_EQ(LastBox()->icon(), vbCritical);
    EXPECT_EQ(dlg.focusWidget(), dlg.txtRChan);
    // The dialog is still open after the refusal, so the same one is tried again; a negative edge
    // has a different message.
    dlg.txtRChan->setText("-3");
    dlg.cmdOK->click();
    EXPECT_EQ(LastBox()->prompt, "Wrong ROI boundaries");
  }
  {
    EditROI dlg(set);
    dlg.InitControls(0, roi);  // no ROI number: OK does nothing
    dlg.show();
    dlg.cmdOK->click();
    EXPECT_TRUE(dlg.isVisible());
  }
  EXPECT_EQ(Describe(), "ROI 1[10,20]");
  EXPECT_EQ(mainPlot.items[0]->Color(), 255);
  EXPECT_EQ(roi->lROIColor(), 255);
  EXPECT_EQ(roi->vntID(), "ROI 1");
  // Both colour clicks asked, the accepted one and the cancelled one, yet the colour on item and
  // record is still 255.
  EXPECT_EQ(dialogs.ColorRequests(), 2);
}

// ---- frmAddROI ---------------------------------------------------------------------------

class RoiAddDialog : public RoiDialogBase {};

// One refused input with everything the user is shown for it. An icon of 0 means a box without an
// icon, and focusLeft names the box that must get the focus for correction.
struct AddCase {
  const char* name;
  const char* left;
  const char* right;
  const char* message;
  int icon;
  const char* title;
  bool focusLeft;
};
// Found by googletest through the type's namespace; without it a failing case would be printed as
// raw bytes.
void PrintTo(const AddCase& c, std::ostream* os) { *os << c.name; }

class RoiAddDialogChecks : public RoiAddDialog, public ::testing::WithParamInterface<AddCase> {};

// The focus is checked as well as the message, and neither the records nor the plot may have
// gained a ROI.
TEST_P(RoiAddDialogChecks, RefusedWithItsMessageAndFocus) {
  const AddCase& c = GetParam();
  frmAddROI dlg(set);
  dlg.show();
  dlg.txtLChan->setText(c.left);
  dlg.txtRChan->setText(c.right);
  dlg.OKButton->click();
  EXPECT_TRUE(dlg.isVisible());
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(LastBox()->prompt, c.message);
  EXPECT_EQ(LastBox()->icon(), c.icon);
  EXPECT_EQ(LastBox()->title, c.title);
  EXPECT_EQ(dlg.focusWidget(), c.focusLeft ? dlg.txtLChan : dlg.txtRChan);
  EXPECT_TRUE(g.gROIs.empty());
  EXPECT_TRUE(mainPlot.items.empty());
}

// Blank or too high input gives a critical box titled "Add ROI"; reversed or negative bounds give
// a plain one titled "Vorn". With 9 and 5 the focus goes to the right box, with -2 and 5 to the
// left.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoiAddDialogChecks,
    ::testing::Values(
        AddCase{"LeftEmpty", " ", "5", "Wrong data input", vbCritical, "Add ROI", true},
        AddCase{"RightEmpty", "5", "", "Wrong data input", vbCritical, "Add ROI", false},
        AddCase{"LeftAboveRight", "9", "5", "Wrong ROI boundaries", 0, "Vorn", false},
        AddCase{"Negative", "-2", "5", "Wrong ROI boundaries", 0, "Vorn", true},
        AddCase{"RightIsChannelCount", "5", "1024", kTooHigh, vbCritical, "Add ROI", false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(RoiAddDialog, AddsTheTypedRoiAndCloses) {
  frmAddROI dlg(set);
  dlg.txtName->setText("ROI 1");
  // The starting colour, which the choice made below must replace in both the record and the item.
  dlg.SetColor(0x0000FF);
  EXPECT_EQ(dlg.windowTitle(), "Add ROI");
  EXPECT_EQ(dlg.OKButton->text(), "Add");
  EXPECT_TRUE(dlg.OKButton->isDefault());
  dlg.txtLChan->setText("10.5");
  // 1023 is the highest valid channel of 1024, the counterpart to the refused 1024 in the table
  // above.
  dlg.txtRChan->setText("1023");
  Picture(dlg, "frmAddROI");
  dialogs.AnswerColor(0x00FF00);
  dlg.cmdColor->click();
  dlg.OKButton->click();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_TRUE(boxes.Shown().empty());
  EXPECT_EQ(Describe(), "ROI 1[10,1023]");
  ASSERT_EQ(g.gROIs.size(), 1u);
  EXPECT_EQ(g.gROIs[0]->lROIColor(), 0x00FF00);
  EXPECT_EQ(mainPlot.items[0]->Color(), 0x00FF00);
  // The first ROI added counts as number 1.
  EXPECT_EQ(set.RoiNo(), 1);
  ExpectPlotsAgree();
}

TEST_F(RoiAddDialog, EnteringTheNameSelectsIt) {
  frmAddROI dlg(set);
  dlg.txtName->setText("ROI 4");
  dlg.show();
  dlg.activateWindow();
  // The focus is moved elsewhere first, so that the name box is really entered afterwards.
  dlg.txtLChan->setFocus();
  QCoreApplication::processEvents();
  // Clears any selection, so that what is selected at the end can come only from the focus event.
  dlg.txtName->deselect();
  QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);  // a click selects nothing by itself
  QCoreApplication::sendEvent(dlg.txtName, &in);
  QCoreApplication::processEvents();
  EXPECT_EQ(dlg.txtName->selectedText(), "ROI 4");
}

TEST_F(RoiAddDialog, AFailedAddKeepsTheDialogOpenWithoutAMessage) {
  frmAddROI dlg(set);
  dlg.show();
  dlg.txtLChan->setText("1");
  dlg.txtRChan->setText("2");
  // Makes the first add to the overview fail. The main plot must then end up without the item too,
  // so the two plots never disagree.
  overview.failAdds = 1;
  dlg.OKButton->click();
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_TRUE(boxes.Shown().empty());
  EXPECT_TRUE(g.gROIs.empty());
  EXPECT_TRUE(mainPlot.items.empty()) << "all or nothing";
  // Only the one add was set to fail, so the same click now succeeds: the dialog kept its input
  // and can be used again.
  dlg.OKButton->click();
  EXPECT_EQ(g.gROIs.size(), 1u);
}

// ---- frmROIFile --------------------------------------------------------------------------

class RoiFileDialog : public RoiDialogBase {
 protected:
  // Chooses `name` in the dialog's file dialog.
  void Open(frmROIFile& dlg, const std::string& text, const std::string& name = "a.roi") {
    dir.write(name, text);
    dialogs.AnswerFile(dir.file(name));
    dlg.cmdFileOpen->click();
  }
  std::vector<std::string> Keys(const frmROIFile& dlg) const {
    std::vector<std::string> keys;
    // Reads the key kept with each row in Qt::UserRole, which stays distinct even when the shown
    // names are equal.
    for (int i = 0; i < dlg.lvROI->topLevelItemCount(); ++i)
      keys.push_back(dlg.lvROI->topLevelItem(i)->data(0, Qt::UserRole).toString().toStdString());
    return keys;
  }
  static void Check(frmROIFile& dlg, int row, bool on) {
    dlg.lvROI->topLevelItem(row)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
  }
  // Two sections with the same ROI name; the second leaves out energies and colour, so that one
  // file covers both repeated names and default values.
  const char* kTwo =
      "[ROI1]\r\nRoiID=A\r\nRoiLeftCh=10\r\nRoiRightCh=20\r\nRoiLEn=100\r\nRoiREn=150\r\n"
      "RoiColor=65280\r\n[ROI2]\r\nRoiID=A\r\nRoiLeftCh=30\r\nRoiRightCh=40\r\n";
};

TEST_F(RoiFileDialog, OpeningStateAndFileDialog) {
  frmROIFile dlg(set, "/program/folder");
  EXPECT_EQ(dlg.windowTitle(), "Import ROIs from file");
  EXPECT_FALSE(dlg.isModal());
  EXPECT_FALSE(dlg.cmdAdd->isEnabled());
  EXPECT_FALSE(dlg.cmbROIbound->isEnabled());
  EXPECT_FALSE(dlg.chkPreview->isEnabled());
  EXPECT_EQ(dlg.cmbROIbound->count(), 2);
  EXPECT_EQ(dlg.cmbROIbound->itemText(0), "By Channels");
  EXPECT_EQ(dlg.cmbROIbound->itemText(1), "By Energy");
  // No choice is made until a file has been read; opening one then selects "By Channels".
  EXPECT_EQ(dlg.cmbROIbound->currentIndex(), -1);
  EXPECT_EQ(Headers(dlg.lvROI),
            (QStringList{"ROI Id", "Left (chn)", "Right (chn)", "Left (keV)", "Right (keV)"}));

  dialogs.CancelFile();
  // Cancelling must change nothing, but the request is still recorded, so its title, filter and
  // start folder can be checked.
  dlg.cmdFileOpen->click();
  ASSERT_EQ(dialogs.FileRequests().size(), 1u);
  const auto& req = dialogs.FileRequests()[0];
  EXPECT_FALSE(req.save);
  EXPECT_EQ(req.title, "Open ROI file...");
  EXPECT_EQ(req.filter, "ROI files (*.roi)|*.roi|Text files (*.txt)|*.txt|All files (*.*)|*.*");
  EXPECT_EQ(req.filterIndex, 1);
  EXPECT_EQ(req.defaultExt, "roi");
  EXPECT_EQ(req.initialDir, "/program/folder");
  EXPECT_TRUE(req.fileMustExist);
  EXPECT_TRUE(boxes.Shown().empty()) << "a cancelled file dialog shows nothing";
  EXPECT_FALSE(dlg.cmdAdd->isEnabled());

  dlg.cmdAdd->setEnabled(true);  // nothing read yet
  dlg.cmdAdd->click();
  ASSERT_NE(LastBox(), nullptr);
  EXPECT_EQ(LastBox()->prompt, "No ROIs to add");
  EXPECT_EQ(LastBox()->title, "Add ROI from file");
  EXPECT_EQ(LastBox()->icon(), vbInformation);
}

TEST_F(RoiFileDialog, ListsTheFileWithDefaultsAndPreviews) {
  frmROIFile dlg(set, dir.path().string());
  Open(dlg, kTwo);
  // The row number is added to the name, so two ROIs called A get the keys A:1 and A:2.
  EXPECT_EQ(Keys(dlg), (std::vector<std::string>{"A:1", "A:2"}));
  EXPECT_EQ(Row(dlg.lvROI, 0), (QStringList{"A", "10", "20", "100", "150"}));
  // The second section has no energies, so its row shows the defaults 2.5 and 20.5, which do not
  // follow from channels 30 and 40.
  EXPECT_EQ(Row(dlg.lvROI, 1), (QStringList{"A", "30", "40", "2.5", "20.5"}));
  EXPECT_EQ(dlg.lvROI->topLevelItem(1)->checkState(0), Qt::Checked);
  EXPECT_TRUE(dlg.cmdAdd->isEnabled());
  EXPECT_TRUE(dlg.chkPreview->isEnabled());
  EXPECT_EQ(dlg.cmbROIbound->currentIndex(), 0);
  EXPECT_EQ(dlg.RoiCount(), 2);
  EXPECT_EQ(Describe(), "") << "preview off: nothing drawn";
  Check(dlg, 0, false);
  Check(dlg, 0, true);
  EXPECT_EQ(Describe(), "") << "check marks draw nothing while the preview is off";

  dlg.chkPreview->click();
  EXPECT_EQ(Describe(), "PREVIEW : A[10,20];PREVIEW : A[30,40]");
  EXPECT_EQ(mainPlot.items[0]->Color(), RoiSet::kPreviewColor);
  ExpectPlotsAgree();
  Check(dlg, 0, false);
  // Unchecking a row takes its preview off the plots at once, and checking it brings it back.
  EXPECT_EQ(Describe(), "PREVIEW : A[30,40]");
  Check(dlg, 0, true);
  // By energy: 2.5 and 20.5 keV at 2.5 keV a channel, 100 and 150 keV likewise.
  dlg.cmbROIbound->setCurrentIndex(1);
  // QComboBox emits activated only for a choice by the user, not for setCurrentIndex, so the
  // signal is emitted by hand.
  emit dlg.cmbROIbound->activated(1);
  // 100 / 2.5 = 40 and 150 / 2.5 = 60 for the first ROI; 2.5 / 2.5 = 1 and 20.5 / 2.5 = 8.2, so
  // channel 8, for the second.
  EXPECT_EQ(Describe(), "PREVIEW : A[40,60];PREVIEW : A[1,8]");
  Picture(dlg, "frmROIFile");

  // Add uses the file's channels, not the preview's; real ROIs go before the previews.
  dlg.cmdAdd->click();
  EXPECT_EQ(Describe(), "A[10,20];A[30,40];PREVIEW : A[40,60];PREVIEW : A[1,8]");
  ASSERT_EQ(g.gROIs.size(), 2u);
  EXPECT_EQ(g.gROIs[0]->lROIColor(), 65280);
  EXPECT_EQ(g.gROIs[1]->lROIColor(), 255) << "no RoiColor: red";
  EXPECT_FLOAT_EQ(g.gROIs[1]->sROILEn(), 2.5f);

  // Only the second row stays checked, so the next click adds one ROI, the third in the set.
  Check(dlg, 0, false);
  dlg.cmdAdd->click();
  ASSERT_EQ(g.gROIs.size(), 3u);
  EXPECT_NE(g.gROIs[2], g.gROIs[1]) << "a second add is a ROI of its own";
  // Renaming the newer one shows that the two adds of the same row do not share a record.
  g.gROIs[2]->vntID("changed");
  EXPECT_EQ(g.gROIs[1]->vntID(), "A");

  dlg.chkPreview->click();  // off
  EXPECT_EQ(set.PreviewCount(), 0);
}

TEST_F(RoiFileDialog, RoisOutsideTheSpectrumAreClippedOrLeftOut) {
  // Makes 99 the last channel. Of the four ROIs one fits, one reaches over the end, one lies
  // wholly above and one wholly below.
  g.gChannels = 100;
  frmROIFile dlg(set, dir.path().string());
  Open(dlg,
       "[a]\nRoiID=in\nRoiLeftCh=5\nRoiRightCh=9\n[b]\nRoiID=over\nRoiLeftCh=90\nRoiRightCh=300\n"
       "[c]\nRoiID=out\nRoiLeftCh=200\nRoiRightCh=300\n[d]\nRoiID=under\nRoiLeftCh=-9\n"
       "RoiRightCh=-1\n");
  EXPECT_EQ(Row(dlg.lvROI, 1)[2], "300") << "the list shows the file";
  dlg.cmdAdd->click();
  // The range 90 to 300 is cut to 90 to 99 and added; the two that lie wholly outside are left out
  // and counted in one message.
  EXPECT_EQ(Describe(), "in[5,9];over[90,99]");
  // The right energy follows the clipped edge: 99 * 2.5 = 247.5 keV.
  EXPECT_FLOAT_EQ(g.gROIs[1]->sROIREn(), 99 * 2.5f);
  ASSERT_NE(LastBox(), nullptr);
  EXPECT_EQ(LastBox()->prompt, "2 ROIs lie outside the spectrum and were not added.");
}

TEST_F(RoiFileDialog, FailuresAndFilesWithoutSections) {
  frmROIFile dlg(set, dir.path().string());
  Open(dlg, kTwo);
  // A file without sections: an empty list, the previous ROIs kept, Add adds nothing.
  Open(dlg, "'''nothing here\r\n", "empty.roi");
  EXPECT_EQ(dlg.lvROI->topLevelItemCount(), 0);
  // The list is empty, but the ROIs of the earlier file are still held. Add goes by the rows, so
  // it finds nothing to add and shows no message.
  EXPECT_EQ(dlg.RoiCount(), 2);
  dlg.cmdAdd->click();
  EXPECT_TRUE(g.gROIs.empty());
  EXPECT_TRUE(boxes.Shown().empty());

  // This file was never written, and a missing file is reported like one with a wrong format.
  dialogs.AnswerFile(dir.file("gone.roi"));
  dlg.cmdFileOpen->click();
  ASSERT_NE(LastBox(), nullptr);
  EXPECT_EQ(LastBox()->prompt, "Error opening file: Invalid file format");
  EXPECT_EQ(LastBox()->title, "Vorn");
  EXPECT_EQ(LastBox()->icon(), vbExclamation);

  dialogs.AnswerFile(dir.path().string());
  dlg.cmdFileOpen->click();
  EXPECT_EQ(LastBox()->prompt, "Error opening file: Is a directory");

  // A refused add ends the walk: the rows after it are not tried.
  Open(dlg, kTwo);
  // The number says which add fails, so the first row goes in and the second is refused, which
  // leaves one "A".
  mainPlot.failAdds = 2;
  dlg.cmdAdd->click();
  EXPECT_EQ(Ids(), (std::vector<std::string>{"A"}));
}

TEST_F(RoiFileDialog, ClosingByTheFrameClearsThePreviewsAsCloseDoes) {
  AddRoi("PREVIEW : real", 1, 2, 255);  // a real ROI with the preview text stays
  // Each round uses a new dialog on the same set, so previews left over from one way of closing
  // would also spoil the next round.
  for (Closing how : {Closing::Frame, Closing::Button, Closing::Escape}) {
    SCOPED_TRACE(int(how));
    frmROIFile dlg(set, dir.path().string());
    Open(dlg, kTwo);
    dlg.show();
    dlg.chkPreview->click();
    EXPECT_EQ(set.PreviewCount(), 2);
    Close(dlg, dlg.cmdCancel, how);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(set.PreviewCount(), 0);
    // Clearing goes by what is a preview and not by the label, so the real ROI with the preview
    // text must survive.
    EXPECT_EQ(Describe(), "PREVIEW : real[1,2]");
  }
}

// ---- frmROIfromNLIB ----------------------------------------------------------------------

class RoiNuclideDialog : public RoiDialogBase {
 protected:
  // Builds one library section. The section name is given apart from the fields so that tests can
  // leave it empty, and sym and atNo together make the shown name: "Cs" and 137 give "Cs137".
  static std::string Section(const std::string& name, const std::string& sym, int atNo,
                             const std::string& en, const std::string& type = "G") {
    return "[" + name + "]\r\nNucName=" + sym + "\r\nAtNo=" + std::to_string(atNo) +
           "\r\nHL=30.17\r\nHLUnits=years\r\nEn=" + en + "\r\nInt=85.1\r\nRadID=" + type + "\r\n";
  }
  void Open(frmROIfromNLIB& dlg, const std::string& text) {
    dir.write("lib.nli", text);
    dialogs.AnswerFile(dir.file("lib.nli"));
    dlg.cmdOpen->click();
  }
  // Joins the channel ranges of the dialog's own ROIs, for example "244-285;32-48". These exist
  // before anything is added to the set, so the width rules can be checked without drawing.
  std::string Channels(const frmROIfromNLIB& dlg) const {
    std::string s;
    for (const auto& r : dlg.Rois())
      s += (s.empty() ? "" : ";") + std::to_string(r->lROILCh()) + "-" +
           std::to_string(r->lROIRCh());
    return s;
  }
  // Three sections, the last without a name. It gets no row, so tests count two ROIs from this
  // library.
  std::string Library() const {
    return "[Info]\r\nFileID=Vorn Nuclide Library\r\n" +
           Section("Cs137:661.66:G", "Cs", 137, "661.66") + Section("X100:100:G", "X", 100, "100") +
           Section("", "E", 1, "5");
  }
};

TEST_F(RoiNuclideDialog, OpeningStateAndLibraryRows) {
  frmROIfromNLIB dlg(set, "/program/folder");
  EXPECT_EQ(dlg.windowTitle(), "Create ROIs from nuclide emissions");
  EXPECT_EQ(dlg.txtFWHM->text(), "2.0");
  EXPECT_TRUE(dlg.txtFWHM->isEnabled());
  EXPECT_TRUE(dlg.udFWHM->isEnabled());
  EXPECT_FALSE(dlg.chkPreview->isEnabled());
  EXPECT_FALSE(dlg.cmdAddROIs->isEnabled());
  EXPECT_EQ(dlg.lblFWHM->text(), "FWHM");
  EXPECT_EQ(Headers(dlg.lvNucROIs), (QStringList{"Nuclide Id", "Halflife", "Energy (keV)",
                                                 "Intensity (%)", "Radiation type"}));
  Open(dlg, Library());
  const auto& req = dialogs.FileRequests().back();
  EXPECT_EQ(req.title, "Open nuclide library file...");
  EXPECT_EQ(req.filter,
            "Nuclide library files (*.nli)|*.nli|Text files (*.txt)|*.txt|All files (*.*)|*.*");
  EXPECT_EQ(req.defaultExt, "nli");
  EXPECT_EQ(req.initialDir, "/program/folder");

  // The section without a name is passed over.
  ASSERT_EQ(dlg.lvNucROIs->topLevelItemCount(), 2);
  EXPECT_EQ(Row(dlg.lvNucROIs, 0), (QStringList{"Cs137", "30.17 years", "661.66", "85.1", "G"}));
  // The key stands one role above Qt::UserRole and joins the name to the row number.
  EXPECT_EQ(dlg.lvNucROIs->topLevelItem(0)->data(0, Qt::UserRole + 1).toString(), "Cs137:1");
  EXPECT_EQ(dlg.lvNucROIs->topLevelItem(1)->data(0, Qt::UserRole + 1).toString(), "X100:2");
  EXPECT_EQ(dlg.lvNucROIs->topLevelItem(0)->checkState(0), Qt::Checked);
  // 610.2145..713.1055 keV and 80..120 keV at 2.5 keV a channel.
  EXPECT_EQ(Channels(dlg), "244-285;32-48");
  EXPECT_EQ(dlg.Rois()[0]->vntID(), "Cs137 [ G ]");
  EXPECT_TRUE(dlg.chkPreview->isEnabled());
  EXPECT_TRUE(dlg.cmdAddROIs->isEnabled());
  EXPECT_TRUE(boxes.Shown().empty());
  Picture(dlg, "frmROIfromNLIB");
}

TEST_F(RoiNuclideDialog, RoisAndPreviewsFollowTheFactor) {
  frmROIfromNLIB dlg(set, dir.path().string());
  Open(dlg, Library());
  // Changing the text is enough to rebuild the ROIs. At factor 1.0 the 100 keV line spans 90 to
  // 110 keV, channels 36 to 44.
  dlg.txtFWHM->setText("1.0");  // preview off: the ROIs are rebuilt, nothing is drawn
  EXPECT_EQ(Channels(dlg), "254-275;36-44");
  EXPECT_EQ(Describe(), "");
  // A check mark rebuilds every ROI with the calibration of the moment; still nothing drawn.
  g.gCalibration.a1 = 5.0;
  dlg.lvNucROIs->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
  // At 5 keV a channel the same 90 to 110 keV take only channels 18 to 22. The unchecked row is
  // still rebuilt; its mark decides only about drawing and adding.
  EXPECT_EQ(Channels(dlg), "127-137;18-22");
  EXPECT_EQ(Describe(), "");
  g.gCalibration.a1 = 2.5;
  dlg.lvNucROIs->topLevelItem(1)->setCheckState(0, Qt::Checked);
  EXPECT_EQ(Channels(dlg), "254-275;36-44");
  dlg.chkPreview->click();
  EXPECT_EQ(Describe(), "PREVIEW : Cs137 [ G ][254,275];PREVIEW : X100 [ G ][36,44]");
  ExpectPlotsAgree();
  // With the preview on, the new factor also has to redraw the items, replacing the old ones and
  // not adding to them.
  dlg.txtFWHM->setText("2.0");
  EXPECT_EQ(Describe(), "PREVIEW : Cs137 [ G ][244,285];PREVIEW : X100 [ G ][32,48]");
  for (const char* noFactor : {"", "abc"}) {
    dlg.txtFWHM->setText(noFactor);
    // Without a usable factor the width is zero and both edges fall on the line's own channel:
    // 661.66 / 2.5 = 264.66, so 265, and 100 / 2.5 = 40.
    EXPECT_EQ(Channels(dlg), "265-265;40-40") << "no width for '" << noFactor << "'";
  }
  dlg.txtFWHM->setText("2.0");
  dlg.lvNucROIs->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
  EXPECT_EQ(Describe(), "PREVIEW : X100 [ G ][32,48]");
  // The calibration is taken at every rebuild.
  g.gCalibration.a1 = 5.0;
  dlg.udFWHMUp->click();
  // One click moves the factor by 0.5. At 2.5 the line at 100 keV spans 75 to 125 keV, which at 5
  // keV a channel is 15 to 25.
  EXPECT_EQ(dlg.txtFWHM->text(), "2.5");
  EXPECT_EQ(Describe(), "PREVIEW : X100 [ G ][15,25]");
  dlg.udFWHMDown->click();
  dlg.udFWHMDown->click();
  EXPECT_EQ(dlg.txtFWHM->text(), "1.5");
  dlg.chkPreview->click();
  EXPECT_EQ(set.PreviewCount(), 0);
}

TEST_F(RoiNuclideDialog, AddTwiceGivesTwoRoisEach) {
  frmROIfromNLIB dlg(set, dir.path().string());
  Open(dlg, Library());
  dlg.chkPreview->click();
  dlg.cmdAddROIs->click();
  // The second add then takes only the first row, so the set ends with three ROIs and one preview.
  dlg.lvNucROIs->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
  dlg.cmdAddROIs->click();
  EXPECT_EQ(Describe(),
            "Cs137 [ G ][244,285];X100 [ G ][32,48];Cs137 [ G ][244,285];"
            "PREVIEW : Cs137 [ G ][244,285]");
  ASSERT_EQ(g.gROIs.size(), 3u);
  EXPECT_NE(g.gROIs[0], g.gROIs[2]);
  EXPECT_EQ(g.gROIs[0]->lROIColor(), 0);
  // Changing the later ROI must not move the earlier one, since each add makes a record of its
  // own.
  g.gROIs[2]->lROIRCh(999);
  EXPECT_EQ(g.gROIs[0]->lROIRCh(), 285);
  ExpectPlotsAgree();
}

TEST_F(RoiNuclideDialog, LinesOutsideTheSpectrumAndFailedAdds) {
  // The Cs137 line begins at channel 244 and so lies wholly outside; the added line at 495 keV
  // begins at channel 180 and is cut at 199.
  g.gChannels = 200;  // up to 497.5 keV
  frmROIfromNLIB dlg(set, dir.path().string());
  Open(dlg, Library() + Section("Lo:1:G", "Lo", 1, "495"));
  // Cs137 is left out before any add is tried, so the failure hits X100. It is passed over without
  // a message, and only Cs137 is counted as outside.
  overview.failAdds = 1;  // the first add fails, the loop goes on
  dlg.cmdAddROIs->click();
  EXPECT_EQ(Describe(), "Lo1 [ G ][180,199]");
  ASSERT_NE(LastBox(), nullptr);
  EXPECT_EQ(LastBox()->prompt, "1 ROI lies outside the spectrum and was not added.");
}

TEST_F(RoiNuclideDialog, ReadFailures) {
  // One library text with its expected message and the number of rows that were read before the
  // failure.
  struct Case {
    const char* name;
    std::string text;
    const char* message;
    // Also the number of ROIs the dialog holds, as rows and ROIs are made together.
    int rows;
  };
  const Case cases[] = {
      {"Empty", "", "Error reading nuclide library: File is empty or has invalid format", 0},
      {"InfoOnly", "[Info]\r\nFileID=Vorn Nuclide Library\r\n",
       "Error reading nuclide library: File is empty or has invalid format", 0},
      {"AtNoPast16Bits", Section("A", "A", 1, "10") + Section("B", "B", 70000, "10"),
       "Error reading nuclide library: Overflow", 1},
      {"NegativeEnergy", Section("A", "A", 1, "10") + Section("B", "B", 1, "-10"),
       "Error reading nuclide library: Invalid procedure call or argument", 1}};
  // A new dialog for each case, with the recorded boxes cleared, since they are shared and the
  // check asks for exactly one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    frmROIfromNLIB dlg(set, dir.path().string());
    boxes.Clear();
    Open(dlg, c.text);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(LastBox()->prompt, c.message);
    EXPECT_EQ(LastBox()->icon(), vbExclamation);
    EXPECT_EQ(dlg.lvNucROIs->topLevelItemCount(), c.rows) << "the rows read before stay";
    EXPECT_EQ(int(dlg.Rois().size()), c.rows);
    // Even where a row was listed before the failure, adding and previewing stay disabled, so part
    // of a library cannot be used by mistake.
    EXPECT_FALSE(dlg.cmdAddROIs->isEnabled());
    EXPECT_FALSE(dlg.chkPreview->isEnabled());
  }
}

// A real ROI is added first, so that each way of closing must remove the two previews and leave
// that ROI alone.
TEST_F(RoiNuclideDialog, ClosingByTheFrameClearsThePreviewsAsCloseDoes) {
  AddRoi("ROI 1", 1, 2, 255);
  for (Closing how : {Closing::Frame, Closing::Button, Closing::Escape}) {
    SCOPED_TRACE(int(how));
    frmROIfromNLIB dlg(set, dir.path().string());
    Open(dlg, Library());
    dlg.show();
    dlg.chkPreview->click();
    EXPECT_EQ(set.PreviewCount(), 2);
    Close(dlg, dlg.cmdCancel, how);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(set.PreviewCount(), 0);
    // Closing also empties the dialog's own ROI list, so nothing from the library is held after
    // it.
    EXPECT_TRUE(dlg.Rois().empty());
    EXPECT_EQ(Describe(), "ROI 1[1,2]");
  }
}

}  // namespace
