/*
 * Drives the plot objects through their property puts and gets and checks what they store and when
 * they ask for a redraw. A counting owner takes the place of the real plot, so its counter shows
 * which puts led to a repaint. The row tests share a fixture that attaches this owner before each
 * test, while the zoom box and calibration tests build their own objects.
 */
#include "Waterfall.h"

#include <gtest/gtest.h>

#include <vector>

#include "Calibration.h"
#include "ZoomBox.h"
#include "comlite/comlite.h"

using namespace comlite;
using namespace vistel4;

namespace {

struct CountingOwner : PlotOwner {
  int repaints = 0;
  void repaintPlot() override { ++repaints; }
};

// The middle value is the peak: row(6) is {6, 12, 6}, so its maximum is 12.
std::vector<int32_t> row(int32_t v) { return {v, v * 2, v}; }

class ObjectsWaterfallRows : public ::testing::Test {
 protected:
  // Declared before w, so it is destroyed after the object that was given its address.
  CountingOwner owner;
  ComPtr<Waterfall> w = Waterfall::make();
  void SetUp() override { w->setOwner(&owner); }
  void fill(int n) {
    // A failed ASSERT here leaves only fill(), and the calling test goes on.
    for (int i = 1; i <= n; ++i) ASSERT_TRUE(w->push(row(i)));
  }
  std::vector<int32_t> firsts() const {
    std::vector<int32_t> f;
    for (const auto& r : w->rows()) f.push_back(r.counts[0]);
    return f;
  }
};

TEST_F(ObjectsWaterfallRows, HeightRatioIsLimitedToPercent) {
  struct Case {
    LONG put, stored;
  } cases[] = {{150, 100}, {-5, 0}, {100, 100}, {0, 0}, {42, 42}};
  for (const Case& c : cases) {
    w->put_HeightRatio(c.put);
    LONG v = -1;
    w->get_HeightRatio(&v);
    EXPECT_EQ(v, c.stored) << c.put;
  }
}

TEST_F(ObjectsWaterfallRows, PutsRepaintOnlyWhenTheValueChanges) {
  w->put_LoColor(0);  // already 0
  w->put_HeightRatio(30);
  w->put_HeightRatio(130);  // 100: a change
  w->put_HeightRatio(100);  // same again
  w->put_ShowCursor(static_cast<VARIANT_BOOL>(5));
  w->put_ShowCursor(VARIANT_TRUE);  // still true
  w->put_MaxSize(100);
  w->put_CursorY(2);
  EXPECT_EQ(owner.repaints, 3);
}

TEST_F(ObjectsWaterfallRows, SmallerMaxSizeKeepsTheOldestRows) {
  fill(5);
  // Shrinking cuts from the new end, {1..5} to {1, 2}, while a push into a full history cuts from
  // the old end.
  w->put_MaxSize(2);
  EXPECT_EQ(firsts(), (std::vector<int32_t>{1, 2}));
  ASSERT_TRUE(w->push(row(6)));
  EXPECT_EQ(firsts(), (std::vector<int32_t>{2, 6})) << "the next push drops the oldest";
  EXPECT_EQ(w->rows().back().maximum, 12);
}

TEST_F(ObjectsWaterfallRows, ZeroOrNegativeMaxSizeKeepsNoRows) {
  fill(3);
  w->put_MaxSize(-4);
  LONG n = -1;
  w->get_MaxSize(&n);
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(w->rows().empty());
  // push() still reports success when the limit of 0 keeps nothing.
  ASSERT_TRUE(w->push(row(1)));
  EXPECT_TRUE(w->rows().empty());
}

TEST_F(ObjectsWaterfallRows, EmptyRowsAreNotAppendedAndClearEmpties) {
  ASSERT_TRUE(w->push({}));
  EXPECT_TRUE(w->rows().empty());
  fill(2);
  w->clearHistory();
  EXPECT_TRUE(w->rows().empty());
}

TEST_F(ObjectsWaterfallRows, WithoutAnOwnerPutsRepaintNothing) {
  w->setOwner(nullptr);
  w->put_HiColor(1);
  EXPECT_EQ(owner.repaints, 0);
}

TEST(ObjectsZoomBox, EveryPutRepaintsEvenWithoutChange) {
  CountingOwner owner;
  ComPtr<ZoomBox> z = ZoomBox::make();
  z->setOwner(&owner);
  z->put_FirstChannel(0);
  z->put_FirstChannel(0);
  z->put_LastChannel(1);
  z->put_Visible(VARIANT_FALSE);
  z->put_Color(0);
  EXPECT_EQ(owner.repaints, 5);
  // Through Invoke too.
  Variant v = Variant::i4(0);
  DISPID named = DISPID_PROPERTYPUT;
  // A property put passes its value as the one named argument, DISPID_PROPERTYPUT.
  DISPPARAMS p{&v, &named, 1, 1};
  EXPECT_EQ(z->Invoke(3, GUID_NULL, 0, DISPATCH_PROPERTYPUT, &p, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(owner.repaints, 6);
}

TEST(ObjectsCalibration, StoresValuesAsGiven) {
  ComPtr<Calibration> c = Calibration::make();
  c->put_Slope(-2.0f);
  c->put_Enable(static_cast<VARIANT_BOOL>(7));
  float s = 0;
  c->get_Slope(&s);
  EXPECT_EQ(s, -2.0f);
  EXPECT_TRUE(c->enabled());
  EXPECT_FLOAT_EQ(c->energy(3.0f), -6.0f);
}

}  // namespace
