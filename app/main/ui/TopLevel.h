#pragma once
// The program's main window: menus, the "Spectrum" pop-up, the tool bar, the info bar, both
// plots, the right-hand panel and the status bar. One class over several sources, one per
// concern:
//   TopLevel.cpp            elements, start-up and shutdown, states, layout, keys
//   TopLevelView.cpp        View menu, pop-up, tool bar, zoom, Calibrate, About
//   TopLevelConnection.cpp  connect and disconnect, refresh tick, Start/Stop/Clear
//   TopLevelRois.cpp        mouse on the plots, ROI menu, info panel
//   TopLevelFiles.cpp       Open/Save/Print/Preferences/Calibrate dialogs
//   TopLevelBatch.cpp       batch and external processing
//   TopLevelAnalysis.cpp    energy calibration and peak search windows
// Element states (enabled, checked, visible, texts) live in a widget-free model: change
// them through model() and then call applyModel(), never on the widgets directly, so the
// next state change does not undo or miss them.
#include <QAction>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AnalyserSettingsService.h"
#include "Globals.h"
#include "RoiSet.h"
#include "TopLevelLayout.h"
#include "TopLevelModel.h"
#include "Vistel4Plot.h"
#include "modPref.h"

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTimer;
class QToolBar;
class Scope;
class Settings;
class calib;
class frmAutoConnect;
class frmPSearch;

class TopLevel : public QMainWindow, private TopLevelActions {
  Q_OBJECT

 public:
  // Builds the window and runs its start-up with the settings in the program's folders.
  explicit TopLevel(Globals& g, QWidget* parent = nullptr);
  // The same with the folders given (tests use their own).
  TopLevel(Globals& g, const PrefEnvironment& env, QWidget* parent = nullptr);
  ~TopLevel() override;

  // Where the program's settings are read and written: the program folder and the
  // writable folder from AppPaths, the primary screen's size.
  static PrefEnvironment DefaultEnvironment();

  Globals& globals() { return g_; }
  const PrefEnvironment& environment() const { return env_; }
  Vistel4Plot& mainPlot() { return Vistel41_; }      // Vistel41
  Vistel4Plot& overviewPlot() { return Vistel42_; }  // Vistel42
  TopLevelModel& model() { return model_; }
  // Pushes the model's changed elements to their widgets.
  void applyModel();
  // The menu item or tool-bar button of that object name (a menu's own action for a
  // menu); nullptr when there is none.
  QAction* action(const std::string& name) const;
  QMenu* popupSpect() const { return popupSpect_; }
  // The window's timers, 500 ms each, stopped at start-up.
  QTimer* tmrRefresh = nullptr;
  QTimer* tmrBatchWait = nullptr;
  QTimer* tmrConnect = nullptr;

  // ---- Elements, states, layout, start-up and shutdown (TopLevel.cpp) ----
  void SetUIState(int code);
  void ShowBatchState();
  void ClearROIInfo();
  void ApplyInfoColors() override;
  // Lays the window out for its current size.
  void Form_Resize();
  // Twips per pixel of the screen the window is on (from its logical DPI).
  double twipsPerPixelX() const;
  double twipsPerPixelY() const;

  // ---- View, zoom, tool bar (TopLevelView.cpp) ----
  void Calibrate() override;
  void SetCursor(int16_t cpos);
  void UpdateMenu(bool bAll);

  // ---- Connection and acquisition (TopLevelConnection.cpp) ----
  // Step 10 of the start-up: reopen the last analyser when the preferences ask for it.
  void StartAutoConnect();
  // Shows or closes the scope window (View "S&cope").
  void ShowScopeWindow(bool show);
  // Opens an analyser, reads it back, shows it and starts the refresh timer; true when
  // this call opened it (false also when one was open already).
  bool ConnectMCA(const std::string& address, int32_t type, bool showMessages);
  void ReadDeviceInfo();
  void ShowDeviceInfo();
  void DisplaySpectrum();
  void DisplayStatus();
  void DisplayWaveform();
  // The settings service over this window's shared variables and the device calls.
  AnalyserSettingsService analyserSettings();
  Scope* scopeWindow() const;
  frmAutoConnect* autoConnectWindow() const;
  // The settings dialog (TopLevelSettings.cpp), nullptr while it is not loaded.
  Settings* settingsWindow() const;
  // The batch's part in the acquisition commands, set by the batch code. Without them:
  // a stopped analyser applies state 2, Stop asks the design's question and ends the
  // batch flags itself, and a lost analyser clears them.
  struct BatchHooks {
    std::function<void()> step;          // DoBatch: the analyser stopped while batching
    std::function<bool()> confirmStop;   // Stop while batching: true to go on
    std::function<void()> disconnected;  // Disconnect or a lost link
  } batchHooks;

  // ---- ROIs on the plots and the info panel (TopLevelRois.cpp) ----
  void UpdateInfo(bool bROI, bool bCursorInfoOnly);
  // The ROI set of both plots and gROIs; the ROI dialogs and the overlay routines
  // (modGraphs.h) work on it.
  RoiSet& rois();
  // m_bDrawingROI: a ROI is being drawn with the mouse.
  bool DrawingROI();
  // See RoiSet: the 1-based position of the ROI under ch (0 none) and its identifier;
  // the position in gROIs of a ROI by channel and identifier (-1 none); a filled ROI
  // added as a new one (false when it could not be).
  int16_t FindROI(int16_t ch, std::string& szID);
  int16_t nFindROIinCol(int16_t nCh, const std::string& szID);
  bool bAddRoiManual(const std::shared_ptr<clsROI>& oROI);
  // Recomputes one ROI with live time sLT and shows it in the ROI computation frame.
  void UpdateCompROI(clsROI& oROI, float sLT);
  // The calibration window's SetChannel while that window is open (empty otherwise):
  // the main plot's cursor on every click and move while no ROI is being drawn.
  std::function<void(int32_t channel)> calibSetChannel;
  // Stand-ins for the ROI dialogs (tests set them); without one the menu item opens its
  // dialog (frmAddROI, frmROIfromNLIB, frmROIFile, EditROI). `add` gets the new ROI's
  // colour and name.
  struct RoiDialogs {
    std::function<void(int32_t color, const std::string& name)> add;  // modal
    std::function<void()> addFromNuclide;                              // modal
    std::function<void()> loadFromFile;                                // modeless
    std::function<void(int16_t position, const std::shared_ptr<clsROI>& roi)> edit;  // modal
  } roiDialogs;

  // ---- Files and dialogs (TopLevelFiles.cpp) ----
  // The full spectrum file of what is shown (ROI lines from the main plot's items,
  // calibration from its Calibration object); false with the system's error text.
  bool bSaveFullSpectrum(const std::string& szFN, std::string* error = nullptr);
  // Opens a spectrum file (full, else a plain list) as "&Open..." does after its dialog.
  // The file is read apart first: on failure nothing shown changes and false comes back
  // with the reason.
  bool OpenSpectrumFile(const std::string& path, std::string* error = nullptr);

  // ---- Batch and external processing (TopLevelBatch.cpp) ----

  // ---- Calibration windows (TopLevelAnalysis.cpp) ----
  // The open energy calibration and peak search windows (nullptr when closed).
  calib* calibWindow() const;
  frmPSearch* peakSearchWindow() const;

 public slots:
  // ---- Elements, states, layout, start-up and shutdown (TopLevel.cpp) ----
  void mnuFileExit_Click();

  // ---- View, zoom, tool bar (TopLevelView.cpp) ----
  void mnuViewToolbar_Click();
  void mnuViewStatusBar_Click();
  void mnuViewInfoBar_Click();
  void mnuViewZoomIn_Click();
  void mnuViewZoomOut_Click();
  void mnuViewDots_Click();
  void mnuViewLines_Click();
  void mnuViewHistogram_Click();
  void mnuViewLin_Click();
  void mnuViewLog_Click();
  void mnuViewSqrt_Click();
  void mnuViewChn_Click();
  void mnuViewEn_Click();
  void mnuViewTime_Click();
  void mnuViewScope_Click();
  void popupSpectDots_Click();
  void popupSpectLines_Click();
  void popupSpectHistogram_Click();
  void popupSpectLin_Click();
  void popupSpectLog_Click();
  void popupSpectSqrt_Click();
  void popupSpectCalibrate_Click();
  void Toolbar_ButtonClick(QAction* button);
  void txtSpectrumID_Change(const QString& text);
  void Vistel42_ZoomBoxChange(int32_t xPos, int32_t yPos, int32_t firstChannel,
                              int32_t lastChannel);
  void mnuEditCut_Click();
  void mnuEditCopy_Click();
  void mnuEditPaste_Click();
  void mnuHelpTopics_Click();
  void mnuHelpAbout_Click();

  // ---- Connection and acquisition (TopLevelConnection.cpp) ----
  void mnuFileConnect_Click();
  void mnuFileDisconnect_Click();
  void mnuMCASetup_Click();
  void mnuMCAStart_Click();
  void mnuMCAStop_Click();
  void mnuMCAClear_Click();
  void mnuHelpDeviceInfo_Click();
  void tmrRefresh_Timer();
  void tmrConnect_Timer();

  // ---- ROIs on the plots and the info panel (TopLevelRois.cpp) ----
  void Vistel41_Click();
  void Vistel41_MouseDown(int16_t button, int16_t shift, int32_t x, int32_t y);
  void Vistel41_MouseMove(int16_t button, int16_t shift, int32_t x, int32_t y);
  void Vistel41_MouseUp(int16_t button, int16_t shift, int32_t x, int32_t y);
  void Vistel41_GraphCursorMove(int32_t xPos, int32_t yPos, int32_t channel);
  void Vistel42_GraphCursorMove(int32_t xPos, int32_t yPos, int32_t channel);
  void mnuEditROIAdd_Click();
  void mnuEditROIAddNuc_Click();
  void mnuEditRoiDelALL_Click();
  void mnuEditRoiSave_Click();
  void mnuEditRoiLoad_Click();
  void popupSpectEditROI_Click();

  // ---- Files and dialogs (TopLevelFiles.cpp) ----
  void mnuFileOpen_Click();
  void mnuFileSave_Click();
  void mnuFileSaveAll_Click();
  void mnuFilePrint_Click();
  void mnuEditCalibrate_Click();
  void mnuEditPreferences_Click();

  // ---- Batch and external processing (TopLevelBatch.cpp) ----
  void mnuMCABatch_Click();
  void mnuToolsPikora_Click();
  void mnuToolsNucEditor_Click();
  void mnuToolsNucCat_Click();
  void mnuToolsProcess_Click();
  void tmrBatchWait_Timer();

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void changeEvent(QEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  // Start-up and shutdown in the design's order.
  void Form_Load();
  void Form_Unload();
  void createMenus();
  void createToolbar();
  void createClientArea();
  void createStatusBar();
  void createPlots();
  void applyElement(const std::string& name);
  // Places the info bar, the right-hand panel and the plots for the client area's size.
  void layoutClient();
  void SetupPlots(bool reset) override;
  void ApplyZoomRange() override;
  // A cursor step by the arrow keys on the main plot (and the overview plot with it),
  // kept within the shown range.
  void StepCursors(int delta);
  // Graph style and scale commands shared by the View menu, pop-up and tool bar.
  void SetGraphStyle(int16_t style);
  void SetScaleMode(int16_t mode);

  Globals& g_;
  PrefEnvironment env_;
  TopLevelModel model_;
  Vistel4Plot Vistel41_, Vistel42_;
  bool m_bFirstResize = true;
  bool unloaded_ = false;

  std::map<std::string, QAction*> actions_;  // menu items, menus and tool-bar buttons
  std::map<std::string, QWidget*> widgets_;  // frames, labels, bars and panels
  QMenu* popupSpect_ = nullptr;
  QToolBar* Toolbar_ = nullptr;
  QWidget* client_ = nullptr;
  QLabel *lblChannel_ = nullptr, *lblEnergy_ = nullptr, *lblCounts_ = nullptr,
         *lblTotalCPS_ = nullptr;
  QLineEdit* txtSpectrumID_ = nullptr;
  QFrame* pbPanelRight_ = nullptr;
  QPointer<QWidget> plotWidget1_, plotWidget2_;
  // ROIs (TopLevelRois.cpp): the plots' ROI collections as the ROI set sees them.
  std::unique_ptr<IRoiPlot> roiPlot1_, roiPlot2_;
  std::unique_ptr<RoiSet> rois_;

  // ---- Connection and acquisition (TopLevelConnection.cpp) ----
  // The link is gone: one report, disconnected, the last spectrum kept as a file's.
  void LinkLost(int32_t result);
  void StopAutoConnect();
  QPointer<frmAutoConnect> autoConnect_;
  // The settings dialog (TopLevelSettings.cpp): loaded hidden at a connection that finds
  // it unloaded; it shows the record the connection has just read.
  void LoadSettingsWindow();
  QPointer<Settings> settings_;
  // ---- Calibration windows (TopLevelAnalysis.cpp) ----
  // The settings service's calibration write; a refused write is told.
  void ApplyCalibrationToAnalyser();
  QPointer<calib> calib_;
  QPointer<frmPSearch> peakSearch_;
  QPointer<Scope> scope_;
  std::vector<int32_t> spectrumScratch_;
  bool inRefresh_ = false;

 signals:
  // ---- Connection and acquisition (TopLevelConnection.cpp) ----
  // The settings record was read from the analyser (the settings dialogs show it again).
  void analyserSettingsRead();
  // The connection ended (Disconnect or a lost link).
  void analyserDisconnected();
};
