// The main window's layout: rectangles in twips from the client size, the bars and the
// zoom flag, down to windows too small for their contents.
#include <gtest/gtest.h>

#include <ostream>

#include "TopLevelLayout.h"

std::ostream& operator<<(std::ostream& os, const TwipsRect& r) {
  return os << "{" << r.left << ", " << r.top << ", " << r.width << ", " << r.height << "}";
}

namespace {

LayoutInput Full() {
  LayoutInput in;
  in.clientWidth = 15000;
  in.clientHeight = 9000;
  in.toolbarVisible = true;
  in.toolbarHeight = 600;
  in.infoBarVisible = true;
  in.infoHeight = 300;
  in.labelWidths = {1650, 2250, 1800, 1650};
  in.statusBarVisible = true;
  in.statusBarHeight = 345;
  in.panelVisible = true;
  in.panelWidth = 3450;
  return in;
}

LayoutInput Bare(int32_t w, int32_t h, bool zoomed) {
  LayoutInput in = Full();
  in.clientWidth = w;
  in.clientHeight = h;
  in.toolbarVisible = in.infoBarVisible = in.statusBarVisible = in.panelVisible = false;
  in.zoomed = zoomed;
  return in;
}

struct LayoutCase {
  const char* name;
  LayoutInput in;
  TwipsRect mainPlot;
  bool overviewVisible;
  TwipsRect overviewPlot;
  TwipsRect panel;         // checked when the panel is shown
  TwipsRect spectrumId;    // checked when the info bar is shown
};
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

LayoutInput Zoomed(LayoutInput in) {
  in.zoomed = true;
  return in;
}

LayoutInput Tiny() {
  LayoutInput in = Full();
  in.clientWidth = 100;
  in.clientHeight = 50;
  return in;
}

const LayoutCase kCases[] = {
    // Tool bar 600, info bar 300 + 15, status bar 345: plot area 7740 high from 915.
    {"AllBars", Full(), {0, 915, 11535, 7740}, false, {}, {11550, 915, 3450, 7740},
     {7410, 600, 7590, 300}},
    // Zoomed: 2·7740/3 − 7 = 5153 for the main plot, the overview from 5160 + 915 + 8.
    {"AllBarsZoomed", Zoomed(Full()), {0, 915, 11535, 5153}, true, {0, 6083, 11535, 2572},
     {11550, 915, 3450, 7740}, {7410, 600, 7590, 300}},
    {"NoBars", Bare(15000, 9000, false), {0, 0, 15000, 9000}, false, {}, {}, {}},
    // 2·100/3 = 66.67: the main plot 60 high, the overview from 75.
    {"NoBarsZoomedRounds", Bare(15000, 100, true), {0, 0, 15000, 60}, true, {0, 75, 15000, 25},
     {}, {}},
    // Too small for anything: the identifier box and the plot keep a width of 1 and the
    // plot area a height of top + 1.
    {"TinyWindow", Tiny(), {0, 915, 1, 916}, false, {}, {-3350, 915, 3450, 916},
     {7410, 600, 1, 300}},
    // Zoomed in a plot area of 1: each plot 1 high, the overview below the main plot.
    {"TinyZoomedNoBars", Bare(0, 0, true), {0, 0, 1, 1}, true, {0, 9, 1, 1}, {}, {}},
    {"TinyZoomedWithBars", Zoomed(Tiny()), {0, 915, 1, 604}, true, {0, 1534, 1, 297},
     {-3350, 915, 3450, 916}, {7410, 600, 1, 300}},
};

class MainWindowLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(MainWindowLayout, PlacesEveryElement) {
  const LayoutCase& c = GetParam();
  const LayoutResult r = Form_Resize(c.in);
  EXPECT_EQ(r.mainPlot, c.mainPlot);
  EXPECT_EQ(r.overviewVisible, c.overviewVisible);
  if (c.overviewVisible) {
    EXPECT_EQ(r.overviewPlot, c.overviewPlot);
  }
  EXPECT_EQ(r.panelPlaced, c.in.panelVisible);
  if (c.in.panelVisible) {
    EXPECT_EQ(r.panel, c.panel);
  }
  EXPECT_EQ(r.infoBarPlaced, c.in.infoBarVisible);
  if (c.in.infoBarVisible) {
    EXPECT_EQ(r.spectrumId, c.spectrumId);
  }
  // Whatever the size, nothing is narrower or lower than 1 and the overview never
  // covers the main plot.
  EXPECT_GE(r.mainPlot.width, 1);
  EXPECT_GE(r.mainPlot.height, 1);
  if (r.overviewVisible) {
    EXPECT_GE(r.overviewPlot.width, 1);
    EXPECT_GE(r.overviewPlot.height, 1);
  }
  if (r.overviewVisible) {
    EXPECT_GE(r.overviewPlot.top, r.mainPlot.top + r.mainPlot.height);
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, MainWindowLayout, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LayoutCase>& i) {
                           return std::string(i.param.name);
                         });

TEST(MainWindowLayoutInfoBar, LabelsFollowEachOtherWithTheirOwnWidths) {
  const LayoutResult r = Form_Resize(Full());
  ASSERT_TRUE(r.infoBarPlaced);
  const TwipsRect expected[4] = {
      {0, 600, 1650, 300}, {1665, 600, 2250, 300}, {3930, 600, 1800, 300}, {5745, 600, 1650, 300}};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(r.labels[i], expected[i]) << i;

  // Without the tool bar the info bar moves to the top and the plots follow it.
  LayoutInput in = Full();
  in.toolbarVisible = false;
  const LayoutResult s = Form_Resize(in);
  EXPECT_EQ(s.labels[0].top, 0);
  EXPECT_EQ(s.mainPlot, (TwipsRect{0, 315, 11535, 9000 - 315 - 345}));
  // A tool bar height counts only while the bar is shown.
  in.toolbarHeight = 100000;
  EXPECT_EQ(Form_Resize(in), s);
}

}  // namespace
