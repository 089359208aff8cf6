#pragma once
// The main window's layout as a pure function: from the client size, the bars' visibility
// and sizes and the zoom flag to the rectangles of the info bar, the right-hand panel and
// both plots. All lengths in twips, as the window's design gives them.
#include <array>
#include <cstdint>

struct TwipsRect {
  int32_t left = 0, top = 0, width = 0, height = 0;
  bool operator==(const TwipsRect&) const = default;
};

struct LayoutInput {
  int32_t clientWidth = 0, clientHeight = 0;
  bool toolbarVisible = true;
  int32_t toolbarHeight = 0;
  bool infoBarVisible = true;
  int32_t infoHeight = 0;  // the height of txtSpectrumID
  // lblChannel, lblEnergy, lblCounts, lblTotalCPS keep their own widths.
  std::array<int32_t, 4> labelWidths{};
  bool statusBarVisible = true;
  int32_t statusBarHeight = 0;
  bool panelVisible = true;
  int32_t panelWidth = 0;
  bool zoomed = false;
};

struct LayoutResult {
  bool infoBarPlaced = false;           // the five info-bar rectangles below are meaningful
  std::array<TwipsRect, 4> labels{};    // lblChannel, lblEnergy, lblCounts, lblTotalCPS
  TwipsRect spectrumId;                 // txtSpectrumID
  bool panelPlaced = false;
  TwipsRect panel;                      // pbPanelRight
  TwipsRect mainPlot;                   // Vistel41
  TwipsRect overviewPlot;               // Vistel42, meaningful when overviewVisible
  bool overviewVisible = false;
  bool operator==(const LayoutResult&) const = default;
};

// The gap between neighbours, in twips.
inline constexpr int32_t kLayoutGap = 15;

// Every width and height in the result is at least 1. When zoomed and the plot area is
// too low for both plots, each plot keeps a height of 1 and the overview plot stays
// below the main plot.
LayoutResult Form_Resize(const LayoutInput& in);
