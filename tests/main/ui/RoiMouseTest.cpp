// The mouse on the real plots offscreen: Shift draws a ROI, Ctrl deletes one, the right
// button's pop-up, the two cursors kept together, the calibration hook, the ROI menu.
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>

#include "ScriptedDialogs.h"
#include "ScriptedMsgBox.h"
#include "TopLevelFixture.h"
#include "modGraphs.h"

namespace {

// Mouse events as the window system delivers them to a widget.
void sendMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::MouseButtons held, Qt::KeyboardModifiers mods) {
  QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, held, mods);
  QApplication::sendEvent(w, &e);
  QCoreApplication::processEvents();
}

class RoiMouse : public vorn_test::TopLevelTest {
 protected:
  void SetUp() override {
    TopLevelTest::SetUp();
    if (IsSkipped()) return;
    std::string list;
    for (int i = 0; i < 1024; ++i) list += std::to_string(20 + (i % 50 == 0 ? 500 : i % 7)) + "\n";
    dir_->write("s.dat", list);
    open(true);
    dialogs_.AnswerFile(dir_->file("s.dat"));
    window_->mnuFileOpen_Click();
    ASSERT_EQ(g_.gChannels, 1024);
    g_.gPrefs.Display.RoiOneColor = false;
    for (size_t i = 0; i < g_.gPrefs.Display.RoiColors.size(); ++i)
      g_.gPrefs.Display.RoiColors[i] = int32_t(0x010101 * (i + 1));
    plot_ = widget("Vistel41");
    overview_ = widget("Vistel42");
    ASSERT_TRUE(plot_ && overview_);
    y_ = plot_->height() / 2;
  }

  int32_t cursor(Vistel4Plot& p) {
    int32_t c = -1;
    p.get_CursorPos(&c);
    return c;
  }
  int32_t mainCursor() { return cursor(window_->mainPlot()); }
  void press(int x, Qt::KeyboardModifiers mods = {}, Qt::MouseButton b = Qt::LeftButton,
             QWidget* on = nullptr) {
    sendMouse(on ? on : plot_, QEvent::MouseButtonPress, QPoint(x, y_), b, b, mods);
  }
  void release(int x, Qt::KeyboardModifiers mods = {}, Qt::MouseButton b = Qt::LeftButton,
               QWidget* on = nullptr) {
    sendMouse(on ? on : plot_, QEvent::MouseButtonRelease, QPoint(x, y_), b, Qt::NoButton, mods);
  }
  // A move with the left button held.
  void move(int x) {
    sendMouse(plot_, QEvent::MouseMove, QPoint(x, y_), Qt::NoButton, Qt::LeftButton, {});
  }
  // Shift-press at x1, drag to x2, release there; the channels the cursor took.
  std::pair<int32_t, int32_t> draw(int x1, int x2) {
    press(x1, Qt::ShiftModifier);
    const int32_t a = mainCursor();
    move(x2);
    release(x2, Qt::ShiftModifier);
    return {a, mainCursor()};
  }
  std::string text(const char* label) {
    return widget<QLabel>(label)->text().toStdString();
  }

  vorn::forms::ScriptedDialogs dialogs_;
  vorn::forms::ScriptedMsgBox boxes_;
  QWidget* plot_ = nullptr;
  QWidget* overview_ = nullptr;
  int y_ = 0;
};

TEST_F(RoiMouse, ShiftDragDrawsARoiOnBothPlots) {
  auto [a, b] = draw(200, 300);
  ASSERT_LT(a, b) << "the plot maps x to channels left to right";
  ASSERT_EQ(g_.gROIs.size(), 1u);
  const auto& roi = g_.gROIs[0];
  EXPECT_EQ(roi->vntID(), "ROI 1");
  EXPECT_EQ(roi->lROILCh(), a);
  EXPECT_EQ(roi->lROIRCh(), b);
  EXPECT_EQ(roi->lROIColor(), g_.gPrefs.Display.RoiColors[1]);
  EXPECT_GT(roi->lInt(), 0) << "computed at the release";
  RoiSet& set = window_->rois();
  ASSERT_EQ(set.MainPlot().RoiCount(), 1);
  ASSERT_EQ(set.OverviewPlot().RoiCount(), 1);
  EXPECT_EQ(set.MainPlot().RoiItem(1)->Identity(), set.OverviewPlot().RoiItem(1)->Identity());
  EXPECT_FALSE(window_->DrawingROI());

  // The panel shows the ROI under the cursor.
  EXPECT_EQ(text("lblRoiIdVal"), "ROI 1");
  EXPECT_EQ(text("lblRoiLVal"), std::to_string(a));
  EXPECT_EQ(text("lblRoiRVal"), std::to_string(b));
  EXPECT_EQ(text("lblChannel"), "Channel " + std::to_string(b));
  EXPECT_EQ(text("lblCounts"), "Counts " + std::to_string(g_.gSpectrum[size_t(b)]));
  EXPECT_NE(text("lblRoiIntCps").find(" CPS"), std::string::npos);
  EXPECT_TRUE(widget("fraROI")->isEnabled());
  picture("roi_drawn");

  // Dragging left of the start moves the first channel; a one-channel ROI next.
  auto [c, d] = draw(500, 450);
  ASSERT_EQ(g_.gROIs.size(), 2u);
  EXPECT_EQ(g_.gROIs[1]->lROILCh(), d);
  EXPECT_EQ(g_.gROIs[1]->lROIRCh(), c);
  auto [e, f] = draw(600, 600);
  ASSERT_EQ(g_.gROIs.size(), 3u);
  EXPECT_EQ(e, f);
  EXPECT_EQ(g_.gROIs[2]->lROILCh(), e);
  EXPECT_EQ(g_.gROIs[2]->lROIRCh(), e);
  EXPECT_EQ(g_.gROIs[2]->vntID(), "ROI 3");
}

TEST_F(RoiMouse, CtrlDeletesAndShiftCtrlDraws) {
  draw(200, 300);
  draw(250, 350);  // overlaps the first
  ASSERT_EQ(g_.gROIs.size(), 2u);
  press(270, Qt::ControlModifier);
  release(270, Qt::ControlModifier);
  ASSERT_EQ(g_.gROIs.size(), 1u);
  EXPECT_EQ(g_.gROIs[0]->vntID(), "ROI 2") << "the lowest position goes";
  EXPECT_EQ(window_->rois().OverviewPlot().RoiCount(), 1);

  press(600, Qt::ShiftModifier | Qt::ControlModifier);
  release(600, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_EQ(g_.gROIs.size(), 2u) << "Shift wins: drawn, nothing deleted";

  // Outside every ROI: the frames read zeros.
  press(100);
  release(100);
  EXPECT_EQ(text("lblRoiIdVal"), "");
  EXPECT_EQ(text("lblRoiIntCps"), "0 CPS");
  EXPECT_EQ(text("lblRoiLVal"), "0");
}

TEST_F(RoiMouse, RightButtonShowsThePopup) {
  draw(200, 300);
  press(100);
  release(100);
  press(100, {}, Qt::RightButton);
  release(100, {}, Qt::RightButton);
  QMenu* popup = window_->popupSpect();
  EXPECT_TRUE(popup->isVisible());
  EXPECT_FALSE(act("popupSpectEditROI")->isEnabled()) << "no ROI under the cursor";
  popup->hide();

  press(250);
  release(250);
  press(250, {}, Qt::RightButton);
  release(250, {}, Qt::RightButton);
  EXPECT_TRUE(popup->isVisible());
  EXPECT_TRUE(act("popupSpectEditROI")->isEnabled());
  popup->hide();

  // "Edit ROI..." hands the ROI under the cursor to the dialog, found by its item.
  ShowPreviewROIs(window_->rois(), {{"p", true, {"0", "1023", "", ""}}}, false);
  act("mnuViewZoomIn")->trigger();  // the overview plot shows while zoomed
  picture("roi_with_preview");
  std::shared_ptr<clsROI> edited;
  int16_t position = 0;
  window_->roiDialogs.edit = [&](int16_t p, const std::shared_ptr<clsROI>& r) {
    position = p;
    edited = r;
  };
  window_->popupSpectEditROI_Click();
  EXPECT_EQ(position, 1);
  EXPECT_EQ(edited, g_.gROIs[0]);
}

TEST_F(RoiMouse, CursorsFollowEachOtherAndTheCalibrationHook) {
  std::vector<int32_t> seen;
  window_->calibSetChannel = [&](int32_t ch) { seen.push_back(ch); };
  press(321);
  release(321);
  const int32_t c = mainCursor();
  EXPECT_EQ(cursor(window_->overviewPlot()), c);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), c);

  // The overview plot is shown only while zoomed; its cursor event moves the main one.
  window_->Vistel42_GraphCursorMove(0, 0, 123);
  EXPECT_EQ(mainCursor(), 123);
  EXPECT_EQ(text("lblChannel"), "Channel 123");

  // No calls while a ROI is being drawn (the click after the release is no longer drawing).
  press(400, Qt::ShiftModifier);
  seen.clear();
  move(450);
  move(470);
  EXPECT_TRUE(seen.empty());
  release(470, Qt::ShiftModifier);
  move(480);
  EXPECT_FALSE(seen.empty());
}

TEST_F(RoiMouse, RoiMenuEntries) {
  draw(200, 300);
  draw(400, 420);
  std::string name;
  int32_t color = 0;
  window_->roiDialogs.add = [&](int32_t c, const std::string& n) {
    color = c;
    name = n;
  };
  act("mnuEditROIAdd")->trigger();
  EXPECT_EQ(name, "ROI 3");
  EXPECT_EQ(color, g_.gPrefs.Display.RoiColors[3]);

  EXPECT_TRUE(act("mnuEditRoiDelALL")->isEnabled());
  act("mnuEditRoiDelALL")->trigger();
  EXPECT_TRUE(g_.gROIs.empty());
  EXPECT_EQ(window_->rois().MainPlot().RoiCount(), 0);
  EXPECT_EQ(window_->rois().OverviewPlot().RoiCount(), 0);
  EXPECT_EQ(window_->rois().RoiNo(), 0);
  EXPECT_FALSE(act("mnuEditRoiDelALL")->isEnabled());
  EXPECT_FALSE(act("mnuEditRoiSave")->isEnabled());
  EXPECT_FALSE(widget("fraROI")->isEnabled());

  int loads = 0, nuclides = 0;
  window_->roiDialogs.loadFromFile = [&] { ++loads; };
  window_->roiDialogs.addFromNuclide = [&] { ++nuclides; };
  act("mnuEditRoiLoad")->trigger();
  act("mnuEditROIAddNuc")->trigger();
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(nuclides, 1);
}

}  // namespace
