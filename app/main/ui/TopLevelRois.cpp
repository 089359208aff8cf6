// The main window's ROIs on the plots: the mouse on the main plot, the cursors of both
// plots, the ROI menu and the information panel.
// Empty handlers until they are wired by their own window work.
#include "TopLevel.h"

void TopLevel::UpdateInfo(bool, bool) {}

void TopLevel::Vistel41_Click() {}
void TopLevel::Vistel41_MouseDown(int16_t, int16_t, int32_t, int32_t) {}
void TopLevel::Vistel41_MouseMove(int16_t, int16_t, int32_t, int32_t) {}
void TopLevel::Vistel41_MouseUp(int16_t, int16_t, int32_t, int32_t) {}
void TopLevel::Vistel41_GraphCursorMove(int32_t, int32_t, int32_t) {}
void TopLevel::Vistel42_GraphCursorMove(int32_t, int32_t, int32_t) {}
void TopLevel::mnuEditROIAdd_Click() {}
void TopLevel::mnuEditROIAddNuc_Click() {}
void TopLevel::mnuEditRoiDelALL_Click() {}
void TopLevel::mnuEditRoiSave_Click() {}
void TopLevel::mnuEditRoiLoad_Click() {}
void TopLevel::popupSpectEditROI_Click() {}
