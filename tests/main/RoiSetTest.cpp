// The ROI set: drawing and deleting with the mouse, the colour rule, previews around real
// ROIs, all-or-nothing adds, lookups by identity and the ROI block of spectrum files.
#include <gtest/gtest.h>

#include <sstream>

#include "NumberLocale.h"
#include "RoiFakePlot.h"
#include "RoiSet.h"
#include "modGraphs.h"

namespace {

class RoiSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each colour is 1000 plus its index, so a colour seen on an item tells which palette slot it
    // came from.
    for (size_t i = 0; i < g.gPrefs.Display.RoiColors.size(); ++i)
      g.gPrefs.Display.RoiColors[i] = 1000 + static_cast<int32_t>(i);
    // Counts repeat 0 to 6, which makes integrals easy to add up by hand.
    for (size_t i = 0; i < 200; ++i) g.gSpectrum[i] = static_cast<int32_t>(i % 7);
    g.gLiveTime = 10.0f;
  }

  // "S10 M5 U12": S Shift-press, C Ctrl-press, B both, P plain press, M move, U release.
  void Run(const std::string& script) {
    std::istringstream in(script);
    std::string step;
    while (in >> step) {
      // The rest of the step is parsed as a signed number, so "S-1" presses at channel -1.
      const int ch = std::stoi(step.substr(1));
      switch (step[0]) {
        case 'S': set.MouseDown(ch, true, false); break;
        case 'C': set.MouseDown(ch, false, true); break;
        case 'B': set.MouseDown(ch, true, true); break;
        case 'P': set.MouseDown(ch, false, false); break;
        case 'M': set.DrawTo(ch); break;
        case 'U': set.EndDraw(ch); break;
        // FAIL returns from Run only; the test that called it goes on, but is marked as failed.
        default: FAIL() << "bad step " << step;
      }
    }
  }

  // The main plot's items as "label[first,last]", joined by ";".
  std::string Describe() const {
    std::string s;
    for (const auto& it : mainPlot.items)
      s += (s.empty() ? "" : ";") + it->Label() + "[" + std::to_string(it->FirstChannel()) + "," +
           std::to_string(it->LastChannel()) + "]";
    return s;
  }

  // Both plots hold the same items in the same order; the real ROIs come first, each with
  // the clsROI at the same position of gROIs; previews last and never in gROIs.
  void ExpectInStep() const {
    // An ASSERT here leaves this helper, not the calling test. It has to stop, because the loop
    // below indexes both lists with the same position.
    ASSERT_EQ(mainPlot.items.size(), overview.items.size());
    // Pointers are compared, not contents: both plots must share one item, so that a change to it
    // shows in both.
    for (size_t i = 0; i < mainPlot.items.size(); ++i)
      EXPECT_EQ(mainPlot.items[i].get(), overview.items[i].get()) << "position " << i + 1;
    size_t real = 0;
    bool previewSeen = false;
    for (const auto& it : mainPlot.items) {
      if (set.IsPreview(*it)) {
        previewSeen = true;
        EXPECT_EQ(set.RoiOf(*it), nullptr);
        continue;
      }
      // The item being drawn has no clsROI until the release, so matching items against gROIs
      // would fail during a drawing.
      if (set.Drawing()) continue;
      EXPECT_FALSE(previewSeen) << it->Label() << " after a preview";
      // Guards the index on the next line when the plot holds more real items than gROIs has
      // entries.
      ASSERT_LT(real, g.gROIs.size());
      const auto& roi = g.gROIs[real++];
      // Compared by identity, since labels can repeat and would not tell two ROIs apart.
      EXPECT_EQ(set.RoiOf(*it), roi) << it->Label();
      EXPECT_EQ(roi->vntID(), it->Label());
      EXPECT_EQ(roi->lROILCh(), it->FirstChannel());
      EXPECT_EQ(roi->lROIRCh(), it->LastChannel());
      EXPECT_EQ(roi->lROIColor(), it->Color());
    }
    if (!set.Drawing()) {
      // Catches the opposite case: a clsROI left in gROIs with no item on the plots.
      EXPECT_EQ(real, g.gROIs.size());
    }
  }

  // Builds a ROI that is not yet part of the set. The default colour 5 lies outside the palette of
  // 1000 and up, so it cannot be mistaken for a colour taken from there.
  std::shared_ptr<clsROI> Roi(const std::string& id, int32_t l, int32_t r, int32_t color = 5) {
    auto roi = std::make_shared<clsROI>();
    roi->vntID(id);
    roi->lROILCh(l);
    roi->lROIRCh(r);
    roi->lROIColor(color);
    return roi;
  }

  Globals g;
  FakeRoiPlot mainPlot, overview;
  FakeRoiItems items;
  RoiSet set{g, mainPlot, overview, items.factory()};
};

// --- Drawing and deleting with the mouse ---

struct MouseCase {
  const char* name;
  const char* script;
  const char* expected;  // Describe() afterwards
};

void PrintTo(const MouseCase& c, std::ostream* os) { *os << c.name; }

// Adds the parameter to the shared fixture, so the table-driven tests and the plain TEST_F tests
// use the same helpers and state.
class RoiSetMouse : public RoiSetTest, public ::testing::WithParamInterface<MouseCase> {};

TEST_P(RoiSetMouse, DrawsAndDeletes) {
  Run(GetParam().script);
  EXPECT_EQ(Describe(), GetParam().expected);
  EXPECT_FALSE(set.Drawing());
  ExpectInStep();
}

// In LeftThenRight, S10 M5 gives [5,10] and the release at 12 moves only the last channel, so 5
// stays. In CtrlOverlapRemovesLowestPosition channel 17 lies in both [10,20] and [15,30], and a
// single press removes just the first. In RepeatedLabelAfterDelete one ROI is left after C11, so
// the next drawn one is number 2 again; the case after it shows that a deletion goes by position
// and not by label.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoiSetMouse,
    ::testing::Values(
        MouseCase{"OneChannel", "S10 U10", "ROI 1[10,10]"},
        MouseCase{"DragRight", "S10 M15 U20", "ROI 1[10,20]"},
        // The start channel is no anchor: left moves the first, then right the last.
        MouseCase{"LeftThenRight", "S10 M5 M8 U12", "ROI 1[5,12]"},
        MouseCase{"ReleaseLeftOfStart", "S10 U4", "ROI 1[4,10]"},
        MouseCase{"MovesWithoutDrawing", "M5 U5 P7 U7", ""},
        MouseCase{"CtrlOverlapRemovesLowestPosition", "S10 U20 S15 U30 C17", "ROI 2[15,30]"},
        MouseCase{"CtrlOutsideEveryRoi", "S10 U20 C50", "ROI 1[10,20]"},
        MouseCase{"CtrlOnEdgeChannel", "S10 U20 S30 U40 C20", "ROI 2[30,40]"},
        MouseCase{"ShiftCtrlDrawsAndDeletesNothing", "S10 U20 B15 U16",
                  "ROI 1[10,20];ROI 2[15,16]"},
        // The number after a deletion repeats a label; each ROI keeps its own clsROI.
        MouseCase{"RepeatedLabelAfterDelete", "S10 U12 S20 U22 C11 S30 U31",
                  "ROI 2[20,22];ROI 2[30,31]"},
        MouseCase{"DeleteSecondOfTwoEqualLabels", "S10 U12 S20 U22 C11 S30 U31 C30",
                  "ROI 2[20,22]"},
        MouseCase{"NegativeCursorDrawsNothing", "S-1 U-1", ""}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(RoiSetTest, DrawnRoiIsComputedAndNumbered) {
  Run("S10 M12");
  EXPECT_TRUE(set.Drawing());
  EXPECT_TRUE(g.gROIs.empty()) << "the clsROI is made at the release";
  // The item is already on the plots during the drawing, before there is any clsROI for it.
  EXPECT_EQ(overview.items.size(), 1u);
  EXPECT_EQ(overview.items[0]->LastChannel(), 12) << "the same item is seen by both plots";
  auto roi = set.EndDraw(14);
  ASSERT_NE(roi, nullptr);
  EXPECT_EQ(roi->nROIinPlot(), 1);
  EXPECT_EQ(set.RoiNo(), 1);
  EXPECT_EQ(roi->lInt(), 3 + 4 + 5 + 6 + 0);  // channels 10..14 of i % 7
  EXPECT_EQ(roi->sROILEn(), 25.0f);           // default slope 2.5 keV per channel
  EXPECT_TRUE(mainPlot.items[0]->Visible());
}

TEST_F(RoiSetTest, DrawingEndsWithoutRoiWhenTheSetWasReplacedMeanwhile) {
  Run("S10 M12");
  // Takes the half-drawn item off the plots. The release must then end the drawing and return null
  // instead of making a clsROI for an item that is gone.
  set.DeleteAll();
  EXPECT_EQ(set.EndDraw(20), nullptr);
  EXPECT_FALSE(set.Drawing());
  EXPECT_TRUE(g.gROIs.empty());
  EXPECT_TRUE(mainPlot.items.empty());
}

// --- The colour rule ---

struct ColorCase {
  int32_t n;
  bool oneColor;
  int32_t expected;  // RoiColors are 1000 + index
};

void PrintTo(const ColorCase& c, std::ostream* os) {
  *os << "ROI " << c.n << (c.oneColor ? ", one colour" : ", palette");
}

class RoiSetColor : public RoiSetTest, public ::testing::WithParamInterface<ColorCase> {};

// The palette is used in a cycle of eight: ROI 7 takes slot 7, ROI 8 slot 0 and ROI 9 slot 1. With
// RoiOneColor set, ROI 3 takes slot 0 as well.
TEST_P(RoiSetColor, ColourOfRoiNumber) {
  g.gPrefs.Display.RoiOneColor = GetParam().oneColor;
  EXPECT_EQ(RoiSet::ColorFor(GetParam().n, g.gPrefs.Display), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, RoiSetColor,
                         ::testing::Values(ColorCase{1, false, 1001}, ColorCase{7, false, 1007},
                                           ColorCase{8, false, 1000}, ColorCase{9, false, 1001},
                                           ColorCase{16, false, 1000},
                                           ColorCase{3, true, 1000}),
                         [](const auto& p) {
                           // gtest allows only letters, digits and underscores in these names and
                           // needs them unique, so the text of PrintTo, with its spaces and comma,
                           // would not do.
                           return "Roi" + std::to_string(p.param.n) +
                                  (p.param.oneColor ? "OneColour" : "Palette");
                         });

TEST_F(RoiSetTest, EighthAndSixteenthDrawnRoiTakeTheBaseColour) {
  // ROI i + 1 covers 10·i to 10·i + 5, so none overlap and the last one ends at channel 155.
  for (int i = 0; i < 16; ++i) Run("S" + std::to_string(10 * i) + " U" + std::to_string(10 * i + 5));
  ASSERT_EQ(mainPlot.items.size(), 16u);
  // Items count from 0 and ROI numbers from 1, so items[6] is ROI 7.
  EXPECT_EQ(mainPlot.items[6]->Color(), 1007);
  EXPECT_EQ(mainPlot.items[7]->Color(), 1000);
  EXPECT_EQ(mainPlot.items[8]->Color(), 1001);
  EXPECT_EQ(mainPlot.items[15]->Color(), 1000);
  EXPECT_EQ(mainPlot.items[15]->Label(), "ROI 16");
}

// --- Previews around real ROIs ---

TEST_F(RoiSetTest, PreviewsShownAndClearedAroundRealRois) {
  ASSERT_TRUE(set.bAddRoiToGraphs(Roi("A", 10, 20)));
  // A row holds a name, its check mark and four texts: left and right channel, then left and right
  // energy. The last argument false selects the channels. Unchecked rows give no item, and
  // fractions are rounded: 50.5 goes to the even 50, and 60.4 to 60.
  ShowPreviewROIs(set,
                  {{"p1", true, {"30", "40", "", ""}},
                   {"skipped", false, {"1", "2", "", ""}},
                   {"p2", true, {"50.5", "60.4", "", ""}}},
                  false);
  EXPECT_EQ(Describe(), "A[10,20];PREVIEW : p1[30,40];PREVIEW : p2[50,60]");
  EXPECT_EQ(mainPlot.items[1]->Color(), 0x808080);

  // A real ROI added meanwhile goes before the previews, in step with gROIs.
  auto b = Roi("B", 70, 80);
  ASSERT_TRUE(set.bAddRoiToGraphs(b));
  // Its position is counted among the real ROIs, so the two previews already on the plots do not
  // make it 4.
  EXPECT_EQ(b->nROIinPlot(), 2);
  Run("S90 U95");
  EXPECT_EQ(Describe(), "A[10,20];B[70,80];ROI 3[90,95];PREVIEW : p1[30,40];PREVIEW : p2[50,60]");
  ExpectInStep();

  // Previews are no ROIs: not found, not deleted, not written.
  std::string id = "x";
  // The id starts as "x", so finding it empty afterwards proves that a failed search clears it.
  EXPECT_EQ(set.FindROI(35, id), 0);
  EXPECT_EQ(id, "");
  EXPECT_FALSE(set.DeleteAt(35));
  EXPECT_EQ(set.FileItems().size(), 3u);

  // Adding and drawing may have redrawn already, so only an increase from here on shows that
  // clearing redraws.
  int redraws = mainPlot.redraws;
  ClearPreviewROIs(set);
  EXPECT_EQ(Describe(), "A[10,20];B[70,80];ROI 3[90,95]");
  EXPECT_GT(mainPlot.redraws, redraws);
  EXPECT_GT(overview.redraws, 0);
  ExpectInStep();
}

TEST_F(RoiSetTest, RealRoiNamedLikeAPreviewStays) {
  ASSERT_TRUE(set.bAddRoiToGraphs(Roi("PREVIEW : x", 10, 20)));
  ASSERT_TRUE(set.AddPreview(30, 40, "y"));
  // An item someone else put on the plots with the preview label is cleared too.
  auto foreign = std::make_shared<FakeRoiItem>();
  foreign->label = "PREVIEW : z";
  // Put on both plots, because they must hold the same items in the same order.
  mainPlot.AddRoi(foreign);
  overview.AddRoi(foreign);
  // Counts y and z. The real ROI has a clsROI, and that keeps it from being a preview whatever its
  // label says.
  EXPECT_EQ(set.PreviewCount(), 2);
  std::string id;
  EXPECT_EQ(set.FindROI(15, id), 1);
  EXPECT_EQ(id, "PREVIEW : x");
  ClearPreviewROIs(set);
  EXPECT_EQ(Describe(), "PREVIEW : x[10,20]");
  ASSERT_EQ(set.FileItems().size(), 1u);
  EXPECT_EQ(set.FileItems()[0].Label, "PREVIEW : x");
  ExpectInStep();
}

TEST_F(RoiSetTest, PreviewWithoutCheckedRowsStillRedraws) {
  // The only row is unchecked, so nothing is added, yet each plot must be redrawn exactly once.
  ShowPreviewROIs(set, {{"r", false, {"1", "2", "3", "4"}}}, true);
  EXPECT_TRUE(mainPlot.items.empty());
  EXPECT_EQ(mainPlot.redraws, 1);
  EXPECT_EQ(overview.redraws, 1);
}

TEST_F(RoiSetTest, PreviewByEnergyFollowsTheCalibration) {
  g.gCalibration = {1, 0.0, 0.5, 0.0};
  // The last argument true selects the energy texts. At 0.5 keV per channel, 100 gives channel
  // 200, and 200.25 gives 400.5, which goes to the even 400.
  ShowPreviewROIs(set, {{"e", true, {"1", "2", "100", "200.25"}}}, true);
  EXPECT_EQ(Describe(), "PREVIEW : e[200,400]");  // 200.5 -> 400 (halves to even)
  // The user locale is shared by the whole process, so it is put back below; otherwise later tests
  // would read their numbers with a decimal comma.
  NumberLocale saved = NumberLocale::user();
  NumberLocale::setUser(NumberLocale::comma());
  ShowPreviewROIs(set, {{"c", true, {"1", "2", "10,5", "20,5"}}}, true);
  NumberLocale::setUser(saved);
  // With the decimal comma, 10,5 keV at 0.5 keV per channel is channel 21, and 20,5 keV is 41.
  EXPECT_EQ(mainPlot.items.back()->FirstChannel(), 21);
  EXPECT_EQ(mainPlot.items.back()->LastChannel(), 41);
}

// --- Adding: all or nothing, positions at the end ---

struct FailCase {
  const char* name;
  bool factoryFails;
  int mainFails, overviewFails;  // the n-th next Add fails
};

void PrintTo(const FailCase& c, std::ostream* os) { *os << c.name; }

class RoiSetAddFailure : public RoiSetTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(RoiSetAddFailure, NothingIsLeftBehind) {
  // Both adds must succeed before anything is armed, so that there is a real ROI and a preview
  // which the failures could disturb.
  ASSERT_TRUE(set.bAddRoiToGraphs(Roi("A", 1, 2)));
  ASSERT_TRUE(set.AddPreview(5, 6, "p"));
  // Sets the failures afresh before each attempt, as a plot's count runs down with the adds made
  // on it. When only the overview refuses, the item must not stay on the main plot either.
  auto arm = [&] {
    items.fail = GetParam().factoryFails;
    mainPlot.failAdds = GetParam().mainFails;
    overview.failAdds = GetParam().overviewFails;
  };
  arm();
  EXPECT_FALSE(set.bAddRoiToGraphs(Roi("B", 3, 4)));
  arm();
  EXPECT_FALSE(set.bAddRoiManual(Roi("C", 3, 4)));
  // Adding A with bAddRoiToGraphs left RoiNo at 0, and the failed bAddRoiManual must not advance
  // it.
  EXPECT_EQ(set.RoiNo(), 0);
  EXPECT_EQ(g.gROIs.size(), 1u);
  EXPECT_EQ(Describe(), "A[1,2];PREVIEW : p[5,6]");
  ExpectInStep();
}

INSTANTIATE_TEST_SUITE_P(Cases, RoiSetAddFailure,
                         ::testing::Values(FailCase{"NoItem", true, 0, 0},
                                           FailCase{"MainPlotRefuses", false, 1, 0},
                                           FailCase{"OverviewRefuses", false, 0, 1}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(RoiSetTest, AddedRoiGoesToTheEnd) {
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(set.bAddRoiToGraphs(Roi("R" + std::to_string(i), i, i)));
  auto fifth = Roi("E", 50, 60);
  // Goes through the free function, which must behave like the member of the same name.
  ASSERT_TRUE(bAddRoiToGraphs(set, fifth));
  EXPECT_EQ(fifth->nROIinPlot(), 5);
  EXPECT_EQ(g.gROIs[4], fifth);
  // Channels 50 to 60 do hold counts, so a computed integral would not be 0.
  EXPECT_EQ(fifth->lInt(), 0) << "not computed";
  // Removes R2, which covers only channel 2. Four ROIs remain, so the next one gets position 5,
  // not 6.
  ASSERT_TRUE(set.DeleteAt(2));
  auto sixth = Roi("F", 70, 80);
  ASSERT_TRUE(set.bAddRoiManual(sixth));
  EXPECT_EQ(Describe(), "R0[0,0];R1[1,1];R3[3,3];E[50,60];F[70,80]");
  EXPECT_EQ(sixth->nROIinPlot(), 5);
  EXPECT_EQ(set.RoiNo(), 5);
  // StartAdd gives the number for the next ROI, one more than the five now in the set.
  EXPECT_EQ(set.StartAdd(), 6);
  ExpectInStep();
  EXPECT_FALSE(set.bAddRoiToGraphs(nullptr));
}

TEST_F(RoiSetTest, SameObjectAddedTwiceIsTwoRois) {
  auto roi = Roi("A", 10, 20);
  ASSERT_TRUE(set.bAddRoiToGraphs(roi));
  ASSERT_TRUE(set.bAddRoiToGraphs(roi));
  ASSERT_EQ(g.gROIs.size(), 2u);
  // The second add stores a separate object. With one shared object the second position would
  // overwrite the first.
  EXPECT_NE(g.gROIs[0], g.gROIs[1]);
  EXPECT_EQ(roi->nROIinPlot(), 1) << "the first ROI keeps its position";
  ASSERT_TRUE(set.DeleteAt(15));
  ASSERT_EQ(g.gROIs.size(), 1u);
  // Channel 15 hits both ROIs and the first one goes. The survivor keeps the number 2 although it
  // is now first: nROIinPlot is not renumbered by a deletion.
  EXPECT_EQ(g.gROIs[0]->nROIinPlot(), 2);
  ExpectInStep();
}

// --- Lookups ---

TEST_F(RoiSetTest, FindsByChannelAndIdentity) {
  ASSERT_TRUE(set.bAddRoiToGraphs(Roi("A", 10, 20)));
  ASSERT_TRUE(set.bAddRoiToGraphs(Roi("B", 15, 30)));
  std::string id;
  // Channel 16 lies in A and in B, and the lower position wins.
  EXPECT_EQ(set.FindROI(16, id), 1);
  EXPECT_EQ(id, "A");
  EXPECT_EQ(set.FindROI(25, id), 2);
  EXPECT_EQ(id, "B");
  EXPECT_EQ(set.FindROI(31, id), 0);
  EXPECT_EQ(id, "");
  EXPECT_EQ(set.nFindROIinCol(25, "B"), 2);
  // The label is part of the search here, so A is passed over at channel 16 although it covers it.
  // Both label and channel must match, the label with its case, and a miss gives -1 where FindROI
  // gives 0.
  EXPECT_EQ(set.nFindROIinCol(16, "B"), 2);
  EXPECT_EQ(set.nFindROIinCol(12, "B"), -1);
  EXPECT_EQ(set.nFindROIinCol(12, "a"), -1);
  EXPECT_EQ(set.RoiAt(25), g.gROIs[1]);
  EXPECT_EQ(set.RoiAt(40), nullptr);

  // An item that is not a ROI is found on the plot but has no clsROI.
  auto foreign = std::make_shared<FakeRoiItem>();
  // Carries the label of a real ROI on purpose: a lookup by label would wrongly hand out the
  // clsROI of B.
  foreign->label = "B";
  foreign->first = 40;
  foreign->last = 50;
  mainPlot.AddRoi(foreign);
  EXPECT_EQ(set.FindROI(45, id), 3);
  EXPECT_EQ(id, "");
  EXPECT_EQ(set.RoiAt(45), nullptr);

  // A ROI taken out of gROIs by someone else is no longer part of the set.
  g.gROIs.erase(g.gROIs.begin());
  // The item of A is still on the plot at channel 12, but B has moved to the front of gROIs. A
  // lookup by position would return B here; the lookup by identity returns null.
  EXPECT_EQ(set.RoiAt(12), nullptr);
}

TEST_F(RoiSetTest, DeleteAllEmptiesEverything) {
  Run("S1 U2 S5 U6");
  // Holding a shared_ptr keeps the object alive after the set has let go of it.
  auto held = g.gROIs[0];
  set.AddPreview(8, 9, "p");
  set.DeleteAll();
  EXPECT_TRUE(mainPlot.items.empty());
  EXPECT_TRUE(overview.items.empty());
  EXPECT_TRUE(g.gROIs.empty());
  EXPECT_EQ(set.RoiNo(), 0);
  EXPECT_EQ(held->vntID(), "ROI 1") << "a dialog's reference stays valid";
  // Numbering starts again at 1 once everything is deleted.
  Run("S3 U4");
  EXPECT_EQ(Describe(), "ROI 1[3,4]");
}

// --- The ROI block of a spectrum file ---

TEST_F(RoiSetTest, FileBlockReplacesTheSet) {
  // Leaves a drawn ROI and a preview behind, both of which the file's block must remove.
  Run("S1 U2");
  set.AddPreview(8, 9, "p");
  // The fields are first channel, last channel, colour, visibility and label. The second item is
  // hidden and has an empty label, and both must survive.
  std::vector<SpectrumRoiItem> block = {{100, 200, 255, true, "Cs 137"}, {5, 9, 65280, false, ""}};
  ASSERT_TRUE(set.ReplaceFromFile(block));
  EXPECT_EQ(Describe(), "Cs 137[100,200];[5,9]");
  EXPECT_FALSE(mainPlot.items[1]->Visible());
  EXPECT_EQ(set.RoiNo(), 2);
  ASSERT_EQ(g.gROIs.size(), 2u);
  EXPECT_EQ(g.gROIs[1]->nROIinPlot(), 2);
  EXPECT_EQ(g.gROIs[1]->lROIColor(), 65280);
  EXPECT_EQ(g.gROIs[0]->sROILEn(), 0.0f) << "not computed";
  // The items written out equal those read in, so reading and writing a file again loses nothing
  // from the block.
  EXPECT_EQ(set.FileItems(), block);
  ExpectInStep();

  // The overview takes the first item and refuses the second. Unlike a single add, the block is
  // not undone as a whole: the old set is gone and the first ROI stays, still in step on both
  // plots and in gROIs.
  overview.failAdds = 2;
  EXPECT_FALSE(set.ReplaceFromFile(block));
  EXPECT_EQ(Describe(), "Cs 137[100,200]");
  ExpectInStep();
}

}  // namespace
