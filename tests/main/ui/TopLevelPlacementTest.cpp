// Start-up and shutdown of the main window: the shared variables it starts with, the window
// placement read at start and written to [FORM] only at close, the stored window state.

#include <QTimer>
#include <fstream>
#include <sstream>

#include "TopLevelFixture.h"

using vorn_test::TopLevelTest;

namespace {

class TopLevelPlacement : public TopLevelTest {
 protected:
  // The fixture passes dir_ to the window as its settings folder, and dir_ exists only once SetUp
  // has run.
  std::filesystem::path ini() const { return dir_->path() / "Vorn.ini"; }
  // Replaces the whole file, so [FORM] is its one section and nothing carries over from an earlier
  // call. A true flag is stored as -1. Binary mode keeps the CR LF line ends as written.
  void writeForm(bool remember, int left, int top, int width, int height, int state) {
    std::ofstream f(ini(), std::ios::binary);
    f << "[FORM]\r\nRememberLoc=" << (remember ? "-1" : "0") << "\r\nLeft=" << left
      << "\r\nTop=" << top << "\r\nWidth=" << width << "\r\nHeight=" << height
      << "\r\nState=" << state << "\r\n";
  }
  // A missing file gives an empty string, so searches in it fail without a crash. Binary mode
  // keeps the CR that the searches include.
  std::string iniText() const {
    std::ifstream f(ini(), std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
};

TEST_F(TopLevelPlacement, StartUpSetsTheSharedVariables) {
  // Values a previous life of the record might have left.
  g_.gDeviceHandle = 7;
  // These start out opposite to what is expected after start-up, so the checks cannot pass on
  // values that were simply left alone.
  g_.gConnected = g_.gAcquiring = g_.gFromFile = g_.gZoomed = g_.gBatchRunning = true;
  g_.gFileName = "old.spe";
  g_.gSpectrumID = "old";
  g_.gNewMeasurement = false;
  g_.gROIs.push_back(std::make_shared<clsROI>());
  g_.gCalibration = {-1, 9.0, 9.0, 9.0};
  g_.gWidthCal = {-1, 9.0, 9.0, 9.0};
  g_.gChannels = 4096;
  // The window is made but not shown: the checks below concern what its construction does.
  open(false);
  EXPECT_EQ(g_.gDeviceHandle, 0);
  EXPECT_FALSE(g_.gConnected || g_.gAcquiring || g_.gFromFile || g_.gZoomed || g_.gBatchRunning);
  EXPECT_EQ(g_.gFileName, "");
  EXPECT_EQ(g_.gSpectrumID, "Vorn Spectrum");
  EXPECT_TRUE(g_.gNewMeasurement);
  EXPECT_TRUE(g_.gROIs.empty());
  EXPECT_EQ(g_.gCalibration.bCalibrated, 0);
  EXPECT_EQ(g_.gCalibration.a0, 0.0);
  EXPECT_EQ(g_.gCalibration.a1, 2.5);
  EXPECT_EQ(g_.gCalibration.a2, 0.0);
  EXPECT_EQ(g_.gWidthCal.bCalibrated, 0);
  EXPECT_EQ(g_.gWidthCal.a0, 1.0);
  EXPECT_EQ(g_.gWidthCal.a1, 2.0);
  EXPECT_EQ(g_.gChannels, 1024);
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(env_.programFolder));
  // Nothing is written at start-up.
  EXPECT_FALSE(std::filesystem::exists(ini()));
}

TEST_F(TopLevelPlacement, FormSectionIsWrittenOnlyAtClose) {
  TopLevel& w = open(true, QSize(900, 500));
  w.move(20, 10);
  QCoreApplication::processEvents();
  // Neither the resize nor the move has written anything by now.
  EXPECT_FALSE(std::filesystem::exists(ini()));
  w.close();
  const std::string text = iniText();
  EXPECT_NE(text.find("[FORM]"), std::string::npos) << text;
  // The line end is part of the search, so that 900 does not also match a longer number such as
  // 9000.
  EXPECT_NE(text.find("Width=900\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Height=500\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Left=20\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("State=0\r\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("[DISPLAY]"), std::string::npos) << "only the placement is written";
}

TEST_F(TopLevelPlacement, RememberedPlacementIsRestored) {
  writeForm(true, 40, 30, 820, 480, 0);
  // A default QSize counts as empty, so open() leaves the size alone; its usual 1000 x 640 would
  // overwrite the restored one.
  TopLevel& w = open(true, QSize());
  EXPECT_EQ(w.size(), QSize(820, 480));
  EXPECT_EQ(w.pos(), QPoint(40, 30));
}

TEST_F(TopLevelPlacement, PlacementIsIgnoredWhenNotRemembered) {
  writeForm(false, 40, 30, 820, 480, 0);
  TopLevel& w = open(true, QSize());
  EXPECT_NE(w.size(), QSize(820, 480));
}

TEST_F(TopLevelPlacement, StoredStateAppliesAtTheFirstResize) {
  struct Case {
    int stored;
    bool remember;
    Qt::WindowState expected;
  };
  // A minimised window starts normal; a maximised one maximised, remembered or not.
  for (Case c : {Case{1, true, Qt::WindowNoState}, Case{1, false, Qt::WindowNoState},
                 Case{2, false, Qt::WindowMaximized}, Case{0, true, Qt::WindowNoState}}) {
    // Must come before open(), since the window reads the file while it starts.
    writeForm(c.remember, 10, 10, 700, 400, c.stored);
    TopLevel& w = open(true, QSize());
    QCoreApplication::processEvents();
    // The mask drops other state bits, such as the one for an active window, which may differ from
    // run to run.
    EXPECT_EQ(w.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized), c.expected)
        << "stored " << c.stored << " remember " << c.remember;
    EXPECT_TRUE(w.isVisible());
    // open() builds the new window before it lets go of the old one, so without this reset two
    // windows would exist at once during the next case.
    window_.reset();
  }
}

TEST_F(TopLevelPlacement, ExitClosesTheWindowAndStoresThePlacement) {
  TopLevel& w = open(true, QSize(640, 480));
  // Started here so that the inactive timer checked below is the result of the exit and not of a
  // timer that never ran.
  w.tmrRefresh->start();
  act("mnuFileExit")->trigger();
  QCoreApplication::processEvents();
  EXPECT_FALSE(w.isVisible());
  EXPECT_FALSE(w.tmrRefresh->isActive());
  EXPECT_EQ(g_.gDeviceHandle, 0);
  EXPECT_NE(iniText().find("Width=640\r\n"), std::string::npos);
}

}  // namespace
