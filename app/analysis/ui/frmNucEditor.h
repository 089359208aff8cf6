#pragma once
// "Nuclide library editor": pick an element and an isotope from the nuclide database,
// list the isotope's gamma and X-ray lines from the nuclear data library, add the checked
// ones to the library list, edit them, load an existing library into the list and save
// the list as a nuclide library file.
#include <QDialog>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "NucEditorLists.h"
#include "clsNuclides.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolBar;
class QTreeWidget;

class frmNucEditor : public QDialog {
  Q_OBJECT

 public:
  // `folder`: where the nuclide database, the nuclear data and the categories file lie
  // (the program folder when empty).
  explicit frmNucEditor(QWidget* parent = nullptr, std::filesystem::path folder = {});
  ~frmNucEditor() override;

  const vorn::NucLibraryList& LibraryList() const { return library_; }
  // True while "Show" runs its search.
  bool Searching() const { return searching_; }
  // A tool bar button by its key ("Load", "Save", "Del", "DelAll", "Edit").
  QAction* ToolButton(const std::string& key) const;

  QGroupBox *fraSearch = nullptr, *fraNuclides = nullptr, *fraLibrary = nullptr;
  QComboBox* cmbElem = nullptr;
  QListWidget* lstIsotopes = nullptr;
  QCheckBox *chkGamma = nullptr, *chkXray = nullptr;
  QLineEdit* txtInt = nullptr;
  QPushButton *cmdSrch = nullptr, *cmdNucAdd = nullptr;
  QTreeWidget *lvNucLines = nullptr, *lvNucLinesToAdd = nullptr;
  QToolBar* tbNucAdd = nullptr;
  QLabel* lblNoLines = nullptr;

 public slots:
  void cmbElem_Click();
  void lstIsotopes_Click();
  void cmdSrch_Click();
  void cmdNucAdd_Click();
  void tbNucAdd_ButtonClick(const QString& key);
  void lvNucLinesToAdd_GotFocus();
  // Escape and closing are refused while a search runs.
  void reject() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildUi();
  void SetUpLists();
  bool bLoadElements();
  bool bLoadIsotopes(const std::string& databaseSymbol);
  void FillSearchList();
  void FillLibraryList();
  void UpdateLibraryListState();
  void SetSearching(bool on);
  void LoadLibrary();
  void SaveLibrary();
  void EditEmission();
  std::vector<size_t> SelectedLibraryRows() const;

  std::filesystem::path folder_;
  // Shared with a running search, which keeps it alive should the window go meanwhile.
  std::shared_ptr<vorn::clsNuclides> nuclides_;
  std::vector<vorn::SearchRow> searchRows_;
  vorn::NucLibraryList library_;
  bool searching_ = false;
  std::vector<QAction*> tools_;
};
