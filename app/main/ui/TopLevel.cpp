// The main window's elements, start-up and shutdown, states, layout and arrow keys.
#include "TopLevel.h"

#include <unistd.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "AppPaths.h"
#include "MsgBox.h"
#include "PlotSetup.h"
#include "Rounding.h"
#include "TopLevelIcons.h"
#include "Vorn_IO.h"

namespace {

// Pixel sizes of the elements whose design size is fixed.
constexpr int kLabelWidths[4] = {110, 150, 120, 110};  // lblChannel .. lblTotalCPS
constexpr int kPanelWidth = 230;                        // pbPanelRight

// The red part sits in the low byte, green in the next and blue in the third, so 0x00FF8000 gives
// red 0, green 128, blue 255. The top byte is dropped. The value goes to unsigned first so that a
// negative number shifts in zero bits.
QColor oleToQColor(int32_t c) {
  const auto u = uint32_t(c);
  return QColor(int(u & 0xFF), int((u >> 8) & 0xFF), int((u >> 16) & 0xFF));
}

}  // namespace

// The writable folder is worked out from the program folder, so the program folder has to be set
// first. With no primary screen the two screen sizes keep the values PrefEnvironment gives them.
PrefEnvironment TopLevel::DefaultEnvironment() {
  PrefEnvironment env;
  env.programFolder = AppPaths::programFolder();
  env.settingsFolder = AppPaths::writableFolder(env.programFolder);
  if (QScreen* s = QGuiApplication::primaryScreen()) {
    env.screenWidth = s->geometry().width();
    env.screenHeight = s->geometry().height();
  }
  return env;
}

TopLevel::TopLevel(Globals& g, QWidget* parent) : TopLevel(g, DefaultEnvironment(), parent) {}

// The window keeps a reference to g and its own copy of env, so g has to outlive the window. The
// order of the calls in the body matters: the plots are parented to the client area, applyElement
// finds widgets through the maps that the create functions fill, and Form_Load stops timers that
// must exist by then.
TopLevel::TopLevel(Globals& g, const PrefEnvironment& env, QWidget* parent)
    : QMainWindow(parent), g_(g), env_(env) {
  setObjectName("TopLevel");
  setWindowTitle("Vorn");
  createMenus();
  createToolbar();
  createClientArea();
  createStatusBar();
  createPlots();
  // Each timer is a child of the window and is deleted with it. Nothing is started here, so no
  // tick can arrive while the window is still being built.
  auto timer = [this](const char* name) {
    auto* t = new QTimer(this);
    t->setObjectName(name);
    t->setInterval(500);
    return t;
  };
  tmrRefresh = timer("tmrRefresh");
  tmrBatchWait = timer("tmrBatchWait");
  tmrConnect = timer("tmrConnect");
  connect(tmrRefresh, &QTimer::timeout, this, &TopLevel::tmrRefresh_Timer);
  connect(tmrBatchWait, &QTimer::timeout, this, &TopLevel::tmrBatchWait_Timer);
  connect(tmrConnect, &QTimer::timeout, this, &TopLevel::tmrConnect_Timer);
  // The widgets start as the model does.
  for (const std::string& name : TopLevelModel::ElementNames()) applyElement(name);
  // The loop above has just pushed every listed element, so the changes the model has gathered so
  // far are dropped instead of being applied a second time.
  model_.takeChanges();
  // Default size. Form_Load runs next and replaces it with the stored one when RememberLoc is set.
  resize(1000, 600);
  Form_Load();
}

TopLevel::~TopLevel() {
  // The plot widgets belong to their controls; hand them back before the window goes.
  for (QPointer<QWidget>* w : {&plotWidget1_, &plotWidget2_})
    if (*w) (*w)->setParent(nullptr);
  // The handlers given to Advise in createPlots capture this window, so they are detached while
  // the window's members still exist.
  Vistel41_.Unadvise();
  Vistel42_.Unadvise();
}

// Uses find and not the index operator, so asking for an unknown name gives nullptr and leaves no
// empty entry in the map.
QAction* TopLevel::action(const std::string& name) const {
  auto it = actions_.find(name);
  return it == actions_.end() ? nullptr : it->second;
}

// ---- elements --------------------------------------------------------------------------

void TopLevel::createMenus() {
  using Slot = void (TopLevel::*)();
  // Builds one menu entry, files it in actions_ under its object name and ties it to its slot.
  // That name is also the element's key in the model, so the two must match or applyElement cannot
  // reach the entry.
  auto item = [this](QMenu* menu, const char* name, const char* caption, Slot slot,
                     bool checkable = false) {
    QAction* a = menu->addAction(QString::fromUtf8(caption));
    a->setObjectName(name);
    a->setCheckable(checkable);
    actions_[name] = a;
    // The click handler outlives this call, so it holds its own copy of the name.
    const std::string key = name;
    // The model decides check marks: a click's own toggle is put back to the model's.
    connect(a, &QAction::triggered, this, [this, slot, key] {
      (this->*slot)();
      // Qt flips a checkable action before it emits triggered. Clicking an entry that is already
      // checked unchecks it even if the slot leaves the model as it was, and applyModel alone
      // could then have no change to push. This entry is therefore set from the model in any case,
      // and applyModel follows for the other elements the slot changed.
      applyElement(key);
      applyModel();
    });
    return a;
  };
  // A null parent puts the menu on the menu bar, otherwise it becomes a submenu. The menu's own
  // action is filed in actions_ too, which lets the model enable, hide or rename a whole menu like
  // a single entry.
  auto menu = [this](QMenu* parentMenu, const char* name, const char* caption) {
    QMenu* m = parentMenu ? parentMenu->addMenu(QString::fromUtf8(caption))
                          : menuBar()->addMenu(QString::fromUtf8(caption));
    m->setObjectName(name);
    m->menuAction()->setObjectName(name);
    actions_[name] = m->menuAction();
    return m;
  };

  QMenu* file = menu(nullptr, "mnuFile", "&File");
  item(file, "mnuFileConnect", "&Connect...", &TopLevel::mnuFileConnect_Click);
  item(file, "mnuFileDisconnect", "&Disconnect", &TopLevel::mnuFileDisconnect_Click);
  file->addSeparator();
  item(file, "mnuFileOpen", "&Open...", &TopLevel::mnuFileOpen_Click);
  item(file, "mnuFileSave", "&Save spectrum only...", &TopLevel::mnuFileSave_Click);
  item(file, "mnuFileSaveAll", "Save &all...", &TopLevel::mnuFileSaveAll_Click);
  file->addSeparator();
  item(file, "mnuFilePrint", "&Print...", &TopLevel::mnuFilePrint_Click);
  file->addSeparator();
  item(file, "mnuFileExit", "E&xit", &TopLevel::mnuFileExit_Click);

  QMenu* mca = menu(nullptr, "mnuMCA", "&MCA");
  item(mca, "mnuMCASetup", "S&etup...", &TopLevel::mnuMCASetup_Click);
  mca->addSeparator();
  item(mca, "mnuMCAStart", "&Start", &TopLevel::mnuMCAStart_Click);
  item(mca, "mnuMCAStop", "S&top", &TopLevel::mnuMCAStop_Click);
  mca->addSeparator();
  item(mca, "mnuMCAClear", "&Clear", &TopLevel::mnuMCAClear_Click);
  mca->addSeparator();
  item(mca, "mnuMCABatch", "&Batch...", &TopLevel::mnuMCABatch_Click);

  QMenu* edit = menu(nullptr, "mnuEdit", "&Edit");
  item(edit, "mnuEditCut", "Cu&t", &TopLevel::mnuEditCut_Click);
  item(edit, "mnuEditCopy", "&Copy", &TopLevel::mnuEditCopy_Click);
  item(edit, "mnuEditPaste", "&Paste", &TopLevel::mnuEditPaste_Click);
  edit->addSeparator();
  QMenu* rois = menu(edit, "mnuEditROIs", "ROIs");
  item(rois, "mnuEditROIAdd", "Add...", &TopLevel::mnuEditROIAdd_Click);
  item(rois, "mnuEditROIAddNuc", "Add from nuclide...", &TopLevel::mnuEditROIAddNuc_Click);
  rois->addSeparator();
  item(rois, "mnuEditRoiDelALL", "Delete all", &TopLevel::mnuEditRoiDelALL_Click);
  rois->addSeparator();
  item(rois, "mnuEditRoiSave", "Save to file...", &TopLevel::mnuEditRoiSave_Click);
  item(rois, "mnuEditRoiLoad", "Load from file...", &TopLevel::mnuEditRoiLoad_Click);
  edit->addSeparator();
  item(edit, "mnuEditCalibrate", "C&alibrate...", &TopLevel::mnuEditCalibrate_Click);
  item(edit, "mnuEditPreferences", "Preferences...", &TopLevel::mnuEditPreferences_Click);

  QMenu* view = menu(nullptr, "mnuView", "&View");
  // The final true makes an entry checkable. applyElement passes on the model's checked flag just
  // for checkable actions, so an entry added without it would show no mark.
  item(view, "mnuViewToolbar", "&Toolbar", &TopLevel::mnuViewToolbar_Click, true);
  item(view, "mnuViewStatusBar", "&Status bar", &TopLevel::mnuViewStatusBar_Click, true);
  item(view, "mnuViewInfoBar", "&Info bar", &TopLevel::mnuViewInfoBar_Click, true);
  view->addSeparator();
  item(view, "mnuViewZoomIn", "&Zoom in", &TopLevel::mnuViewZoomIn_Click, true);
  item(view, "mnuViewZoomOut", "Zoom &out", &TopLevel::mnuViewZoomOut_Click, true);
  view->addSeparator();
  item(view, "mnuViewDots", "&Dots", &TopLevel::mnuViewDots_Click, true);
  item(view, "mnuViewLines", "&Lines", &TopLevel::mnuViewLines_Click, true);
  item(view, "mnuViewHistogram", "&Histogram", &TopLevel::mnuViewHistogram_Click, true);
  view->addSeparator();
  item(view, "mnuViewLin", "L&in", &TopLevel::mnuViewLin_Click, true);
  item(view, "mnuViewLog", "L&og", &TopLevel::mnuViewLog_Click, true);
  item(view, "mnuViewSqrt", "S&qrt", &TopLevel::mnuViewSqrt_Click, true);
  view->addSeparator();
  item(view, "mnuViewChn", "&Channels", &TopLevel::mnuViewChn_Click, true);
  item(view, "mnuViewEn", "&Energy", &TopLevel::mnuViewEn_Click, true);
  item(view, "mnuViewTime", "&Time", &TopLevel::mnuViewTime_Click, true);
  view->addSeparator();
  item(view, "mnuViewScope", "S&cope", &TopLevel::mnuViewScope_Click, true);

  QMenu* tools = menu(nullptr, "mnuTools", "&Tools");
  item(tools, "mnuToolsPikora", "&Peak search...", &TopLevel::mnuToolsPikora_Click);
  QMenu* nuclides = menu(tools, "mnuToolsNuclides", "&Nuclides");
  item(nuclides, "mnuToolsNucEditor", "&Nuclide editor...", &TopLevel::mnuToolsNucEditor_Click);
  item(nuclides, "mnuToolsNucCat", "Nuclide &categories...", &TopLevel::mnuToolsNucCat_Click);
  tools->addSeparator();
  item(tools, "mnuToolsProcess", "P&rocess...", &TopLevel::mnuToolsProcess_Click);

  QMenu* help = menu(nullptr, "mnuHelp", "&Help");
  item(help, "mnuHelpTopics", "&Topics...", &TopLevel::mnuHelpTopics_Click);
  help->addSeparator();
  item(help, "mnuHelpDeviceInfo", "Device &Info...", &TopLevel::mnuHelpDeviceInfo_Click);
  help->addSeparator();
  item(help, "mnuHelpAbout", "&About...", &TopLevel::mnuHelpAbout_Click);

  // The main plot's pop-up menu, outside the menu bar.
  popupSpect_ = new QMenu("Spectrum", this);
  popupSpect_->setObjectName("popupSpect");
  actions_["popupSpect"] = popupSpect_->menuAction();
  popupSpect_->menuAction()->setObjectName("popupSpect");
  // These entries have names of their own, apart from the matching View entries, so the model
  // holds a separate check state for each of the two menus.
  item(popupSpect_, "popupSpectDots", "&Dots", &TopLevel::popupSpectDots_Click, true);
  item(popupSpect_, "popupSpectLines", "&Lines", &TopLevel::popupSpectLines_Click, true);
  item(popupSpect_, "popupSpectHistogram", "&Histogram", &TopLevel::popupSpectHistogram_Click,
       true);
  popupSpect_->addSeparator();
  item(popupSpect_, "popupSpectLin", "L&in", &TopLevel::popupSpectLin_Click, true);
  item(popupSpect_, "popupSpectLog", "L&og", &TopLevel::popupSpectLog_Click, true);
  item(popupSpect_, "popupSpectSqrt", "Sqrt", &TopLevel::popupSpectSqrt_Click, true);
  popupSpect_->addSeparator();
  item(popupSpect_, "popupSpectCalibrate", "&Calibrate...", &TopLevel::popupSpectCalibrate_Click);
  popupSpect_->addSeparator();
  item(popupSpect_, "popupSpectEditROI", "Edit ROI...", &TopLevel::popupSpectEditROI_Click);
}

void TopLevel::createToolbar() {
  struct Button {
    const char *key, *caption, *tip;
    bool checkable;
  };
  static const Button kButtons[] = {
      {"tbConnect", "Connect", "Connect to MCA", false},
      {"tbDisconnect", "Disconnect", "Disconnect", false},
      {"tbOpen", "Open", "Open spectrum file", false},
      {"tbSave", "Save", "Save full spectrum to file (*.spe)", false},
      {"tbPrint", "Print", "Print", false},
      {"tbStart", "Start", "Start acquisition", false},
      {"tbStop", "Stop", "Stop acquisition", false},
      {"tbClear", "Clear", "Clear memory and time", false},
      {"tbLin", "Lin", "Linear Y scale", true},
      {"tbLog", "Log", "Logarithmic Y scale", true},
      {"tbZoom", "Zoom", "Zoom", true},
      {"tbScope", "Scope", "Scope", false},
      {"tbSettings", "Settings", "MCA settings", false},
      {"tbProcess", "Process", "Process spectrum with an external program", false},
  };
  Toolbar_ = new QToolBar("Toolbar", this);
  Toolbar_->setObjectName("Toolbar");
  Toolbar_->setMovable(false);
  Toolbar_->setFloatable(false);
  Toolbar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  Toolbar_->setIconSize(QSize(24, 24));
  // Qt lists a tool bar's toggle action in the main window's context menu. Hiding it keeps the
  // user from switching the bar off there, which would leave the model's visible flag out of step
  // with the screen.
  Toolbar_->toggleViewAction()->setVisible(false);
  addToolBar(Qt::TopToolBarArea, Toolbar_);
  widgets_["Toolbar"] = Toolbar_;
  // Buttons go into the same map as the menu entries, so applyElement treats both alike and a
  // button key must not repeat a menu name.
  for (const Button& b : kButtons) {
    QAction* a = Toolbar_->addAction(ToolbarIcon(b.key), QString::fromUtf8(b.caption));
    a->setObjectName(b.key);
    a->setToolTip(QString::fromUtf8(b.tip));
    a->setCheckable(b.checkable);
    actions_[b.key] = a;
  }
  // One connection serves the whole bar: the handler receives the action that was clicked, and its
  // object name is the model key.
  connect(Toolbar_, &QToolBar::actionTriggered, this, [this](QAction* a) {
    Toolbar_ButtonClick(a);
    // Pressed states come from the model, not from the click's own toggle.
    applyElement(a->objectName().toStdString());
    applyModel();
  });
}

void TopLevel::createClientArea() {
  client_ = new QWidget(this);
  client_->setObjectName("client");
  setCentralWidget(client_);
  // The client area can change size while the window does not, for example when the tool bar or
  // status bar is hidden. The filter sees that resize and lays the area out again.
  client_->installEventFilter(this);

  // These labels sit in no Qt layout; layoutClient sets their geometry. Filling the background is
  // needed for the colour that ApplyInfoColors puts in the palette to show behind the text.
  auto infoLabel = [this](const char* name, const char* text) {
    auto* l = new QLabel(QString::fromUtf8(text), client_);
    l->setObjectName(name);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAutoFillBackground(true);
    l->setAlignment(Qt::AlignCenter);
    widgets_[name] = l;
    return l;
  };
  lblChannel_ = infoLabel("lblChannel", "Channel 0");
  lblEnergy_ = infoLabel("lblEnergy", "Not calibrated");
  lblCounts_ = infoLabel("lblCounts", "Counts 0");
  lblTotalCPS_ = infoLabel("lblTotalCPS", "0.0 cps");
  txtSpectrumID_ = new QLineEdit(client_);
  txtSpectrumID_->setObjectName("txtSpectrumID");
  widgets_["txtSpectrumID"] = txtSpectrumID_;
  // textChanged fires for text set by the program as well as for typing, so the slot also runs
  // when applyElement writes a new text here.
  connect(txtSpectrumID_, &QLineEdit::textChanged, this, &TopLevel::txtSpectrumID_Change);

  pbPanelRight_ = new QFrame(client_);
  pbPanelRight_->setObjectName("pbPanelRight");
  pbPanelRight_->setFrameShape(QFrame::StyledPanel);
  widgets_["pbPanelRight"] = pbPanelRight_;
  auto* column = new QVBoxLayout(pbPanelRight_);
  column->setContentsMargins(6, 6, 6, 6);

  // Adds a titled frame to the panel's column and returns the grid inside it for the value and
  // caption helpers to fill.
  auto frame = [this, column](const char* name, const char* caption) {
    auto* f = new QGroupBox(QString::fromUtf8(caption), pbPanelRight_);
    f->setObjectName(name);
    widgets_[name] = f;
    column->addWidget(f);
    auto* grid = new QGridLayout(f);
    grid->setHorizontalSpacing(8);
    return grid;
  };
  // The label is made without a parent; adding it to the grid hands it to the frame that owns the
  // grid. Filing it in widgets_ lets the model change its text later, while the captions are not
  // filed and stay fixed.
  auto value = [this](QGridLayout* grid, const char* name, const char* text, int row, int col) {
    auto* l = new QLabel(QString::fromUtf8(text));
    l->setObjectName(name);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    widgets_[name] = l;
    grid->addWidget(l, row, col);
    return l;
  };
  auto caption = [](QGridLayout* grid, const char* text, int row) {
    grid->addWidget(new QLabel(QString::fromUtf8(text)), row, 0);
  };

  // In both ROI frames column 0 holds the caption and column 1 the channel or count. Column 2
  // holds the same quantity in keV or as a rate.
  QGridLayout* roi = frame("fraROI", "ROI information");
  caption(roi, "Id:", 0);
  value(roi, "lblRoiIdVal", "", 0, 1);
  caption(roi, "Left channel: ", 1);
  value(roi, "lblRoiLVal", "0", 1, 1);
  value(roi, "lblROIlValEn", "0.0 keV", 1, 2);
  caption(roi, "Right channel: ", 2);
  value(roi, "lblRoiRVal", "0", 2, 1);
  value(roi, "lblRoiRValEn", "0.0 keV", 2, 2);

  QGridLayout* comp = frame("fraROIComp", "ROI computation");
  caption(comp, "Integral: ", 0);
  value(comp, "lblRoiIntVal", "0", 0, 1);
  value(comp, "lblRoiIntCps", "0 CPS", 0, 2);
  caption(comp, "Net area: ", 1);
  value(comp, "lblRoiNetVal", "0.0", 1, 1);
  value(comp, "lblRoiNetCps", "0 CPS", 1, 2);
  caption(comp, "Continuum: ", 2);
  value(comp, "lblRoiBackVal", "0", 2, 1);
  value(comp, "lblRoiBackCps", "0 CPS", 2, 2);

  QGridLayout* batch = frame("fraBatch", "Batch mode");
  value(batch, "lblBATCH", "BATCH OFF", 0, 0)->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  value(batch, "lblBatchNo", "", 1, 0)->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // The stretch takes the height left over, so the frames stay together at the top of a tall
  // panel.
  column->addStretch(1);
}

void TopLevel::createStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName("StatusBar");
  bar->setSizeGripEnabled(false);
  widgets_["StatusBar"] = bar;
  // Panels are numbered from 1 and this array from 0. The first width is 0, meaning no minimum:
  // that panel gets the stretch factor and takes what the others leave. The other five need at
  // least 680 pixels together, so a bar 1000 wide leaves it at most 320, less the spacing.
  constexpr int kWidths[6] = {0, 110, 140, 90, 150, 190};
  for (int i = 1; i <= 6; ++i) {
    auto* panel = new QLabel(bar);
    const std::string name = TopLevelModel::Panel(i);
    panel->setObjectName(QString::fromStdString(name));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    if (kWidths[i - 1] > 0) panel->setMinimumWidth(kWidths[i - 1]);
    // Permanent widgets stay visible while the status bar shows a temporary message, which would
    // cover ordinary ones.
    bar->addPermanentWidget(panel, i == 1 ? 1 : 0);
    widgets_[name] = panel;
  }
}

void TopLevel::createPlots() {
  // The members are references, so although the loop copies each Host, setting h.widget still
  // writes plotWidget1_ or plotWidget2_.
  struct Host {
    Vistel4Plot& plot;
    const char* name;
    QPointer<QWidget>& widget;
  };
  for (Host h : {Host{Vistel41_, "Vistel41", plotWidget1_}, Host{Vistel42_, "Vistel42", plotWidget2_}}) {
    const comlite::HRESULT hr = Vistel4Plot::Create(&h.plot);
    QWidget* w = hr == comlite::S_OK ? static_cast<QWidget*>(h.plot.widget()) : nullptr;
    if (w) {
      w->setParent(client_);
      h.widget = w;
    } else {
      // Without the control the window still opens, with an empty area in its place.
      w = new QWidget(client_);
      char code[16];
      // Printed as unsigned, a failure code with the top bit set comes out as eight hex digits and
      // not as a negative number. With the closing zero that is nine characters, which fit the
      // buffer.
      std::snprintf(code, sizeof code, "%08X", unsigned(hr));
      vorn::forms::MsgBox(std::string("The plot control could not be created (error 0x") + code +
                              ").",
                          vorn::forms::vbCritical);
    }
    // A placeholder gets the same name and map entry as the real control, so layout and model
    // treat both alike. Its QPointer stays null, which makes the destructor and keyPressEvent pass
    // over it.
    w->setObjectName(h.name);
    widgets_[h.name] = w;
  }
  // Plot events are forwarded to the window's own slots. The main plot reports clicks, mouse
  // buttons and cursor moves; the overview reports its cursor and changes of its zoom box.
  Vistel4Events main;
  main.Click = [this] { Vistel41_Click(); };
  main.MouseDown = [this](int16_t b, int16_t s, int32_t x, int32_t y) {
    Vistel41_MouseDown(b, s, x, y);
  };
  main.MouseMove = [this](int16_t b, int16_t s, int32_t x, int32_t y) {
    Vistel41_MouseMove(b, s, x, y);
  };
  main.MouseUp = [this](int16_t b, int16_t s, int32_t x, int32_t y) {
    Vistel41_MouseUp(b, s, x, y);
  };
  main.GraphCursorMove = [this](int32_t x, int32_t y, int32_t ch) {
    Vistel41_GraphCursorMove(x, y, ch);
  };
  Vistel41_.Advise(std::move(main));
  Vistel4Events overview;
  overview.GraphCursorMove = [this](int32_t x, int32_t y, int32_t ch) {
    Vistel42_GraphCursorMove(x, y, ch);
  };
  overview.ZoomBoxChange = [this](int32_t x, int32_t y, int32_t first, int32_t last) {
    Vistel42_ZoomBoxChange(x, y, first, last);
  };
  Vistel42_.Advise(std::move(overview));
}

// Copies one element's state from the model to the screen. Actions are looked up first, then
// widgets, and a name found in neither map is passed over. An element without a text keeps the one
// its widget already has.
void TopLevel::applyElement(const std::string& name) {
  const UiElement& e = model_.at(name);
  if (QAction* a = action(name)) {
    a->setEnabled(e.enabled);
    // setChecked emits toggled but not triggered, so bringing a mark in line with the model does
    // not run the menu or tool bar slots again.
    if (a->isCheckable()) a->setChecked(e.checked);
    a->setVisible(e.visible);
    if (e.text) a->setText(QString::fromStdString(*e.text));
    return;
  }
  auto it = widgets_.find(name);
  if (it == widgets_.end()) return;
  QWidget* w = it->second;
  w->setEnabled(e.enabled);
  // isVisibleTo tells whether the widget would show if the window did. isVisible would be false
  // for every widget while the window is still closed, as it is during construction, and could not
  // be compared with the model.
  if (w->isVisibleTo(this) != e.visible) w->setVisible(e.visible);
  if (e.text) {
    const QString t = QString::fromStdString(*e.text);
    if (auto* l = qobject_cast<QLabel*>(w)) {
      l->setText(t);
    } else if (auto* le = qobject_cast<QLineEdit*>(w)) {
      // Setting a line edit's text moves the caret to the end and clears the undo history, so an
      // equal text is left alone. Otherwise a model update during typing would disturb the user.
      if (le->text() != t) le->setText(t);
    }
  }
}

// Pushes just the names the model reports as changed since the last takeChanges. The constructor's
// full pass gives the starting point this relies on.
void TopLevel::applyModel() {
  for (const std::string& name : model_.takeChanges()) applyElement(name);
}

// ---- start-up and shutdown ----------------------------------------------------------------

void TopLevel::Form_Load() {
  // The stored window state is not applied here. It waits in gFormLocation until the first
  // Form_Resize, which this flag marks.
  m_bFirstResize = true;
  g_.gDeviceHandle = 0;
  g_.gAcquiring = g_.gConnected = g_.gFromFile = false;
  g_.gFileName.clear();
  g_.gCalibration.bCalibrated = 0;
  g_.gWidthCal.bCalibrated = 0;
  g_.gZoomed = g_.gBatchRunning = g_.gBatchWaiting = false;

  g_.gSpectrumID = "Vorn Spectrum";
  // The clock is read once, so the date and time parts belong to the same moment even around
  // midnight.
  const QDateTime now = QDateTime::currentDateTime();
  g_.gMeasStart = {now.date().year(), now.date().month(), now.date().day(),
                   now.time().hour(), now.time().minute(), now.time().second()};
  g_.gNewMeasurement = true;
  g_.gROIs.clear();

  if (!env_.programFolder.empty() && ::chdir(env_.programFolder.c_str()) != 0) {
    // The folder is only the working folder; every file is reached by its full path.
  }
  // Preferences are loaded before state 0 is applied, because the model and the callbacks it is
  // given work from g_. The connection, file and zoom flags were cleared above for the same
  // reason.
  bLoadPreferences(g_.gPrefs, env_);
  SetUIState(0);
  g_.gCalibration.a0 = 0.0;
  g_.gCalibration.a1 = 2.5;
  g_.gCalibration.a2 = 0.0;
  g_.gWidthCal.a0 = 1.0;
  g_.gWidthCal.a1 = 2.0;
  g_.gWidthCal.a2 = 0.0;
  tmrRefresh->stop();
  tmrRefresh->setInterval(500);
  tmrBatchWait->stop();
  tmrBatchWait->setInterval(500);

  bLoadFormLocation(g_.gFormLocation, env_);
  if (g_.gFormLocation.RememberLoc) {
    move(g_.gFormLocation.Left, g_.gFormLocation.Top);
    // A stored width or height of zero or less becomes 1, so a damaged or empty entry still gives
    // a valid size.
    resize(std::max(1, int(g_.gFormLocation.Width)), std::max(1, int(g_.gFormLocation.Height)));
  }
  tmrConnect->stop();
  // Comes last, when the preferences, the element states, the timers and the window's place are
  // all set.
  if (g_.gPrefs.OpenLastDetectorUsed) StartAutoConnect();
}

void TopLevel::Form_Unload() {
  // A closed window can receive a further close event. The flag makes the shutdown run once, so
  // the device is not closed again and the location is not saved again.
  if (unloaded_) return;
  unloaded_ = true;
  // The timer stops before the device is closed, so no refresh tick can follow with a handle that
  // is no longer open. A handle of 0 stands for no open device.
  tmrRefresh->stop();
  if (g_.gDeviceHandle != 0) DeviceIO().CloseDevice(g_.gDeviceHandle);
  g_.gDeviceHandle = 0;

  const Qt::WindowStates s = windowState();
  // Minimised is tested first because a window can carry both flags: one maximised and then
  // minimised is stored as 1, not 2. At the next start Form_Resize maximises for 2 and opens
  // normally for anything else.
  g_.gFormLocation.State = (s & Qt::WindowMinimized) ? 1 : (s & Qt::WindowMaximized) ? 2 : 0;
  // Position and size are taken just from a normal window. Closed while maximised, it keeps the
  // earlier normal values, so restoring it later gives a sensible size.
  if (g_.gFormLocation.State == 0) {
    g_.gFormLocation.Left = pos().x();
    g_.gFormLocation.Top = pos().y();
    g_.gFormLocation.Width = width();
    g_.gFormLocation.Height = height();
  }
  bSaveFormLocation(g_.gFormLocation, env_);

  // By default Qt ends the application when the last visible window closes, so a dialog left open
  // would keep the program running. This window is skipped because it is already closing.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != this && w->isVisible()) w->close();
}

void TopLevel::closeEvent(QCloseEvent* e) {
  // The shutdown asks nothing and cannot be refused: the event is accepted in every case.
  Form_Unload();
  e->accept();
}

void TopLevel::mnuFileExit_Click() {
  // The device is closed and its handle zeroed before close(), which leads through closeEvent to
  // Form_Unload. That function finds the handle at 0 and does not close the device a second time.
  tmrRefresh->stop();
  if (g_.gDeviceHandle != 0) DeviceIO().CloseDevice(g_.gDeviceHandle);
  g_.gDeviceHandle = 0;
  close();
}

// ---- states ----------------------------------------------------------------------------

void TopLevel::SetUIState(int code) {
  // The window passes itself as the TopLevelActions interface, through which the model can call
  // back for colours, plots, zoom range and calibration. The element changes it records reach the
  // widgets with the applyModel below.
  model_.SetUIState(code, g_, *this);
  applyModel();
}

void TopLevel::ShowBatchState() {
  model_.ShowBatchState(g_);
  applyModel();
}

void TopLevel::ClearROIInfo() {
  model_.ClearROIInfo();
  applyModel();
}

void TopLevel::ApplyInfoColors() {
  const DisplayPrefs& d = g_.gPrefs.Display;
  // Labels draw with the Window and WindowText colours, a line edit with Base and Text. Setting
  // all four lets one helper serve both kinds of widget.
  auto paint = [](QWidget* w, int32_t back, int32_t fore) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, oleToQColor(back));
    p.setColor(QPalette::Base, oleToQColor(back));
    p.setColor(QPalette::WindowText, oleToQColor(fore));
    p.setColor(QPalette::Text, oleToQColor(fore));
    w->setPalette(p);
  };
  for (QWidget* w : {static_cast<QWidget*>(lblChannel_), static_cast<QWidget*>(lblEnergy_),
                     static_cast<QWidget*>(lblTotalCPS_), static_cast<QWidget*>(txtSpectrumID_)})
    paint(w, d.SpctBackColor, d.SpctForeColor);
  // The counts label shares the background of the others but takes the cursor colour for its text.
  paint(lblCounts_, d.SpctBackColor, d.SpctCurColor);
}

void TopLevel::SetupPlots(bool reset) {
  SetupPlot(g_, g_.gPrefs, Vistel41_, false, reset);
  SetupPlot(g_, g_.gPrefs, Vistel42_, false, reset);
}

void TopLevel::ApplyZoomRange() {
  // When zoomed, the overview's zoom box decides which channels the main plot shows. Otherwise the
  // main plot shows all its points, numbered from 0: with 1024 points the range is 0 to 1023.
  // Without a zoom box object the range stays as it was.
  if (g_.gZoomed) {
    auto zoom = Vistel42_.ZoomBox();
    if (!zoom) return;
    comlite::LONG first = 0, last = 0;
    zoom->get_FirstChannel(&first);
    zoom->get_LastChannel(&last);
    Vistel41_.put_FirstPoint(first);
    Vistel41_.put_LastPoint(last);
    zoom->put_Visible(comlite::VARIANT_TRUE);
  } else {
    int16_t n = 0;
    Vistel41_.get_Npoints(&n);
    Vistel41_.put_FirstPoint(0);
    Vistel41_.put_LastPoint(n - 1);
  }
}

// ---- layout ----------------------------------------------------------------------------

double TopLevel::twipsPerPixelX() const {
  const int dpi = logicalDpiX();
  // An inch has 1440 twips, so 96 dpi gives 15 twips a pixel and 144 dpi gives 10. A dpi of zero
  // would divide by zero, so 15 is used instead; the vertical version works the same way.
  return dpi > 0 ? 1440.0 / dpi : 15.0;
}

double TopLevel::twipsPerPixelY() const {
  const int dpi = logicalDpiY();
  return dpi > 0 ? 1440.0 / dpi : 15.0;
}

void TopLevel::resizeEvent(QResizeEvent* e) {
  QMainWindow::resizeEvent(e);
  Form_Resize();
}

void TopLevel::changeEvent(QEvent* e) {
  QMainWindow::changeEvent(e);
  // Minimising, maximising and restoring go through the same path as a resize, so the stored size
  // and the layout follow the window's state.
  if (e->type() == QEvent::WindowStateChange) Form_Resize();
}

bool TopLevel::eventFilter(QObject* o, QEvent* e) {
  if (o == client_ && e->type() == QEvent::Resize) layoutClient();
  // The event is passed on and not swallowed, so the client area still handles its own resize.
  return QMainWindow::eventFilter(o, e);
}

void TopLevel::Form_Resize() {
  if (m_bFirstResize) {
    // Cleared before setWindowState, which can send a state change event straight back into this
    // function through changeEvent. With the flag still set, that nested call would apply the
    // stored state again.
    m_bFirstResize = false;
    // A window that opens minimised looks like a program that did not start.
    if (g_.gFormLocation.State == 2)
      setWindowState(windowState() | Qt::WindowMaximized);
    else
      setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
  }
  // A minimised window has no useful area to lay out, and its size must not replace the stored
  // one.
  if (windowState() & Qt::WindowMinimized) return;
  // Only a normal window's size is recorded, so after maximising, Form_Unload still saves the last
  // normal width and height.
  if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
    g_.gFormLocation.Width = width();
    g_.gFormLocation.Height = height();
  }
  layoutClient();
}

void TopLevel::layoutClient() {
  // The layout is computed in twips: pixel sizes are converted on the way in, the free function
  // works out the rectangles, and place converts them back to pixels. All of it is redone from the
  // current sizes on each call.
  const double tx = twipsPerPixelX(), ty = twipsPerPixelY();
  auto twX = [tx](int px) { return int32_t(roundHalfEven(px * tx)); };
  auto twY = [ty](int px) { return int32_t(roundHalfEven(px * ty)); };
  const bool toolbar = model_.at("Toolbar").visible, status = model_.at("StatusBar").visible;
  const int tbPx = toolbar ? Toolbar_->height() : 0;
  const int sbPx = status ? statusBar()->height() : 0;

  LayoutInput in;
  in.clientWidth = twX(client_->width());
  in.toolbarVisible = toolbar;
  in.toolbarHeight = twY(tbPx);
  in.statusBarVisible = status;
  in.statusBarHeight = twY(sbPx);
  // The layout counts the height with both bars included, while the client widget lies between
  // them. A client area of 500 pixels with a tool bar of 50 and a status bar of 20 goes in as 570,
  // or 8550 twips at 96 dpi. A hidden bar adds 0.
  in.clientHeight = twY(client_->height() + tbPx + sbPx);
  in.infoBarVisible = model_.at("lblChannel").visible;
  // The preferred height is used, not the current one, because the current height is itself a
  // result of this function.
  in.infoHeight = twY(txtSpectrumID_->sizeHint().height());
  for (size_t i = 0; i < 4; ++i) in.labelWidths[i] = twX(kLabelWidths[i]);
  in.panelVisible = model_.at("pbPanelRight").visible;
  in.panelWidth = twX(kPanelWidth);
  in.zoomed = g_.gZoomed;
  // The leading colons select the free function; without them the name would mean this class's own
  // Form_Resize.
  const LayoutResult r = ::Form_Resize(in);

  // The client widget starts below the tool bar.
  const int32_t originY = in.toolbarHeight;
  // Rectangles come back measured from the top of the tool bar, so its height is taken off: with a
  // tool bar of 750 twips, a top of 750 becomes 0 in the client widget. Width and height are kept
  // at 1 pixel or more, even when the window is too small for everything.
  auto place = [tx, ty, originY](QWidget* w, const TwipsRect& t) {
    if (!w) return;
    w->setGeometry(int(roundHalfEven(t.left / tx)), int(roundHalfEven((t.top - originY) / ty)),
                   std::max(1, int(roundHalfEven(t.width / tx))),
                   std::max(1, int(roundHalfEven(t.height / ty))));
  };
  // An info bar or panel that was not placed keeps its old geometry; whether it shows is up to the
  // model.
  if (r.infoBarPlaced) {
    QWidget* labels[4] = {lblChannel_, lblEnergy_, lblCounts_, lblTotalCPS_};
    for (size_t i = 0; i < 4; ++i) place(labels[i], r.labels[i]);
    place(txtSpectrumID_, r.spectrumId);
  }
  if (r.panelPlaced) place(pbPanelRight_, r.panel);
  place(widgets_["Vistel41"], r.mainPlot);
  if (r.overviewVisible) place(widgets_["Vistel42"], r.overviewPlot);
  // The overview is shown or hidden through the model, not on the widget, so that a later
  // applyElement agrees with it. By now it already has its new geometry.
  if (model_.at("Vistel42").visible != r.overviewVisible) {
    model_.setVisible("Vistel42", r.overviewVisible);
    applyModel();
  }
}

// ---- arrow keys ------------------------------------------------------------------------

void TopLevel::StepCursors(int delta) {
  // Each plot's cursor moves one channel and stays within the range that plot shows, so
  // the info panel never reads past the spectrum.
  for (Vistel4Plot* p : {&Vistel41_, &Vistel42_}) {
    int32_t c = 0, first = 0, last = 0;
    // A plot that cannot give its cursor position is skipped, and the other one still moves.
    if (p->get_CursorPos(&c) != comlite::S_OK) continue;
    p->get_FirstPoint(&first);
    p->get_LastPoint(&last);
    // std::clamp needs its lower bound first, so the ends are sorted in case the plot reports them
    // reversed. In a range of 0 to 1023, a step right from 1023 stays at 1023. In a range of 200
    // to 300, a cursor left at 50 is brought to 200.
    const int32_t lo = std::min(first, last), hi = std::max(first, last);
    p->put_CursorPos(std::clamp(c + delta, lo, hi));
  }
}

void TopLevel::keyPressEvent(QKeyEvent* e) {
  QWidget* focus = QApplication::focusWidget();
  // Qt hands a key up to the window when the focused widget ignores it. Arrow keys coming from
  // inside either plot control are not turned into a step here but go to the base class like other
  // keys.
  const bool inPlot = focus && ((plotWidget1_ && (focus == plotWidget1_ || plotWidget1_->isAncestorOf(focus))) ||
                                (plotWidget2_ && (focus == plotWidget2_ || plotWidget2_->isAncestorOf(focus))));
  if (!inPlot && (e->key() == Qt::Key_Right || e->key() == Qt::Key_Left)) {
    StepCursors(e->key() == Qt::Key_Right ? 1 : -1);
    e->accept();
  } else {
    QMainWindow::keyPressEvent(e);
  }
  // Runs for each key that reaches the window, not just the arrows, so the plots and the info
  // panel show the cursors' present positions.
  Vistel41_.Refresh();
  Vistel42_.Refresh();
  UpdateInfo(false, false);
}

void TopLevel::keyReleaseEvent(QKeyEvent* e) {
  // One press is one step: the release moves nothing.
  QMainWindow::keyReleaseEvent(e);
}
