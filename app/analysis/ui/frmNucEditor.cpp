/*
 * Builds a list of nuclear emissions and saves it as a nuclide library. Data flows from left to
 * right: choosing an element fills the isotopes, "Show" searches the lines of the selected isotope
 * into searchRows_, and "Add" passes the checked ones to library_, which the tool bar then loads,
 * saves, edits or empties. Both tree widgets are views redrawn from searchRows_ and library_ and
 * matched to them by row number. The search lets events through, so searching_ locks the inputs,
 * the tool bar and closing until it has finished.
 */
#include "frmNucEditor.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "Dialogs.h"
#include "ModalRunner.h"
#include "MsgBox.h"
#include "NucDatabase.h"
#include "NucLibraryFile.h"
#include "NucNumbers.h"
#include "NumberLocale.h"
#include "fileio/ProgramFolder.h"
#include "frmEditNuc.h"
#include "modNuclear.h"

using namespace vorn;

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// Gives the first character of the user's decimal separator, or a point when the locale has none:
// "," gives ','. The library list takes a single character when it reads or formats numbers.
char UserDecimal() {
  const std::string& d = NumberLocale::user().decimal;
  return d.empty() ? '.' : d[0];
}

// Auto-default is off so that Enter in the intensity box does not press a button of the dialog.
QPushButton* button(QWidget* parent, const char* name, const char* caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  b->setAutoDefault(false);
  return b;
}

// Widths are in centimetres, so the columns keep their physical size at other screen resolutions.
struct Column {
  const char* header;
  double cm;
};

// A report-style list: full-row selection, grid lines, the selection still shown when the
// list loses the focus, no editing in place.
QTreeWidget* reportList(QWidget* parent, const char* name, std::initializer_list<Column> columns) {
  auto* lv = new QTreeWidget(parent);
  lv->setObjectName(name);
  lv->setRootIsDecorated(false);
  lv->setItemsExpandable(false);
  lv->setAllColumnsShowFocus(true);
  lv->setSelectionBehavior(QAbstractItemView::SelectRows);
  lv->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lv->setStyleSheet(
      "QTreeView::item { border-right: 1px solid #c8c8c8; border-bottom: 1px solid #c8c8c8; }");
  // Qt may draw the selection of an unfocused list in other colours. Copying the active colours
  // into the inactive group keeps the selected rows equally visible while the user works elsewhere
  // in the window.
  QPalette pal = lv->palette();
  pal.setColor(QPalette::Inactive, QPalette::Highlight,
               pal.color(QPalette::Active, QPalette::Highlight));
  pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
               pal.color(QPalette::Active, QPalette::HighlightedText));
  lv->setPalette(pal);
  QStringList headers;
  for (const Column& c : columns) headers << c.header;
  lv->setHeaderLabels(headers);
  // Pixels per centimetre: at 96 dpi this is 96 / 2.54 = 37.8, so a column of 1.1 cm becomes 41.6
  // and is rounded to 42 pixels.
  const double perCm = lv->logicalDpiX() / 2.54;
  int i = 0, total = 0;
  for (const Column& c : columns) {
    const int w = static_cast<int>(c.cm * perCm + 0.5);
    lv->setColumnWidth(i++, w);
    total += w;
  }
  // Wide enough for the columns at their starting widths, with 24 pixels to spare.
  lv->setMinimumWidth(total + 24);
  return lv;
}

}  // namespace

// An empty folder stands for the program folder. The choice is made once here, and the database,
// the library object and the file dialogs then use folder_.
frmNucEditor::frmNucEditor(QWidget* parent, std::filesystem::path folder)
    : QDialog(parent), folder_(folder.empty() ? fileio::programFolder() : std::move(folder)) {
  setObjectName("frmNucEditor");
  setWindowTitle("Nuclide library editor");
  setModal(true);
  buildUi();
  // Window load.
  nuclides_ = std::make_shared<clsNuclides>(folder_);
  // Has to follow the creation of nuclides_ and come before the first search, which works on this
  // same object.
  SetNuLibPaths(*nuclides_, folder_);
  chkGamma->setChecked(true);
  chkXray->setChecked(false);
  lstIsotopes->clear();
  // Both buttons wait for input: "Show" for a selected isotope, "Add" for a search that found
  // something.
  cmdNucAdd->setEnabled(false);
  cmdSrch->setEnabled(false);
  SetUpLists();
  // library_ is still empty here, so "Load" is the one tool left enabled.
  UpdateLibraryListState();
  bLoadElements();
}

frmNucEditor::~frmNucEditor() = default;

void frmNucEditor::buildUi() {
  fraSearch = new QGroupBox("Nuclear emissions search", this);
  fraSearch->setObjectName("fraSearch");
  fraNuclides = new QGroupBox("Search nuclides", fraSearch);
  fraNuclides->setObjectName("fraNuclides");
  cmbElem = new QComboBox(fraNuclides);
  cmbElem->setObjectName("cmbElem");
  cmbElem->setMaxVisibleItems(20);
  lstIsotopes = new QListWidget(fraNuclides);
  lstIsotopes->setObjectName("lstIsotopes");
  auto* nucs = new QGridLayout(fraNuclides);
  nucs->addWidget(new QLabel("Element :", fraNuclides), 0, 0);
  nucs->addWidget(cmbElem, 0, 1);
  nucs->addWidget(lstIsotopes, 1, 0, 1, 2);

  chkGamma = new QCheckBox("Gamma rays", fraSearch);
  chkGamma->setObjectName("chkGamma");
  chkXray = new QCheckBox("X rays", fraSearch);
  chkXray->setObjectName("chkXray");
  txtInt = new QLineEdit("0.0", fraSearch);
  txtInt->setObjectName("txtInt");
  // Sends the box's key presses through eventFilter first, which drops characters that do not
  // belong in a number.
  txtInt->installEventFilter(this);
  cmdSrch = button(fraSearch, "cmdSrch", "Show");
  auto* options = new QVBoxLayout;
  options->addWidget(chkGamma);
  options->addWidget(chkXray);
  options->addWidget(new QLabel("Minimum intensity (%) : ", fraSearch));
  options->addWidget(txtInt);
  options->addWidget(cmdSrch);
  options->addStretch(1);

  lvNucLines = reportList(fraSearch, "lvNucLines",
                          {{"No", 1.1},
                           {"HalfLife ", 2.5},
                           {"Energy (keV)", 2.3},
                           {"Intensity (%)", 2.0},
                           {"Rad Type", 2.5}});
  // One row at a time can be highlighted, but that plays no part in adding: cmdNucAdd_Click goes
  // by the check boxes.
  lvNucLines->setSelectionMode(QAbstractItemView::SingleSelection);
  cmdNucAdd = button(fraSearch, "cmdNucAdd", "Add");

  auto* searchTop = new QHBoxLayout;
  searchTop->addWidget(fraNuclides, 1);
  searchTop->addLayout(options);
  auto* addRow = new QHBoxLayout;
  addRow->addStretch(1);
  addRow->addWidget(cmdNucAdd);
  auto* search = new QVBoxLayout(fraSearch);
  search->addLayout(searchTop);
  search->addWidget(lvNucLines, 1);
  search->addLayout(addRow);

  fraLibrary = new QGroupBox("To nuclide library", this);
  fraLibrary->setObjectName("fraLibrary");
  tbNucAdd = new QToolBar(fraLibrary);
  tbNucAdd->setObjectName("tbNucAdd");
  tbNucAdd->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // The key becomes the action's object name. ToolButton, UpdateLibraryListState and
  // tbNucAdd_ButtonClick compare against it, so a changed key must be changed there too, while
  // captions and tips are free.
  struct Tool {
    const char *key, *caption, *tip;
    bool separatorAfter;
  } tools[] = {
      {"Load", "Load", "Load emissions from existing nuclide library", false},
      {"Save", "Save", "Save nuclear emissions into a library", true},
      {"Del", "Del", "Delete this nuclear emission from the list", false},
      {"DelAll", "Del all", "Clear the list of nuclear emissions", true},
      {"Edit", "Edit", "Edit selected nuclear emission", false},
  };
  for (const Tool& t : tools) {
    QAction* a = tbNucAdd->addAction(t.caption);
    a->setObjectName(t.key);
    a->setToolTip(t.tip);
    // A copy for the lambda to hold, since the table is local and gone by the time a button is
    // pressed.
    const QString key = t.key;
    connect(a, &QAction::triggered, this, [this, key] { tbNucAdd_ButtonClick(key); });
    // The tool bar owns the actions; tools_ just points to them for lookup and enabling.
    tools_.push_back(a);
    if (t.separatorAfter) tbNucAdd->addSeparator();
  }
  lvNucLinesToAdd = reportList(fraLibrary, "lvNucLinesToAdd",
                               {{"No", 1.1},
                                {"Nuclide", 2.0},
                                {"HalfLife ", 2.5},
                                {"Energy (keV)", 2.3},
                                {"Intensity (%)", 2.0},
                                {"Rad Type", 2.5}});
  // Several rows may be selected here. "Del" hands all of them to the library list, while "Edit"
  // takes the topmost.
  lvNucLinesToAdd->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Lets eventFilter see the list gain the focus, which refreshes the tool bar.
  lvNucLinesToAdd->installEventFilter(this);
  lblNoLines = new QLabel("0", fraLibrary);
  lblNoLines->setObjectName("lblNoLines");
  auto* count = new QHBoxLayout;
  count->addWidget(new QLabel("Total nuclear emissions to add to the library :", fraLibrary));
  count->addWidget(lblNoLines);
  count->addStretch(1);
  auto* lib = new QVBoxLayout(fraLibrary);
  lib->addWidget(tbNucAdd);
  lib->addWidget(lvNucLinesToAdd, 1);
  lib->addLayout(count);

  auto* top = new QHBoxLayout(this);
  top->addWidget(fraSearch, 1);
  top->addWidget(fraLibrary, 1);
  resize(1080, 560);

  // activated reports a choice by the user and not a change made in code, so filling the box and
  // setting its index to -1 load no isotopes.
  connect(cmbElem, QOverload<int>::of(&QComboBox::activated), this, &frmNucEditor::cmbElem_Click);
  connect(lstIsotopes, &QListWidget::itemSelectionChanged, this, &frmNucEditor::lstIsotopes_Click);
  connect(cmdSrch, &QPushButton::clicked, this, &frmNucEditor::cmdSrch_Click);
  connect(cmdNucAdd, &QPushButton::clicked, this, &frmNucEditor::cmdNucAdd_Click);
}

void frmNucEditor::SetUpLists() {
  lvNucLines->clear();
  lvNucLinesToAdd->clear();
}

// The key must match exactly, including case; an unknown one gives a null pointer.
QAction* frmNucEditor::ToolButton(const std::string& key) const {
  for (QAction* a : tools_)
    if (a->objectName().toStdString() == key) return a;
  return nullptr;
}

bool frmNucEditor::bLoadElements() {
  const std::vector<ElementEntry> elements = ElementList(NuclideDatabasePath(folder_));
  for (const ElementEntry& e : elements) cmbElem->addItem(qs(e.szDisplay), e.lZ);
  // Adding the first item makes the box select it. Going back to -1 shows no element until the
  // user picks one, in line with the empty isotope list.
  cmbElem->setCurrentIndex(-1);
  return !elements.empty();
}

bool frmNucEditor::bLoadIsotopes(const std::string& displaySymbol) {
  lstIsotopes->clear();
  const std::vector<std::string> names = IsotopeNames(NuclideDatabasePath(folder_), displaySymbol);
  for (const std::string& name : names) {
    auto* item = new QListWidgetItem(qs(name), lstIsotopes);
    // Stores the part after the last hyphen: "Cs-137" keeps "137". Without a hyphen, rfind gives
    // npos, adding 1 wraps it to 0, and the whole name is kept.
    item->setData(Qt::UserRole, qs(name.substr(name.rfind('-') + 1)));
  }
  return !names.empty();
}

void frmNucEditor::cmbElem_Click() {
  if (searching_) return;
  const std::string text(svTrimBlanks(cmbElem->currentText().toStdString()));
  // A blank text loads nothing and leaves the isotopes already listed.
  if (!text.empty()) bLoadIsotopes(text);
  // A freshly filled list has no selection, so this switches "Show" off until an isotope is
  // picked.
  lstIsotopes_Click();
}

void frmNucEditor::lstIsotopes_Click() {
  if (searching_) return;
  cmdSrch->setEnabled(!lstIsotopes->selectedItems().isEmpty());
}

// The flag is set before anything else because lstIsotopes_Click and UpdateLibraryListState both
// read it. If it were cleared last, the first would return early and the second would leave the
// tools disabled.
void frmNucEditor::SetSearching(bool on) {
  searching_ = on;
  for (QWidget* w :
       std::initializer_list<QWidget*>{cmbElem, lstIsotopes, chkGamma, chkXray, txtInt})
    w->setEnabled(!on);
  if (on) {
    cmdSrch->setEnabled(false);
    cmdNucAdd->setEnabled(false);
  } else {
    // "Show" comes back only if an isotope is still selected. "Add" stays off here, as
    // cmdSrch_Click decides that from the result.
    lstIsotopes_Click();
  }
  UpdateLibraryListState();
}

void frmNucEditor::cmdSrch_Click() {
  if (searching_ || lstIsotopes->selectedItems().isEmpty()) return;
  // The isotope, the mask and the minimum are copied out of the widgets before the search, so the
  // search does not depend on the window still being there.
  const std::string isotope = lstIsotopes->selectedItems().front()->text().toStdString();
  const int32_t mask = SearchMask(chkGamma->isChecked(), chkXray->isChecked());
  const std::string minimum = txtInt->text().toStdString();
  // The search lets events through: the window may even be closed by its owner meanwhile,
  // so the library object is kept by the search itself.
  QPointer<frmNucEditor> self(this);
  std::shared_ptr<clsNuclides> lib = nuclides_;
  SetSearching(true);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Results go into a local vector, not into searchRows_, because the window and its members may
  // be gone when the search returns.
  std::vector<SearchRow> rows;
  const int32_t n = SearchNuclideLines(*lib, isotope, mask, minimum, rows, NumberLocale::user());
  // Qt stacks override cursors, so each set needs its restore. It stands before the test of self
  // so that the wait cursor also goes away when the window has been destroyed.
  QApplication::restoreOverrideCursor();
  // Nothing above this test, from the start of the search on, touches a member; everything below
  // does.
  if (!self) return;
  // Unlocks the window before the message box below, so the controls are already usable once the
  // user has answered it.
  SetSearching(false);
  searchRows_ = std::move(rows);
  lvNucLines->clear();
  if (n < 1 || searchRows_.empty()) {
    searchRows_.clear();
    forms::MsgBox("No isotope emissions found", forms::vbExclamation, "Isotope emissions");
    cmdNucAdd->setEnabled(false);
    return;
  }
  FillSearchList();
  cmdNucAdd->setEnabled(true);
}

// Row i of the widget must stay searchRows_[i], because cmdNucAdd_Click looks the line up by row
// number. Sorting the widget would break that link.
void frmNucEditor::FillSearchList() {
  lvNucLines->clear();
  for (size_t i = 0; i < searchRows_.size(); ++i) {
    const SearchRow& r = searchRows_[i];
    auto* item = new QTreeWidgetItem(
        lvNucLines, QStringList{QString::number(i + 1), qs(r.szHalfLife), qs(r.szEnergy),
                                qs(r.szIntensity), qs(r.szRadType)});
    // Unchecked: the user checks the lines that go into the library.
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
    item->setData(0, Qt::UserRole, qs(r.szTag));
  }
}

void frmNucEditor::cmdNucAdd_Click() {
  if (searching_) return;
  if (lstIsotopes->count() == 0) {
    forms::MsgBox("Nothing to add", forms::vbExclamation, "Nuclide library");
    return;
  }
  const char decimal = UserDecimal();
  for (int i = 0; i < lvNucLines->topLevelItemCount(); ++i) {
    if (lvNucLines->topLevelItem(i)->checkState(0) != Qt::Checked) continue;
    // Passes on the line kept from the search rather than the texts shown in the row. The size
    // test keeps a row without a matching result from reading past the vector.
    if (static_cast<size_t>(i) < searchRows_.size()) library_.Add(searchRows_[i].line, decimal);
  }
  FillLibraryList();
  UpdateLibraryListState();
}

// Rebuilds the widget from library_, so the numbers in the first column run from 1 without gaps
// after a deletion. The selection is lost with the old items, and EditEmission therefore restores
// it.
void frmNucEditor::FillLibraryList() {
  lvNucLinesToAdd->clear();
  const auto& rows = library_.rows();
  for (size_t i = 0; i < rows.size(); ++i) {
    const LibraryRow& r = rows[i];
    auto* item = new QTreeWidgetItem(
        lvNucLinesToAdd, QStringList{QString::number(i + 1), qs(r.szNuclide), qs(r.szHalfLife),
                                     qs(r.szEnergy), qs(r.szIntensity), qs(r.szRadType)});
    item->setData(0, Qt::UserRole, qs(r.szKey));
  }
  lblNoLines->setText(QString::number(rows.size()));
}

// "Load" needs just an idle window, while the other tools also need at least one row in library_.
// Call this after a change to library_ or searching_.
void frmNucEditor::UpdateLibraryListState() {
  const bool any = !library_.empty();
  for (QAction* a : tools_) {
    const bool isLoad = a->objectName() == "Load";
    a->setEnabled(!searching_ && (isLoad || any));
  }
  lblNoLines->setText(QString::number(library_.size()));
}

void frmNucEditor::lvNucLinesToAdd_GotFocus() { UpdateLibraryListState(); }

// Collects the indexes from top to bottom, so they come out in ascending order and front() is the
// topmost selected row.
std::vector<size_t> frmNucEditor::SelectedLibraryRows() const {
  std::vector<size_t> rows;
  for (int i = 0; i < lvNucLinesToAdd->topLevelItemCount(); ++i)
    if (lvNucLinesToAdd->topLevelItem(i)->isSelected()) rows.push_back(static_cast<size_t>(i));
  return rows;
}

void frmNucEditor::tbNucAdd_ButtonClick(const QString& key) {
  if (searching_) return;
  if (key == "Load") {
    LoadLibrary();
  } else if (key == "Save") {
    SaveLibrary();
  } else if (key == "Del") {
    library_.DeleteFirst(SelectedLibraryRows());
  } else if (key == "DelAll") {
    library_.DeleteAll();
  } else if (key == "Edit") {
    EditEmission();
    // EditEmission refreshes the list itself, and only after an accepted edit. Returning here
    // keeps the selection when the user cancels.
    return;
  }
  // Saving leaves the rows as they are, so the list is not rebuilt and the selection survives.
  if (key != "Save") FillLibraryList();
  UpdateLibraryListState();
}

void frmNucEditor::LoadLibrary() {
  forms::FileDialogRequest req;
  req.save = false;
  req.title = kLibraryDialogTitle;
  req.filter = kLibraryDialogFilter;
  req.filterIndex = 1;
  req.defaultExt = kLibraryDefaultExt;
  req.initialDir = folder_.string();
  req.fileMustExist = true;
  const forms::FileDialogResult res = forms::ShowFileDialog(req);
  // Cancelling leaves library_ untouched; the caller then redraws the same rows.
  if (!res.accepted || res.path.empty()) return;
  int added = 0, unreadable = 0;
  std::string why;
  if (!library_.Load(res.path, UserDecimal(), &added, &unreadable, &why)) {
    forms::MsgBox("Error loading nuclide library: " + res.path, forms::vbExclamation, "Vorn");
    return;
  }
  // Unreadable emissions do not fail the load: the rest is kept and the user is told how many are
  // missing.
  if (unreadable > 0)
    forms::MsgBox(std::to_string(unreadable) + " emission(s) of " + res.path +
                      " could not be read and were left out.",
                  forms::vbExclamation, "Nuclide library");
}

void frmNucEditor::SaveLibrary() {
  const std::string folder = folder_.string();
  // The vorn:: prefix is needed, because inside the class the plain name finds this member
  // function. The lambda supplies the path: false means the user cancelled, true means path has
  // been filled in.
  vorn::SaveLibrary(library_.Items(), [&folder](std::string& path) {
    forms::FileDialogRequest req;
    req.save = true;
    req.title = kLibraryDialogTitle;
    req.filter = kLibraryDialogFilter;
    req.filterIndex = 1;
    req.defaultExt = kLibraryDefaultExt;
    req.initialDir = folder;
    req.fileName.clear();
    req.overwritePrompt = false;  // an existing file is refused after the dialog
    const forms::FileDialogResult res = forms::ShowFileDialog(req);
    if (!res.accepted || res.path.empty()) return false;
    path = res.path;
    return true;
  });
}

// Edits the topmost selected row. The row's tag is parsed back into a line, a half-life with its
// unit and a type, which fill the dialog; a tag that does not parse ends the edit without a
// dialog.
void frmNucEditor::EditEmission() {
  const std::vector<size_t> selected = SelectedLibraryRows();
  if (selected.empty()) return;  // nothing to edit
  const size_t index = selected.front();
  const LibraryRow& row = library_.rows()[index];
  clsNuclide line;
  float hl = 0;
  std::string unit, type;
  if (!bParseNucTag(row.szTag, line, hl, unit, type)) return;
  LineOfTag(row.szTag, line);
  const char decimal = UserDecimal();
  frmEditNuc dlg(this, folder_.string());
  dlg.StartEdit(line, szGeneralNum(hl, decimal) + " " + unit, type);
  // The dialog calls this with the entered texts. ApplyEdit writes to library_ and fills in the
  // problem text, so once the dialog is accepted nothing is left but to redraw. Capturing dlg by
  // reference works because it lives until RunModal has returned.
  dlg.SetCheck([this, index, decimal, &dlg](const std::string& energy, const std::string& intensity,
                                            const std::string& typeText, std::string& problem) {
    return library_.ApplyEdit(index, energy, intensity, typeText, dlg.ShownEnergy(),
                              dlg.ShownIntensity(), decimal, &problem);
  });
  const int result = RunModal(dlg);
  if (result != QDialog::Accepted) return;
  FillLibraryList();
  // Selects the edited row again by its index, since the rebuild has replaced the items.
  if (auto* item = lvNucLinesToAdd->topLevelItem(static_cast<int>(index))) {
    item->setSelected(true);
    lvNucLinesToAdd->setCurrentItem(item);
  }
  UpdateLibraryListState();
}

// Returning true swallows the key, so a refused character never reaches the box. The test for
// empty text must come before at(0), which needs at least one character. The focus event is only
// observed and still goes on to the base class.
bool frmNucEditor::eventFilter(QObject* watched, QEvent* event) {
  if (watched == txtInt && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    // Keys that type nothing (arrows, Delete, Home, Tab) are not filtered.
    if (!text.isEmpty() && key->key() != Qt::Key_Delete && key->key() != Qt::Key_Tab &&
        key->key() != Qt::Key_Backtab && !forms::IsNumericKey(text.at(0).unicode(), true)) {
      forms::Beep();
      return true;
    }
  }
  if (watched == lvNucLinesToAdd && event->type() == QEvent::FocusIn) lvNucLinesToAdd_GotFocus();
  return QDialog::eventFilter(watched, event);
}

void frmNucEditor::closeEvent(QCloseEvent* event) {
  // A running search holds this window's library object and lists.
  if (searching_) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void frmNucEditor::reject() {
  // Escape comes straight here without a close event, so the test in closeEvent alone would not
  // hold the window open.
  if (searching_) return;
  QDialog::reject();
}
