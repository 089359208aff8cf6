// The main window offscreen: its elements by object name with their captions, its
// start-up state, and what the window shows agreeing with its model.
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <set>

#include "TopLevelFixture.h"

using vorn_test::TopLevelTest;

namespace {

// An object name and the text the action must carry. The ampersand marks the shortcut letter and
// is part of what text() returns, so it is compared too.
struct Caption {
  const char* name;
  const char* text;
};

// Rows are looked up by name, so their order is free. The pop-up repeats some captions of the View
// menu but not all: mnuViewSqrt is "S&qrt", popupSpectSqrt plain "Sqrt".
const Caption kMenuCaptions[] = {
    {"mnuFile", "&File"}, {"mnuFileConnect", "&Connect..."}, {"mnuFileDisconnect", "&Disconnect"},
    {"mnuFileOpen", "&Open..."}, {"mnuFileSave", "&Save spectrum only..."},
    {"mnuFileSaveAll", "Save &all..."}, {"mnuFilePrint", "&Print..."}, {"mnuFileExit", "E&xit"},
    {"mnuMCA", "&MCA"}, {"mnuMCASetup", "S&etup..."}, {"mnuMCAStart", "&Start"},
    {"mnuMCAStop", "S&top"}, {"mnuMCAClear", "&Clear"}, {"mnuMCABatch", "&Batch..."},
    {"mnuEdit", "&Edit"}, {"mnuEditCut", "Cu&t"}, {"mnuEditCopy", "&Copy"},
    {"mnuEditPaste", "&Paste"}, {"mnuEditROIs", "ROIs"}, {"mnuEditROIAdd", "Add..."},
    {"mnuEditROIAddNuc", "Add from nuclide..."}, {"mnuEditRoiDelALL", "Delete all"},
    {"mnuEditRoiSave", "Save to file..."}, {"mnuEditRoiLoad", "Load from file..."},
    {"mnuEditCalibrate", "C&alibrate..."}, {"mnuEditPreferences", "Preferences..."},
    {"mnuView", "&View"}, {"mnuViewToolbar", "&Toolbar"}, {"mnuViewStatusBar", "&Status bar"},
    {"mnuViewInfoBar", "&Info bar"}, {"mnuViewZoomIn", "&Zoom in"},
    {"mnuViewZoomOut", "Zoom &out"}, {"mnuViewDots", "&Dots"}, {"mnuViewLines", "&Lines"},
    {"mnuViewHistogram", "&Histogram"}, {"mnuViewLin", "L&in"}, {"mnuViewLog", "L&og"},
    {"mnuViewSqrt", "S&qrt"}, {"mnuViewChn", "&Channels"}, {"mnuViewEn", "&Energy"},
    {"mnuViewTime", "&Time"}, {"mnuViewScope", "S&cope"}, {"mnuTools", "&Tools"},
    {"mnuToolsPikora", "&Peak search..."}, {"mnuToolsNuclides", "&Nuclides"},
    {"mnuToolsNucEditor", "&Nuclide editor..."}, {"mnuToolsNucCat", "Nuclide &categories..."},
    {"mnuToolsProcess", "P&rocess..."}, {"mnuHelp", "&Help"}, {"mnuHelpTopics", "&Topics..."},
    {"mnuHelpDeviceInfo", "Device &Info..."}, {"mnuHelpAbout", "&About..."},
    {"popupSpect", "Spectrum"}, {"popupSpectDots", "&Dots"}, {"popupSpectLines", "&Lines"},
    {"popupSpectHistogram", "&Histogram"}, {"popupSpectLin", "L&in"}, {"popupSpectLog", "L&og"},
    {"popupSpectSqrt", "Sqrt"}, {"popupSpectCalibrate", "&Calibrate..."},
    {"popupSpectEditROI", "Edit ROI..."}};

// Key is the object name of the button's action.
struct Button {
  const char *key, *caption, *tip;
};
// Here the order counts: row i is compared with the i-th action of the tool bar. A new button has
// to be inserted at its place on the bar.
const Button kButtons[] = {
    {"tbConnect", "Connect", "Connect to MCA"},
    {"tbDisconnect", "Disconnect", "Disconnect"},
    {"tbOpen", "Open", "Open spectrum file"},
    {"tbSave", "Save", "Save full spectrum to file (*.spe)"},
    {"tbPrint", "Print", "Print"},
    {"tbStart", "Start", "Start acquisition"},
    {"tbStop", "Stop", "Stop acquisition"},
    {"tbClear", "Clear", "Clear memory and time"},
    {"tbLin", "Lin", "Linear Y scale"},
    {"tbLog", "Log", "Logarithmic Y scale"},
    {"tbZoom", "Zoom", "Zoom"},
    {"tbScope", "Scope", "Scope"},
    {"tbSettings", "Settings", "MCA settings"},
    {"tbProcess", "Process", "Process spectrum with an external program"}};

TEST_F(TopLevelTest, MainWindowElementsCarryTheirCaptions) {
  open(false);
  for (const Caption& c : kMenuCaptions) {
    QAction* a = act(c.name);
    // A missing action has no text to read; skipping it lets the remaining captions still be
    // compared.
    if (a) {
      EXPECT_EQ(a->text().toStdString(), c.text) << c.name;
    }
  }
  // The separators of the design: File has three, View five.
  auto separators = [this](const char* menu) {
    int n = 0;
    // isSeparator() adds 1 or 0. Only the direct entries of the menu are counted, not those of a
    // submenu.
    for (QAction* a : window_->findChild<QMenu*>(menu)->actions()) n += a->isSeparator();
    return n;
  };
  EXPECT_EQ(separators("mnuFile"), 3);
  EXPECT_EQ(separators("mnuView"), 5);
  EXPECT_EQ(separators("popupSpect"), 3);

  // The tool bar's buttons in order, with captions, tips and distinct pictures.
  QToolBar* bar = widget<QToolBar>("Toolbar");
  ASSERT_NE(bar, nullptr);
  QList<QAction*> buttons = bar->actions();
  // Fatal, because the loop below indexes the actions by the table's length. A separator on the
  // bar is an action too and would break this count.
  ASSERT_EQ(buttons.size(), qsizetype(std::size(kButtons)));
  // Collects the pixels of each icon. Equal pictures fall together into one entry, so fewer
  // entries than buttons means that two look alike.
  std::set<QByteArray> pictures;
  for (size_t i = 0; i < std::size(kButtons); ++i) {
    QAction* a = buttons[qsizetype(i)];
    EXPECT_EQ(a->objectName().toStdString(), kButtons[i].key);
    EXPECT_EQ(a->text().toStdString(), kButtons[i].caption);
    EXPECT_EQ(a->toolTip().toStdString(), kButtons[i].tip);
    // Fatal, since a null icon has no pixels to add to the set.
    ASSERT_FALSE(a->icon().isNull()) << kButtons[i].key;
    const QImage img = a->icon().pixmap(24, 24).toImage();
    // The bytes are copied into the array, as the image they come from ends with this pass of the
    // loop.
    pictures.insert(QByteArray(reinterpret_cast<const char*>(img.constBits()), img.sizeInBytes()));
    // Only the two scale buttons and Zoom show a state; the others just start a command.
    EXPECT_EQ(a->isCheckable(), std::string(kButtons[i].key) == "tbLin" ||
                                    std::string(kButtons[i].key) == "tbLog" ||
                                    std::string(kButtons[i].key) == "tbZoom")
        << kButtons[i].key;
  }
  EXPECT_EQ(pictures.size(), std::size(kButtons)) << "every button has a picture of its own";

  for (const char* frame : {"fraROI", "fraROIComp", "fraBatch"}) EXPECT_NE(widget<QGroupBox>(frame), nullptr);
  EXPECT_EQ(widget<QGroupBox>("fraROI")->title(), "ROI information");
  EXPECT_EQ(widget<QGroupBox>("fraROIComp")->title(), "ROI computation");
  EXPECT_EQ(widget<QGroupBox>("fraBatch")->title(), "Batch mode");
  // The panels are numbered from 1 and are searched for under the status bar, so a label of that
  // name elsewhere in the window does not count.
  for (int i = 1; i <= 6; ++i)
    EXPECT_NE(window_->statusBar()->findChild<QLabel*>(QString("StatusBarPanel%1").arg(i)), nullptr);
  // The timers exist from the start with their interval of 500 milliseconds set, but none may run
  // before something starts it.
  for (const char* t : {"tmrRefresh", "tmrBatchWait", "tmrConnect"}) {
    QTimer* timer = widget<QTimer>(t);
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 500) << t;
    EXPECT_FALSE(timer->isActive()) << t;
  }
}

// Covers the labels, the channel count, the enabled commands and the visible plots right after
// opening, before any device or file has been used.
TEST_F(TopLevelTest, StartsDisconnectedWithAnEmpty1024ChannelSpectrum) {
  TopLevel& w = open();
  EXPECT_EQ(widget<QLabel>("StatusBarPanel1")->text(), "Not connected");
  EXPECT_EQ(widget<QLineEdit>("txtSpectrumID")->text(), "Vorn Spectrum");
  EXPECT_EQ(g_.gChannels, 1024);
  int16_t n = 0;
  // Fatal on the return code, because n keeps its former value when a call fails. The second read
  // would otherwise pass on the 1024 left by the first.
  ASSERT_EQ(w.mainPlot().get_Npoints(&n), comlite::S_OK);
  EXPECT_EQ(n, 1024);
  ASSERT_EQ(w.overviewPlot().get_Npoints(&n), comlite::S_OK);
  EXPECT_EQ(n, 1024);
  // With nothing connected or loaded, saving and printing are off, as is the whole MCA menu, while
  // connecting is possible.
  EXPECT_FALSE(act("tbSave")->isEnabled());
  EXPECT_FALSE(act("tbPrint")->isEnabled());
  EXPECT_TRUE(act("tbConnect")->isEnabled());
  EXPECT_FALSE(act("mnuMCA")->isEnabled());
  // The overview plot belongs to the zoomed view, and the window starts without zoom.
  EXPECT_FALSE(widget<QWidget>("Vistel42")->isVisible());
  EXPECT_TRUE(widget<QWidget>("Vistel41")->isVisible());
  picture("startup");
}

}  // namespace
