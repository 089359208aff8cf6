#pragma once
// "Edit emission": one line of the nuclide library list, its energy, intensity and
// radiation type, with the categories of the categories file to pick from. The editor
// that opens it decides through a check on "&OK" whether the edited values can be kept.
#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "NucCategories.h"
#include "clsNuclide.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class frmEditNuc : public QDialog {
  Q_OBJECT

 public:
  // `folder`: where the categories file lies (the program folder when empty).
  explicit frmEditNuc(QWidget* parent = nullptr, std::string folder = {});

  // The line, its half-life display text and its radiation type text; fills the dialog.
  void StartEdit(const vorn::clsNuclide& oNuc, const std::string& szHL,
                 const std::string& szRadType);
  // Kept for callers that hand a line back; the edited values go through the check below.
  void ReturnEdit(vorn::clsNuclide& /*oNuc*/) {}

  // Called by "&OK" with the energy, intensity and type texts; false keeps the dialog
  // open after showing `problem`.
  using Check = std::function<bool(const std::string& energy, const std::string& intensity,
                                   const std::string& type, std::string& problem)>;
  void SetCheck(Check check) { check_ = std::move(check); }

  std::string EnergyText() const;
  std::string IntensityText() const;
  std::string RadTypeText() const;
  // The energy and intensity as the dialog first showed them ("0.00").
  const std::string& ShownEnergy() const { return shownEnergy_; }
  const std::string& ShownIntensity() const { return shownIntensity_; }
  std::vector<std::string> ChosenCategories() const;

  QGroupBox *fraNucInfo = nullptr, *fraNucEmission = nullptr;
  QLineEdit *txtNucID = nullptr, *txtEnergy = nullptr, *txtInt = nullptr, *txtRadType = nullptr;
  QLabel* lblHLVal = nullptr;
  QComboBox* cmbNucType = nullptr;
  QListWidget* lstNucType = nullptr;
  QPushButton *cmdAdd = nullptr, *cmdDelete = nullptr, *cmdDeleteAll = nullptr, *cmdOK = nullptr,
              *cmdCancel = nullptr;

 public slots:
  void cmdAdd_Click();
  void cmdDelete_Click();
  void cmdDeleteAll_Click();
  void lstNucType_Click();
  void cmdOK_Click();
  void cmdCancel_Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildUi();
  void InitEditDialog();
  int16_t nReadCategories();
  void UpdateCategoryButtons();

  std::string folder_;
  vorn::clsNuclide line_;
  std::string hl_, radType_;
  std::string shownEnergy_, shownIntensity_;
  std::vector<vorn::NucCategory> categories_;
  Check check_;
};
