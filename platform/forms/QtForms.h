#pragma once
// The Qt side of the forms services: message boxes as QMessageBox, owned by the active
// window, and the event pump as QCoreApplication::processEvents.
namespace vorn::forms {

// Installs both for the rest of the process; call once a QApplication exists.
void InstallQtForms();

}  // namespace vorn::forms
