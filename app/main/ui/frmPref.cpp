/*
 * Lets the user edit the program's preferences on three tabs with a live plot preview. The dialog
 * works on its own copies, pref_ and loc_: the check boxes, lists and colour buttons write into
 * them at once, while the text boxes are read only when OK is pressed. cmdOk_Click copies both
 * back to the globals, and Cancel drops them. Construction has a fixed order: build the widgets,
 * fill them from the copies, then connect the signals. Display changes go through RedrawPreview,
 * which applies the unsaved copy to the sample plot.
 */
#include "frmPref.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <filesystem>

#include "Dialogs.h"
#include "MsgBox.h"
#include "NucLibraryFile.h"
#include "PlotSetup.h"
#include "fileio/AsciiText.h"

namespace {

// Removes the spaces around a value and nothing else, so spaces inside a path survive.
std::string trimmed(const std::string& s) { return std::string(ascii::trim(s, " ")); }

std::string textOf(const QLineEdit* box) { return box->text().toStdString(); }

// Shows a stored colour on its button. Red is in the lowest byte, green in the next and blue in
// the third, so 0x0000FF becomes QColor(255, 0, 0).
void paintColorButton(QPushButton* b, int32_t oleColor) {
  const auto c = static_cast<uint32_t>(oleColor);
  const QColor q(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
  // Text in black or white, whichever reads on the colour.
  const QString fore = q.lightness() > 128 ? "#000000" : "#FFFFFF";
  // The two arguments fill %1 and %2 in one step. The separate rule for the disabled state is
  // needed because the explicit text colour would otherwise apply there too, and a disabled button
  // would look enabled.
  b->setStyleSheet(QString("QPushButton { background-color: %1; color: %2; }").arg(q.name(), fore) +
                   "QPushButton:disabled { color: #808080; }");
  b->update();
}

// Like the three helpers after it, this creates a control owned by its parent and gives it an
// object name, by which findChild can look it up.
QCheckBox* check(QWidget* parent, const char* name, const char* caption) {
  auto* c = new QCheckBox(caption, parent);
  c->setObjectName(name);
  return c;
}

QLabel* label(QWidget* parent, const char* name, const char* caption) {
  auto* l = new QLabel(caption, parent);
  l->setObjectName(name);
  return l;
}

QLineEdit* edit(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  return e;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  return b;
}

}  // namespace

// The signals are connected last, since filling the controls emits the same signals as the user's
// own changes and would run the handlers on a half-filled dialog.
frmPref::frmPref(Globals& g, const PrefEnvironment& env, QWidget* parent)
    : QDialog(parent), g_(g), env_(env), pref_(g.gPrefs), loc_(g.gFormLocation) {
  // The report styles loader's information boxes, when the caller brought none.
  if (!env_.showInfo)
    env_.showInfo = [](const std::string& title, const std::string& text) {
      vorn::forms::MsgBox(text, vorn::forms::vbInformation, title);
    };
  setObjectName("frmPref");
  setWindowTitle("Preferences");
  buildUi();
  LoadControls();
  connectControls();
}

frmPref::~frmPref() = default;

// The codes 1, 2, 16, 32 and 128 are the ones nPickColor uses to choose a colour; a new colour
// needs a case in both. An unknown code gives an empty title.
std::string frmPref::ColorDialogTitle(int32_t which) {
  switch (which) {
    case 1:
      return "Background Color";
    case 2:
      return "Graph Color";
    case 16:
      return "Ticks Color";
    case 32:
      return "Cursor Color";
    case 128:
      return "Roi Color";
    default:
      return {};
  }
}

void frmPref::buildUi() {
  sstPref_ = new QTabWidget(this);
  sstPref_->setObjectName("sstPref");
  // The pages are created without a parent; addTab takes them over, so they are deleted with the
  // tab widget.
  sstPref_->addTab(buildProgramTab(), "Program");
  sstPref_->addTab(buildDisplayTab(), "Display");
  sstPref_->addTab(buildMiscTab(), "Misc");

  cmdOk_ = button(this, "cmdOk", "&OK");
  cmdOk_->setDefault(true);
  cmdCancel_ = button(this, "cmdCancel", "&Cancel");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cmdOk_);
  buttons->addWidget(cmdCancel_);

  auto* top = new QVBoxLayout(this);
  top->addWidget(sstPref_);
  top->addLayout(buttons);
}

QWidget* frmPref::buildProgramTab() {
  auto* page = new QWidget;
  auto* fra = new QGroupBox("Program settings", page);
  fra->setObjectName("fraProgram");
  chkOpenLastDet_ = check(fra, "chkOpenLastDet",
                          "Automatically open the last detector used next time the program is "
                          "started");
  chkAutoHV_ = check(fra, "chkAutoHV", "Also turn the High Voltage ON");
  chkRememberPos_ = check(fra, "chkRememberPos", "Remember window location");
  chkFollowup_ = check(fra, "chkFollowup", "Enable ROI follow-up");
  lblNucLib_ = label(fra, "lblNucLib", "Default nuclide library:");
  txtDefNucLib_ = edit(fra, "txtDefNucLib");
  cmdLocLib_ = button(fra, "cmdLocLib", "...");
  cmdLocLib_->setFixedWidth(32);
  chkOneROI_ = check(fra, "chkOneROI", "Use single ROI color scheme:");
  cmdDefROIColor_ = button(fra, "cmdDefROIColor", "");
  cmdDefROIColor_->setFixedWidth(80);
  lblSelectROIColor_ = label(fra, "lblSelectROIColor", "Select individual ROI colors:");

  auto* grid = new QGridLayout(fra);
  // Counts the grid rows as they are filled, so a new line can be put in without renumbering those
  // below it.
  int row = 0;
  grid->addWidget(chkOpenLastDet_, row++, 0, 1, 4);
  auto* hv = new QHBoxLayout;
  // The indent marks this box as depending on the one above, which also enables and disables it.
  hv->addSpacing(20);
  hv->addWidget(chkAutoHV_);
  grid->addLayout(hv, row++, 0, 1, 4);
  grid->addWidget(chkRememberPos_, row++, 0, 1, 4);
  grid->addWidget(chkFollowup_, row++, 0, 1, 4);
  grid->addWidget(lblNucLib_, row++, 0, 1, 4);
  auto* lib = new QHBoxLayout;
  lib->addWidget(txtDefNucLib_, 1);
  lib->addWidget(cmdLocLib_);
  grid->addLayout(lib, row++, 0, 1, 4);
  auto* one = new QHBoxLayout;
  one->addWidget(chkOneROI_);
  one->addWidget(cmdDefROIColor_);
  one->addStretch(1);
  grid->addLayout(one, row++, 0, 1, 4);
  grid->addWidget(lblSelectROIColor_, row++, 0, 1, 4);
  for (int i = 0; i < 8; ++i) {
    // The name is a temporary string that lives until the end of this statement. That is long
    // enough, as button copies it into a QString.
    auto* b =
        button(fra, ("cmdRoiColor" + std::to_string(i)).c_str(), "ROI No" + QString::number(i + 1));
    cmdRoiColor_[size_t(i)] = b;
    // Places the eight buttons in two rows of four: i = 5 goes to the second row, second column.
    // The row counter itself stays at the first of the two.
    grid->addWidget(b, row + i / 4, i % 4);
  }
  // The buttons use rows row and row + 1; the empty row after them takes the spare height, so the
  // controls stay together at the top.
  grid->setRowStretch(row + 2, 1);

  auto* l = new QVBoxLayout(page);
  l->addWidget(fra);
  return page;
}

QWidget* frmPref::buildDisplayTab() {
  auto* page = new QWidget;
  auto* fra = new QGroupBox("Display settings", page);
  fra->setObjectName("Frame1");
  auto* lblScale = label(fra, "lblScale", "Default plot scale:");
  cmbYScale_ = new QComboBox(fra);
  cmbYScale_->setObjectName("cmbYScale");
  auto* lblPlotType = label(fra, "lblPlotType", "Default plot type:");
  cmbPlotType_ = new QComboBox(fra);
  cmbPlotType_->setObjectName("cmbPlotType");
  chkGrid_ = check(fra, "chkGrid", "Show grid");
  chkFill_ = check(fra, "chkFill", "Filled plot");
  cmdBackColor_ = button(fra, "cmdBackColor", "Back Color...");
  cmsForeColor_ = button(fra, "cmsForeColor", "Fore Color...");
  cmsScaleColor_ = button(fra, "cmsScaleColor", "Scale Color...");
  cmdCursorColor_ = button(fra, "cmdCursorColor", "Cursor Color...");

  QWidget* plot = nullptr;
  // Creating the plot can fail. An empty widget then keeps its place in the layout, and the other
  // methods test VistelPref_.isValid() before they use the plot.
  if (Vistel4Plot::Create(&VistelPref_) == comlite::S_OK)
    plot = static_cast<QWidget*>(VistelPref_.widget());
  if (plot)
    plot->setParent(fra);
  else
    plot = new QWidget(fra);  // without the control the dialog still works
  plot->setObjectName("VistelPref");
  plot->setMinimumSize(360, 220);

  auto* choices = new QVBoxLayout;
  choices->addWidget(lblScale);
  choices->addWidget(cmbYScale_);
  choices->addWidget(lblPlotType);
  choices->addWidget(cmbPlotType_);
  choices->addWidget(chkGrid_);
  choices->addWidget(chkFill_);
  for (QPushButton* b : {cmdBackColor_, cmsForeColor_, cmsScaleColor_, cmdCursorColor_})
    choices->addWidget(b);
  // Takes up the spare height below the buttons, so the choices stay at the top beside the plot.
  choices->addStretch(1);
  auto* h = new QHBoxLayout(fra);
  h->addLayout(choices);
  h->addWidget(plot, 1);

  auto* l = new QVBoxLayout(page);
  l->addWidget(fra);
  return page;
}

QWidget* frmPref::buildMiscTab() {
  auto* page = new QWidget;
  auto* rep = new QGroupBox("Report sections", page);
  rep->setObjectName("fraRepSections");
  chkRepHw_ = check(rep, "chkRepHw", "MCA settings");
  chkDataAcq_ = check(rep, "chkDataAcq", "Data acquisition");
  chkRepCalib_ = check(rep, "chkRepCalib", "Calibrations");
  chkROIAnalysis_ = check(rep, "chkROIAnalysis", "ROI analysis results");
  chkRepSpct_ = check(rep, "chkRepSpct", "Spectral data");
  chkRepPlot_ = check(rep, "chkRepPlot", "Include Plot");
  auto* lblRep = label(rep, "lblRepColorScheme", "Select report color scheme:");
  cmbRepColor_ = new QComboBox(rep);
  cmbRepColor_->setObjectName("cmbRepColor");
  auto* rg = new QGridLayout(rep);
  rg->addWidget(chkRepHw_, 0, 0);
  rg->addWidget(chkDataAcq_, 1, 0);
  rg->addWidget(chkRepCalib_, 2, 0);
  rg->addWidget(chkROIAnalysis_, 0, 1);
  rg->addWidget(chkRepSpct_, 1, 1);
  rg->addWidget(chkRepPlot_, 2, 1);
  rg->addWidget(lblRep, 3, 0);
  rg->addWidget(cmbRepColor_, 3, 1);

  auto* proc = new QGroupBox("Processing", page);
  proc->setObjectName("Frame2");
  chkProcEnable_ = check(proc, "chkProcEnable", "Enable external processing application");
  lblDataDir_ = label(proc, "lblDataDir", "Data directory:");
  txtDataDir_ = edit(proc, "txtDataDir");
  cmdDataDirBrowse_ = button(proc, "cmdDataDirBrowse", "...");
  lblFileName_ = label(proc, "lblFileName", "File name:");
  txtFileName_ = edit(proc, "txtFileName");
  lblExtProg_ = label(proc, "lblExtProg", "Program:");
  txtExtProg_ = edit(proc, "txtExtProg");
  cmdExtProgBrowse_ = button(proc, "cmdExtProgBrowse", "...");
  lblProgArgs_ = label(proc, "lblProgArgs", "Arguments:");
  txtProgArgs_ = edit(proc, "txtProgArgs");
  Label1_ = label(proc, "Label1", "Start in:");
  txtStartDir_ = edit(proc, "txtStartDir");
  cmdStartDirBrowse_ = button(proc, "cmdStartDirBrowse", "...");
  for (QPushButton* b : {cmdDataDirBrowse_, cmdExtProgBrowse_, cmdStartDirBrowse_})
    b->setFixedWidth(32);
  auto* pg = new QGridLayout(proc);
  pg->addWidget(chkProcEnable_, 0, 0, 1, 3);
  pg->addWidget(lblDataDir_, 1, 0);
  pg->addWidget(txtDataDir_, 1, 1);
  pg->addWidget(cmdDataDirBrowse_, 1, 2);
  pg->addWidget(lblFileName_, 2, 0);
  pg->addWidget(txtFileName_, 2, 1);
  pg->addWidget(lblExtProg_, 3, 0);
  pg->addWidget(txtExtProg_, 3, 1);
  pg->addWidget(cmdExtProgBrowse_, 3, 2);
  pg->addWidget(lblProgArgs_, 4, 0);
  pg->addWidget(txtProgArgs_, 4, 1);
  pg->addWidget(Label1_, 5, 0);
  pg->addWidget(txtStartDir_, 5, 1);
  pg->addWidget(cmdStartDirBrowse_, 5, 2);

  auto* l = new QVBoxLayout(page);
  l->addWidget(rep);
  l->addWidget(proc);
  l->addStretch(1);
  return page;
}

void frmPref::connectControls() {
  // The toggled signal also fires when code changes a box, not only on a user's click. The slots
  // take no argument and read the state from the box itself.
  auto onToggle = [this](QCheckBox* box, void (frmPref::*slot)()) {
    connect(box, &QCheckBox::toggled, this, slot);
  };
  onToggle(chkOpenLastDet_, &frmPref::chkOpenLastDet_Click);
  onToggle(chkAutoHV_, &frmPref::chkAutoHV_Click);
  onToggle(chkRememberPos_, &frmPref::chkRememberPos_Click);
  onToggle(chkFollowup_, &frmPref::chkFollowup_Click);
  onToggle(chkOneROI_, &frmPref::chkOneROI_Click);
  onToggle(chkGrid_, &frmPref::chkGrid_Click);
  onToggle(chkFill_, &frmPref::chkFill_Click);
  // The six boxes share one handler, which reads all of them again. No handler has to know which
  // box changed, but a new section must be added there too.
  for (QCheckBox* box :
       {chkRepHw_, chkDataAcq_, chkRepCalib_, chkROIAnalysis_, chkRepSpct_, chkRepPlot_})
    onToggle(box, &frmPref::chkRepSection_Click);
  onToggle(chkProcEnable_, &frmPref::chkProcEnable_Click);

  connect(cmdDefROIColor_, &QPushButton::clicked, this, &frmPref::cmdDefROIColor_Click);
  // The clicked signal doesn't tell which button it came from, so each connection captures its own
  // index. It must be captured by value, because i is gone when the button is pressed.
  for (int i = 0; i < 8; ++i)
    connect(cmdRoiColor_[size_t(i)], &QPushButton::clicked, this,
            [this, i] { cmdRoiColor_Click(i); });
  connect(cmdLocLib_, &QPushButton::clicked, this, &frmPref::cmdLocLib_Click);
  // Fires only when the selected index really changes, so choosing the same entry again causes no
  // redraw.
  connect(cmbYScale_, &QComboBox::currentIndexChanged, this, &frmPref::cmbYScale_Click);
  connect(cmbPlotType_, &QComboBox::currentIndexChanged, this, &frmPref::cmbPlotType_Click);
  connect(cmdBackColor_, &QPushButton::clicked, this, &frmPref::cmdBackColor_Click);
  connect(cmsForeColor_, &QPushButton::clicked, this, &frmPref::cmsForeColor_Click);
  connect(cmsScaleColor_, &QPushButton::clicked, this, &frmPref::cmsScaleColor_Click);
  connect(cmdCursorColor_, &QPushButton::clicked, this, &frmPref::cmdCursorColor_Click);
  connect(cmbRepColor_, &QComboBox::currentIndexChanged, this, &frmPref::cmbRepColor_Click);
  connect(cmdDataDirBrowse_, &QPushButton::clicked, this, &frmPref::cmdDataDirBrowse_Click);
  connect(cmdExtProgBrowse_, &QPushButton::clicked, this, &frmPref::cmdExtProgBrowse_Click);
  connect(cmdStartDirBrowse_, &QPushButton::clicked, this, &frmPref::cmdStartDirBrowse_Click);
  connect(cmdOk_, &QPushButton::clicked, this, &frmPref::cmdOk_Click);
  connect(cmdCancel_, &QPushButton::clicked, this, &frmPref::cmdCancel_Click);
}

// Filling the controls stores nothing new: the copies already hold what they show.
void frmPref::LoadControls() {
  sstPref_->setCurrentIndex(0);
  chkRememberPos_->setChecked(loc_.RememberLoc);
  chkOpenLastDet_->setChecked(pref_.OpenLastDetectorUsed);
  chkAutoHV_->setChecked(pref_.ApplyHV);
  // The box is only disabled and keeps its check, so the stored choice returns when the option
  // above is switched on again.
  chkAutoHV_->setEnabled(chkOpenLastDet_->isChecked());

  const DisplayPrefs& d = pref_.Display;
  cmbYScale_->addItems({"Logarithmic", "Linear", "Square root"});
  // A hand-edited value outside the list selects nothing and is kept as it is.
  cmbYScale_->setCurrentIndex(d.SpctScaleMode >= 0 && d.SpctScaleMode <= 2 ? d.SpctScaleMode : -1);
  cmbPlotType_->addItems({"Dots", "Lines", "Histograms"});
  // The stored types count from 1 and the list from 0, so type 3 selects position 2, "Histograms".
  // cmbPlotType_Click adds the 1 again.
  cmbPlotType_->setCurrentIndex(d.SpctGraphType >= 1 && d.SpctGraphType <= 3 ? d.SpctGraphType - 1
                                                                             : -1);
  chkGrid_->setChecked(d.SpctShowGrid);
  chkFill_->setChecked(d.SpctFilled);
  chkFollowup_->setChecked(pref_.RoiFollowUp);
  txtDefNucLib_->setText(QString::fromStdString(trimmed(pref_.DefNucLib)));
  ShowRoiColors();
  if (VistelPref_.isValid()) {
    // A sample spectrum, so that every display choice shows on the preview.
    VistelPref_.TestDataSet(2);
  }
  RedrawPreview();

  const ReportPrefs& r = pref_.Report;
  chkRepHw_->setChecked(r.HardwareSect);
  chkDataAcq_->setChecked(r.DataAcqSect);
  chkRepCalib_->setChecked(r.CalibrationSect);
  chkROIAnalysis_->setChecked(r.ROISect);
  chkRepSpct_->setChecked(r.SpctSect);
  chkRepPlot_->setChecked(r.PlotSect);
  FillReportStyles();

  chkProcEnable_->setChecked(pref_.Process.EnableExtProcessing);
  // These texts have no change handlers. What the user types stays in the boxes until cmdOk_Click
  // reads them.
  txtDataDir_->setText(QString::fromStdString(pref_.Process.DataDir));
  txtFileName_->setText(QString::fromStdString(pref_.Process.FileName));
  txtExtProg_->setText(QString::fromStdString(pref_.Process.Program));
  txtProgArgs_->setText(QString::fromStdString(pref_.Process.Arguments));
  txtStartDir_->setText(QString::fromStdString(pref_.Process.StartupDir));
  ApplyProcessingEnabled();
}

// Shows the colour buttons as pref_ has them. RoiColors[0] is the single colour for all ROIs and
// the following entries are the individual ones, so RoiColors needs one entry more than there are
// buttons. RoiOneColor enables one group and disables the other.
void frmPref::ShowRoiColors() {
  const DisplayPrefs& d = pref_.Display;
  chkOneROI_->setChecked(d.RoiOneColor);
  paintColorButton(cmdDefROIColor_, d.RoiColors[0]);
  cmdDefROIColor_->setEnabled(d.RoiOneColor);
  lblSelectROIColor_->setEnabled(!d.RoiOneColor);
  for (size_t i = 0; i < cmdRoiColor_.size(); ++i) {
    cmdRoiColor_[i]->setText("ROI No" + QString::number(i + 1));
    paintColorButton(cmdRoiColor_[i], d.RoiColors[i + 1]);
    cmdRoiColor_[i]->setEnabled(!d.RoiOneColor);
  }
}

// The loader answers the index of its last style: m - 1 for a file of m styles (one empty
// entry after them), 1 for the built-in fallback (an empty entry before it). Both offer
// what there is, so one or two styles in the file can be chosen as well.
void frmPref::FillReportStyles() {
  // Emptied first, since the size and the first entry are used below to recognise what the loader
  // delivered.
  styles_.clear();
  const int16_t last = nLoadReportStyles(styles_, env_);
  // All three signs are needed to tell the fallback from a short file. One style in a file gives
  // two entries but last = 0; two styles give last = 1 but three entries.
  const bool fallback = styles_.size() == 2 && last == 1 && styles_[0].Name.empty();
  // Clearing and refilling would otherwise run cmbRepColor_Click, once connected, and overwrite
  // the stored style with an entry that was current for a moment. The handler is called once by
  // hand at the end instead.
  const QSignalBlocker block(cmbRepColor_);
  cmbRepColor_->clear();
  // The fallback's empty first entry is left out. The second bound protects the access if the
  // loader's index is beyond the entries; a negative index gives an empty list.
  for (int i = fallback ? 1 : 0; i <= last && size_t(i) < styles_.size(); ++i)
    cmbRepColor_->addItem(QString::fromStdString(styles_[size_t(i)].Name));
  // Without any style the stored preference is left unchanged.
  if (cmbRepColor_->count() == 0) return;
  int selected = cmbRepColor_->findText(QString::fromStdString(pref_.Report.RepStyle),
                                        Qt::MatchExactly | Qt::MatchCaseSensitive);
  // A stored name that no longer exists falls back to the first style, and the call below puts
  // that name and its style into pref_. The globals still change only at OK.
  cmbRepColor_->setCurrentIndex(selected < 0 ? 0 : selected);
  cmbRepColor_Click();
}

void frmPref::ApplyProcessingEnabled() {
  const bool on = chkProcEnable_->isChecked();
  // The element type is spelled out because the list mixes labels, edits and buttons, from which
  // no common type can be deduced. Disabling keeps the texts, and cmdOk_Click stores them whether
  // processing is on or off.
  for (QWidget* w : std::initializer_list<QWidget*>{
           lblDataDir_, txtDataDir_, cmdDataDirBrowse_, lblFileName_, txtFileName_, lblExtProg_,
           txtExtProg_, cmdExtProgBrowse_, lblProgArgs_, txtProgArgs_})
    w->setEnabled(on);
}

void frmPref::RedrawPreview() {
  // Passes the dialog's copy and not the global preferences, so the preview shows choices that
  // aren't confirmed yet.
  if (VistelPref_.isValid()) SetupPlot(g_, pref_, VistelPref_, true, false);
}

// Opens the colour dialog on the current colour and returns the chosen one, or -1 when it was
// cancelled. Callers must test for a negative result before storing it. The index matters only for
// code 128, where 0 is the common ROI colour.
int32_t frmPref::nPickColor(int32_t which, int16_t index) {
  int32_t color = 0;
  const DisplayPrefs& d = pref_.Display;
  switch (which) {
    case 1:
      color = d.SpctBackColor;
      break;
    case 2:
      color = d.SpctForeColor;
      break;
    case 16:
      color = d.SpctScaleColor;
      break;
    case 32:
      color = d.SpctCurColor;
      break;
    case 128:
      // An index outside the table starts the dialog with 0, which is black, and never reads past
      // the end.
      if (index >= 0 && size_t(index) < d.RoiColors.size()) color = d.RoiColors[size_t(index)];
      break;
    default:
      break;
  }
  return vorn::forms::ChooseColor(color, ColorDialogTitle(which)) ? color : -1;
}

// The field is a reference into pref_, so storing the colour and redrawing is all that a display
// colour needs. Cancelling changes neither.
void frmPref::pickDisplayColor(int32_t which, int32_t& field) {
  const int32_t c = nPickColor(which, 0);
  if (c < 0) return;
  field = c;
  RedrawPreview();
}

void frmPref::chkOpenLastDet_Click() {
  pref_.OpenLastDetectorUsed = chkOpenLastDet_->isChecked();
  chkAutoHV_->setEnabled(chkOpenLastDet_->isChecked());
}
void frmPref::chkAutoHV_Click() { pref_.ApplyHV = chkAutoHV_->isChecked(); }
void frmPref::chkRememberPos_Click() { loc_.RememberLoc = chkRememberPos_->isChecked(); }
void frmPref::chkFollowup_Click() { pref_.RoiFollowUp = chkFollowup_->isChecked(); }

void frmPref::chkOneROI_Click() {
  pref_.Display.RoiOneColor = chkOneROI_->isChecked();
  // ShowRoiColors sets this same box again; the blocker keeps that from calling the handler anew.
  const QSignalBlocker block(chkOneROI_);
  ShowRoiColors();
}

void frmPref::cmdDefROIColor_Click() {
  const int32_t c = nPickColor(128, 0);
  if (c < 0) return;
  pref_.Display.RoiColors[0] = c;
  paintColorButton(cmdDefROIColor_, c);
}

void frmPref::cmdRoiColor_Click(int index) {
  if (index < 0 || index >= int(cmdRoiColor_.size())) return;
  // Button 0, "ROI No1", belongs to entry 1, because entry 0 holds the common colour.
  const int32_t c = nPickColor(128, int16_t(index + 1));
  if (c < 0) return;
  pref_.Display.RoiColors[size_t(index + 1)] = c;
  paintColorButton(cmdRoiColor_[size_t(index)], c);
}

void frmPref::cmdLocLib_Click() {
  vorn::forms::FileDialogRequest req;
  req.title = "Select nuclide library...";
  req.filter = "Nuclide Library files (*.nli)|*.nli|Text files (*.txt)|*.txt|All files (*.*)|*.*";
  req.filterIndex = 1;
  req.defaultExt = "nli";
  req.initialDir = env_.programFolder;
  req.fileMustExist = true;
  const auto res = vorn::forms::ShowFileDialog(req);
  if (!res.accepted || res.path.empty()) return;
  // The file is tested before its path is accepted. Even then it goes only into the text box, so
  // the preference changes at OK; a file that fails leaves the former path standing.
  if (vorn::bIsNuclideLibrary(res.path))
    txtDefNucLib_->setText(QString::fromStdString(res.path));
  else
    vorn::forms::MsgBox("Error loading nuclide library: " + res.path, vorn::forms::vbExclamation,
                        "Vorn");
}

void frmPref::cmbYScale_Click() {
  // With nothing selected the position is -1, and storing that would destroy the value
  // LoadControls took care to keep.
  if (cmbYScale_->currentIndex() < 0) return;
  pref_.Display.SpctScaleMode = cmbYScale_->currentIndex();
  RedrawPreview();
}

void frmPref::cmbPlotType_Click() {
  if (cmbPlotType_->currentIndex() < 0) return;
  pref_.Display.SpctGraphType = cmbPlotType_->currentIndex() + 1;
  RedrawPreview();
}

void frmPref::chkGrid_Click() {
  pref_.Display.SpctShowGrid = chkGrid_->isChecked();
  RedrawPreview();
}

void frmPref::chkFill_Click() {
  pref_.Display.SpctFilled = chkFill_->isChecked();
  RedrawPreview();
}

void frmPref::cmdBackColor_Click() { pickDisplayColor(1, pref_.Display.SpctBackColor); }
void frmPref::cmsForeColor_Click() { pickDisplayColor(2, pref_.Display.SpctForeColor); }
void frmPref::cmsScaleColor_Click() { pickDisplayColor(16, pref_.Display.SpctScaleColor); }
void frmPref::cmdCursorColor_Click() { pickDisplayColor(32, pref_.Display.SpctCurColor); }

void frmPref::chkRepSection_Click() {
  ReportPrefs& r = pref_.Report;
  r.HardwareSect = chkRepHw_->isChecked();
  r.DataAcqSect = chkDataAcq_->isChecked();
  r.CalibrationSect = chkRepCalib_->isChecked();
  r.ROISect = chkROIAnalysis_->isChecked();
  r.SpctSect = chkRepSpct_->isChecked();
  r.PlotSect = chkRepPlot_->isChecked();
}

void frmPref::cmbRepColor_Click() {
  if (cmbRepColor_->currentIndex() < 0) return;
  const std::string name = cmbRepColor_->currentText().toStdString();
  pref_.Report.RepStyle = name;
  // The name and the full style are kept in step: the first loaded style with the chosen name is
  // copied next to it. If two styles share a name, the first one supplies the settings.
  for (const ReportStyle& s : styles_) {
    if (s.Name == name) {
      pref_.Report.Style = s;
      break;
    }
  }
}

void frmPref::chkProcEnable_Click() {
  pref_.Process.EnableExtProcessing = chkProcEnable_->isChecked();
  ApplyProcessingEnabled();
}

void frmPref::cmdDataDirBrowse_Click() {
  // The string goes in as the starting folder and comes back as the chosen one. The box is written
  // only after a confirmed choice.
  std::string folder = trimmed(textOf(txtDataDir_));
  if (vorn::forms::BrowseForFolder("Select data directory...", folder))
    txtDataDir_->setText(QString::fromStdString(folder));
}

void frmPref::cmdStartDirBrowse_Click() {
  std::string folder = trimmed(textOf(txtStartDir_));
  if (vorn::forms::BrowseForFolder("Select startup directory...", folder))
    txtStartDir_->setText(QString::fromStdString(folder));
}

void frmPref::cmdExtProgBrowse_Click() {
  vorn::forms::FileDialogRequest req;
  req.title = "Select program...";
  req.filter = "Executable files (*.exe)|*.exe|All files (*.*)|*.*";
  req.filterIndex = 1;
  req.defaultExt = "exe";
  req.initialDir = env_.programFolder;
  req.fileMustExist = true;
  const auto res = vorn::forms::ShowFileDialog(req);
  // Only the text box changes here; the path reaches pref_ when OK is pressed.
  if (res.accepted && !res.path.empty()) txtExtProg_->setText(QString::fromStdString(res.path));
}

void frmPref::cmdOk_Click() {
  const std::string lib = trimmed(textOf(txtDefNucLib_));
  // With an error code, exists returns false instead of throwing, so an unreadable path is treated
  // like a missing file.
  std::error_code ec;
  // An empty box is stored as "none". A path that doesn't exist keeps the library already in
  // pref_: with "none" stored and shown, OK normally finds no such file and "none" stays.
  if (lib.empty())
    pref_.DefNucLib = "none";
  else if (std::filesystem::exists(lib, ec))
    pref_.DefNucLib = lib;
  ProcessPrefs& p = pref_.Process;
  p.DataDir = trimmed(textOf(txtDataDir_));
  p.FileName = trimmed(textOf(txtFileName_));
  p.Program = trimmed(textOf(txtExtProg_));
  p.StartupDir = trimmed(textOf(txtStartDir_));
  p.Arguments = trimmed(textOf(txtProgArgs_));
  // The only place in the dialog that writes the global preferences and window location. The texts
  // above must be collected first, or the copy would miss them.
  g_.gPrefs = pref_;
  g_.gFormLocation = loc_;
  accept();
}

void frmPref::cmdCancel_Click() { reject(); }
