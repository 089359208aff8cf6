// The main window's View commands, pop-up, tool bar, zoom, Calibrate, arrow keys, the
// identifier box and the About box, offscreen; and the widgets showing what the model says.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "TopLevelFixture.h"
#include "ModalRunner.h"
#include "frmAbout.h"

using comlite::LONG;
using comlite::S_OK;
using vorn_test::TopLevelTest;

namespace {

// The getters report through a pointer. Starting from -1, which is no channel number, makes a call
// that writes nothing fail the comparison.
int32_t first(Vistel4Plot& p) {
  int32_t v = -1;
  p.get_FirstPoint(&v);
  return v;
}
int32_t last(Vistel4Plot& p) {
  int32_t v = -1;
  p.get_LastPoint(&v);
  return v;
}
int32_t cursor(Vistel4Plot& p) {
  int32_t v = -1;
  p.get_CursorPos(&v);
  return v;
}
// Values run 0 to 96 and start again: channel 96 holds 96, channel 97 holds 0. The contents stay
// small for any length asked for.
std::vector<int32_t> ramp(size_t n) {
  std::vector<int32_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = int32_t(i % 97);
  return v;
}

// One sequence in which each step relies on the state left by the one before: zoom in, zoom in
// again, move the box, toggle out, zoom out again, toggle in. Reordering the blocks changes what
// they prove.
TEST_F(TopLevelTest, ZoomShowsTheZoomBoxRangeAndTheOverviewPlot) {
  TopLevel& w = open();
  showSpectrum(ramp(4096), 4096);
  // The box gets its range before the zoom command, because zooming in copies that range, 1000 to
  // 3000, to the main plot.
  auto zoom = w.overviewPlot().ZoomBox();
  ASSERT_TRUE(zoom);
  zoom->put_FirstChannel(1000);
  zoom->put_LastChannel(3000);
  QWidget* overview = widget<QWidget>("Vistel42");
  QWidget* main = widget<QWidget>("Vistel41");
  // Taken while the main plot has the full height. It serves twice: the height must drop below it
  // when zoomed and return to exactly this value afterwards.
  const int fullHeight = main->height();

  act("mnuViewZoomIn")->trigger();
  // Lets pending layout events run, so the geometry read below is the new one.
  QCoreApplication::processEvents();
  EXPECT_TRUE(g_.gZoomed);
  EXPECT_TRUE(act("mnuViewZoomIn")->isChecked());
  EXPECT_FALSE(act("mnuViewZoomOut")->isChecked());
  EXPECT_TRUE(act("tbZoom")->isChecked());
  EXPECT_TRUE(overview->isVisible());
  // The main plot gives up height and the overview starts at or below its bottom edge, so the two
  // do not overlap.
  EXPECT_LT(main->height(), fullHeight);
  EXPECT_GE(overview->y(), main->y() + main->height());
  EXPECT_EQ(first(w.mainPlot()), 1000);
  EXPECT_EQ(last(w.mainPlot()), 3000);
  comlite::VARIANT_BOOL visible = comlite::VARIANT_FALSE;
  zoom->get_Visible(&visible);
  EXPECT_EQ(visible, comlite::VARIANT_TRUE);

  // Zooming in again changes nothing, not even the marks.
  w.model().setChecked("mnuViewZoomOut", true);
  // The Zoom out mark is now wrong on purpose, since the window is already zoomed. A second Zoom
  // in that did its work again would clear it; the mark surviving shows that the handler returned
  // early.
  w.applyModel();
  act("mnuViewZoomIn")->trigger();
  EXPECT_TRUE(act("mnuViewZoomOut")->isChecked());
  // Puts the mark back in step with the zoom state before the sequence goes on.
  w.model().setChecked("mnuViewZoomOut", false);
  w.applyModel();

  // While zoomed, moving the zoom box moves the main plot's range.
  w.Vistel42_ZoomBoxChange(0, 0, 2000, 2500);
  // The last two arguments of the handler, 2000 and 2500, become the first and last point of the
  // main plot.
  EXPECT_EQ(first(w.mainPlot()), 2000);
  EXPECT_EQ(last(w.mainPlot()), 2500);

  // The tool-bar button toggles back.
  act("tbZoom")->trigger();
  QCoreApplication::processEvents();
  EXPECT_FALSE(g_.gZoomed);
  EXPECT_FALSE(act("tbZoom")->isChecked());
  EXPECT_TRUE(act("mnuViewZoomOut")->isChecked());
  EXPECT_FALSE(overview->isVisible());
  EXPECT_EQ(main->height(), fullHeight);
  // Zooming out shows the whole spectrum again, 0 to 4095 for 4096 channels, and not the range
  // that was last zoomed.
  EXPECT_EQ(first(w.mainPlot()), 0);
  EXPECT_EQ(last(w.mainPlot()), 4095);
  // Not zoomed, the zoom box no longer moves the main plot.
  w.Vistel42_ZoomBoxChange(0, 0, 10, 20);
  EXPECT_EQ(first(w.mainPlot()), 0);
  // Zooming out again changes nothing.
  act("mnuViewZoomOut")->trigger();
  // The extra Zoom out must not upset the toggle: the next press of the button still zooms in.
  EXPECT_FALSE(g_.gZoomed);
  act("tbZoom")->trigger();
  EXPECT_TRUE(g_.gZoomed);
}

TEST_F(TopLevelTest, CalibratePutsTheModesScaleOnBothPlots) {
  TopLevel& w = open();
  // The coefficients differ from one another, so an exchange of two of them would show.
  g_.gCalibration = {0, 1.2, 0.742, 1.1e-6};
  w.Calibrate();
  // Both plots must carry the same scale, or the zoom box and the main plot would label one
  // channel differently.
  for (Vistel4Plot* p : {&w.mainPlot(), &w.overviewPlot()}) {
    auto cal = p->Calibration();
    float offset = 0, slope = 0, quadratic = 0;
    comlite::VARIANT_BOOL enabled = comlite::VARIANT_FALSE;
    cal->get_Offset(&offset);
    cal->get_Slope(&slope);
    cal->get_Quadratic(&quadratic);
    cal->get_Enable(&enabled);
    // Compared with float literals because the getters return floats. The double 0.742 is not
    // equal to its float rounding, so a literal without the suffix would fail.
    EXPECT_EQ(offset, 1.2f);
    EXPECT_EQ(slope, 0.742f);
    EXPECT_EQ(quadratic, 1.1e-6f);
    EXPECT_EQ(enabled, comlite::VARIANT_TRUE);
    std::string label;
    p->get_XLabel(&label);
    EXPECT_EQ(label, "Energy, keV");
  }
  // In these tests XAxisUnits is 0 for channels, 1 for energy and 2 for time.
  EXPECT_EQ(g_.gPrefs.Display.XAxisUnits, 1);
  EXPECT_NE(g_.gCalibration.bCalibrated, 0);
  EXPECT_TRUE(act("mnuViewEn")->isChecked());
  EXPECT_FALSE(act("mnuViewChn")->isChecked());

  // MCS: seconds per channel, the time axis; also with start-up coefficients.
  g_.gAnalyserSettings.AcqMode = 1;
  // The dwell time becomes the slope: at 0.25 seconds per channel, channel 40 stands at 10
  // seconds. 0.25 is exact in binary, so plain equality is enough.
  g_.gAnalyserSettings.DwellTime = 0.25f;
  // Cleared so that the nonzero value expected below has to come from this second Calibrate().
  g_.gCalibration.bCalibrated = 0;
  w.Calibrate();
  // The offset starts at -1 because 0 is the expected answer. The energy scale had left 1.2 on the
  // plot, so reading 0 also shows that the old offset was replaced.
  float slope = 0, offset = -1;
  w.overviewPlot().Calibration()->get_Slope(&slope);
  w.overviewPlot().Calibration()->get_Offset(&offset);
  EXPECT_EQ(slope, 0.25f);
  EXPECT_EQ(offset, 0.0f);
  std::string label;
  w.mainPlot().get_XLabel(&label);
  EXPECT_EQ(label, "Time, seconds");
  EXPECT_EQ(g_.gPrefs.Display.XAxisUnits, 2);
  EXPECT_NE(g_.gCalibration.bCalibrated, 0);
  EXPECT_TRUE(act("mnuViewTime")->isChecked());
  EXPECT_FALSE(act("mnuViewEn")->isChecked());
}

// Energy goes first so that Channels has a scale to switch off and a unit to change back.
TEST_F(TopLevelTest, AxisCommandsSwitchTheCalibrationOnAndOff) {
  TopLevel& w = open();
  act("mnuViewEn")->trigger();
  EXPECT_EQ(g_.gPrefs.Display.XAxisUnits, 1);
  act("mnuViewChn")->trigger();
  EXPECT_EQ(g_.gPrefs.Display.XAxisUnits, 0);
  EXPECT_TRUE(act("mnuViewChn")->isChecked());
  EXPECT_FALSE(act("mnuViewEn")->isChecked());
  for (Vistel4Plot* p : {&w.mainPlot(), &w.overviewPlot()}) {
    // Starts as true, the opposite of what is expected, so a getter that writes nothing is
    // noticed.
    comlite::VARIANT_BOOL enabled = comlite::VARIANT_TRUE;
    p->Calibration()->get_Enable(&enabled);
    EXPECT_EQ(enabled, comlite::VARIANT_FALSE);
    std::string label;
    p->get_XLabel(&label);
    EXPECT_EQ(label, "Channels");
  }
  // "Time" (its handler: in PHA mode the item is disabled) switches the scale on and
  // labels it, and leaves the unit as it was.
  EXPECT_FALSE(act("mnuViewTime")->isEnabled());
  w.mnuViewTime_Click();
  EXPECT_TRUE(act("mnuViewTime")->isChecked());
  // 0 is the value the Channels command left behind.
  EXPECT_EQ(g_.gPrefs.Display.XAxisUnits, 0);
  std::string label;
  w.overviewPlot().get_XLabel(&label);
  EXPECT_EQ(label, "Time, seconds");
  // In PHA mode "Time" is disabled, in MCS mode "Energy".
  w.UpdateMenu(false);
  EXPECT_FALSE(act("mnuViewTime")->isEnabled());
  EXPECT_TRUE(act("mnuViewEn")->isEnabled());
}

// One row per command. A graphStyle of 0 or more selects the style checks and leaves ymode unused;
// -1 selects the scale checks, which use ymode.
struct StyleCase {
  const char* action;
  int16_t graphStyle;  // -1: the command sets the scale
  // 0 is logarithmic, 1 linear and 2 square root, as the rows pair them with their commands.
  int16_t ymode;
  // The View menu and the pop-up offer the same choices, so each command has to mark its item in
  // both, whichever of them, or the tool bar, it came from.
  const char* checkedView;
  const char* checkedPopup;
};
// GoogleTest finds this by argument-dependent lookup and prints the command name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const StyleCase& c, std::ostream* os) { *os << c.action; }

class TopLevelStyle : public TopLevelTest, public ::testing::WithParamInterface<StyleCase> {};

TEST_P(TopLevelStyle, CommandSetsBothPlotsAndTheMarks) {
  const StyleCase& c = GetParam();
  TopLevel& w = open();
  // Set before any style command runs, because the test expects each of them to pass this
  // preference on to the plots as PlotFilled.
  g_.gPrefs.Display.SpctFilled = true;
  // Start from the other end of each list.
  w.mnuViewSqrt_Click();
  // The start state is now square root (2) and histogram (3).
  w.mnuViewHistogram_Click();
  // A row that expects the start state would pass even if its command did nothing. For
  // mnuViewHistogram the style therefore starts at dots, and for popupSpectSqrt the scale starts
  // at logarithmic.
  if (c.graphStyle == 3) w.mnuViewDots_Click();
  if (c.ymode == 2) w.mnuViewLog_Click();
  act(c.action)->trigger();
  for (Vistel4Plot* p : {&w.mainPlot(), &w.overviewPlot()}) {
    // -1 matches no row in the branch that uses it: styles run from 1 to 3 and scales from 0 to 2.
    int16_t v = -1;
    if (c.graphStyle >= 0) {
      p->get_GraphStyle(&v);
      EXPECT_EQ(v, c.graphStyle);
      bool filled = false;
      p->get_PlotFilled(&filled);
      EXPECT_TRUE(filled);
    } else {
      p->get_Ymode(&v);
      EXPECT_EQ(v, c.ymode);
    }
  }
  if (c.graphStyle >= 0) {
    EXPECT_EQ(g_.gPrefs.Display.SpctGraphType, c.graphStyle);
  } else {
    EXPECT_EQ(g_.gPrefs.Display.SpctScaleMode, c.ymode);
    // The tool bar has two buttons for three scales. Square root has none of its own and shows as
    // tbLog, so popupSpectSqrt with ymode 2 expects tbLin off and tbLog on.
    EXPECT_EQ(act("tbLin")->isChecked(), c.ymode == 1);
    EXPECT_EQ(act("tbLog")->isChecked(), c.ymode != 1);
  }
  EXPECT_TRUE(act(c.checkedView)->isChecked());
  EXPECT_TRUE(act(c.checkedPopup)->isChecked());
}

// The action name doubles as the test name, so a new row needs an action not yet listed;
// GoogleTest refuses duplicate names.
INSTANTIATE_TEST_SUITE_P(
    Commands, TopLevelStyle,
    ::testing::Values(StyleCase{"mnuViewDots", 1, 0, "mnuViewDots", "popupSpectDots"},
                      StyleCase{"popupSpectLines", 2, 0, "mnuViewLines", "popupSpectLines"},
                      StyleCase{"mnuViewHistogram", 3, 0, "mnuViewHistogram", "popupSpectHistogram"},
                      StyleCase{"mnuViewLog", -1, 0, "mnuViewLog", "popupSpectLog"},
                      StyleCase{"tbLin", -1, 1, "mnuViewLin", "popupSpectLin"},
                      StyleCase{"tbLog", -1, 0, "mnuViewLog", "popupSpectLog"},
                      StyleCase{"popupSpectSqrt", -1, 2, "mnuViewSqrt", "popupSpectSqrt"}),
    [](const ::testing::TestParamInfo<StyleCase>& i) { return std::string(i.param.action); });

// Heights are compared with one another and not with pixel values, which depend on style and
// fonts.
TEST_F(TopLevelTest, BarsHideAndTheLayoutFollows) {
  TopLevel& w = open();
  QWidget* main = widget<QWidget>("Vistel41");
  const int h0 = main->height();
  act("mnuViewToolbar")->trigger();
  QCoreApplication::processEvents();
  EXPECT_FALSE(w.findChild<QToolBar*>("Toolbar")->isVisible());
  EXPECT_FALSE(act("mnuViewToolbar")->isChecked());
  const int h1 = main->height();
  // The room of the hidden tool bar goes to the main plot.
  EXPECT_GT(h1, h0);

  act("mnuViewInfoBar")->trigger();
  QCoreApplication::processEvents();
  EXPECT_FALSE(widget<QLabel>("lblChannel")->isVisible());
  EXPECT_FALSE(widget<QLineEdit>("txtSpectrumID")->isVisible());
  EXPECT_FALSE(act("mnuViewInfoBar")->isChecked());
  // With the info bar gone, the plot starts at the top edge of its parent.
  EXPECT_EQ(main->y(), 0);

  act("mnuViewStatusBar")->trigger();
  QCoreApplication::processEvents();
  EXPECT_FALSE(widget<QWidget>("StatusBar")->isVisible());
  EXPECT_GT(main->height(), h1);

  // The same commands toggle the bars back on. Getting exactly h0 at the end shows that no space
  // is lost on the way.
  for (const char* a : {"mnuViewToolbar", "mnuViewInfoBar", "mnuViewStatusBar"}) act(a)->trigger();
  QCoreApplication::processEvents();
  EXPECT_TRUE(widget<QLabel>("lblChannel")->isVisible());
  EXPECT_TRUE(act("mnuViewToolbar")->isChecked());
  EXPECT_EQ(main->height(), h0);
}

TEST_F(TopLevelTest, ArrowKeysStepBothCursorsWithinTheShownRange) {
  TopLevel& w = open();
  showSpectrum(ramp(1024), 1024);
  // One step below the last channel, 1023, so the first key press moves the cursor and the second
  // meets the limit.
  w.mainPlot().put_CursorPos(1022);
  w.overviewPlot().put_CursorPos(1022);
  // The window steps the cursors only while no plot has the focus, so it takes the focus itself.
  w.setFocus();
  QCoreApplication::processEvents();
  QTest::keyClick(&w, Qt::Key_Right);
  EXPECT_EQ(cursor(w.mainPlot()), 1023);
  EXPECT_EQ(cursor(w.overviewPlot()), 1023);
  QTest::keyClick(&w, Qt::Key_Right);  // the last channel shown holds it
  EXPECT_EQ(cursor(w.mainPlot()), 1023);
  QTest::keyClick(&w, Qt::Key_Left);
  EXPECT_EQ(cursor(w.mainPlot()), 1022);
  EXPECT_EQ(cursor(w.overviewPlot()), 1022);

  // Zoomed, the main cursor stays inside the zoomed range.
  w.mainPlot().put_FirstPoint(100);
  // The range is set directly, without the zoom command. With the cursor on its lower end, an
  // unlimited step to the left would give 99.
  w.mainPlot().put_LastPoint(200);
  w.mainPlot().put_CursorPos(100);
  QTest::keyClick(&w, Qt::Key_Left);
  EXPECT_EQ(cursor(w.mainPlot()), 100);

  // With the focus in a plot the plot moves its own cursor; the window leaves it.
  QWidget* plot = widget<QWidget>("Vistel41");
  plot->setFocus();
  QCoreApplication::processEvents();
  // The platform may refuse the focus. Without it the window would rightly move the cursor, and
  // the check would test the wrong case.
  if (QApplication::focusWidget() == plot) {
    const int32_t before = cursor(w.mainPlot());
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    // Sent straight to the window, past the plot, so a cursor that moves here was moved by the
    // window.
    QApplication::sendEvent(&w, &press);
    EXPECT_EQ(cursor(w.mainPlot()), before);
  }
}

TEST_F(TopLevelTest, IdentifierBoxEditsTheSpectrumId) {
  open();
  auto* box = widget<QLineEdit>("txtSpectrumID");
  box->clear();
  // Real key events, because QLineEdit emits textEdited for typing but not for setText().
  QTest::keyClicks(box, "Soil 12");
  EXPECT_EQ(g_.gSpectrumID, "Soil 12");
}

TEST_F(TopLevelTest, WidgetsShowWhatTheModelSays) {
  TopLevel& w = open();
  // Goes through all element names of the model and compares each with its action or, when there
  // is none of that name, with the widget of that object name. It is called after each state
  // change, and the text passed in names the state in failures.
  auto check = [&](const std::string& when) {
    for (const std::string& name : TopLevelModel::ElementNames()) {
      const UiElement& e = w.model().at(name);
      if (QAction* a = w.action(name)) {
        // A hidden action counts as disabled in Qt: its own flag is what the model sets.
        if (e.visible) {
          EXPECT_EQ(a->isEnabled(), e.enabled) << name << " " << when;
        }
        if (a->isCheckable()) {
          EXPECT_EQ(a->isChecked(), e.checked) << name << " " << when;
        }
        EXPECT_EQ(a->isVisible(), e.visible) << name << " " << when;
        continue;
      }
      QWidget* wd = w.findChild<QWidget*>(QString::fromStdString(name));
      // Inside the lambda a fatal failure leaves only this check; the test goes on to the next
      // state.
      ASSERT_NE(wd, nullptr) << name;
      // The attribute is the widget's own disabled flag. isEnabled() would also be false for a
      // child of a disabled frame, which the model does not record.
      EXPECT_EQ(!wd->testAttribute(Qt::WA_ForceDisabled), e.enabled) << name << " " << when;
      // Asks whether the widget would show if the window did, so the answer does not depend on the
      // window being on screen.
      EXPECT_EQ(wd->isVisibleTo(&w), e.visible) << name << " " << when;
      // An element without a text in the model has nothing to compare.
      if (e.text) {
        if (auto* l = qobject_cast<QLabel*>(wd)) {
          EXPECT_EQ(l->text().toStdString(), *e.text) << name << " " << when;
        }
      }
    }
  };
  check("at start-up");
  g_.gConnected = true;
  g_.gDeviceName = "MCA";
  // The globals are written first; SetUIState then brings the model and widgets in line with them.
  w.SetUIState(4);
  check("connected");
  g_.gAcquiring = true;
  g_.gBatchRunning = true;
  w.SetUIState(1);
  w.SetUIState(16);
  check("acquiring in a batch");
  g_.gROIs.push_back(std::make_shared<clsROI>());
  w.SetUIState(8);
  check("with a ROI");
  g_.gROIs.clear();
  // Clears the earlier states, so the last check sees a file spectrum alone and not one mixed with
  // a running batch.
  g_.gConnected = g_.gAcquiring = g_.gBatchRunning = false;
  g_.gFromFile = true;
  w.SetUIState(8);
  w.SetUIState(32);
  check("from a file");
}

TEST_F(TopLevelTest, AboutBoxShowsTitleAndVersion) {
  open();
  std::string title, name, version;
  bool closed = false;
  // Through the modal service, so a window that does not come up fails instead of blocking.
  auto previous = SetModalHook([&](QDialog& d) {
    auto* about = qobject_cast<frmAbout*>(&d);
    // Another dialog is reported and answered with 0 without being run, so the test goes on.
    if (!about) {
      ADD_FAILURE() << "unexpected modal window " << d.objectName().toStdString();
      return 0;
    }
    EXPECT_EQ(about->parentWidget(), window_.get()) << "owned by the main window";
    title = about->windowTitle().toStdString();
    name = about->findChild<QLabel*>("lblTitle")->text().toStdString();
    version = about->findChild<QLabel*>("lblVersion")->text().toStdString();
    // Connected before the click, since click() closes the box at once and a later connection
    // would miss the signal.
    QObject::connect(about, &QDialog::finished, [&] { closed = true; });
    about->findChild<QPushButton*>("cmdOK")->click();
    return d.result();
  });
  act("mnuHelpAbout")->trigger();
  // The hook holds references to local variables, so it has to be gone before the test returns.
  SetModalHook(previous);
  EXPECT_TRUE(closed) << "OK closes the box";
  EXPECT_EQ(title, "About Vorn");
  EXPECT_EQ(name, "Vorn");
  // rfind with position 0 can match only at the start, so this is a prefix test that leaves the
  // version number open.
  EXPECT_EQ(version.rfind("Version ", 0), 0u) << version;
  EXPECT_NE(version.find("\nNov 2024"), std::string::npos) << version;
}

TEST(AboutBoxVersion, NumbersWithoutLeadingZeros) {
  EXPECT_EQ(frmAbout::VersionText(2, 4, 6), "Version 2.4.6\r\nNov 2024");
  // A zero part stays as 0 and two-digit parts keep both digits.
  EXPECT_EQ(frmAbout::VersionText(10, 0, 12), "Version 10.0.12\r\nNov 2024");
}

}  // namespace

namespace {

// Dragging the zoom box on the overview plot reaches the window through the plot's event
// sink and moves the main plot's range.
TEST_F(TopLevelTest, DraggingTheZoomBoxMovesTheMainRange) {
  TopLevel& w = open(true, QSize(1000, 700));
  showSpectrum(ramp(4096), 4096);
  auto zoom = w.overviewPlot().ZoomBox();
  zoom->put_FirstChannel(1000);
  zoom->put_LastChannel(2000);
  act("mnuViewZoomIn")->trigger();
  QCoreApplication::processEvents();
  QWidget* overview = widget<QWidget>("Vistel42");
  // Find the box by its red frame.
  const QImage img = overview->grab().toImage();
  // -1 means no red pixel seen yet. The first one fixes left and each later one moves right, so
  // the pair ends on the outer edges of the frame in the middle row.
  int left = -1, right = -1;
  const int row = img.height() / 2;
  for (int x = 0; x < img.width(); ++x) {
    if (img.pixelColor(x, row) == QColor(255, 0, 0)) {
      if (left < 0) left = x;
      right = x;
    }
  }
  // Also fails when no red was found, as both are then -1. The minimum width keeps the midpoint
  // off the frame lines, so the press lands inside the box.
  ASSERT_GT(right - left, 20) << "zoom box not found on the overview plot";
  const QPoint inside((left + right) / 2, row);
  QTest::mousePress(overview, Qt::LeftButton, Qt::NoModifier, inside);
  // How many channels 60 pixels cover depends on the plot width. The checks therefore ask only
  // that the box moved up from 1000 and that the main plot shows the same range as the box.
  QTest::mouseMove(overview, inside + QPoint(60, 0));
  QTest::mouseRelease(overview, Qt::LeftButton, Qt::NoModifier, inside + QPoint(60, 0));
  QCoreApplication::processEvents();
  LONG boxFirst = 0, boxLast = 0;
  zoom->get_FirstChannel(&boxFirst);
  zoom->get_LastChannel(&boxLast);
  EXPECT_GT(boxFirst, 1000);
  EXPECT_EQ(first(w.mainPlot()), boxFirst);
  EXPECT_EQ(last(w.mainPlot()), boxLast);
}

}  // namespace
