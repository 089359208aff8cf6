/*
 * A dialog whose value labels exist from construction on and are filled together by one call.
 */
#pragma once
// "Device info": the identity texts of the connected analyser, shown modally.
#include <QDialog>
#include <string>

class QLabel;
class QPushButton;

class Info : public QDialog {
  Q_OBJECT

 public:
  explicit Info(QWidget* parent = nullptr);

  // These widgets are children of the dialog and are deleted with it.
  QLabel* lblDevName = nullptr;
  QLabel* lblSerial = nullptr;
  QLabel* lblProdDate = nullptr;
  QLabel* lblFWvers = nullptr;
  QLabel* lblFWdate = nullptr;
  QPushButton* cmdClose = nullptr;

  void SetValues(const std::string& name, const std::string& serial,
                 const std::string& productionDate, const std::string& firmwareVersion,
                 const std::string& firmwareDate);
};
