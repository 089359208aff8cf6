// Saving and loading the control's properties through a property bag.
#include "ControlHarness.h"
#include "PropertyBag.h"
#include "Vistel4Ids.h"

using namespace vistel4;
using namespace vistel4_test;

namespace {

TEST(ControlPersistence, SavesInTheFixedOrder) {
  auto ctrl = CVistel4Ctrl::make();
  ComPtr<PropertyBag> bag = PropertyBag::make();
  // The two flags ask the control to clear its modified state and to write every property,
  // including those still at their defaults.
  ASSERT_EQ(ctrl->Save(bag.get(), 1, 1), S_OK);
  const std::vector<std::string> want = {
      "_Version",       "_ExtentX",   "_ExtentY",    "_StockProps", "BorderStyle", "Enabled",
      "Appearance",     "BackColor",  "GraphColor",  "GridColor",   "AxisColor",   "LabelColor",
      "ReferenceColor", "AlarmColor", "CursorColor", "XMin",        "XMax",        "YMin",
      "YMax",           "YScale",     "AlarmLevel",  "CursorType",  "ShowGrid",    "ShowAxes",
      "ShowFrame",      "ShowTicks",  "ShowAlarm",   "ShowLabels",  "ShowROIs",    "ShowWaterfall",
      "ShowCursor",     "PlotFilled", "GridOnTop",   "CompareMode", "FastDraw",    "XLabel",
      "YLabel"};
  EXPECT_EQ(bag->names(), want);
  EXPECT_EQ(bag->find("_Version")->lVal, 0x00010000);
  ASSERT_NE(bag->find("ShowGrid"), nullptr);
  // The pointers are compared, so both spellings must lead to the same entry and not just to equal
  // values.
  EXPECT_EQ(bag->find("SHOWGRID"), bag->find("ShowGrid")) << "names are found in any letter case";
  // A longer name that merely begins with a stored one must not match.
  EXPECT_EQ(bag->find("ShowGrid_"), nullptr);
}

TEST(ControlPersistence, RoundTripKeepsPersistedAndLosesTheRest) {
  auto a = CVistel4Ctrl::make();
  IDispatch* d = a.get();
  put(d, DISPID_ShowROIs, Variant::boolean(false));
  put(d, DISPID_BackColor, Variant::ui4(0x102030));
  put(d, DISPID_Yscale, Variant::i4(4000000));
  // -1.25 is exact in binary, so the float can be compared for equality after the trip.
  put(d, DISPID_Ymin, Variant::r4(-1.25f));
  put(d, DISPID_XLabel, Variant::text("Channel"));
  put(d, DISPID_CursorType, Variant::i4(CursorShort));
  put(d, DISPID_AlarmLevel, Variant::i4(333));
  put(d, DISPID_Enabled, Variant::boolean(false));
  // Not persisted:
  put(d, DISPID_Data, counts(VT_I4, 1000));
  put(d, DISPID_Ymode, Variant::i4(SqrtScale));
  put(d, DISPID_GraphStyle, Variant::i4(PlotPoints));
  put(d, DISPID_CursorPos, Variant::i4(77));
  // The puts above mark the control as modified, and saving with the clear flag set takes the mark
  // away again.
  EXPECT_TRUE(a->isModified());
  ComPtr<PropertyBag> bag = PropertyBag::make();
  ASSERT_EQ(a->Save(bag.get(), 1, 1), S_OK);
  EXPECT_FALSE(a->isModified());

  // A second, new control is loaded, so a value can reach it through the bag alone.
  auto b = CVistel4Ctrl::make();
  ASSERT_EQ(b->Load(bag.get(), nullptr), S_OK);
  IDispatch* e = b.get();
  EXPECT_EQ(get(e, DISPID_ShowROIs).boolVal, VARIANT_FALSE);
  EXPECT_EQ(get(e, DISPID_BackColor).ulVal, 0x102030u);
  EXPECT_EQ(get(e, DISPID_Yscale).lVal, 4000000);
  EXPECT_EQ(get(e, DISPID_Ymin).fltVal, -1.25f);
  EXPECT_EQ(bstrView(get(e, DISPID_XLabel).bstrVal), "Channel");
  EXPECT_EQ(get(e, DISPID_CursorType).lVal, CursorShort);
  EXPECT_EQ(get(e, DISPID_AlarmLevel).lVal, 333);
  EXPECT_EQ(get(e, DISPID_Enabled).boolVal, VARIANT_FALSE);
  // The first control held 1000 points. The second still reports its initial 256, because neither
  // the data nor the count derived from it is saved.
  EXPECT_EQ(get(e, DISPID_Npoints).iVal, 256);
  EXPECT_EQ(get(e, DISPID_Ymode).lVal, LinScale);
  EXPECT_EQ(get(e, DISPID_GraphStyle).lVal, PlotLines);
  EXPECT_EQ(get(e, DISPID_CursorPos).lVal, 0);
  EXPECT_EQ(get(e, DISPID_Data).vt, VT_EMPTY);
  // Loading sets many properties but does not count as an edit.
  EXPECT_FALSE(b->isModified());
}

TEST(ControlPersistence, MissingOrUnreadableValuesTakeTheirDefaults) {
  auto ctrl = CVistel4Ctrl::make();
  // Both properties are moved off their defaults first; otherwise a load that left them untouched
  // would pass as well.
  put(ctrl.get(), DISPID_GridColor, Variant::ui4(1));
  put(ctrl.get(), DISPID_ShowGrid, Variant::boolean(false));
  ComPtr<PropertyBag> bag = PropertyBag::make();
  // The lower-case name still finds the property, but the text does not convert to a flag. The
  // load succeeds all the same and ShowGrid falls back to true.
  bag->write("showgrid", Variant::text("not a flag"));
  bag->write("YScale", Variant::text("250"));  // texts convert
  ASSERT_EQ(ctrl->Load(bag.get(), nullptr), S_OK);
  EXPECT_EQ(get(ctrl.get(), DISPID_GridColor).ulVal, 0x808080u);
  EXPECT_EQ(get(ctrl.get(), DISPID_ShowGrid).boolVal, VARIANT_TRUE);
  EXPECT_EQ(get(ctrl.get(), DISPID_Yscale).lVal, 250);
}

TEST(ControlPersistence, NewerVersionIsRefusedAndChangesNothing) {
  auto ctrl = CVistel4Ctrl::make();
  put(ctrl.get(), DISPID_Yscale, Variant::i4(50));
  ComPtr<PropertyBag> bag = PropertyBag::make();
  // The version has to be checked before a property is applied: the scale of 10 written next must
  // not replace the 50 already set.
  bag->write("_Version", Variant::i4(0x00020000));
  bag->write("YScale", Variant::i4(10));
  EXPECT_EQ(ctrl->Load(bag.get(), nullptr), E_FAIL);
  EXPECT_EQ(get(ctrl.get(), DISPID_Yscale).lVal, 50);
}

TEST(ControlPersistence, InitNewRestoresDefaultsAndClearsModified) {
  // The control is shown because the test also checks that the widget follows the Enabled
  // property.
  ShownControl sc;
  // A reference to the pointer, not a second owner of the control.
  ComPtr<CVistel4Ctrl>& ctrl = sc.ctrl;
  put(ctrl.get(), DISPID_LabelColor, Variant::ui4(9));
  put(ctrl.get(), DISPID_Enabled, Variant::boolean(false));
  // BorderStyle is a 16-bit property and is read back through iVal below, while Appearance is read
  // as a 32-bit value.
  put(ctrl.get(), DISPID_BorderStyle, Variant::i2(1));
  put(ctrl.get(), DISPID_Appearance, Variant::i4(vbFlat));
  ASSERT_EQ(ctrl->InitNew(), S_OK);
  EXPECT_EQ(get(ctrl.get(), DISPID_LabelColor).ulVal, 0xC8FFFFu);
  // The stock properties are persisted too and return to their defaults.
  EXPECT_EQ(get(ctrl.get(), DISPID_Enabled).boolVal, VARIANT_TRUE);
  EXPECT_EQ(get(ctrl.get(), DISPID_BorderStyle).iVal, 0);
  EXPECT_EQ(get(ctrl.get(), DISPID_Appearance).lVal, vb3D);
  // Resetting the property is not enough: the put above disabled the control, and the live widget
  // has to be enabled again too.
  EXPECT_TRUE(sc.widget->isEnabled());
  // Going back to the defaults leaves nothing to save, even though the puts above had marked the
  // control as modified.
  EXPECT_FALSE(ctrl->isModified());
  CLSID clsid{};
  EXPECT_EQ(ctrl->GetClassID(&clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_Vistel4);
  ComPtr<IPersistPropertyBag> persist;
  EXPECT_EQ(ctrl->QueryInterface(IPersistPropertyBag::kIID, persist.putVoid()), S_OK);
}

}  // namespace
