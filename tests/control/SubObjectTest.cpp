// The control's own sub-objects, reached through its properties, and the methods that
// feed the waterfall history.
#include "ControlHarness.h"
#include "PropertyBag.h"
#include "Vistel4Ids.h"

using namespace vistel4;
using namespace vistel4_test;

namespace {

// Drives a shown control through IDispatch and checks the objects behind its properties. A table
// row names a property and its interface, and one parameterised test runs the same get, put and
// save steps over the rows. The waterfall tests instead reach the objects directly and watch their
// effect on the control. They share the harness's paint counter, where take() returns the paints
// since the last take, so a test clears it just before the step it measures.
struct SubObjectRow {
  DISPID id;
  const char* name;
  const IID* iid;
  bool putRepaints;
};

class SubObjects : public ::testing::TestWithParam<SubObjectRow> {};

void PrintTo(const SubObjectRow& r, std::ostream* os) { *os << r.name; }

TEST_P(SubObjects, GetGivesTheOwnObjectAndPutKeepsIt) {
  const SubObjectRow& row = GetParam();
  ShownControl sc;
  IDispatch* d = sc.disp();
  DISPID id = 0;
  // GetIDsOfNames takes writable name pointers, so the constant name from the table is copied into
  // a local string first.
  std::string name = row.name;
  LPOLESTR names[] = {name.data()};
  ASSERT_EQ(d->GetIDsOfNames(GUID_NULL, names, 1, 0, &id), S_OK);
  EXPECT_EQ(id, row.id);

  Variant first = get(d, row.id);
  ASSERT_EQ(first.vt, VT_DISPATCH);
  ASSERT_NE(first.pdispVal, nullptr);
  ComPtr<IUnknown> asked;
  EXPECT_EQ(first.pdispVal->QueryInterface(*row.iid, asked.putVoid()), S_OK);
  EXPECT_EQ(get(d, row.id).pdispVal, first.pdispVal) << "the same object every time";

  // Another object put in its place is accepted and ignored.
  ComPtr<ROIcollection> stranger = ROIcollection::make(&module());
  sc.ctrl->setModified(false);
  // The stranger is an ROI collection in every row, so for three properties even its type is
  // wrong; both kinds of put must still return S_OK.
  EXPECT_EQ(put(d, row.id, Variant::dispatch(stranger.get())), S_OK);
  EXPECT_EQ(invoke(d, row.id, DISPATCH_PROPERTYPUTREF, {Variant::dispatch(stranger.get())}), S_OK);
  EXPECT_EQ(get(d, row.id).pdispVal, first.pdispVal);
  // Nothing clears the counter earlier in this test, so a row with false also requires that the
  // lookups and gets painted nothing.
  EXPECT_EQ(sc.paints->take() > 0, row.putRepaints);

  ComPtr<PropertyBag> bag = PropertyBag::make();
  // The last argument asks for all properties, so a missing name can't be explained by a value
  // left at its default.
  sc.ctrl->Save(bag.get(), 1, 1);
  EXPECT_EQ(bag->find(row.name), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Control, SubObjects,
    ::testing::Values(SubObjectRow{DISPID_ROI, "ROI", &IROIcollection::kIID, false},
                      SubObjectRow{DISPID_Calibration, "Calibration", &ICalibration::kIID, false},
                      SubObjectRow{DISPID_Waterfall, "Waterfall", &IWaterfall::kIID, false},
                      SubObjectRow{DISPID_ZoomBox, "ZoomBox", &IZoomBox::kIID, true}),
    [](const ::testing::TestParamInfo<SubObjectRow>& p) { return std::string(p.param.name); });

TEST(ControlWaterfall, SlideAppendsTheDataAndKeepsTheHistoryBounded) {
  ShownControl sc;
  Waterfall& wf = sc.ctrl->waterfall();
  put(sc.disp(), DISPID_Data, array(VT_I4, {1, 5, 2}));
  wf.put_MaxSize(2);
  sc.paints->take();
  sc.ctrl->setModified(false);
  call(sc.disp(), DISPID_Slide);
  EXPECT_GE(sc.paints->take(), 1);
  EXPECT_TRUE(sc.ctrl->isModified());
  ASSERT_EQ(wf.rows().size(), 1u);
  EXPECT_EQ(wf.rows().back().counts, (std::vector<int32_t>{1, 5, 2}));
  EXPECT_EQ(wf.rows().back().maximum, 5);
  put(sc.disp(), DISPID_Data, array(VT_I4, {7, 7, 7}));
  call(sc.disp(), DISPID_Slide);
  put(sc.disp(), DISPID_Data, array(VT_I4, {9, 9, 9}));
  call(sc.disp(), DISPID_Slide);
  ASSERT_EQ(wf.rows().size(), 2u);
  // With MaxSize 2 the third Slide drops the oldest row: 1,5,2 goes, 7 becomes the front and 9 the
  // back.
  EXPECT_EQ(wf.rows().front().counts[0], 7);
  EXPECT_EQ(wf.rows().back().counts[0], 9);

  wf.put_MaxSize(0);
  call(sc.disp(), DISPID_Slide);
  EXPECT_TRUE(wf.rows().empty());

  wf.put_MaxSize(5);
  call(sc.disp(), DISPID_Slide);
  EXPECT_EQ(wf.rows().size(), 1u);
  sc.paints->take();
  call(sc.disp(), DISPID_ClearWaterfall);
  EXPECT_TRUE(wf.rows().empty());
  EXPECT_GE(sc.paints->take(), 1);
}

TEST(ControlWaterfall, SubObjectPutsRepaintTheControlWhileItLives) {
  // Declared outside the inner block, so these references keep the two objects alive after the
  // control is destroyed.
  ComPtr<Waterfall> kept;
  ComPtr<ZoomBox> keptBox;
  {
    ShownControl sc;
    kept = &sc.ctrl->waterfall();
    keptBox = &sc.ctrl->zoomBox();
    kept->put_HeightRatio(50);
    EXPECT_GE(sc.paints->take(), 1);
    // Writing back the value it already has must still repaint.
    keptBox->put_FirstChannel(keptBox->firstChannel());
    EXPECT_GE(sc.paints->take(), 1);
    // Changing the calibration does not repaint.
    sc.ctrl->calibration().put_Slope(2.0f);
    EXPECT_EQ(sc.paints->take(), 0);
  }
  // The control is gone; the objects live on and repaint nothing.
  EXPECT_EQ(kept->put_HeightRatio(10), S_OK);
  EXPECT_EQ(keptBox->put_Visible(VARIANT_TRUE), S_OK);
}

TEST(ControlWaterfall, ItsHeightTakesRoomFromThePlot) {
  ShownControl sc(400, 300);
  put(sc.disp(), DISPID_ShowWaterfall, Variant::boolean(true));
  sc.ctrl->waterfall().put_HeightRatio(50);
  sc.widget->repaint();
  const PlotGeometry g = sc.ctrl->screenGeometry();
  EXPECT_FALSE(g.waterfall.isEmpty());
  EXPECT_EQ(g.waterfall.top, g.plot.bottom);
  // A ratio of 50 splits the height evenly; an odd number of pixels leaves a difference of one.
  EXPECT_NEAR(g.waterfall.height(), g.plot.height(), 1);
}

}  // namespace
