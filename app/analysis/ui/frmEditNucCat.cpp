/*
 * Lets the user edit a list of categories, each with a name, a colour and a threat flag, in a
 * modal dialog. The working copy lives in editor_, and row n of the list widget stands for entry n
 * of editor_.categories(), so adding and deleting change the editor first and the list second.
 * Selecting a row copies its colour and flag into the controls, and using a control sends the new
 * value back to the editor for the selected row. The handlers for those edits write no file;
 * cmdUpdate_Click calls the editor's Update and closes, while cmdCancel_Click just closes.
 */
#include "frmEditNucCat.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "Dialogs.h"

using namespace vorn;

namespace {

// Qt makes push buttons in a dialog auto-default, which lets Enter press one of them. Switching
// that off here leaves Enter in txtAddCat to its returnPressed connection.
QPushButton* button(QWidget* parent, const char* name, const char* caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  b->setAutoDefault(false);
  return b;
}

// 0x00BBGGRR as a Qt colour.
QColor OleToQColor(int32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

}  // namespace

// Form_Load fills widgets that buildUi creates, so this order has to stay.
frmEditNucCat::frmEditNucCat(QWidget* parent, std::string folder)
    : QDialog(parent), editor_(std::move(folder)) {
  setObjectName("frmEditNucCat");
  setWindowTitle("Edit nuclides categories");
  setModal(true);
  buildUi();
  Form_Load();
}

void frmEditNucCat::buildUi() {
  lstNucCat = new QListWidget(this);
  lstNucCat->setObjectName("lstNucCat");
  txtAddCat = new QLineEdit(this);
  txtAddCat->setObjectName("txtAddCat");
  cmdAdd = button(this, "cmdAdd", "Add");
  cmdDel = button(this, "cmdDel", "Delete");

  fraProperties = new QGroupBox("Properties", this);
  fraProperties->setObjectName("fraProperties");
  cmdCatColor = button(fraProperties, "cmdCatColor", "...");
  cmdCatColor->setFixedWidth(48);
  chkThread = new QCheckBox("Threat", fraProperties);
  chkThread->setObjectName("chkThread");
  auto* props = new QGridLayout(fraProperties);
  props->addWidget(new QLabel("Category color:", fraProperties), 0, 0);
  props->addWidget(cmdCatColor, 0, 1);
  props->addWidget(chkThread, 1, 0, 1, 2);
  props->setColumnStretch(2, 1);

  // No default button: Enter in the new category's box adds it, it never writes the file
  // and closes the dialog.
  cmdUpdate = button(this, "cmdUpdate", "&Update");
  cmdCancel = button(this, "cmdCancel", "&Cancel");

  auto* left = new QVBoxLayout;
  left->addWidget(new QLabel("Category :", this));
  left->addWidget(lstNucCat, 1);
  auto* add = new QHBoxLayout;
  add->addWidget(txtAddCat, 1);
  add->addWidget(cmdAdd);
  left->addLayout(add);
  left->addWidget(cmdDel, 0, Qt::AlignLeft);
  auto* right = new QVBoxLayout;
  right->addWidget(fraProperties);
  right->addStretch(1);
  right->addWidget(cmdUpdate);
  right->addWidget(cmdCancel);
  auto* top = new QHBoxLayout(this);
  top->addLayout(left, 3);
  top->addLayout(right, 2);
  resize(460, 320);

  // Two signals share one handler: currentRowChanged also covers the keyboard, and itemClicked
  // covers a click on the row that is already current, where the first signal stays silent.
  connect(lstNucCat, &QListWidget::currentRowChanged, this, &frmEditNucCat::lstNucCat_Click);
  connect(lstNucCat, &QListWidget::itemClicked, this, &frmEditNucCat::lstNucCat_Click);
  // clicked is emitted for the user's action but not by setChecked, so showing a row's flag in
  // lstNucCat_Click does not write it back to the editor.
  connect(chkThread, &QCheckBox::clicked, this, &frmEditNucCat::chkThread_Click);
  connect(cmdCatColor, &QPushButton::clicked, this, &frmEditNucCat::cmdCatColor_Click);
  connect(cmdAdd, &QPushButton::clicked, this, &frmEditNucCat::cmdAdd_Click);
  connect(txtAddCat, &QLineEdit::returnPressed, this, &frmEditNucCat::cmdAdd_Click);
  connect(cmdDel, &QPushButton::clicked, this, &frmEditNucCat::cmdDel_Click);
  connect(cmdUpdate, &QPushButton::clicked, this, &frmEditNucCat::cmdUpdate_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &frmEditNucCat::cmdCancel_Click);
}

void frmEditNucCat::Form_Load() {
  lstNucCat->clear();
  cmdAdd->setEnabled(true);
  cmdDel->setEnabled(false);
  const QColor face = palette().color(QPalette::Button);
  // Packs the colour with red in the lowest byte, the reverse of OleToQColor: red 0x10, green
  // 0x20, blue 0x30 give 0x302010.
  SetButtonColor(face.red() | (face.green() << 8) | (face.blue() << 16));
  // Rows are appended in the order of the categories, which is what makes a row number usable as a
  // category index.
  if (editor_.Load() > 0)
    for (const NucCategory& c : editor_.categories())
      lstNucCat->addItem(QString::fromStdString(c.szName));
}

// Keeps the number as well as painting it, because the colour chooser starts from buttonColor_.
void frmEditNucCat::SetButtonColor(int32_t color) {
  buttonColor_ = color;
  QPalette pal = cmdCatColor->palette();
  pal.setColor(QPalette::Button, OleToQColor(color));
  cmdCatColor->setPalette(pal);
  cmdCatColor->setAutoFillBackground(true);
  cmdCatColor->setStyleSheet(QString("background-color: %1;").arg(OleToQColor(color).name()));
}

// Qt tracks the current row and the selection separately, so a row can be current without being
// selected. Such a row counts as no selection and gives -1.
int frmEditNucCat::SelectedIndex() const {
  const int row = lstNucCat->currentRow();
  if (row < 0 || !lstNucCat->item(row) || !lstNucCat->item(row)->isSelected()) return -1;
  return row;
}

void frmEditNucCat::lstNucCat_Click() {
  if (lstNucCat->count() > 0) cmdDel->setEnabled(true);
  const int row = lstNucCat->currentRow();
  // The row is -1 when nothing is current. It can also run past the categories for a moment during
  // a deletion, when the editor is already one entry shorter than the list.
  if (row < 0 || static_cast<size_t>(row) >= editor_.categories().size()) return;
  const NucCategory& c = editor_.categories()[static_cast<size_t>(row)];
  SetButtonColor(c.lColor);
  chkThread->setChecked(c.bThreat);
}

void frmEditNucCat::chkThread_Click() {
  if (lstNucCat->count() == 0) return;
  editor_.SetThreat(SelectedIndex(), chkThread->isChecked());
}

void frmEditNucCat::cmdCatColor_Click() {
  int32_t color = buttonColor_;
  if (!forms::ChooseColor(color, "Nuclide category colour")) return;  // Cancel changes nothing
  SetButtonColor(color);
  editor_.SetColor(SelectedIndex(), color);
}

void frmEditNucCat::cmdAdd_Click() {
  // A refused name stays in the box, so the user can correct it.
  if (!editor_.Add(txtAddCat->text().toStdString())) return;
  // Takes the name from the editor's new last entry, not from the box, so the list shows what was
  // stored.
  lstNucCat->addItem(QString::fromStdString(editor_.categories().back().szName));
  txtAddCat->clear();
}

void frmEditNucCat::cmdDel_Click() {
  if (lstNucCat->count() == 0) return;
  const int row = SelectedIndex();
  // The editor goes first: if it refuses, the row stays and both sides still match.
  if (row < 0 || !editor_.Delete(row)) return;
  // takeItem hands ownership of the item to the caller, hence the delete.
  delete lstNucCat->takeItem(row);
  lstNucCat_Click();  // the properties follow the row that takes its place
}

void frmEditNucCat::cmdUpdate_Click() {
  editor_.Update();  // tells success or failure itself
  accept();
}

void frmEditNucCat::cmdCancel_Click() { reject(); }
