// The energy calibration window offscreen: its opening, channels from the main plot,
// energies from the default library, the checks of Accept and the results question, and
// the main window's menu items that open it.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <fstream>
#include <ostream>

#include "../../main/ui/TopLevelFixture.h"
#include "../../settings/RecordingDeviceIO.h"
#include "NumberLocale.h"
#include "ScriptedMsgBox.h"
#include "calib.h"
#include "vorn_test/TempDir.h"
#include "vorn_test/paths.h"

using namespace vorn::forms;

namespace {

// Returning std::string lets the checks compare with plain literals and print readable text on
// failure.
std::string Text(const QLineEdit* e) { return e->text().toStdString(); }
std::string Text(const QLabel* l) { return l->text().toStdString(); }

// The third entry has no En on purpose: it must still be listed, with empty parentheses, and
// picking it must empty the energy box.
void WriteLibrary(const std::filesystem::path& file) {
  std::ofstream(file) << "[Info]\r\nFileId=Vorn Nuclide Library\r\n"
                         "[Cs137:661.66:G]\r\nEn=661.66\r\n[Co60:1332.49:G]\r\nEn=1332.49\r\n"
                         "[Xx1:1:G]\r\nIn=1\r\n";
}

// Sends the focus event straight to the widget, because an offscreen window may never become
// active and setFocus alone would then deliver none. sendEvent returns after the handler has run,
// so the active point is already changed for the next line.
void Focus(QWidget* w) {
  QFocusEvent e(QEvent::FocusIn, Qt::TabFocusReason);
  QCoreApplication::sendEvent(w, &e);
}

// Gives each test a fresh nuclide library and a known calibration to start from. The window works
// on g_ and reaches the plot and main program only through the host callbacks, which here just
// record what they were called with.
class CalibWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // The locale is shared by the whole process, so each test sets it again instead of relying on
    // what the one before left.
    NumberLocale::setUser(NumberLocale::point());
    WriteLibrary(dir_.path() / "lib.nli");
    g_.gPrefs.DefNucLib = (dir_.path() / "lib.nli").string();
    g_.gCalibration = {-1, 1.0, 2.0, 3.0};
  }
  // Call this after preparing g_, since the window loads the library while opening. The callbacks
  // capture the fixture and write into its vectors, so the window must not outlive it; TearDown
  // sees to that.
  calib& open() {
    CalibHost host;
    host.setCursor = [this](int16_t c) { cursor.push_back(c); };
    host.calibrate = [this] { calls.push_back("Calibrate"); };
    host.applyCalibration = [this] { calls.push_back("ApplyCalibration"); };
    window_ = new calib(g_, std::move(host));
    window_->show();
    QCoreApplication::processEvents();
    return *window_;
  }
  // Fills the six boxes as if typed. Changing a channel text also reports a cursor position
  // through the host, so cursor grows here too.
  void enter(const char* a, const char* ea, const char* b, const char* eb, const char* c,
             const char* ec) {
    window_->txtChA->setText(a);
    window_->cmbEnA->setEditText(ea);
    window_->txtChB->setText(b);
    window_->cmbEnB->setEditText(eb);
    window_->txtChC->setText(c);
    window_->cmbEnC->setEditText(ec);
  }
  // The pointer is null once the window has been destroyed, and deleting null does nothing, so
  // this works for open and closed windows alike.
  void TearDown() override { delete window_.data(); }
  // The null check has to come first: a closed window may be merely hidden or already destroyed.
  bool closed() { return window_.isNull() || !window_->isVisible(); }

  vorn_test::TempDir dir_{"calibwin"};
  Globals g_;
  ScriptedMsgBox boxes;
  std::vector<int16_t> cursor;
  std::vector<std::string> calls;
  // A guarded pointer that Qt resets to null when the window is destroyed, which closed() and
  // TearDown rely on.
  QPointer<calib> window_;
};

TEST_F(CalibWindow, OpensEmptyWithTheLibraryLinesInEveryEnergyList) {
  calib& w = open();
  EXPECT_EQ(w.windowTitle(), "Calibrate");
  EXPECT_FALSE(w.isModal());
  EXPECT_EQ(w.activePoint(), 1);
  EXPECT_FALSE(w.CalibValid);
  // The combo boxes are filled separately, so each is checked: three lines listed, yet nothing
  // chosen in advance.
  for (QComboBox* c : {w.cmbEnA, w.cmbEnB, w.cmbEnC}) {
    ASSERT_EQ(c->count(), 3);
    EXPECT_EQ(c->itemText(0), "Cs137:661.66:G (661.66)");
    EXPECT_EQ(c->itemText(2), "Xx1:1:G ()");
    EXPECT_EQ(c->currentText(), "");
  }
  for (QLineEdit* e : {w.txtChA, w.txtChB, w.txtChC}) EXPECT_EQ(Text(e), "");
  for (QLabel* l : {w.lblOffset, w.lblSlope, w.lblQuadratic}) EXPECT_EQ(Text(l), "");
  EXPECT_EQ(w.cmdOK->text(), "&Accept");
  EXPECT_TRUE(w.cmdOK->isDefault());
  EXPECT_EQ(w.cmdCancel->text(), "&Cancel");
  EXPECT_TRUE(boxes.Shown().empty());
  // Filled in only so that the saved picture shows a window in use.
  w.txtChA->setText("888");
  w.cmbEnA->setEditText("661.66");
  const QImage img = w.grab().toImage();
  const auto dir = vorn_test::binDir().parent_path() / "test-pictures" / "analysis";
  std::filesystem::create_directories(dir);
  img.save(QString::fromStdString((dir / "calib.png").string()));
  EXPECT_FALSE(img.isNull());
}

TEST_F(CalibWindow, MissingLibraryToldAndEnergiesCanStillBeTyped) {
  // Must be set before open(), because the library is read and the failure told during opening.
  g_.gPrefs.DefNucLib = (dir_.path() / "gone.nli").string();
  calib& w = open();
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].prompt, "Could not load nuclide library information");
  EXPECT_EQ(boxes.Shown()[0].title, "Load Nuclide info");
  EXPECT_EQ(boxes.Shown()[0].icon(), vbCritical);
  EXPECT_EQ(w.cmbEnA->count(), 0);
  enter("500", "1000", "", "", "", "");
  // The answer has to be queued before the click: click() runs the whole handler, and the question
  // is asked inside it.
  boxes.Answer(vbYes);
  w.cmdOK->click();
  EXPECT_EQ(g_.gCalibration.a1, 2.0);
}

TEST_F(CalibWindow, ChannelsGoToThePointThatHadTheFocusLast) {
  calib& w = open();
  w.SetChannel(120);
  w.SetChannel(130);  // a second click overwrites the same box
  EXPECT_EQ(Text(w.txtChA), "130");
  Focus(w.txtChB);
  EXPECT_EQ(w.activePoint(), 2);
  // A negative channel is written as it is; nothing is clamped on the way into the box.
  w.SetChannel(-7);
  EXPECT_EQ(Text(w.txtChB), "-7");
  EXPECT_EQ(Text(w.txtChA), "130");
  EXPECT_EQ(cursor, (std::vector<int16_t>{120, 130, -7})) << "the plot's cursor follows";
  w.txtChC->setText("abc");
  EXPECT_EQ(cursor.back(), 0) << "a text that is no number puts the cursor at 0";
}

TEST_F(CalibWindow, PickingALineLeavesItsEnergy) {
  calib& w = open();
  // Setting the index in code does not emit the activated signal a user's choice would, so the
  // handler is called by hand. It takes the point counted from 1 and the row counted from 0.
  w.cmbEnB->setCurrentIndex(1);
  w.cmbEn_Click(2, 1);
  EXPECT_EQ(w.cmbEnB->currentText(), "1332.49");
  w.cmbEnC->setCurrentIndex(2);
  w.cmbEn_Click(3, 2);
  EXPECT_EQ(w.cmbEnC->currentText(), "") << "a line without En empties the box";
}

TEST_F(CalibWindow, PickedLineReadsRightWhereTheCommaIsTheDecimalSeparator) {
  // The library holds "." numbers; read as "1.234,5" style text, 661.657 would be 661657.
  std::ofstream(dir_.path() / "lib.nli", std::ios::trunc)
      << "[Info]\r\nFileId=Vorn Nuclide Library\r\n[Cs137:661.66:G]\r\nEn=661.657\r\n";
  NumberLocale::setUser(NumberLocale::comma());
  // A destructor restores the locale even when a failed ASSERT leaves the test early; otherwise
  // the comma would leak into later tests.
  struct Restore {
    ~Restore() { NumberLocale::setUser(NumberLocale::point()); }
  } restore;
  calib& w = open();
  w.cmbEnA->setCurrentIndex(0);
  w.cmbEn_Click(1, 0);
  // The point of the file has become the user's comma, and Accept must read that same text back:
  // 661.657 / 500 = 1.323314 keV per channel.
  EXPECT_EQ(w.cmbEnA->currentText().toStdString(), "661,657");
  w.txtChA->setText("500");
  boxes.Answer(vbYes);
  w.cmdOK->click();
  EXPECT_DOUBLE_EQ(g_.gCalibration.a1, 661.657 / 500);
}

// ---- Accept -----------------------------------------------------------------------------

struct AcceptCase {
  const char* name;
  std::array<const char*, 6> entries;  // channel A, energy A, channel B, ...
  // Replies queued for the boxes, in order; left empty where no question is expected.
  std::vector<MsgResult> answers;
  std::vector<std::string> prompts;  // first lines of the boxes shown, in order
  bool stored;
  CalibrationCoeffs expected;  // when stored
  friend void PrintTo(const AcceptCase& c, std::ostream* os) { *os << c.name; }
};

// CalibWindow is already a GoogleTest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class CalibAccept : public CalibWindow, public ::testing::WithParamInterface<AcceptCase> {};

// Lines in a prompt end with "\r\n". A prompt of one line has no "\r", find gives npos and substr
// returns the whole text.
std::string FirstLine(const std::string& s) { return s.substr(0, s.find('\r')); }

TEST_P(CalibAccept, ChecksQuestionAndStore) {
  const AcceptCase& c = GetParam();
  calib& w = open();
  const auto& e = c.entries;
  enter(e[0], e[1], e[2], e[3], e[4], e[5]);
  for (MsgResult r : c.answers) boxes.Answer(r);
  // A copy, because Accept writes into g_ itself and the refused cases compare with the values
  // from before.
  const CalibrationCoeffs before = g_.gCalibration;
  w.cmdOK->click();
  // Lets a pending close or deletion finish before closed() is asked.
  QCoreApplication::processEvents();
  std::vector<std::string> prompts;
  for (const auto& b : boxes.Shown()) {
    prompts.push_back(FirstLine(b.prompt));
    // Refusals carry this title, while the results question has its own title and icon, so the
    // critical icon is required only here.
    if (b.title == "Vorn") {
      EXPECT_EQ(b.icon(), vbCritical) << b.prompt;
    }
  }
  EXPECT_EQ(prompts, c.prompts);
  if (c.stored) {
    EXPECT_EQ(g_.gCalibration.bCalibrated, 0) << "copied whole; the main window marks it";
    EXPECT_NEAR(g_.gCalibration.a0, c.expected.a0, 1e-9);
    EXPECT_NEAR(g_.gCalibration.a1, c.expected.a1, 1e-9);
    EXPECT_NEAR(g_.gCalibration.a2, c.expected.a2, 1e-12);
    // The order matters as well: Calibrate is expected before ApplyCalibration, and each only
    // once.
    EXPECT_EQ(calls, (std::vector<std::string>{"Calibrate", "ApplyCalibration"}));
    EXPECT_TRUE(closed());
  } else {
    EXPECT_EQ(g_.gCalibration.a0, before.a0);
    EXPECT_EQ(g_.gCalibration.a1, before.a1);
    EXPECT_TRUE(calls.empty());
    // An ASSERT, because w refers to the window and the next line would read a destroyed object if
    // it had closed.
    ASSERT_FALSE(closed()) << "the dialog stays open";
    EXPECT_EQ(w.txtChA->text().toStdString(), e[0]) << "entries unchanged";
  }
}

const char* kOk = "Energy calibration successfully done.";

// One point gives slope 1000 / 500 = 2 through the origin. With A empty, B and C make the line:
// (500 - 300) / (200 - 100) = 2 and 300 - 2 * 100 = 100. The three points lie on 10 + c + 0.1 * c
// * c: channel 10 gives 30, channel 20 gives 70. Where both channel and energy repeat, the channel
// message wins, and an energy without a channel is ignored without any box.
INSTANTIATE_TEST_SUITE_P(
    Table, CalibAccept,
    ::testing::Values(
        AcceptCase{"OnePoint", {"500", "1000", "", "", "", ""}, {vbYes}, {kOk}, true, {0, 0, 2, 0}},
        AcceptCase{"BAndCWithAEmpty",
                   {"", "", "100", "300", "200", "500"},
                   {vbYes},
                   {kOk},
                   true,
                   {0, 100, 2, 0}},
        AcceptCase{"ThreePoints",
                   {"0", "10", "10", "30", "20", "70"},
                   {vbYes},
                   {kOk},
                   true,
                   {0, 10, 1, 0.1}},
        AcceptCase{
            "EnergyWithoutChannelDoesNothing", {"", "661.66", "", "", "", ""}, {}, {}, false, {}},
        AcceptCase{"OnePointAtZero",
                   {"0", "5", "", "", "", ""},
                   {},
                   {"Channel value cannot be zero for a single-point calibration"},
                   false,
                   {}},
        AcceptCase{"SameChannelBeforeSameEnergy",
                   {"10", "5", "10", "5", "", ""},
                   {},
                   {"Channel values must be different"},
                   false,
                   {}},
        AcceptCase{"SameEnergy",
                   {"10", "5", "20", "5", "", ""},
                   {},
                   {"Energy values must be different"},
                   false,
                   {}},
        AcceptCase{"ThreeRepeatedChannel",
                   {"10", "5", "20", "6", "10", "7"},
                   {},
                   {"All channel values must be different"},
                   false,
                   {}},
        AcceptCase{"ThreeRepeatedEnergy",
                   {"10", "5", "20", "6", "30", "5"},
                   {},
                   {"All energy values must be different"},
                   false,
                   {}},
        AcceptCase{"AnsweredNo", {"500", "1000", "", "", "", ""}, {vbNo}, {kOk}, false, {}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(CalibWindow, NoKeepsTheValuesShownAndAcceptAsksAgainFromTheBoxes) {
  calib& w = open();
  enter("500", "1000", "", "", "", "");
  boxes.Answer(vbNo);
  w.cmdOK->click();
  ASSERT_EQ(boxes.Shown().size(), 1u);
  // Zero coefficients are shown as a bare 0, others with two decimals, and the labels must show
  // the same texts as the question.
  EXPECT_EQ(boxes.Shown()[0].prompt,
            "Energy calibration successfully done.\r\nOffset = 0 keV\r\nSlope = 2.00 keV/chn\r\n"
            "Quadratic = 0 keV/chn^2\r\nAccept this calibration?");
  EXPECT_EQ(boxes.Shown()[0].title, "Energy calibration results");
  EXPECT_EQ(boxes.Shown()[0].style, vbYesNo | vbQuestion);
  EXPECT_EQ(Text(w.lblOffset), "0");
  EXPECT_EQ(Text(w.lblSlope), "2.00");
  EXPECT_EQ(Text(w.lblQuadratic), "0");
  EXPECT_TRUE(w.isVisible());

  // The second click must work from the changed box, not from the refused result: 1000 / 250 = 4.
  w.txtChA->setText("250");
  boxes.Answer(vbYes);
  w.cmdOK->click();
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_NE(boxes.Shown()[1].prompt.find("Slope = 4.00 keV/chn"), std::string::npos);
  EXPECT_EQ(g_.gCalibration.a1, 4.0);
}

TEST_F(CalibWindow, AMessageKeepsTheLabelsAsTheyWere) {
  calib& w = open();
  enter("500", "1000", "", "", "", "");
  boxes.Answer(vbNo);
  w.cmdOK->click();
  // A single point at channel 0 cannot give a slope and is refused, so the labels keep the 2.00 of
  // the last successful calculation.
  enter("0", "1000", "", "", "", "");
  w.cmdOK->click();
  EXPECT_EQ(Text(w.lblSlope), "2.00");
  EXPECT_FALSE(w.CalibValid);
}

TEST_F(CalibWindow, CancelStoresNothing) {
  calib& w = open();
  enter("500", "1000", "", "", "", "");
  w.cmdCancel->click();
  QCoreApplication::processEvents();
  EXPECT_TRUE(closed());
  // Cancel closes without asking, even though the entries would have made a valid calibration.
  EXPECT_TRUE(boxes.Shown().empty());
  EXPECT_EQ(g_.gCalibration.a1, 2.0);
  EXPECT_TRUE(calls.empty());
}

TEST_F(CalibWindow, EnterAcceptsAndEscapeCloses) {
  calib& w = open();
  enter("500", "1000", "", "", "", "");
  // Each Enter asks once, and No keeps the window open for the second key press.
  boxes.Answer(vbNo);
  boxes.Answer(vbNo);
  // The casts give the list one element type; a line edit and a combo box pointer would not deduce
  // to a common one.
  for (QWidget* from : {static_cast<QWidget*>(w.txtChA), static_cast<QWidget*>(w.cmbEnA)}) {
    QKeyEvent enterKey(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // A widget may hand its focus on to another; the key then goes to that one, as real typing
    // would.
    QCoreApplication::sendEvent(from->focusProxy() ? from->focusProxy() : from, &enterKey);
  }
  EXPECT_EQ(boxes.Shown().size(), 2u) << "Enter in a channel box and in an energy box";
  // By default an editable combo box adds the typed text to its list on Enter, which must not
  // happen to the library lines.
  EXPECT_EQ(w.cmbEnA->count(), 3) << "Enter adds nothing to the energy list";
  ASSERT_TRUE(w.isVisible());
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(w.txtChA, &escape);
  QCoreApplication::processEvents();
  EXPECT_TRUE(closed());
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(g_.gCalibration.a1, 2.0) << "as before the window opened";
}

// ---- from the main window ------------------------------------------------------------------

class CalibMainWindow : public vorn_test::TopLevelTest {
 protected:
  // SetDeviceIO was given the address of the io member, which dies with the fixture, so the
  // pointer is taken back before the base class tears down.
  void TearDown() override {
    SetDeviceIO(nullptr);
    TopLevelTest::TearDown();
  }
  RecordingDeviceIO io;
};

TEST_F(CalibMainWindow, MenuAndPopupOpenOneWindowThatTakesPlotClicks) {
  NumberLocale::setUser(NumberLocale::point());
  ScriptedMsgBox boxes;
  TopLevel& w = open(false);
  std::string error;
  ASSERT_TRUE(w.OpenSpectrumFile((vorn_test::sourceDir() / "data/demo.spe").string(), &error))
      << error;
  WriteLibrary(dir_->path() / "lib.nli");
  g_.gPrefs.DefNucLib = (dir_->path() / "lib.nli").string();
  SetDeviceIO(&io);
  // The program's handle has to match the one the recording device regards as open for the
  // calibration write to go through.
  g_.gDeviceHandle = io.openHandle;

  w.Vistel41_Click();  // no window yet: nothing to fill
  act("mnuEditCalibrate")->trigger();
  calib* c = w.calibWindow();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->parentWidget(), &w);
  EXPECT_TRUE(c->isVisible());
  act("popupSpectCalibrate")->trigger();
  EXPECT_EQ(w.calibWindow(), c) << "the open window is brought forward";

  // Moving the cursor and then calling the click handler plays a click on that channel of the
  // plot.
  w.SetCursor(300);
  w.Vistel41_Click();
  EXPECT_EQ(c->txtChA->text(), "300");
  Focus(c->txtChB);
  w.SetCursor(700);
  w.Vistel41_Click();
  EXPECT_EQ(c->txtChB->text(), "700");
  int32_t pos = 0;
  // Writing the box sends the channel back to the plot as a cursor position, so the round trip
  // must end where it began.
  w.mainPlot().get_CursorPos(&pos);
  EXPECT_EQ(pos, 700) << "the cursor stays on the channel written";

  // Channels 300 and 700 with 200 and 600 keV give slope 400 / 400 = 1 and offset 200 - 300 =
  // -100.
  c->cmbEnA->setEditText("200");
  c->cmbEnB->setEditText("600");
  boxes.Answer(vbYes);
  c->cmdOK->click();
  // A deletion posted with deleteLater waits for the event loop, which is not running here, so it
  // is carried out explicitly.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(w.calibWindow(), nullptr) << "closed after Yes";
  // The window alone stores 0 in this flag; -1 shows that the main window has marked the
  // calibration after Yes.
  EXPECT_EQ(g_.gCalibration.bCalibrated, -1);
  EXPECT_NEAR(g_.gCalibration.a1, 1.0, 1e-12);
  EXPECT_NEAR(g_.gCalibration.a0, -100.0, 1e-9);
  // Overview and main plot hold their own calibration and both must follow, or they would show
  // different energies for one channel.
  for (Vistel4Plot* p : {&w.mainPlot(), &w.overviewPlot()}) {
    auto cal = p->Calibration();
    ASSERT_TRUE(cal);
    float offset = 0, slope = 0;
    cal->get_Offset(&offset);
    cal->get_Slope(&slope);
    EXPECT_FLOAT_EQ(offset, -100.0f);
    EXPECT_FLOAT_EQ(slope, 1.0f);
  }
  // The analyser receives offset, slope and quadratic term in one write.
  EXPECT_EQ(io.writes(), (std::vector<std::string>{"SetParam 25 = [-100, 1, 0]"}));
  // Just the results question: a write that succeeds is not announced.
  EXPECT_EQ(boxes.Shown().size(), 1u);

  // After closing, plot clicks reach no window.
  w.Vistel41_Click();
}

TEST_F(CalibMainWindow, RefusedAnalyserWriteIsTold) {
  NumberLocale::setUser(NumberLocale::point());
  ScriptedMsgBox boxes;
  TopLevel& w = open(false);
  std::string error;
  ASSERT_TRUE(w.OpenSpectrumFile((vorn_test::sourceDir() / "data/demo.spe").string(), &error))
      << error;
  WriteLibrary(dir_->path() / "lib.nli");
  g_.gPrefs.DefNucLib = (dir_->path() / "lib.nli").string();
  SetDeviceIO(&io);
  g_.gDeviceHandle = io.openHandle;
  // Makes the device refuse this one parameter; it has to be set before Accept, which triggers the
  // write.
  io.setResult[PAR_ENERGY_CALIBRATION] = ERR_INVALID_PARAMETER;
  act("mnuEditCalibrate")->trigger();
  calib* c = w.calibWindow();
  ASSERT_NE(c, nullptr);
  c->txtChA->setText("500");
  c->cmbEnA->setEditText("1000");
  boxes.Answer(vbYes);
  c->cmdOK->click();
  // First the results question, then the refusal from the analyser.
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_NE(boxes.Shown()[1].prompt.find("Invalid parameter"), std::string::npos)
      << boxes.Shown()[1].prompt;
  EXPECT_EQ(g_.gCalibration.a1, 2.0) << "the program's calibration is the new one all the same";
}

}  // namespace
