// The main window's Print and Preferences commands: the report's print preview and the
// preferences dialog, both modal and owned by the main window.
#include "AppPaths.h"
#include "ModalRunner.h"
#include "PrintPreview.h"
#include "RoiVistelPlot.h"
#include "TopLevel.h"
#include "frmPref.h"

namespace {

// The written files' folder: the settings folder, which AppPaths chose as writable.
std::string reportFolder(const PrefEnvironment& env) {
  return env.settingsFolder.empty() ? AppPaths::writableFolder(env.programFolder)
                                    : env.settingsFolder;
}

}  // namespace

void TopLevel::mnuFilePrint_Click() {
  // The table shows every ROI as computed now, with the current live time.
  for (const auto& roi : g_.gROIs)
    if (roi) UpdateCompROI(*roi, g_.gLiveTime);
  PrintPreview preview(g_, Vistel41_, reportFolder(env_), PrintPreview::SystemReportOptions(),
                       this);
  // The picture is part of the report: a dialog's previews stay out of it, as they stay
  // out of the ROI table.
  preview.pictureShowsRoi = [this](vistel4::IROIinfo* item) {
    return !rois().IsPreview(VistelRoiItem(comlite::ComPtr<vistel4::IROIinfo>(item)));
  };
  RunModal(preview);
}

void TopLevel::mnuEditPreferences_Click() {
  {
    frmPref dialog(g_, env_, this);
    RunModal(dialog);
  }
  // Confirmed or not, the plots take gPrefs again and the settings file is rewritten.
  SetUIState(16);
  bSavePreferences(g_.gPrefs, false, env_);
}
