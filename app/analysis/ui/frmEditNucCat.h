#pragma once
// "Edit nuclides categories": the categories of the categories file, their colour and
// threat flag, new categories and deletions, written back by "&Update".
#include <QDialog>
#include <cstdint>
#include <string>

#include "NucCatEditor.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;

class frmEditNucCat : public QDialog {
  Q_OBJECT

 public:
  // `folder`: where the categories file lies (the program folder when empty).
  explicit frmEditNucCat(QWidget* parent = nullptr, std::string folder = {});

  const vorn::NucCatEditor& Editor() const { return editor_; }
  // The colour the colour button shows (red + 256 green + 65536 blue).
  int32_t ButtonColor() const { return buttonColor_; }

  QListWidget* lstNucCat = nullptr;
  QLineEdit* txtAddCat = nullptr;
  QPushButton *cmdAdd = nullptr, *cmdDel = nullptr, *cmdCatColor = nullptr, *cmdUpdate = nullptr,
              *cmdCancel = nullptr;
  QGroupBox* fraProperties = nullptr;
  QCheckBox* chkThread = nullptr;

 public slots:
  void lstNucCat_Click();
  void chkThread_Click();
  void cmdCatColor_Click();
  void cmdAdd_Click();
  void cmdDel_Click();
  void cmdUpdate_Click();
  void cmdCancel_Click();

 private:
  void buildUi();
  void Form_Load();
  void SetButtonColor(int32_t color);
  int SelectedIndex() const;

  vorn::NucCatEditor editor_;
  int32_t buttonColor_ = 0;
};
