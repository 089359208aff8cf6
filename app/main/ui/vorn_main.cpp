// The program users start: one application object owning the shared variables, the forms
// services over Qt, and the main window. The command line is not used.
#include <QApplication>
#include <QLocale>
#include <cstdlib>
#include <memory>

#include "AppPaths.h"
#include "Globals.h"
#include "NumberLocale.h"
#include "QtForms.h"
#include "TopLevel.h"

namespace {

class VornApplication {
 public:
  VornApplication() : window_(std::make_unique<TopLevel>(globals_)) {}
  TopLevel& window() { return *window_; }

 private:
  Globals globals_;  // before the window, which keeps a reference to it
  std::unique_ptr<TopLevel> window_;
};

// The plot control is found through the class registry in the program folder, where the
// build (or the installation) registers it.
void useProgramFolderRegistry() {
  const char* set = std::getenv("VORN_COM_REGISTRY");
  if (set && *set) return;
  const std::string folder = AppPaths::programFolder();
  if (folder.empty()) return;
  std::string registry = folder;
  registry.append("/comlite.reg");
  setenv("VORN_COM_REGISTRY", registry.c_str(), 1);
}

void useSystemNumberFormat() {
  const QLocale l = QLocale::system();
  NumberLocale n;
  n.decimal = l.decimalPoint().toStdString();
  n.group = l.groupSeparator().toStdString();
  if (n.decimal.empty()) n.decimal = ".";
  NumberLocale::setUser(n);
}

}  // namespace

int main(int argc, char** argv) {
  useProgramFolderRegistry();
  QApplication app(argc, argv);
  QApplication::setApplicationName("Vorn");
  vorn::forms::InstallQtForms();
  useSystemNumberFormat();
  VornApplication vorn;
  vorn.window().show();
  return app.exec();
}
