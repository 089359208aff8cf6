// The main window's part in the analyser settings: the settings dialog loaded hidden at a
// connection (it shows what the connection read), shown modeless from "S&etup..." and the
// tool bar's settings button. A disconnect closes it when visible, which unloads it.
#include "Settings.h"
#include "TopLevel.h"

Settings* TopLevel::settingsWindow() const { return settings_; }

void TopLevel::LoadSettingsWindow() {
  if (settings_) return;
  settings_ = new Settings(g_, DeviceIO(), &rois(), false, this);
  settings_->setWindowFlag(Qt::Window, true);
  connect(this, &TopLevel::analyserSettingsRead, settings_, &Settings::UpdateControls);
}

void TopLevel::mnuMCASetup_Click() {
  if (!settings_) {
    // Unloaded (closed from its frame): a fresh load reads the analyser again.
    settings_ = new Settings(g_, DeviceIO(), &rois(), true, this);
    settings_->setWindowFlag(Qt::Window, true);
    connect(this, &TopLevel::analyserSettingsRead, settings_, &Settings::UpdateControls);
  }
  settings_->show();
  settings_->raise();
  settings_->activateWindow();
}
