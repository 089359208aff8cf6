/*
 * Shows one line of the nuclide list for editing and leaves the result to be fetched by the
 * opener. StartEdit copies the line and its texts and fills the controls; the edited values are
 * read back as plain text through EnergyText, IntensityText and RadTypeText, and nothing here
 * writes them into line_. OK asks the function given to SetCheck and closes only if it agrees;
 * with none set it simply accepts. Beside this the user gathers categories from the combo box into
 * a list, which ChosenCategories returns.
 */
#include "frmEditNuc.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "Dialogs.h"
#include "MsgBox.h"
#include "NucEditorLists.h"
#include "NucNumbers.h"
#include "NumberLocale.h"

using namespace vorn;

namespace {

// Both the first combo entry and the marker that cmdAdd_Click compares with, so a category of
// exactly this name could not be added.
constexpr const char* kNone = "(none)";

QString qs(const std::string& s) { return QString::fromStdString(s); }

// The first character of the user's separator, or a point if the setting is empty.
char UserDecimal() {
  const std::string& d = NumberLocale::user().decimal;
  return d.empty() ? '.' : d[0];
}

QPushButton* button(QWidget* parent, const char* name, const char* caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  b->setAutoDefault(false);
  return b;
}

QLineEdit* edit(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  return e;
}

}  // namespace

frmEditNuc::frmEditNuc(QWidget* parent, std::string folder)
    : QDialog(parent), folder_(std::move(folder)) {
  setObjectName("frmEditNuc");
  setWindowTitle("Edit emission");
  setModal(true);
  buildUi();
}

void frmEditNuc::buildUi() {
  fraNucInfo = new QGroupBox("Nuclide information", this);
  fraNucInfo->setObjectName("fraNucInfo");
  txtNucID = edit(fraNucInfo, "txtNucID");
  txtNucID->setReadOnly(true);  // the nuclide is not edited here
  lblHLVal = new QLabel(fraNucInfo);
  lblHLVal->setObjectName("lblHLVal");
  cmbNucType = new QComboBox(fraNucInfo);
  cmbNucType->setObjectName("cmbNucType");
  lstNucType = new QListWidget(fraNucInfo);
  lstNucType->setObjectName("lstNucType");
  cmdAdd = button(fraNucInfo, "cmdAdd", "&Add");
  cmdDelete = button(fraNucInfo, "cmdDelete", "&Delete");
  cmdDeleteAll = button(fraNucInfo, "cmdDeleteAll", "Delete &all");

  auto* info = new QGridLayout(fraNucInfo);
  info->addWidget(new QLabel("Nuclide ID :", fraNucInfo), 0, 0);
  info->addWidget(txtNucID, 0, 1, 1, 2);
  info->addWidget(new QLabel("Half Life:", fraNucInfo), 1, 0);
  info->addWidget(lblHLVal, 1, 1, 1, 2);
  info->addWidget(new QLabel("Nuclide Categories:", fraNucInfo), 2, 0, 1, 3);
  info->addWidget(cmbNucType, 3, 0, 1, 2);
  info->addWidget(cmdAdd, 3, 2);
  // The list spans rows 4 to 6 while the two delete buttons take rows 4 and 5; row 6 gets the
  // stretch, which keeps the buttons at the top beside the list.
  info->addWidget(lstNucType, 4, 0, 3, 2);
  info->addWidget(cmdDelete, 4, 2);
  info->addWidget(cmdDeleteAll, 5, 2);
  info->setRowStretch(6, 1);

  fraNucEmission = new QGroupBox("Nuclide emission ", this);
  fraNucEmission->setObjectName("fraNucEmission");
  txtEnergy = edit(fraNucEmission, "txtEnergy");
  txtInt = edit(fraNucEmission, "txtInt");
  txtRadType = edit(fraNucEmission, "txtRadType");
  for (QLineEdit* e : {txtEnergy, txtInt, txtRadType}) e->setMinimumWidth(110);
  auto* em = new QGridLayout(fraNucEmission);
  em->addWidget(new QLabel("Energy (keV) :", fraNucEmission), 0, 0);
  em->addWidget(txtEnergy, 0, 1);
  em->addWidget(new QLabel("Intensity (%) :", fraNucEmission), 1, 0);
  em->addWidget(txtInt, 1, 1);
  em->addWidget(new QLabel("Radiation type :", fraNucEmission), 2, 0);
  em->addWidget(txtRadType, 2, 1);
  em->setRowStretch(3, 1);
  // Only the two number boxes are filtered; the radiation type takes any text.
  txtEnergy->installEventFilter(this);
  txtInt->installEventFilter(this);

  cmdOK = button(this, "cmdOK", "&OK");
  cmdOK->setDefault(true);
  cmdCancel = button(this, "cmdCancel", "&Cancel");
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdCancel);
  buttons->addStretch(1);

  auto* top = new QHBoxLayout(this);
  top->addWidget(fraNucInfo, 3);
  top->addWidget(fraNucEmission, 2);
  top->addLayout(buttons);

  connect(cmdAdd, &QPushButton::clicked, this, &frmEditNuc::cmdAdd_Click);
  connect(cmdDelete, &QPushButton::clicked, this, &frmEditNuc::cmdDelete_Click);
  connect(cmdDeleteAll, &QPushButton::clicked, this, &frmEditNuc::cmdDeleteAll_Click);
  connect(lstNucType, &QListWidget::itemClicked, this, &frmEditNuc::lstNucType_Click);
  connect(cmdOK, &QPushButton::clicked, this, &frmEditNuc::cmdOK_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &frmEditNuc::cmdCancel_Click);
}

// The copies have to be stored before InitEditDialog, which reads them. The dialog works on its
// own copies, so the caller's objects need not outlive the call.
void frmEditNuc::StartEdit(const vorn::clsNuclide& oNuc, const std::string& szHL,
                           const std::string& szRadType) {
  line_ = oNuc;
  hl_ = szHL;
  radType_ = szRadType;
  InitEditDialog();
}

// Fills categories_ from the categories file and returns the reader's result; InitEditDialog uses
// the entries only when that is above 0.
int16_t frmEditNuc::nReadCategories() { return nReadNucCategories(categories_, folder_); }

void frmEditNuc::InitEditDialog() {
  const char decimal = UserDecimal();
  // The element name loses its blanks before the number is joined on: "Co" and 60 give "Co-60".
  txtNucID->setText(
      qs(std::string(svTrimBlanks(line_.szElemName())) + "-" + std::to_string(line_.nAtNum())));
  // The rounded texts are kept so that the opener can tell an untouched box from an edited one. An
  // energy of 661.657 is shown as 661.66; if that text comes back unchanged, the finer value need
  // not be replaced.
  shownEnergy_ = szFixed2(line_.sEnergy(), decimal);
  shownIntensity_ = szFixed2(line_.sIntensity(), decimal);
  txtEnergy->setText(qs(shownEnergy_));
  txtInt->setText(qs(shownIntensity_));
  txtRadType->setText(qs(radType_));
  lblHLVal->setText(qs(hl_));

  cmbNucType->clear();
  // Added before the file is read, so index 0 exists even when no category can be loaded.
  cmbNucType->addItem(kNone);
  // Emptied so that entries from an earlier StartEdit do not stay behind.
  categories_.clear();
  if (nReadCategories() > 0)
    for (const NucCategory& c : categories_) cmbNucType->addItem(qs(c.szName));
  cmbNucType->setCurrentIndex(0);
  // The chosen list starts empty for each line, so the update below turns both delete buttons off.
  lstNucType->clear();
  cmdAdd->setEnabled(true);
  UpdateCategoryButtons();
}

void frmEditNuc::UpdateCategoryButtons() {
  // Depends on the number of entries and not on a selection, which is why cmdDelete_Click has to
  // test the selection itself.
  const bool any = lstNucType->count() > 0;
  cmdDelete->setEnabled(any);
  cmdDeleteAll->setEnabled(any);
}

void frmEditNuc::cmdAdd_Click() {
  const QString name = cmbNucType->currentText();
  // The placeholder and names already listed are ignored without a message. The match is on the
  // whole name and is case-sensitive, so names that differ only in case can both be added.
  if (name == kNone || !lstNucType->findItems(name, Qt::MatchExactly).isEmpty()) return;
  lstNucType->addItem(name);
}

// After an add, the delete buttons are enabled from here, with the first click on an item.
void frmEditNuc::lstNucType_Click() {
  if (lstNucType->count() > 0) UpdateCategoryButtons();
}

void frmEditNuc::cmdDelete_Click() {
  // A list can have a current row that is not selected, so both are tested before anything is
  // removed.
  const int row = lstNucType->currentRow();
  if (row < 0 || !lstNucType->currentItem() || !lstNucType->currentItem()->isSelected()) return;
  // takeItem hands the item over to the caller; without the delete it would leak.
  delete lstNucType->takeItem(row);
  UpdateCategoryButtons();
}

void frmEditNuc::cmdDeleteAll_Click() {
  lstNucType->clear();
  UpdateCategoryButtons();
}

// An empty check_ counts as false and is skipped. When the check refuses, its own text is shown
// and the dialog stays open with the entries as typed.
void frmEditNuc::cmdOK_Click() {
  std::string problem;
  if (check_ && !check_(EnergyText(), IntensityText(), RadTypeText(), problem)) {
    forms::MsgBox(problem, forms::vbExclamation, "Edit emission");
    return;
  }
  accept();
}

void frmEditNuc::cmdCancel_Click() { reject(); }

std::string frmEditNuc::EnergyText() const { return txtEnergy->text().toStdString(); }
std::string frmEditNuc::IntensityText() const { return txtInt->text().toStdString(); }
std::string frmEditNuc::RadTypeText() const { return txtRadType->text().toStdString(); }

// Returns the names in list order, which is the order they were added in; cmdAdd_Click keeps
// duplicates out.
std::vector<std::string> frmEditNuc::ChosenCategories() const {
  std::vector<std::string> v;
  for (int i = 0; i < lstNucType->count(); ++i)
    v.push_back(lstNucType->item(i)->text().toStdString());
  return v;
}

// Stops unsuitable characters as they are typed into the energy and intensity boxes. It looks at
// the first character of a key press, not at the number as a whole, which is left to check_ at OK.
bool frmEditNuc::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && (watched == txtEnergy || watched == txtInt)) {
    auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    // Keys that type nothing (arrows, Delete, Home, Tab) are not filtered.
    if (!text.isEmpty() && key->key() != Qt::Key_Delete && key->key() != Qt::Key_Tab &&
        key->key() != Qt::Key_Backtab && !forms::IsNumericKey(text.at(0).unicode(), true, true)) {
      forms::Beep();
      // True ends the event here, so the box does not receive the character.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}
