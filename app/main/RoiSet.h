#pragma once
// The ROI set of the shown spectrum: the main and the overview plot's ROI collections,
// which hold the same items, and gROIs, the clsROI of each real ROI. RoiSet keeps the
// three in step and is the one place that changes them; the main window's mouse
// handlers, its menus and the ROI dialogs all go through it.
//
// How the set is kept:
// - A ROI's clsROI is found through its plot item's identity, never through its position
//   or label: labels may repeat ("ROI 3" can be drawn again after a deletion) and the
//   plots may hold items that are not ROIs.
// - Preview ROIs (grey, labelled "PREVIEW : " + text) are tracked apart from real ones:
//   they are never entered into gROIs, never written to a file, never found, edited or
//   deleted as a ROI, and ClearPreviews removes exactly them (plus untracked items that
//   carry the preview label; never a real ROI, whatever its label).
// - The plots hold the real ROIs first, in gROIs order, then the previews: a real ROI
//   added while previews are shown goes before them, so position p of a plot is element
//   p of gROIs for every real ROI.
// - Adding is all or nothing: a ROI is on both plots and in gROIs, or on none.
//
// Positions in the results are 1-based, as the collections count. Nothing here shows a
// message; the callers decide.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Globals.h"
#include "RoiPlots.h"
#include "SpectrumDocument.h"

class RoiSet {
 public:
  static constexpr int32_t kPreviewColor = 128 + 256 * 128 + 65536 * 128;
  static constexpr const char* kPreviewPrefix = "PREVIEW : ";

  // The plots and the record must outlive the set. `newItem` makes the shared plot items.
  RoiSet(Globals& g, IRoiPlot& mainPlot, IRoiPlot& overviewPlot, RoiItemFactory newItem);

  // The colour of a new ROI with number n: RoiColors(0) when RoiOneColor is set, else
  // RoiColors(n mod 8); so every multiple of 8 takes the base colour.
  static int32_t ColorFor(int32_t n, const DisplayPrefs& prefs);

  // The running ROI number (m_nROINo): the number of the ROI being drawn or added.
  int16_t RoiNo() const { return roiNo_; }
  // "Add...": the running number becomes the ROI count + 1; the dialog names its ROI
  // "ROI " + RoiNo() and colours it ColorFor(RoiNo()).
  int16_t StartAdd();

  // --- The mouse on the main plot ---
  enum class Press { Nothing, Drawing, Deleted };
  // A button pressed on the main plot: Shift starts drawing (also with Ctrl held), else
  // Ctrl deletes the ROI under the cursor.
  Press MouseDown(int32_t cursorPos, bool shift, bool ctrl);
  // m_bDrawingROI: a ROI is being drawn (the refresh tick does not recompute meanwhile).
  bool Drawing() const { return drawing_ != nullptr; }
  // Shift pressed: a new one-channel item "ROI " + n at the cursor on both plots, n =
  // the ROI count + 1. False (nothing drawn) for a negative cursor or when the item could
  // not be put on both plots.
  bool BeginDraw(int32_t cursorPos);
  // Mouse moved while drawing: the last channel follows a cursor right of the first
  // channel, otherwise the first channel does. Nothing when not drawing.
  void DrawTo(int32_t cursorPos);
  // Button released while drawing: the last DrawTo, then the ROI's clsROI (computed with
  // gLiveTime over gSpectrum, nROIinPlot = its number) is appended to gROIs and returned.
  // nullptr when not drawing or when the item vanished meanwhile (Delete all, Open).
  std::shared_ptr<clsROI> EndDraw(int32_t cursorPos);
  // Ctrl pressed: the first real ROI (lowest position) whose range holds ch leaves both
  // plots and gROIs. False when there is none.
  bool DeleteAt(int32_t ch);
  // "Delete all" and opening a file: both plots emptied (previews too), gROIs replaced
  // by a new empty set, running number 0. Dialogs holding a clsROI keep their copy.
  void DeleteAll();

  // --- Lookups ---
  // Position of the first real ROI item of the main plot with FirstChannel <= ch <=
  // LastChannel (visible or not), 0 when none; szID = its clsROI's vntID, empty when the
  // item has no clsROI.
  int16_t FindROI(int32_t ch, std::string& szID) const;
  // Position in gROIs of the first clsROI with lROILCh <= nCh <= lROIRCh and vntID equal
  // to szID; -1 when none.
  int16_t nFindROIinCol(int32_t nCh, const std::string& szID) const;
  // The clsROI of the first real ROI item holding ch (what FindROI finds), by identity;
  // nullptr when there is none or its item has no clsROI.
  std::shared_ptr<clsROI> RoiAt(int32_t ch) const;
  // The clsROI of a plot item, nullptr for a preview or an item that is not a ROI.
  std::shared_ptr<clsROI> RoiOf(const IRoiItem& item) const;
  // 1-based position of the clsROI in gROIs, 0 when it is not there.
  int32_t PositionInCol(const clsROI& roi) const;
  bool IsPreview(const IRoiItem& item) const;
  int32_t PreviewCount() const;

  // --- Adding (the overlay routines and the ROI dialogs) ---
  // A new item from the ROI's channels, colour and vntID (visible) on both plots, the ROI
  // appended to gROIs, nROIinPlot = the item's position; both plots redrawn. False, with
  // nothing changed, when any step fails or roi is null. The ROI is not computed. A ROI
  // object that is already in the set is added as a copy (a second, separate ROI).
  bool bAddRoiToGraphs(const std::shared_ptr<clsROI>& roi);
  // The same for the manual entry dialog; also sets the running number to the ROI count.
  bool bAddRoiManual(const std::shared_ptr<clsROI>& roi);
  // One grey preview "PREVIEW : " + text over first..last on both plots (not redrawn:
  // the caller redraws once after its last preview). False when it could not be added.
  bool AddPreview(int32_t first, int32_t last, const std::string& text);
  // Removes every preview from both plots, real ROIs keep their positions; redraws.
  void ClearPreviews();
  void Redraw();

  // --- Spectrum files ---
  // The real ROI items of the main plot in order, as the "$ROI:" block writes them.
  std::vector<SpectrumRoiItem> FileItems() const;
  // A file's "$ROI:" block replaces the set: each item on both plots with a clsROI (from
  // its channels, colour and label, nROIinPlot = its position, results zero) in gROIs;
  // running number = the ROI count. False when an item could not be added (the items
  // before it stay).
  bool ReplaceFromFile(const std::vector<SpectrumRoiItem>& items);

  const Globals& Shared() const { return g_; }
  IRoiPlot& MainPlot() { return main_; }
  const IRoiPlot& MainPlot() const { return main_; }
  IRoiPlot& OverviewPlot() { return overview_; }

 private:
  enum class Kind { Real, Preview, Drawing };
  struct Entry {
    RoiItemPtr item;
    std::shared_ptr<clsROI> roi;
    Kind kind;
  };

  const Entry* EntryOf(const IRoiItem& item) const;
  void Forget(const IRoiItem& item);
  // The first non-preview item of the main plot holding ch, and its position.
  RoiItemPtr ItemAt(int32_t ch, int32_t* position) const;
  int32_t RealCount() const;
  bool AddToBoth(const RoiItemPtr& item);
  void RemoveFromBoth(const IRoiItem& item);
  // Adds `item` to both plots before the previews (taken off and put back around it).
  bool AddBeforePreviews(const RoiItemPtr& item);
  RoiItemPtr NewItem(int32_t first, int32_t last, int32_t color, const std::string& label);
  bool AddReal(const std::shared_ptr<clsROI>& roi);

  Globals& g_;
  IRoiPlot& main_;
  IRoiPlot& overview_;
  RoiItemFactory newItem_;
  std::vector<Entry> entries_;
  RoiItemPtr drawing_;
  int16_t roiNo_ = 0;
};

// 1-based position of the item in the plot's collection (by identity), 0 when absent.
int32_t PositionOfItem(const IRoiPlot& plot, const IRoiItem& item);
