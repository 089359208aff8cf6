#pragma once
// The preferences dialog: program, display, report and processing choices on copies of
// gPrefs and gFormLocation, assigned back only by OK. The preview plot VistelPref shows
// every display choice at once. Colour, file and folder choices go through the forms
// services, so tests answer them.
#include <QDialog>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Globals.h"
#include "Vistel4Plot.h"
#include "modPref.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

class frmPref : public QDialog {
  Q_OBJECT

 public:
  frmPref(Globals& g, const PrefEnvironment& env, QWidget* parent = nullptr);
  ~frmPref() override;

  // The copies the controls write into.
  const Preferences& prefs() const { return pref_; }
  const FormLocation& formLocation() const { return loc_; }
  Vistel4Plot& VistelPref() { return VistelPref_; }

  // The colour dialog's title for each `which` of nPickColor ("Ticks Color" for 16).
  static std::string ColorDialogTitle(int32_t which);

 public slots:
  void chkOpenLastDet_Click();
  void chkAutoHV_Click();
  void chkRememberPos_Click();
  void chkFollowup_Click();
  void chkOneROI_Click();
  void cmdDefROIColor_Click();
  void cmdRoiColor_Click(int index);
  void cmdLocLib_Click();
  void cmbYScale_Click();
  void cmbPlotType_Click();
  void chkGrid_Click();
  void chkFill_Click();
  void cmdBackColor_Click();
  void cmsForeColor_Click();
  void cmsScaleColor_Click();
  void cmdCursorColor_Click();
  void chkRepSection_Click();
  void cmbRepColor_Click();
  void chkProcEnable_Click();
  void cmdDataDirBrowse_Click();
  void cmdExtProgBrowse_Click();
  void cmdStartDirBrowse_Click();
  void cmdOk_Click();
  void cmdCancel_Click();

 private:
  void buildUi();
  QWidget* buildProgramTab();
  QWidget* buildDisplayTab();
  QWidget* buildMiscTab();
  void connectControls();
  void LoadControls();
  void ShowRoiColors();
  void FillReportStyles();
  void ApplyProcessingEnabled();
  void RedrawPreview();
  // The colour dialog started from the copy's colour for `which`; -1 when cancelled.
  int32_t nPickColor(int32_t which, int16_t index);
  void pickDisplayColor(int32_t which, int32_t& field);

  Globals& g_;
  PrefEnvironment env_;
  Preferences pref_;
  FormLocation loc_;
  std::vector<ReportStyle> styles_;
  Vistel4Plot VistelPref_;

  QTabWidget* sstPref_ = nullptr;
  QCheckBox *chkOpenLastDet_ = nullptr, *chkAutoHV_ = nullptr, *chkRememberPos_ = nullptr,
            *chkFollowup_ = nullptr, *chkOneROI_ = nullptr;
  QLabel *lblNucLib_ = nullptr, *lblSelectROIColor_ = nullptr;
  QLineEdit* txtDefNucLib_ = nullptr;
  QPushButton *cmdLocLib_ = nullptr, *cmdDefROIColor_ = nullptr;
  std::array<QPushButton*, 8> cmdRoiColor_{};

  QComboBox *cmbYScale_ = nullptr, *cmbPlotType_ = nullptr;
  QCheckBox *chkGrid_ = nullptr, *chkFill_ = nullptr;
  QPushButton *cmdBackColor_ = nullptr, *cmsForeColor_ = nullptr, *cmsScaleColor_ = nullptr,
              *cmdCursorColor_ = nullptr;

  QCheckBox *chkRepHw_ = nullptr, *chkDataAcq_ = nullptr, *chkRepCalib_ = nullptr,
            *chkROIAnalysis_ = nullptr, *chkRepSpct_ = nullptr, *chkRepPlot_ = nullptr;
  QComboBox* cmbRepColor_ = nullptr;

  QCheckBox* chkProcEnable_ = nullptr;
  QLabel *lblDataDir_ = nullptr, *lblFileName_ = nullptr, *lblExtProg_ = nullptr,
         *lblProgArgs_ = nullptr, *Label1_ = nullptr;
  QLineEdit *txtDataDir_ = nullptr, *txtFileName_ = nullptr, *txtExtProg_ = nullptr,
            *txtProgArgs_ = nullptr, *txtStartDir_ = nullptr;
  QPushButton *cmdDataDirBrowse_ = nullptr, *cmdExtProgBrowse_ = nullptr,
              *cmdStartDirBrowse_ = nullptr;
  QPushButton *cmdOk_ = nullptr, *cmdCancel_ = nullptr;
};
