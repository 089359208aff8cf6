// The main window's ROIs on the plots: the mouse on the main plot, the cursors of both
// plots, the ROI menu and the information panel. The handlers only translate events into
// calls of the ROI set (RoiSet) and apply the panel texts RoiInfo computes.
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include "AppPaths.h"
#include "Dialogs.h"
#include "EditROI.h"
#include "ModalRunner.h"
#include "MsgBox.h"
#include "RoiFile.h"
#include "RoiInfo.h"
#include "RoiVistelPlot.h"
#include "TopLevel.h"
#include "frmAddROI.h"
#include "frmROIFile.h"
#include "frmROIfromNLIB.h"

namespace {

// Bits of the shift argument the mouse handlers receive. They are tested with a bitwise and, so
// both keys may be held at once; the button code below is compared as a whole value.
constexpr int16_t kShiftMask = 1, kCtrlMask = 2;
constexpr int16_t kRightButton = 2;

}  // namespace

// Builds the ROI set at the first use and returns the same one afterwards. The two plot adapters
// must come first, because the set is constructed on them. Code in this class should go through
// this method, since rois_ is null until then.
RoiSet& TopLevel::rois() {
  if (!rois_) {
    roiPlot1_ = std::make_unique<VistelRoiPlot>(Vistel41_);
    roiPlot2_ = std::make_unique<VistelRoiPlot>(Vistel42_);
    rois_ = std::make_unique<RoiSet>(g_, *roiPlot1_, *roiPlot2_, &NewVistelRoiItem);
  }
  return *rois_;
}

bool TopLevel::DrawingROI() { return rois().Drawing(); }

int16_t TopLevel::FindROI(int16_t ch, std::string& szID) { return rois().FindROI(ch, szID); }

int16_t TopLevel::nFindROIinCol(int16_t nCh, const std::string& szID) {
  return rois().nFindROIinCol(nCh, szID);
}

bool TopLevel::bAddRoiManual(const std::shared_ptr<clsROI>& oROI) {
  return rois().bAddRoiManual(oROI);
}

// ---- the information panel -------------------------------------------------------------

namespace {

// An absent text leaves the label as it is, while a present but empty text clears it.
// ComputeInfoUpdate and ComputeRoiPanel can thus answer for part of the panel only.
void SetIfAny(TopLevelModel& m, const char* name, const std::optional<std::string>& text) {
  if (text) m.setText(name, *text);
}

}  // namespace

// Takes the channel from the main plot's cursor, lets ComputeInfoUpdate work out the texts and
// copies them into the model, which applyModel then puts on the widgets. When the cursor can't be
// read, or the result says nothing is to be shown, the panel keeps its former contents.
void TopLevel::UpdateInfo(bool, bool bCursorInfoOnly) {
  int32_t c = -1;
  if (Vistel41_.get_CursorPos(&c) != comlite::S_OK) return;
  bool calibrated = false;
  if (auto cal = Vistel41_.Calibration()) {
    comlite::VARIANT_BOOL on = comlite::VARIANT_FALSE;
    // A plot without a calibration object counts as uncalibrated, and so does one whose
    // calibration is switched off, as mnuViewChn_Click does.
    cal->get_Enable(&on);
    calibrated = on != comlite::VARIANT_FALSE;
  }
  const InfoUpdate u =
      ComputeInfoUpdate(rois(), g_, c, bCursorInfoOnly, calibrated, NumberLocale::user());
  if (!u.shown) return;
  model_.setText("lblChannel", u.cursor.channel);
  model_.setText("lblCounts", u.cursor.counts);
  model_.setText("lblEnergy", u.cursor.energy);

  const RoiPanelTexts& p = u.panel;
  SetIfAny(model_, "lblRoiIdVal", p.id);
  SetIfAny(model_, "lblRoiLVal", p.left);
  SetIfAny(model_, "lblRoiRVal", p.right);
  SetIfAny(model_, "lblROIlValEn", p.leftEn);
  SetIfAny(model_, "lblRoiRValEn", p.rightEn);
  SetIfAny(model_, "lblRoiIntVal", p.integral);
  SetIfAny(model_, "lblRoiNetVal", p.net);
  SetIfAny(model_, "lblRoiBackVal", p.back);
  SetIfAny(model_, "lblRoiIntCps", p.integralCps);
  SetIfAny(model_, "lblRoiNetCps", p.netCps);
  SetIfAny(model_, "lblRoiBackCps", p.backCps);
  // Keep leaves the label's colour alone. Otherwise the name takes the ROI's colour or goes back
  // to this window's normal text colour. The ROI colour holds red in the lowest byte, so 0x0000FF
  // is pure red, the reverse of the usual RRGGBB order.
  if (p.idColor != RoiPanelTexts::IdColor::Keep) {
    if (auto it = widgets_.find("lblRoiIdVal"); it != widgets_.end()) {
      QPalette pal = it->second->palette();
      const uint32_t rgb = uint32_t(p.roiColor);
      pal.setColor(QPalette::WindowText,
                   p.idColor == RoiPanelTexts::IdColor::Roi
                       ? QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF))
                       : palette().color(QPalette::WindowText));
      it->second->setPalette(pal);
    }
  }
  applyModel();
  if (u.applyState8) SetUIState(8);
}

// Recomputes one ROI's net, integral and background figures for the live time sLT and shows them.
// The name and limits on the panel aren't touched. The print command calls it for each ROI before
// the report is built.
void TopLevel::UpdateCompROI(clsROI& oROI, float sLT) {
  auto p = ComputeRoiPanel(oROI, sLT, g_.gSpectrum, g_.gCalibration, NumberLocale::user());
  if (!p) return;  // a failed computation leaves the figures as they were
  SetIfAny(model_, "lblRoiNetVal", p->net);
  SetIfAny(model_, "lblRoiNetCps", p->netCps);
  SetIfAny(model_, "lblRoiIntVal", p->integral);
  SetIfAny(model_, "lblRoiIntCps", p->integralCps);
  SetIfAny(model_, "lblRoiBackVal", p->back);
  SetIfAny(model_, "lblRoiBackCps", p->backCps);
  applyModel();
}

// ---- the mouse on the plots --------------------------------------------------------------

void TopLevel::Vistel41_Click() {
  // A click that belongs to drawing an ROI must not also set a calibration channel.
  // calibSetChannel is an optional callback, hence the test before the call.
  if (rois().Drawing()) return;
  int32_t c = 0;
  Vistel41_.get_CursorPos(&c);
  if (calibSetChannel) calibSetChannel(c);
}

void TopLevel::Vistel41_MouseDown(int16_t, int16_t shift, int32_t, int32_t) {
  int32_t c = 0;
  Vistel41_.get_CursorPos(&c);
  // A press can delete an ROI, and the commands that depend on existing ROIs must then be set
  // again. The other outcomes need only the panel update below.
  if (rois().MouseDown(c, shift & kShiftMask, shift & kCtrlMask) == RoiSet::Press::Deleted)
    SetUIState(8);
  UpdateInfo(false, false);
}

void TopLevel::Vistel41_MouseMove(int16_t, int16_t, int32_t, int32_t) {
  int32_t c = 0;
  Vistel41_.get_CursorPos(&c);
  // While an ROI is being drawn the movement belongs to it alone; otherwise the channel goes to
  // the calibration callback, if one is set.
  if (rois().Drawing())
    rois().DrawTo(c);
  else if (calibSetChannel)
    calibSetChannel(c);
  UpdateInfo(false, false);
}

void TopLevel::Vistel41_MouseUp(int16_t button, int16_t shift, int32_t x, int32_t y) {
  int32_t c = 0;
  Vistel41_.get_CursorPos(&c);
  // Finishing a drawing comes first, so a right button released during drawing ends the ROI and
  // opens no menu.
  if (rois().Drawing()) {
    rois().EndDraw(c);
  } else if (button == kRightButton) {
    std::string id;
    // FindROI answers a value above 0 when an ROI lies at the channel. The menu item must be
    // switched and applied before the menu opens, or it would show the state of an earlier
    // position.
    model_.setEnabled("popupSpectEditROI", rois().FindROI(c, id) > 0);
    applyModel();
    QWidget* plot = plotWidget1_ ? plotWidget1_.data() : static_cast<QWidget*>(this);
    // The mouse position is relative to the plot, so the plot's own widget converts it to screen
    // coordinates. popup returns at once, and the panel update below runs while the menu is open.
    popupSpect_->popup(plot->mapToGlobal(QPoint(x, y)));
  }
  UpdateInfo(shift & kShiftMask, false);
}

void TopLevel::Vistel41_GraphCursorMove(int32_t, int32_t, int32_t channel) {
  Vistel42_.put_CursorPos(channel);
  UpdateInfo(false, true);
}

void TopLevel::Vistel42_GraphCursorMove(int32_t, int32_t, int32_t channel) {
  // The main plot's cursor must be moved first, because UpdateInfo reads the channel from that
  // plot whichever plot the event came from.
  Vistel41_.put_CursorPos(channel);
  UpdateInfo(false, true);
}

// ---- the ROI menu and the pop-up item ------------------------------------------------------

void TopLevel::mnuEditROIAdd_Click() {
  // The number from StartAdd supplies both the suggested colour and the name: 3 gives "ROI 3".
  const int16_t n = rois().StartAdd();
  const int32_t color = RoiSet::ColorFor(n, g_.gPrefs.Display);
  const std::string name = "ROI " + std::to_string(n);
  // A callback, when set, takes the place of the dialog. The state and plot updates at the end run
  // in both cases.
  if (roiDialogs.add) {
    roiDialogs.add(color, name);
  } else {
    frmAddROI dialog(rois(), this);
    dialog.txtName->setText(QString::fromStdString(name));
    dialog.SetColor(color);
    RunModal(dialog);
  }
  SetUIState(8);
  Vistel41_.Refresh();
}

void TopLevel::mnuEditROIAddNuc_Click() {
  if (roiDialogs.addFromNuclide) {
    roiDialogs.addFromNuclide();
    return;
  }
  {
    frmROIfromNLIB dialog(rois(), env_.programFolder, this);
    RunModal(dialog);
  }
  SetUIState(8);  // Delete all and Save follow the ROIs it added
}

void TopLevel::mnuEditRoiDelALL_Click() {
  // The ROIs go first, so that the state, the panel and the menu below are all worked out from the
  // empty set.
  rois().DeleteAll();
  SetUIState(8);
  UpdateInfo(true, false);
  UpdateMenu(true);
  Vistel41_.Refresh();
}

void TopLevel::mnuEditRoiLoad_Click() {
  if (roiDialogs.loadFromFile) {
    roiDialogs.loadFromFile();
    return;
  }
  // One import window at a time, brought to the front when it is open already.
  auto* dialog = findChild<frmROIFile*>(QString(), Qt::FindDirectChildrenOnly);
  // A closed window deletes itself and is no longer found among the children, so the next call
  // builds a new one. It is shown modeless; roisAdded is therefore what updates the commands while
  // it stays open, as no line after a modal loop could do it.
  if (!dialog) {
    dialog = new frmROIFile(rois(), env_.programFolder, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->roisAdded = [this] { SetUIState(8); };
  }
  dialog->show();
  dialog->raise();
  dialog->activateWindow();
}

void TopLevel::mnuEditRoiSave_Click() {
  vorn::forms::FileDialogRequest req;
  req.save = true;
  req.title = "Save ROIs into file...";
  req.filter = "Data files (*.roi)|*.roi|Text files (*.txt)|*.txt|All files (*.*)|*.*";
  req.filterIndex = 1;
  req.defaultExt = "roi";
  req.initialDir = env_.programFolder;
  req.overwritePrompt = true;
  req.fileMustExist = false;
  const vorn::forms::FileDialogResult r = vorn::forms::ShowFileDialog(req);
  // Cancelling the file dialog ends the command without a message; only a failed write is
  // reported.
  if (!r.accepted) return;
  std::string error;
  if (!bSaveRoiFile(r.path, g_.gROIs, error))
    vorn::forms::MsgBox("Error saving file: " + error, vorn::forms::vbExclamation, "Vorn");
}

void TopLevel::popupSpectEditROI_Click() {
  int32_t c = 0;
  Vistel41_.get_CursorPos(&c);
  std::string id;
  const int16_t i = rois().FindROI(c, id);
  if (i <= 0) return;
  // The ROI under the cursor by its plot item, never gROIs(i): the plots may also hold
  // previews and items that are no ROI.
  auto roi = rois().RoiAt(c);
  if (!roi) return;
  // The position is looked up from the ROI itself. The number i from FindROI serves only to tell
  // whether there is something under the cursor.
  const auto position = int16_t(rois().PositionInCol(*roi));
  if (roiDialogs.edit) {
    roiDialogs.edit(position, roi);
    return;
  }
  EditROI dialog(rois(), this);
  dialog.InitControls(position, roi);
  RunModal(dialog);
  UpdateInfo(true, false);
}
