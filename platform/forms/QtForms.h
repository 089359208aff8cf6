#pragma once
// The Qt side of the forms services: message boxes as QMessageBox and the common dialogs
// as Qt's, owned by the active window; programs started with QProcess; the event pump as
// QCoreApplication::processEvents.
#include <string>

#include <QStringList>

namespace vorn::forms {

// The design's "Text files (*.txt)|*.txt|" filter as Qt's list of name filters.
QStringList QtFileFilters(const std::string& filter);

// Installs the message boxes, the common dialogs, the program starter and the pump for the
// rest of the process; call once a QApplication exists.
void InstallQtForms();

}  // namespace vorn::forms
