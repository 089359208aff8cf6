#pragma once
// The About box: the program's title, version and maker, and an OK button.
#include <QDialog>
#include <string>

class frmAbout : public QDialog {
  Q_OBJECT

 public:
  explicit frmAbout(QWidget* parent = nullptr);

  // "Version 2.4.6" CR LF "Nov 2024" for version 2.04.0006: plain decimal numbers.
  static std::string VersionText(int major, int minor, int revision);
  static constexpr const char* kTitle = "Vorn";

 public slots:
  void cmdOK_Click();

 private:
  void Form_Load();
};
