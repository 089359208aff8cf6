// The peak search window offscreen: its opening, searches over the demo spectrum through
// the built peak search library, the nuclide pop-up, calibration from checked peaks, the
// question at Close, and the main window's Tools item end to end.
#include <gtest/gtest.h>

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>
#include <cmath>
#include <fstream>
#include <ostream>

#include "../../main/ui/TopLevelFixture.h"
#include "../../settings/RecordingDeviceIO.h"
#include "ScriptedMsgBox.h"
#include "SpectrumFile.h"
#include "Vorn_utils.h"
#include "fileio/ProgramFolder.h"
#include "frmPSearch.h"
#include "modPikora.h"
#include "vorn_test/TempDir.h"
#include "vorn_test/paths.h"

using namespace vorn::forms;

namespace {

// Drives the peak search window in two settings: alone, with a host that records its calls, and
// opened from the real main window with its plots and a recorded device. A search fills the list
// with checked rows, a row takes its energy from the plot calibration or from the pop-up, the
// calibrate button turns checked rows into a pending calibration, and Close asks whether to apply
// it. Message box answers are given before the click that shows the box, and the nuclide library
// is written before the window opens.
const std::filesystem::path kDemo = vorn_test::sourceDir() / "data" / "demo.spe";

// The pop-up captions follow from these sections: [Cs137:661.66:G] shows as "Cs137 (661.66) G".
// Tests look entries up by that caption, so a changed energy here has to be changed in them too.
void WriteLibrary(const std::filesystem::path& file) {
  std::ofstream(file) << "[Info]\r\nFileId=Vorn Nuclide Library\r\n"
                         "[Cs137:661.66:G]\r\nEn=661.66\r\n[Co60:1173.23:G]\r\nEn=1173.23\r\n"
                         "[Co60:1332.49:G]\r\nEn=1332.49\r\n[K40:1460.82:G]\r\nEn=1460.82\r\n";
}

// The row whose channel lies nearest the energy through the calibration.
QTreeWidgetItem* RowNear(QTreeWidget* list, const CalibrationCoeffs& cal, double energy) {
  // Stays null for an empty list, in which case bestDiff keeps its huge start value and the final
  // range check returns null as well.
  QTreeWidgetItem* best = nullptr;
  double bestDiff = 1e9;
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    QTreeWidgetItem* r = list->topLevelItem(i);
    // Works from the channel in column 1, not from the energy column, so it also finds rows that
    // have no energy yet.
    const double d = std::fabs(dEnergyFromChannel(r->text(1).toInt(), cal) - energy);
    if (d < bestDiff) bestDiff = d, best = r;
  }
  // A nearest row 12 keV or more away is no match. Callers must check for null before they use the
  // row.
  return bestDiff < 12.0 ? best : nullptr;
}

// Rows arrive checked from a search, so all are unchecked first; otherwise the calibration would
// also take the peaks that were not asked for.
void CheckOnly(QTreeWidget* list, std::initializer_list<QTreeWidgetItem*> rows) {
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    list->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
  for (auto* r : rows) r->setCheckState(0, Qt::Checked);
}

// Gives a row the energy of the pop-up entry with that caption.
void Choose(frmPSearch& w, QTreeWidgetItem* row, const QString& caption) {
  // With a null row the selection stays empty, which is how the tests try an entry with nothing
  // selected.
  w.lvPSearch->clearSelection();
  if (row) row->setSelected(true);
  for (QAction* a : w.mnuPopupNucList)
    if (a->text() == caption) return a->trigger();
  ADD_FAILURE() << "no pop-up entry " << caption.toStdString();
}

// Fixture for the window without a main window. The window gets the globals, the library and
// callbacks that capture the fixture, so it must be gone before those members are; TearDown sees
// to that.
class PeakSearchWindow : public ::testing::Test {
 protected:
  // Sets up everything the window reads at opening: number format, nuclide library path, demo
  // counts and calibration. A test that wants something different changes g_ or plotCalibrated
  // before it calls open().
  void SetUp() override {
    if (!std::filesystem::exists(vorn_test::binDir() / vorn::kPikoraFileName))
      GTEST_SKIP() << "the peak search library is not built in " << vorn_test::binDir();
    // Energies are shown and compared as text such as "661.66", so the decimal sign must not
    // depend on the machine.
    NumberLocale::setUser(NumberLocale::point());
    WriteLibrary(dir_.path() / "lib.nli");
    g_.gPrefs.DefNucLib = (dir_.path() / "lib.nli").string();
    SpectrumDocument doc;
    std::string error;
    ASSERT_TRUE(SpectrumFile::readFullFile(kDemo.string(), doc, error)) << error;
    g_.gSpectrum = doc.counts;
    g_.gChannels = doc.channels;
    // Kept apart from g_ so that tests can turn channels into energies with the file's own
    // calibration, even when the window is told that the plots are not calibrated.
    demoCal_ = {-1, doc.calibration.Offset, doc.calibration.Slope, doc.calibration.Quadratic};
    g_.gCalibration = demoCal_;
  }
  // The QPointer is null when a test was skipped, never opened a window or has already deleted it;
  // deleting null does nothing.
  void TearDown() override { delete window_.data(); }
  // Builds the window with callbacks that write one line for each call, so a test can compare both
  // the calls and their order. The two flags of updateInfo become letters: true and true gives
  // "UpdateInfo TT". Only the newest window is remembered, so an earlier one must be deleted
  // before a second call.
  frmPSearch& open() {
    PeakSearchHost host;
    host.setCursor = [this](int16_t c) { calls.push_back("SetCursor " + std::to_string(c)); };
    host.updateInfo = [this](bool a, bool b) {
      calls.push_back(std::string("UpdateInfo ") + (a ? "T" : "F") + (b ? "T" : "F"));
    };
    host.calibrate = [this] { calls.push_back("Calibrate"); };
    host.applyCalibration = [this] { calls.push_back("ApplyCalibration"); };
    // Reads the member at the time of the call, so the value in force when the window asks is the
    // one that counts.
    host.plotCalibrationEnabled = [this] { return plotCalibrated; };
    host.showEnergyAxis = [this] { calls.push_back("ShowEnergyAxis"); };
    window_ = new frmPSearch(g_, std::move(host), nullptr, &library_);
    window_->show();
    QCoreApplication::processEvents();
    return *window_;
  }
  int rows() { return window_->lvPSearch->topLevelItemCount(); }

  vorn_test::TempDir dir_{"psearchwin"};
  vorn::PikoraLibrary library_{vorn_test::binDir()};
  Globals g_;
  CalibrationCoeffs demoCal_;
  ScriptedMsgBox boxes;
  // True makes a search fill in energies by itself; false leaves the rows waiting for an entry
  // from the pop-up.
  bool plotCalibrated = true;
  std::vector<std::string> calls;
  // A QPointer turns null by itself when the window is deleted, so TearDown cannot delete it a
  // second time.
  QPointer<frmPSearch> window_;
};

// Pins the defaults, threshold 7 and width 25, and the pop-up order: "(none)" first, then the
// library's entries in file order. Other tests rely on this order when they take entry 1 as Cs137.
TEST_F(PeakSearchWindow, OpensWithTheSearchSettingsAndTheLibraryPopup) {
  frmPSearch& w = open();
  EXPECT_EQ(w.windowTitle(), "Peak search");
  EXPECT_FALSE(w.isModal());
  EXPECT_EQ(w.txtTh->text(), "7");
  EXPECT_EQ(w.txtF->text(), "25");
  EXPECT_EQ(rows(), 0);
  QTreeWidgetItem* h = w.lvPSearch->headerItem();
  EXPECT_EQ(h->text(0), "No");
  EXPECT_EQ(h->text(1), "Peak Position (chn)");
  EXPECT_EQ(h->text(2), "Energy (keV)");
  std::vector<std::string> captions;
  for (QAction* a : w.mnuPopupNucList) captions.push_back(a->text().toStdString());
  EXPECT_EQ(captions, (std::vector<std::string>{"(none)", "Cs137 (661.66) G", "Co60 (1173.23) G",
                                                "Co60 (1332.49) G", "K40 (1460.82) G"}));
  EXPECT_FALSE(w.m_bEnChanged);
  EXPECT_TRUE(boxes.Shown().empty());
}

// A library that cannot be loaded costs one message, but the window still opens and "(none)" stays
// available.
TEST_F(PeakSearchWindow, MissingLibraryLeavesOnlyNone) {
  g_.gPrefs.DefNucLib = "None";
  frmPSearch& w = open();
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].prompt, "Could not load nuclide library information");
  EXPECT_EQ(boxes.Shown()[0].title, "Vorn");
  EXPECT_EQ(w.mnuPopupNucList.size(), 1u);
}

TEST_F(PeakSearchWindow, DemoSearchListsTheMainLinesWithEnergies) {
  frmPSearch& w = open();
  w.cmdPSearch->click();
  ASSERT_GE(rows(), 4);
  // The digits before the point are optional, so ".50" passes as well as "661.66"; exactly two
  // decimals are required.
  const QRegularExpression twoDecimals("^-?\\d*\\.\\d\\d$");
  for (int i = 0; i < rows(); ++i) {
    QTreeWidgetItem* r = w.lvPSearch->topLevelItem(i);
    EXPECT_EQ(r->text(0), QString::number(i + 1));
    // The key counts from zero while the shown number counts from one: the row numbered 1 in
    // channel 250 would have the key "Peak#0Pos#250".
    EXPECT_EQ(frmPSearch::rowKey(r), QString("Peak#%1Pos#%2").arg(i).arg(r->text(1)));
    EXPECT_EQ(r->checkState(0), Qt::Checked) << "rows are checked when added";
    EXPECT_TRUE(frmPSearch::hasEnergy(r));
    EXPECT_TRUE(twoDecimals.match(r->text(2)).hasMatch()) << r->text(2).toStdString();
  }
  for (double line : {661.66, 1173.23, 1332.49, 1460.82}) {
    // Exactly one row has to lie within 12 keV of each line, so both a missed line and one
    // reported twice fail. The lines are over 100 keV apart, so no row can count for two of them.
    int near = 0;
    for (int i = 0; i < rows(); ++i)
      near += std::fabs(w.lvPSearch->topLevelItem(i)->text(2).toDouble() - line) < 12.0;
    EXPECT_EQ(near, 1) << line;
  }
  // From here on a picture is made with one row current; no check depends on the image or on its
  // being saved.
  w.lvPSearch->setCurrentItem(w.lvPSearch->topLevelItem(0));
  QCoreApplication::processEvents();
  const QImage img = w.grab().toImage();
  const auto dir = vorn_test::binDir().parent_path() / "test-pictures" / "analysis";
  std::filesystem::create_directories(dir);
  img.save(QString::fromStdString((dir / "frmPSearch.png").string()));
  EXPECT_TRUE(boxes.Shown().empty());
}

// Follows one peak from a row without energy to a pending calibration. The first try is refused
// because the checked row has no energy; after a choice from the pop-up the same click succeeds.
TEST_F(PeakSearchWindow, WithoutPlotCalibrationRowsWaitForAnEnergy) {
  plotCalibrated = false;
  frmPSearch& w = open();
  w.cmdPSearch->click();
  ASSERT_GT(rows(), 0);
  for (int i = 0; i < rows(); ++i)
    EXPECT_FALSE(frmPSearch::hasEnergy(w.lvPSearch->topLevelItem(i)));
  // The rows show no energies here, so the caesium peak is found through the demo file's
  // calibration.
  QTreeWidgetItem* cs = RowNear(w.lvPSearch, demoCal_, 661.66);
  ASSERT_NE(cs, nullptr);
  CheckOnly(w.lvPSearch, {cs});
  w.cmdCalib->click();
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].prompt, "Enter energy data");
  EXPECT_EQ(boxes.Shown()[0].icon(), vbExclamation);

  Choose(w, cs, "Cs137 (661.66) G");
  EXPECT_EQ(cs->text(2), "661.66");
  // Answers the results box of the next click. Without the yes, the calibration would not be taken
  // over as pending.
  boxes.Answer(vbYes);
  w.cmdCalib->click();
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(boxes.Shown()[1].title, "Energy calibration results");
  EXPECT_NE(boxes.Shown()[1].prompt.find("Offset = 0.0000 keV"), std::string::npos);
  EXPECT_TRUE(w.m_bEnChanged);
  // One point fixes only the slope, with the offset held at zero. A peak in channel 250, for
  // example, would give 661.66 / 250 = 2.64664 keV a channel.
  EXPECT_NEAR(w.pendingCalibration().a1, 661.66 / cs->text(1).toInt(), 1e-12);
  EXPECT_EQ(w.pendingCalibration().bCalibrated, 0);
  EXPECT_TRUE(calls.empty()) << "nothing applied before Close";
}

// One row of the table of refused settings: the texts typed into the two boxes. PrintTo makes a
// failing case show up by its name.
struct SettingCase {
  const char* name;
  const char* threshold;
  const char* width;
  friend void PrintTo(const SettingCase& c, std::ostream* os) { *os << c.name; }
};

class PeakSearchSettingsWindow : public PeakSearchWindow,
                                 public ::testing::WithParamInterface<SettingCase> {};

// The first search uses valid settings so that there are rows to lose; without them an empty list
// after the refused search would prove nothing.
TEST_P(PeakSearchSettingsWindow, BadSettingEmptiesTheListAndIsTold) {
  frmPSearch& w = open();
  w.cmdPSearch->click();
  ASSERT_GT(rows(), 0);
  w.txtTh->setText(GetParam().threshold);
  w.txtF->setText(GetParam().width);
  w.cmdPSearch->click();
  EXPECT_EQ(rows(), 0);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].prompt, "Enter correct peak search data");
  EXPECT_EQ(boxes.Shown()[0].title, "Vorn");
  EXPECT_EQ(boxes.Shown()[0].icon(), vbCritical);
}

// Each case spoils one box and leaves the other at its default, so the refusal can come only from
// the spoiled one. A fraction such as 7.5 is refused just like text.
INSTANTIATE_TEST_SUITE_P(Table, PeakSearchSettingsWindow,
                         ::testing::Values(SettingCase{"EmptyThreshold", "", "25"},
                                           SettingCase{"BlankWidth", "7", "   "},
                                           SettingCase{"FractionalThreshold", "7.5", "25"},
                                           SettingCase{"WidthNotANumber", "7", "wide"}),
                         [](const auto& p) { return std::string(p.param.name); });

// Equal counts in every channel leave no peak. An empty result is not an error and shows no box;
// only the attempt to calibrate without rows does.
TEST_F(PeakSearchWindow, NothingFoundShowsNothing) {
  std::fill(g_.gSpectrum.begin(), g_.gSpectrum.end(), 50);
  frmPSearch& w = open();
  w.cmdPSearch->click();
  EXPECT_EQ(rows(), 0);
  EXPECT_TRUE(boxes.Shown().empty());
  w.cmdCalib->click();
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].prompt, "Populate with data points or perform peak search");
  EXPECT_EQ(boxes.Shown()[0].icon(), vbCritical);
}

TEST_F(PeakSearchWindow, RightClickOnARowOffersTheNuclidesForThatRow) {
  plotCalibrated = false;
  frmPSearch& w = open();
  w.cmdPSearch->click();
  ASSERT_GT(rows(), 2);
  // Row 0 is made current so that the click on row 2 has to move the selection; otherwise the
  // energy could land on the wrong row unnoticed.
  w.lvPSearch->setCurrentItem(w.lvPSearch->topLevelItem(0));
  QTreeWidgetItem* target = w.lvPSearch->topLevelItem(2);
  const QPoint at = w.lvPSearch->visualItemRect(target).center();
  // visualItemRect gives viewport coordinates, and an item view takes its mouse events through the
  // viewport, so the events are sent there and not to the list itself.
  QWidget* viewport = w.lvPSearch->viewport();
  const QPointF global = viewport->mapToGlobal(QPointF(at));
  for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    // The last button argument is the set still held down: the right button during the press, none
    // once it is released.
    QMouseEvent e(t, QPointF(at), global, Qt::RightButton,
                  t == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &e);
  }
  QCoreApplication::processEvents();
  EXPECT_TRUE(w.mnuPopupNuc->isVisible()) << "released over the list: the pop-up shows";
  ASSERT_EQ(w.lvPSearch->selectedItems().size(), 1);
  EXPECT_EQ(w.lvPSearch->selectedItems().first(), target) << "the row under the mouse";
  // Entry 0 is "(none)", so entry 1 is the first of the library, Cs137 at 661.66 keV.
  w.mnuPopupNucList[1]->trigger();
  w.mnuPopupNuc->hide();
  EXPECT_EQ(target->text(2), "661.66");
  EXPECT_FALSE(frmPSearch::hasEnergy(w.lvPSearch->topLevelItem(0)));
}

// Three choices without effect: an entry with no rows at all, "(none)" on a row without energy,
// and an entry with rows but no selection. None of them may show a message.
TEST_F(PeakSearchWindow, PopupChoicesThatChangeNothing) {
  plotCalibrated = false;
  frmPSearch& w = open();
  Choose(w, nullptr, "Cs137 (661.66) G");  // no rows yet
  w.cmdPSearch->click();
  ASSERT_GT(rows(), 1);
  QTreeWidgetItem* first = w.lvPSearch->topLevelItem(0);
  Choose(w, first, "(none)");
  EXPECT_FALSE(frmPSearch::hasEnergy(first));
  Choose(w, nullptr, "Cs137 (661.66) G");  // rows but none selected
  for (int i = 0; i < rows(); ++i)
    EXPECT_FALSE(frmPSearch::hasEnergy(w.lvPSearch->topLevelItem(i)));
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(PeakSearchWindow, RowClickMovesTheCursorUnlessTheChannelIsZero) {
  frmPSearch& w = open();
  w.cmdPSearch->click();
  ASSERT_GT(rows(), 0);
  QTreeWidgetItem* r = w.lvPSearch->topLevelItem(0);
  // The handler is called directly, so no mouse event is needed. The cursor moves first and the
  // information is updated after it.
  w.lvPSearch_ItemClick(r);
  EXPECT_EQ(calls,
            (std::vector<std::string>{"SetCursor " + r->text(1).toStdString(), "UpdateInfo TT"}));
  calls.clear();
  // Channel 0 is forced into the row, since it marks the case in which the click must not reach
  // the host.
  r->setText(1, "0");
  w.lvPSearch_ItemClick(r);
  EXPECT_TRUE(calls.empty());
}

// The first window closes without a question, as no calibration was accepted. The second accepts
// one and then declines to apply it: the window closes, the globals keep their coefficients and
// the host is not called.
TEST_F(PeakSearchWindow, CloseAsksOnlyWithAPendingCalibration) {
  {
    frmPSearch& w = open();
    w.cmdClose->click();
    EXPECT_TRUE(boxes.Shown().empty()) << "nothing accepted: no question";
  }
  // The closed window still exists, and open() would overwrite the only pointer to it.
  delete window_.data();
  frmPSearch& w = open();
  w.cmdPSearch->click();
  QTreeWidgetItem* cs = RowNear(w.lvPSearch, demoCal_, 661.66);
  QTreeWidgetItem* k = RowNear(w.lvPSearch, demoCal_, 1460.82);
  ASSERT_TRUE(cs && k);
  CheckOnly(w.lvPSearch, {cs, k});
  boxes.Answer(vbYes);
  w.cmdCalib->click();
  ASSERT_TRUE(w.m_bEnChanged);
  const CalibrationCoeffs before = g_.gCalibration;
  // Given only after the calibrate click has used up its own answer; this one is for the question
  // at Close.
  boxes.Answer(vbNo);
  w.cmdClose->click();
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(boxes.Shown()[1].prompt,
            "Energy calibration has been changed.\r\nWould you like to apply it?");
  EXPECT_EQ(boxes.Shown()[1].title, "Energy Calibration");
  EXPECT_EQ(boxes.Shown()[1].style, vbYesNo | vbQuestion);
  EXPECT_EQ(g_.gCalibration.a0, before.a0);
  EXPECT_EQ(g_.gCalibration.a1, before.a1);
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(w.isVisible());
}

// Escape would close an ordinary dialog and lose the pending calibration. The window has to stay,
// and the later Close must still ask and, on yes, call the host's three functions in the listed
// order.
TEST_F(PeakSearchWindow, EscapeKeepsTheWindowAndItsPendingCalibration) {
  frmPSearch& w = open();
  w.cmdPSearch->click();
  QTreeWidgetItem* cs = RowNear(w.lvPSearch, demoCal_, 661.66);
  QTreeWidgetItem* k = RowNear(w.lvPSearch, demoCal_, 1460.82);
  ASSERT_TRUE(cs && k);
  CheckOnly(w.lvPSearch, {cs, k});
  boxes.Answer(vbYes);
  w.cmdCalib->click();
  ASSERT_TRUE(w.m_bEnChanged);
  // The key is sent from a text box and from the list, because a key that a child does not accept
  // travels on to its parent window.
  for (QWidget* from : {static_cast<QWidget*>(w.txtTh), static_cast<QWidget*>(w.lvPSearch)}) {
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(from, &escape);
  }
  QCoreApplication::processEvents();
  ASSERT_TRUE(w.isVisible());
  EXPECT_TRUE(w.m_bEnChanged);
  boxes.Answer(vbYes);
  w.cmdClose->click();
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(boxes.Shown()[1].title, "Energy Calibration");
  EXPECT_EQ(calls, (std::vector<std::string>{"Calibrate", "ApplyCalibration", "ShowEnergyAxis"}));
}

// With more than three rows, all checked, a calibrate click straight after a search is refused and
// nothing becomes pending.
TEST_F(PeakSearchWindow, FreshSearchOffersEveryPeakAsAPoint) {
  // Rows come checked; the user keeps the one to three peaks to calibrate with.
  frmPSearch& w = open();
  w.cmdPSearch->click();
  ASSERT_GT(rows(), 3);
  w.cmdCalib->click();
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].prompt,
            "For energy calibration no more than 3 points can be selected");
  EXPECT_EQ(boxes.Shown()[0].icon(), vbExclamation);
  EXPECT_FALSE(w.m_bEnChanged);
}

// ---- end to end from the main window -------------------------------------------------------

struct EndCase {
  const char* name;
  std::vector<double> lines;  // energies given to peaks from the pop-up
  // The answer to the question at Close; the end-to-end test derives from it whether the file's or
  // the new calibration is expected everywhere.
  MsgResult atClose;
  friend void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }
};

// Adds a recorded device and the program folder to the main window fixture. Both are settings of
// the whole process, so they are set back after each test.
class PeakSearchEndToEnd : public vorn_test::TopLevelTest,
                           public ::testing::WithParamInterface<EndCase> {
 protected:
  void SetUp() override {
    TopLevelTest::SetUp();
    // The program binds the peak search library from its own folder.
    fileio::setProgramFolder(vorn_test::binDir());
  }
  // The device is detached while io still exists, since members are destroyed only after TearDown.
  // The base class comes last, in the reverse order of SetUp.
  void TearDown() override {
    SetDeviceIO(nullptr);
    fileio::setProgramFolder({});
    TopLevelTest::TearDown();
  }
  RecordingDeviceIO io;
};

// Takes the chosen lines through search, pop-up, calibration and Close, then checks the three
// places that an accepted calibration reaches: the globals, both plots and the device. Declined,
// none of them may change.
TEST_P(PeakSearchEndToEnd, PeaksToLinesToThePlotsAndTheAnalyser) {
  if (!std::filesystem::exists(vorn_test::binDir() / vorn::kPikoraFileName))
    GTEST_SKIP() << "the peak search library is not built";
  const EndCase& c = GetParam();
  NumberLocale::setUser(NumberLocale::point());
  ScriptedMsgBox boxes;
  TopLevel& w = open(false);
  std::string error;
  ASSERT_TRUE(w.OpenSpectrumFile(kDemo.string(), &error)) << error;
  WriteLibrary(dir_->path() / "lib.nli");
  // Set before the menu item is triggered, because the window fills its pop-up from this library
  // when it opens.
  g_.gPrefs.DefNucLib = (dir_->path() / "lib.nli").string();
  SetDeviceIO(&io);
  g_.gDeviceHandle = io.openHandle;
  // A copy, since a yes at Close replaces the global. It locates the peaks now and is the expected
  // result for a no.
  const CalibrationCoeffs fileCal = g_.gCalibration;
  // The plots' scale is switched off, so the rows come without energies and every energy
  // is the user's choice from the pop-up.
  for (Vistel4Plot* p : {&w.mainPlot(), &w.overviewPlot()})
    p->Calibration()->put_Enable(comlite::VARIANT_FALSE);

  act("mnuToolsPikora")->trigger();
  frmPSearch* ps = w.peakSearchWindow();
  ASSERT_NE(ps, nullptr);
  EXPECT_EQ(ps->parentWidget(), &w);
  ps->cmdPSearch->click();
  ASSERT_GT(ps->lvPSearch->topLevelItemCount(), 3);
  std::vector<QTreeWidgetItem*> picked;
  std::vector<std::pair<double, double>> points;  // channel, energy
  for (double line : c.lines) {
    QTreeWidgetItem* r = RowNear(ps->lvPSearch, fileCal, line);
    ASSERT_NE(r, nullptr) << line;
    EXPECT_FALSE(frmPSearch::hasEnergy(r));
    // Rebuilds the caption from the energy: 1332.49 is not below 700 but is below 1400, so it
    // becomes "Co60 (1332.49) G". A new line in the cases must also fit these limits and the
    // written library.
    Choose(*ps, r,
           QString("%1 (%2) G")
               .arg(line < 700    ? "Cs137"
                    : line < 1400 ? "Co60"
                                  : "K40")
               .arg(line, 0, 'f', 2));
    picked.push_back(r);
    points.emplace_back(r->text(1).toInt(), line);
  }
  for (int i = 0; i < ps->lvPSearch->topLevelItemCount(); ++i)
    ps->lvPSearch->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
  for (auto* r : picked) r->setCheckState(0, Qt::Checked);

  boxes.Answer(vbYes);
  ps->cmdCalib->click();
  ASSERT_TRUE(ps->m_bEnChanged) << (boxes.Shown().empty() ? "" : boxes.Shown().back().prompt);
  const CalibrationCoeffs pending = ps->pendingCalibration();
  // Two points or three, the curve must pass through each of them, so every picked channel gives
  // back its chosen energy.
  for (const auto& [ch, en] : points)
    EXPECT_NEAR(dEnergyFromChannel(int32_t(ch), pending), en, 1e-6);

  boxes.Answer(c.atClose);
  ps->cmdClose->click();
  // Deferred deletions are sent explicitly, so that the closed window is really gone before its
  // pointer is checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(w.peakSearchWindow(), nullptr);
  ASSERT_EQ(boxes.Shown().size(), 2u);

  const bool yes = c.atClose == vbYes;
  const CalibrationCoeffs& expect = yes ? pending : fileCal;
  EXPECT_EQ(g_.gCalibration.a0, expect.a0);
  EXPECT_EQ(g_.gCalibration.a1, expect.a1);
  EXPECT_EQ(g_.gCalibration.a2, expect.a2);
  for (Vistel4Plot* p : {&w.mainPlot(), &w.overviewPlot()}) {
    auto cal = p->Calibration();
    // The plots hand out single precision, so the expected values are cast to float before they
    // are compared.
    float a0 = 0, a1 = 0, a2 = 0;
    comlite::VARIANT_BOOL on = comlite::VARIANT_FALSE;
    cal->get_Offset(&a0);
    cal->get_Slope(&a1);
    cal->get_Quadratic(&a2);
    cal->get_Enable(&on);
    EXPECT_FLOAT_EQ(a0, float(expect.a0));
    EXPECT_FLOAT_EQ(a1, float(expect.a1));
    EXPECT_FLOAT_EQ(a2, float(expect.a2));
    // The scale was switched off before the search, so finding it on shows that Close applied the
    // calibration, and finding it off shows that it did not.
    EXPECT_EQ(on != comlite::VARIANT_FALSE, yes);
  }
  if (yes) {
    char line[96];
    // The text is built from floats with %g, which keeps six significant digits; casting or
    // formatting differently could change the last digits and break the exact comparison.
    std::snprintf(line, sizeof line, "SetParam 25 = [%g, %g, %g]", float(pending.a0),
                  float(pending.a1), float(pending.a2));
    EXPECT_EQ(io.writes(), (std::vector<std::string>{line}));
    EXPECT_TRUE(w.action("mnuViewEn")->isChecked());
    EXPECT_FALSE(w.action("mnuViewChn")->isChecked());
  } else {
    EXPECT_TRUE(io.writes().empty());
  }
}

// Yes is tried with two and with three points, no with two, so both curve sizes and both answers
// at Close are covered.
INSTANTIATE_TEST_SUITE_P(Table, PeakSearchEndToEnd,
                         ::testing::Values(EndCase{"TwoLinesYes", {661.66, 1332.49}, vbYes},
                                           EndCase{
                                               "ThreeLinesYes", {661.66, 1173.23, 1460.82}, vbYes},
                                           EndCase{"TwoLinesNo", {661.66, 1460.82}, vbNo}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
