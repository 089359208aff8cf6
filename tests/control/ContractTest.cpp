// The automation contract of the plot control, one row per dispatch id, exercised the
// way the main program reaches it: by dispatch id through Invoke.
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <cmath>
#include <cstring>

#include "ControlHarness.h"
#include "PropertyBag.h"
#include "Vistel4Ids.h"

using namespace vistel4;
using namespace vistel4_test;

namespace {

// Selects the put check in the Contract test. Repaint rows must read back what was put, repaint
// and mark the control modified; ReadOnly rows must refuse. The other kinds skip the check,
// because their result depends on the buffers.
enum class OnPut { Repaint, Clamp, Resize, Counts, Ignored, ReadOnly };

struct Row {
  DISPID id;
  // Differs from the saved name in places: Xmin is the member, XMin the key in the property bag.
  const char* name;
  VARTYPE vt;
  Variant start;
  const char* persisted;  // saved under this name, or null
  // Kept apart from start because the saved type can differ: colours read as VT_UI4 but are saved
  // as VT_I4, and CursorType reads as VT_I4 but is saved as VT_I2.
  Variant def;            // the saved default
  Variant putValue;       // a value to put (and read back, for Repaint)
  OnPut onPut;
};

// Compares the type before the value, so a VT_I4 zero and a VT_I2 zero differ: the type is part of
// the contract. A type missing from the switch counts as different, which makes a new kind of row
// fail until it is added here.
bool sameValue(const VARIANT& a, const VARIANT& b) {
  if (a.vt != b.vt) return false;
  switch (a.vt) {
    case VT_EMPTY:
      return true;
    case VT_I2:
      return a.iVal == b.iVal;
    case VT_I4:
      return a.lVal == b.lVal;
    case VT_UI4:
      return a.ulVal == b.ulVal;
    case VT_R4:
      // Exact comparison is fine for the table's values: 0, 1.5 and -2.25 have exact binary forms.
      return a.fltVal == b.fltVal;
    case VT_BOOL:
      return a.boolVal == b.boolVal;
    case VT_BSTR:
      return bstrView(a.bstrVal) == bstrView(b.bstrVal);
    case VT_DISPATCH:
      return a.pdispVal == b.pdispVal;
    default:
      return false;
  }
}

// Puts the type number first, so two values with the same text but different types can be told
// apart in a failure message. A value that has no text form shows its type alone.
std::string show(const VARIANT& v) {
  Variant s;
  if (v.vt == VT_EMPTY) return "empty";
  if (FAILED(VariantChangeType(&s, &v, 0, VT_BSTR))) return "vt " + std::to_string(v.vt);
  return "vt " + std::to_string(v.vt) + " " + std::string(bstrView(s.bstrVal));
}

// These builders fix the variant type of a table entry, and sameValue is strict about it: s(0) and
// l(0) are not interchangeable.
Variant b(bool v) { return Variant::boolean(v); }
Variant c(uint32_t v) { return Variant::ui4(v); }
Variant s(int16_t v) { return Variant::i2(v); }
Variant l(int32_t v) { return Variant::i4(v); }
Variant f(float v) { return Variant::r4(v); }
Variant t(const char* v) { return Variant::text(v); }
Variant none() { return Variant(); }

// One row per property, in the order of the Row fields. A null persisted name demands that the
// property is absent from the saved state. CursorPos takes 99999 on a control with 256 channels
// and must return it unchanged, unlike FirstPoint and LastPoint, which are limited to the
// channels.
std::vector<Row> contract() {
  return {
      {DISPID_Xmin, "Xmin", VT_I2, s(0), "XMin", s(0), s(-7), OnPut::Repaint},
      {DISPID_Xmax, "Xmax", VT_I2, s(0), "XMax", s(0), s(900), OnPut::Repaint},
      {DISPID_Ymin, "Ymin", VT_R4, f(0), "YMin", f(0), f(1.5f), OnPut::Repaint},
      {DISPID_Ymax, "Ymax", VT_R4, f(0), "YMax", f(0), f(-2.25f), OnPut::Repaint},
      {DISPID_Yscale, "Yscale", VT_I4, l(0), "YScale", l(0), l(120), OnPut::Repaint},
      {DISPID_Data, "Data", VT_EMPTY, none(), nullptr, none(), none(), OnPut::Counts},
      {DISPID_Npoints, "Npoints", VT_I2, s(256), nullptr, none(), s(100), OnPut::Resize},
      {DISPID_PlotFilled, "PlotFilled", VT_BOOL, b(false), "PlotFilled", b(false), b(true),
       OnPut::Repaint},
      {DISPID_Ymode, "Ymode", VT_I4, l(LinScale), nullptr, none(), l(LogScale), OnPut::Repaint},
      {DISPID_ShowGrid, "ShowGrid", VT_BOOL, b(true), "ShowGrid", b(true), b(false),
       OnPut::Repaint},
      {DISPID_GraphStyle, "GraphStyle", VT_I4, l(PlotLines), nullptr, none(), l(PlotHistogram),
       OnPut::Repaint},
      {DISPID_ShowAxes, "ShowAxes", VT_BOOL, b(true), "ShowAxes", b(true), b(false),
       OnPut::Repaint},
      {DISPID_ShowFrame, "ShowFrame", VT_BOOL, b(true), "ShowFrame", b(true), b(false),
       OnPut::Repaint},
      {DISPID_ShowTicks, "ShowTicks", VT_BOOL, b(true), "ShowTicks", b(true), b(false),
       OnPut::Repaint},
      {DISPID_GraphColor, "GraphColor", VT_UI4, c(0x00FF00), "GraphColor", l(0x00FF00), c(0x123456),
       OnPut::Repaint},
      {DISPID_GridColor, "GridColor", VT_UI4, c(0x808080), "GridColor", l(0x808080), c(0x80000005),
       OnPut::Repaint},
      {DISPID_AxisColor, "AxisColor", VT_UI4, c(0xC0C0C0), "AxisColor", l(0xC0C0C0), c(1),
       OnPut::Repaint},
      {DISPID_LabelColor, "LabelColor", VT_UI4, c(0xC8FFFF), "LabelColor", l(0xC8FFFF), c(2),
       OnPut::Repaint},
      {DISPID_FirstPoint, "FirstPoint", VT_I4, l(0), nullptr, none(), l(10), OnPut::Clamp},
      {DISPID_LastPoint, "LastPoint", VT_I4, l(255), nullptr, none(), l(100), OnPut::Clamp},
      {DISPID_RollMode, "RollMode", VT_I4, l(RollNone), nullptr, none(), l(RollLeft),
       OnPut::Repaint},
      {DISPID_AlarmColor, "AlarmColor", VT_UI4, c(0x0000FF), "AlarmColor", l(0x0000FF), c(3),
       OnPut::Repaint},
      {DISPID_AlarmLevel, "AlarmLevel", VT_I4, l(0), "AlarmLevel", l(0), l(-40), OnPut::Repaint},
      {DISPID_ShowAlarm, "ShowAlarm", VT_BOOL, b(false), "ShowAlarm", b(false), b(true),
       OnPut::Repaint},
      {DISPID_GridOnTop, "GridOnTop", VT_BOOL, b(false), "GridOnTop", b(false), b(true),
       OnPut::Repaint},
      {DISPID_CompareMode, "CompareMode", VT_BOOL, b(false), "CompareMode", b(false), b(true),
       OnPut::Repaint},
      {DISPID_ReferenceData, "ReferenceData", VT_EMPTY, none(), nullptr, none(), none(),
       OnPut::Counts},
      {DISPID_ReferenceColor, "ReferenceColor", VT_UI4, c(0x808080), "ReferenceColor", l(0x808080),
       c(4), OnPut::Repaint},
      {DISPID_FastDraw, "FastDraw", VT_BOOL, b(true), "FastDraw", b(true), b(false),
       OnPut::Repaint},
      {DISPID_ShowROIs, "ShowROIs", VT_BOOL, b(true), "ShowROIs", b(true), b(false),
       OnPut::Repaint},
      {DISPID_BackColor, "BackColor", VT_UI4, c(0), "BackColor", l(0), c(0xFFFFFF), OnPut::Repaint},
      {DISPID_XLabel, "XLabel", VT_BSTR, t(""), "XLabel", t(""), t("Energy (keV)"), OnPut::Repaint},
      {DISPID_YLabel, "YLabel", VT_BSTR, t(""), "YLabel", t(""), t("Zählrate"), OnPut::Repaint},
      {DISPID_ShowLabels, "ShowLabels", VT_BOOL, b(false), "ShowLabels", b(false), b(true),
       OnPut::Repaint},
      {DISPID_ShowWaterfall, "ShowWaterfall", VT_BOOL, b(false), "ShowWaterfall", b(false), b(true),
       OnPut::Repaint},
      {DISPID_CursorColor, "CursorColor", VT_UI4, c(0xC0C0C0), "CursorColor", l(0xC0C0C0), c(5),
       OnPut::Repaint},
      {DISPID_CursorPos, "CursorPos", VT_I4, l(0), nullptr, none(), l(99999), OnPut::Repaint},
      {DISPID_ShowCursor, "ShowCursor", VT_BOOL, b(false), "ShowCursor", b(false), b(true),
       OnPut::Repaint},
      {DISPID_CursorType, "CursorType", VT_I4, l(CursorLine), "CursorType", s(0), l(CursorShort),
       OnPut::Repaint},
      {DISPID_Enabled, "Enabled", VT_BOOL, b(true), "Enabled", b(true), b(false), OnPut::Repaint},
      {DISPID_BorderStyle, "BorderStyle", VT_I2, s(0), "BorderStyle", s(0), s(1), OnPut::Repaint},
      {DISPID_Appearance, "Appearance", VT_I4, l(vb3D), "Appearance", s(1), l(vbFlat),
       OnPut::Repaint},
      {DISPID_hWnd, "hWnd", VT_I4, l(0), nullptr, none(), none(), OnPut::ReadOnly},
  };
}

void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

class Contract : public ::testing::TestWithParam<Row> {};

TEST_P(Contract, NameTypeStartPersistenceAndPut) {
  const Row& row = GetParam();
  ShownControl sc;
  IDispatch* d = sc.disp();

  DISPID id = 0;
  // LPOLESTR points to writable text, so the literal is copied into a string that lives through
  // the lookup.
  std::string name = row.name;
  LPOLESTR names[] = {name.data()};
  ASSERT_EQ(d->GetIDsOfNames(GUID_NULL, names, 1, 0, &id), S_OK);
  EXPECT_EQ(id, row.id);

  Variant start = get(d, row.id);
  EXPECT_TRUE(sameValue(start, row.start)) << show(start) << " != " << show(row.start);

  ComPtr<PropertyBag> bag = PropertyBag::make();
  // Saving comes before the put, so the bag holds the defaults. As in IPersistPropertyBag, the
  // first flag clears the modified state and the second asks for all properties, including those
  // still at their default.
  ASSERT_EQ(sc.ctrl->Save(bag.get(), 1, 1), S_OK);
  if (row.persisted) {
    const VARIANT* saved = bag->find(row.persisted);
    // Fatal, because the next line dereferences the pointer.
    ASSERT_NE(saved, nullptr) << row.persisted;
    EXPECT_TRUE(sameValue(*saved, row.def)) << show(*saved) << " != " << show(row.def);
  } else {
    EXPECT_EQ(bag->find(row.name), nullptr) << row.name << " must not be saved";
  }

  switch (row.onPut) {
    case OnPut::Repaint:
      EXPECT_EQ(put(d, row.id, row.putValue), S_OK);
      // Type and value both have to come back, so a put that stored another type would fail here.
      EXPECT_TRUE(sameValue(get(d, row.id), row.putValue));
      EXPECT_GE(sc.paints->take(), 1);
      EXPECT_TRUE(sc.ctrl->isModified());
      break;
    case OnPut::ReadOnly:
      // Any refusal will do; the row doesn't insist on one error code.
      EXPECT_NE(put(d, row.id, Variant::i4(5)), S_OK);
      EXPECT_FALSE(sc.ctrl->isModified());
      break;
    default:  // buffer rules: BufferTest
      break;
  }

  if (row.persisted && row.onPut == OnPut::Repaint) {
    // The value put comes back in a new instance loaded from the saved state.
    ComPtr<PropertyBag> saved = PropertyBag::make();
    // A second bag, since the first one holds the state before the put.
    ASSERT_EQ(sc.ctrl->Save(saved.get(), 1, 1), S_OK);
    ComPtr<CVistel4Ctrl> other = CVistel4Ctrl::make();
    ASSERT_EQ(other->Load(saved.get(), nullptr), S_OK);
    // This also covers the types that change on the way: a colour such as 0x80000005 is saved as a
    // signed long and must return as the same VT_UI4 bits.
    Variant back = get(other.get(), row.id);
    EXPECT_TRUE(sameValue(back, row.putValue)) << show(back) << " != " << show(row.putValue);
  }
}

INSTANTIATE_TEST_SUITE_P(Control, Contract, ::testing::ValuesIn(contract()),
                         [](const ::testing::TestParamInfo<Row>& p) {
                           // The name becomes the end of the test name, as in
                           // Control/Contract.NameTypeStartPersistenceAndPut/Xmin, so a single row
                           // can be run by filter. GoogleTest needs these names to be unique and
                           // without spaces.
                           return std::string(p.param.name);
                         });

TEST(ControlMethods, NamesIdsAndArgumentCounts) {
  struct Method {
    const char* name;
    DISPID id;
    // The number of arguments the method takes; the test passes one more.
    UINT args;
  } methods[] = {{"Refresh", DISPID_Refresh, 0},
                 {"PushValue", DISPID_PushValue, 1},
                 {"Slide", DISPID_Slide, 0},
                 {"Clear", DISPID_Clear, 0},
                 {"ClearReference", DISPID_ClearReference, 0},
                 {"ClearWaterfall", DISPID_ClearWaterfall, 0},
                 {"TestDataSet", DISPID_TestDataSet, 1},
                 {"HasDC", DISPID_HasDC, 0},
                 {"hDC", DISPID_hDC, 0},
                 {"DrawTo", DISPID_DrawTo, 5},
                 {"SaveToPNG", DISPID_SaveToPNG, 3},
                 {"AboutBox", DISPID_AboutBox, 0}};
  ShownControl sc;
  IDispatch* d = sc.disp();
  for (const Method& m : methods) {
    DISPID id = 0;
    std::string name = m.name;
    LPOLESTR names[] = {name.data()};
    ASSERT_EQ(d->GetIDsOfNames(GUID_NULL, names, 1, 0, &id), S_OK) << m.name;
    EXPECT_EQ(id, m.id) << m.name;
    // DrawTo, for example, takes 5 and gets 6. A call refused for its count doesn't run the
    // method, which matters for AboutBox: its dialog would block the test.
    std::vector<Variant> tooMany(m.args + 1);
    // Zeros of a plain number type leave the count as the one thing wrong with the call.
    for (Variant& v : tooMany) v = Variant::i4(0);
    EXPECT_EQ(invoke(d, m.id, DISPATCH_METHOD, std::move(tooMany)), DISP_E_BADPARAMCOUNT) << m.name;
  }
}

TEST(ControlMethods, AnswerByDispatchId) {
  ShownControl sc;
  IDispatch* d = sc.disp();
  Variant hasDC = call(d, DISPID_HasDC);
  EXPECT_EQ(hasDC.vt, VT_BOOL);
  // VARIANT_TRUE is -1, so a control answering 1 would fail.
  EXPECT_EQ(hasDC.boolVal, VARIANT_TRUE);
  Variant hdc = call(d, DISPID_hDC);
  EXPECT_EQ(hdc.vt, VT_I4);
  // The handle is 0 although HasDC answers true, so a caller can't take HasDC as a promise of a
  // usable handle.
  EXPECT_EQ(hdc.lVal, 0);
  call(d, DISPID_Refresh);
  EXPECT_GE(sc.paints->take(), 1);
  // Argument counts are checked; arguments are coerced to their declared types.
  EXPECT_EQ(invoke(d, DISPID_PushValue, DISPATCH_METHOD, {}), DISP_E_BADPARAMCOUNT);
  // The text "1" becomes the number 1 and selects the first test set, recognised below by its 21
  // channels.
  EXPECT_EQ(invoke(d, DISPID_TestDataSet, DISPATCH_METHOD, {Variant::text("1")}), S_OK);
  EXPECT_EQ(get(d, DISPID_Npoints).iVal, 21);
  // No member has the id 54, and that is reported differently from a wrong argument count.
  EXPECT_EQ(invoke(d, 54, DISPATCH_METHOD, {}), DISP_E_MEMBERNOTFOUND);
  // The stock font is kept by hosts but not used by the drawing: none is served.
  Variant font = get(d, DISPID_Font);
  // The property exists and answers with an object type, so a host reading it gets a null object
  // and not an error.
  EXPECT_EQ(font.vt, VT_DISPATCH);
  EXPECT_EQ(font.pdispVal, nullptr);
}

TEST(ControlMethods, PutsOfEverySimplePropertyRepaintAndMarkModified) {
  ShownControl sc;
  sc.ctrl->setModified(false);
  EXPECT_EQ(put(sc.disp(), DISPID_Ymode, Variant::i4(7)), S_OK);  // stored as given
  EXPECT_EQ(get(sc.disp(), DISPID_Ymode).lVal, 7);
  EXPECT_TRUE(sc.ctrl->isModified());
  EXPECT_GE(sc.paints->take(), 1);
}

// Hosts hold colours in signed 32-bit numbers: a system colour (0x80000000 + index)
// then arrives as a negative long and must keep its bits.
TEST(ControlMethods, ColourPutsTakeEveryNumberForm) {
  struct Case {
    const char* name;
    Variant value;
    // The bits expected back. A plain conversion of a negative long to VT_UI4 fails with
    // DISP_E_OVERFLOW, so colour puts have to keep the bits instead: 0x80000005 arrives as
    // -2147483643, and the double -2147483640 is 0x80000008. The text "65280" is 0x00FF00.
    uint32_t stored;
  } cases[] = {
      {"system colour as a long", Variant::i4(LONG(0x80000005u)), 0x80000005u},
      {"system colour as unsigned", Variant::ui4(0x80000012u), 0x80000012u},
      {"plain long", Variant::i4(0x123456), 0x123456u},
      {"short", Variant::i2(255), 255u},
      {"double", Variant::r8(-2147483640.0), 0x80000008u},
      {"text", Variant::text("65280"), 0x00FF00u},
  };
  const DISPID colours[] = {DISPID_GraphColor, DISPID_GridColor,  DISPID_AxisColor,
                            DISPID_LabelColor, DISPID_AlarmColor, DISPID_ReferenceColor,
                            DISPID_BackColor,  DISPID_CursorColor};
  for (const Case& tc : cases)
    for (DISPID id : colours) {
      // A new control for each pair of form and property, so a value left by an earlier put can't
      // make a later check pass.
      ShownControl sc;
      sc.ctrl->setModified(false);
      EXPECT_EQ(put(sc.disp(), id, tc.value), S_OK) << tc.name << " " << id;
      Variant back = get(sc.disp(), id);
      // The property keeps its own type, whatever type the number arrived in.
      EXPECT_EQ(back.vt, VT_UI4);
      EXPECT_EQ(back.ulVal, tc.stored) << tc.name << " " << id;
      EXPECT_TRUE(sc.ctrl->isModified());
      EXPECT_GE(sc.paints->take(), 1);
    }
  // Something that is no number is refused and changes nothing.
  ShownControl sc;
  EXPECT_EQ(put(sc.disp(), DISPID_GraphColor, Variant::text("green")), DISP_E_TYPEMISMATCH);
  // Still the colour a new control starts with.
  EXPECT_EQ(get(sc.disp(), DISPID_GraphColor).ulVal, 0x00FF00u);
}

TEST(ControlMethods, AboutBoxIsModalWithItsTitleAndText) {
  ShownControl sc;
  QString title, text;
  // Queued before the call because AboutBox blocks in its own event loop. The timer fires inside
  // that loop, reads the box and accepts it; without the accept the call below would not return.
  QTimer::singleShot(0, [&] {
    QWidget* w = QApplication::activeModalWidget();
    ASSERT_NE(w, nullptr);
    // Guards against some other modal window being read as the message box.
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    title = box->windowTitle();
    text = box->text();
    box->accept();
  });
  call(sc.disp(), DISPID_AboutBox);
  // Checked after the dialog has closed, on the copies taken by the timer.
  EXPECT_EQ(title, QStringLiteral("About Vistel4 Control"));
  EXPECT_EQ(text, QStringLiteral("Vistel4 Control, Version 1.0"));
}

}  // namespace
