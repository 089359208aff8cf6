// The plot wrapper: every member reaches Invoke with its fixed dispatch id, the right call
// kind and argument types; sub-objects come back through their dual interfaces; a real
// control made through the class registry answers the wrapper.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "Vistel4Plot.h"
#include "comlite/comlite.h"
#include "vorn_test/paths.h"

using namespace comlite;

namespace {

// Records every Invoke; answers gets and methods with a set value.
class FakeDispatch final : public Object<FakeDispatch, IDispatch> {
 public:
  // One record per Invoke. The types are kept beside the values so that a whole signature can be
  // checked with a single vector comparison.
  struct Call {
    DISPID id;
    WORD flags;
    std::vector<VARTYPE> argTypes;  // declaration order
    std::vector<Variant> args;
  };
  std::vector<Call> calls;
  // Stays in force until a test sets another, so one value can serve several calls in a row.
  Variant answer;

  HRESULT GetTypeInfoCount(UINT* n) override {
    *n = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  // Name lookup fails on purpose: a wrapper that asked for ids by name instead of using its fixed
  // ones could not get through these tests.
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* p, VARIANT* result, EXCEPINFO*,
                 UINT*) override {
    Call c{id, flags, {}, {}};
    // DISPPARAMS holds arguments last first, so the loop walks down from cArgs - 1. For DrawTo(7,
    // 1, 2, 300, 200) the 7 sits in rgvarg[4] and is recorded first. With no arguments, or a null
    // p, the test fails at once and the unsigned index is not used.
    for (UINT i = p ? p->cArgs : 0; i-- > 0;) {
      c.argTypes.push_back(p->rgvarg[i].vt);
      c.args.emplace_back(p->rgvarg[i]);
    }
    // By the automation rules the new value of a property put is a named argument with the id
    // DISPID_PROPERTYPUT. Checking it here covers every put that any test makes through the fake.
    if (flags & DISPATCH_PROPERTYPUT) {
      EXPECT_EQ(p->cNamedArgs, 1u);
      // The count is tested again because EXPECT_EQ does not stop, and the array of named ids may
      // be read only when it has an entry.
      if (p->cNamedArgs == 1) {
        EXPECT_EQ(p->rgdispidNamedArgs[0], DISPID_PROPERTYPUT);
      }
    }
    calls.push_back(std::move(c));
    // Callers that want no value pass a null result. The copy leaves the answer in place for the
    // next call.
    if (result) VariantCopy(result, &answer);
    return S_OK;
  }
};

// One row of the property table. The two std::function members hide the value type, so that rows
// for 16-bit numbers, floats, flags and strings fit in one array.
struct Member {
  const char* name;
  DISPID id;
  VARTYPE vt;  // of the value put (properties) or of the arguments (methods)
  std::function<HRESULT(Vistel4Plot&)> put;
  std::function<HRESULT(Vistel4Plot&)> get;
};
// GoogleTest finds this overload by the argument's type and shows the member name in failure
// messages, where it would otherwise print the raw bytes of the struct.
void PrintTo(const Member& m, std::ostream* os) { *os << m.name; }

// The name is pasted into put_ and get_ and also becomes the test name. The getter's variable
// takes its type from the value, so a literal must have exactly the type the getter writes:
// int16_t(3) gives an int16_t, where a plain 3 would give an int and not compile against an
// int16_t pointer.
#define PROP(name, id, vt, value)                                \
  Member{#name, id, vt, [](Vistel4Plot& p) { return p.put_##name(value); }, \
         [](Vistel4Plot& p) {                                    \
           std::decay_t<decltype(value)> v{};                    \
           return p.get_##name(&v);                              \
         }}

// The dispatch ids and value types of the control's automation contract.
const Member kProperties[] = {
    PROP(Xmin, 1, VT_I2, int16_t(3)),          PROP(Xmax, 2, VT_I2, int16_t(4)),
    PROP(Ymin, 3, VT_R4, 1.5f),                PROP(Ymax, 4, VT_R4, 2.5f),
    PROP(Yscale, 5, VT_I4, 100),               PROP(Npoints, 7, VT_I2, int16_t(1024)),
    PROP(PlotFilled, 8, VT_BOOL, true),        PROP(Ymode, 9, VT_I2, int16_t(2)),
    PROP(ShowGrid, 10, VT_BOOL, false),        PROP(GraphStyle, 11, VT_I2, int16_t(3)),
    PROP(ShowAxes, 12, VT_BOOL, true),         PROP(ShowFrame, 13, VT_BOOL, true),
    PROP(ShowTicks, 14, VT_BOOL, true),        PROP(GraphColor, 15, VT_UI4, 0x00FF00u),
    PROP(GridColor, 16, VT_UI4, 0x808080u),    PROP(AxisColor, 17, VT_UI4, 0xC0C0C0u),
    PROP(LabelColor, 18, VT_UI4, 0xC8FFFFu),   PROP(FirstPoint, 19, VT_I4, 10),
    PROP(LastPoint, 20, VT_I4, 20),            PROP(RollMode, 21, VT_I2, int16_t(1)),
    PROP(AlarmColor, 22, VT_UI4, 0xFFu),       PROP(AlarmLevel, 23, VT_I4, 200),
    PROP(ShowAlarm, 24, VT_BOOL, true),        PROP(GridOnTop, 25, VT_BOOL, true),
    PROP(CompareMode, 26, VT_BOOL, true),      PROP(ReferenceColor, 28, VT_UI4, 0x808080u),
    PROP(FastDraw, 29, VT_BOOL, false),        PROP(ShowROIs, 30, VT_BOOL, true),
    PROP(BackColor, 31, VT_UI4, 0xFFFFFFu),    PROP(XLabel, 32, VT_BSTR, std::string("Channels")),
    PROP(YLabel, 33, VT_BSTR, std::string("Counts")), PROP(ShowLabels, 34, VT_BOOL, true),
    PROP(ShowWaterfall, 38, VT_BOOL, true),    PROP(CursorColor, 39, VT_UI4, 0u),
    PROP(CursorPos, 40, VT_I4, 512),           PROP(ShowCursor, 41, VT_BOOL, true),
    PROP(CursorType, 42, VT_I2, int16_t(1)),   PROP(Enabled, -514, VT_BOOL, true),
    PROP(BorderStyle, -504, VT_I2, int16_t(1)), PROP(Appearance, -520, VT_I4, 1),
};
#undef PROP

class PlotWrapperProperties : public ::testing::TestWithParam<Member> {};

TEST_P(PlotWrapperProperties, PutAndGetUseTheMembersDispatchId) {
  const Member& m = GetParam();
  ComPtr<FakeDispatch> fake = FakeDispatch::make();
  // One answer serves the whole table: the number 1 has to convert to each value type in it, text
  // included, for the get to return S_OK.
  fake->answer = Variant::i4(1);
  Vistel4Plot plot(fake.get());
  ASSERT_EQ(m.put(plot), S_OK);
  ASSERT_EQ(m.get(plot), S_OK);
  // Exactly one Invoke for the put and one for the get, so a wrapper that read a property back
  // after setting it would fail here.
  ASSERT_EQ(fake->calls.size(), 2u);
  EXPECT_EQ(fake->calls[0].id, m.id);
  EXPECT_EQ(fake->calls[0].flags, DISPATCH_PROPERTYPUT);
  ASSERT_EQ(fake->calls[0].argTypes.size(), 1u);
  EXPECT_EQ(fake->calls[0].argTypes[0], m.vt);
  EXPECT_EQ(fake->calls[1].id, m.id);
  // Only the bit is tested, unlike the exact comparison for the put, because automation callers
  // may combine a get with DISPATCH_METHOD.
  EXPECT_TRUE(fake->calls[1].flags & DISPATCH_PROPERTYGET);
  EXPECT_TRUE(fake->calls[1].argTypes.empty());
}

// The generator makes the member name the last part of the test name, so names in the table must
// be unique and valid in identifiers.
INSTANTIATE_TEST_SUITE_P(Contract, PlotWrapperProperties, ::testing::ValuesIn(kProperties),
                         [](const ::testing::TestParamInfo<Member>& i) {
                           return std::string(i.param.name);
                         });

// The args list holds only what travels in DISPPARAMS. An out parameter of the wrapper is not in
// it, since its value comes back through the result of Invoke: SaveToPNG takes four parameters but
// lists three types.
struct MethodCase {
  const char* name;
  DISPID id;
  std::vector<VARTYPE> args;
  std::function<HRESULT(Vistel4Plot&)> call;
};
void PrintTo(const MethodCase& m, std::ostream* os) { *os << m.name; }

const MethodCase kMethods[] = {
    {"Refresh", -550, {}, [](Vistel4Plot& p) { return p.Refresh(); }},
    {"PushValue", 43, {VT_I4}, [](Vistel4Plot& p) { return p.PushValue(5); }},
    {"Slide", 44, {}, [](Vistel4Plot& p) { return p.Slide(); }},
    {"Clear", 45, {}, [](Vistel4Plot& p) { return p.Clear(); }},
    {"ClearReference", 46, {}, [](Vistel4Plot& p) { return p.ClearReference(); }},
    {"ClearWaterfall", 47, {}, [](Vistel4Plot& p) { return p.ClearWaterfall(); }},
    {"TestDataSet", 48, {VT_I2}, [](Vistel4Plot& p) { return p.TestDataSet(2); }},
    {"HasDC", 49, {}, [](Vistel4Plot& p) { bool b; return p.HasDC(&b); }},
    {"hDC", 50, {}, [](Vistel4Plot& p) { int32_t h; return p.hDC(&h); }},
    {"DrawTo", 51, {VT_I4, VT_I4, VT_I4, VT_I4, VT_I4},
     [](Vistel4Plot& p) { return p.DrawTo(0, 1, 2, 3, 4); }},
    {"SaveToPNG", 52, {VT_BSTR, VT_I4, VT_I4},
     [](Vistel4Plot& p) { int32_t r; return p.SaveToPNG("/tmp/x.png", 1000, 600, &r); }},
    {"AboutBox", -552, {}, [](Vistel4Plot& p) { return p.AboutBox(); }},
};

class PlotWrapperMethods : public ::testing::TestWithParam<MethodCase> {};

TEST_P(PlotWrapperMethods, CallTheMethodWithItsArgumentsInOrder) {
  const MethodCase& m = GetParam();
  ComPtr<FakeDispatch> fake = FakeDispatch::make();
  fake->answer = Variant::i4(0);
  Vistel4Plot plot(fake.get());
  ASSERT_EQ(m.call(plot), S_OK);
  ASSERT_EQ(fake->calls.size(), 1u);
  EXPECT_EQ(fake->calls[0].id, m.id);
  EXPECT_TRUE(fake->calls[0].flags & DISPATCH_METHOD);
  // Compares number, types and order together. Arguments of equal type could still be swapped
  // unnoticed, as in DrawTo with its five VT_I4, which is why the next test looks at the values.
  EXPECT_EQ(fake->calls[0].argTypes, m.args);
}

INSTANTIATE_TEST_SUITE_P(Contract, PlotWrapperMethods, ::testing::ValuesIn(kMethods),
                         [](const ::testing::TestParamInfo<MethodCase>& i) {
                           return std::string(i.param.name);
                         });

TEST(PlotWrapper, DrawToAndSaveToPngPassTheirArgumentsInDeclarationOrder) {
  ComPtr<FakeDispatch> fake = FakeDispatch::make();
  // A negative answer shows that the method's return value reaches the out parameter with its
  // sign.
  fake->answer = Variant::i4(-3);
  Vistel4Plot plot(fake.get());
  int32_t result = 0;
  ASSERT_EQ(plot.SaveToPNG("/tmp/spect.png", 1000, 600, &result), S_OK);
  EXPECT_EQ(result, -3);
  ASSERT_EQ(plot.DrawTo(7, 1, 2, 300, 200), S_OK);
  // Both references are taken after the last call, because a further Invoke could make the calls
  // vector grow and leave them dangling.
  const auto& save = fake->calls[0].args;
  EXPECT_EQ(bstrView(save[0].bstrVal), "/tmp/spect.png");
  EXPECT_EQ(save[1].lVal, 1000);
  EXPECT_EQ(save[2].lVal, 600);
  const auto& draw = fake->calls[1].args;
  std::vector<LONG> got;
  for (const Variant& v : draw) got.push_back(v.lVal);
  EXPECT_EQ(got, (std::vector<LONG>{7, 1, 2, 300, 200}));
}

TEST(PlotWrapper, DataGoesAsAnArrayOf32BitCounts) {
  ComPtr<FakeDispatch> fake = FakeDispatch::make();
  Vistel4Plot plot(fake.get());
  // 70000 does not fit in 16 bits and -1 needs the sign, so a narrower or unsigned element type
  // would be noticed.
  const int32_t counts[] = {5, 0, 70000, -1};
  ASSERT_EQ(plot.put_Data(counts), S_OK);
  // An empty span must still go out as an array of VT_I4, not as an empty variant; the last check
  // of this test relies on it.
  ASSERT_EQ(plot.put_ReferenceData(std::span<const int32_t>()), S_OK);
  ASSERT_EQ(fake->calls.size(), 2u);
  EXPECT_EQ(fake->calls[0].id, 6);
  EXPECT_EQ(fake->calls[1].id, 27);
  const Variant& a = fake->calls[0].args[0];
  ASSERT_EQ(a.vt, VT_ARRAY | VT_I4);
  // The HRESULTs of the two bound calls are not checked, so both variables start at a value that
  // neither expectation accepts.
  LONG lo = -1, hi = -1;
  SafeArrayGetLBound(a.parray, 1, &lo);
  SafeArrayGetUBound(a.parray, 1, &hi);
  EXPECT_EQ(lo, 0);
  // The upper bound is inclusive: four counts from index 0 end at 3.
  EXPECT_EQ(hi, 3);
  void* data = nullptr;
  // Access locks the array until SafeArrayUnaccessData, and a locked array cannot be destroyed.
  // The check in between is an EXPECT, so the unlock is reached even when it fails.
  ASSERT_EQ(SafeArrayAccessData(a.parray, &data), S_OK);
  EXPECT_EQ(static_cast<int32_t*>(data)[2], 70000);
  SafeArrayUnaccessData(a.parray);
  EXPECT_EQ(fake->calls[1].args[0].vt, VT_ARRAY | VT_I4);
}

TEST(PlotWrapper, AGetOfAnotherTypeIsConvertedOrRefused) {
  ComPtr<FakeDispatch> fake = FakeDispatch::make();
  Vistel4Plot plot(fake.get());
  fake->answer = Variant::i4(300);
  int16_t n = 0;
  EXPECT_EQ(plot.get_Npoints(&n), S_OK);
  EXPECT_EQ(n, 300);
  fake->answer = Variant::i4(70000);  // no 16-bit value
  // A marker value: a refused get must leave the caller's variable as it was.
  n = 7;
  EXPECT_NE(plot.get_Npoints(&n), S_OK);
  EXPECT_EQ(n, 7);
  fake->answer = Variant::text("not a number");
  int32_t c = 9;
  EXPECT_NE(plot.get_CursorPos(&c), S_OK);
  EXPECT_EQ(c, 9);
  // A sub-object that is no object is refused, not dereferenced.
  fake->answer = Variant::i4(0);
  ComPtr<vistel4::IZoomBox> zoom;
  EXPECT_NE(plot.get_ZoomBox(&zoom), S_OK);
  EXPECT_FALSE(zoom);
}

TEST(PlotWrapper, AnEmptyWrapperFailsEveryCall) {
  Vistel4Plot plot;
  EXPECT_FALSE(plot.isValid());
  EXPECT_EQ(plot.put_Npoints(1), E_POINTER);
  EXPECT_EQ(plot.Refresh(), E_POINTER);
  // The shorthand accessors have no HRESULT to return, so on an empty wrapper they give a null
  // pointer instead of E_POINTER.
  EXPECT_FALSE(plot.ZoomBox());
  EXPECT_EQ(plot.widget(), nullptr);
  EXPECT_EQ(plot.Advise({}), E_POINTER);
}

// ---- a real control through the registry -------------------------------------------------

class PlotWrapperControl : public ::testing::Test {
 protected:
  // A skip returns from SetUp, so Create is not tried without the library, and GoogleTest then
  // leaves out the test body. Each test gets a plot of its own.
  void SetUp() override {
    // A build without Qt has the module but not the control class.
    if (!VORN_PLOT_CONTROL_BUILT ||
        !std::filesystem::exists(vorn_test::binDir() / "libvistel4.so"))
      GTEST_SKIP() << "the plot control is not built";
    ASSERT_EQ(Vistel4Plot::Create(&plot), S_OK);
  }
  Vistel4Plot plot;
};

TEST_F(PlotWrapperControl, SubObjectsAreTheControlsOwnThroughTheirInterfaces) {
  ComPtr<vistel4::IROIcollection> a, b;
  ASSERT_EQ(plot.get_ROI(&a), S_OK);
  ASSERT_EQ(plot.get_ROI(&b), S_OK);
  // Two gets must yield the same object. If each made a new collection, a ROI added through one
  // pointer would be lost to the other.
  EXPECT_EQ(a.get(), b.get());

  ComPtr<vistel4::IROIinfo> roi;
  // The ROI is made on its own through a static function and belongs to no plot until Add puts it
  // in the collection.
  ASSERT_EQ(Vistel4Plot::CreateROIinfo(&roi), S_OK);
  ASSERT_EQ(roi->put_FirstChannel(10), S_OK);
  ASSERT_EQ(roi->put_LastChannel(20), S_OK);
  ASSERT_EQ(a->Add(roi.get()), S_OK);
  LONG count = 0;
  ASSERT_EQ(a->get_Count(&count), S_OK);
  EXPECT_EQ(count, 1);

  auto cal = plot.Calibration();
  ASSERT_TRUE(cal);
  ASSERT_EQ(cal->put_Slope(2.5f), S_OK);
  float slope = 0;
  ASSERT_EQ(cal->get_Slope(&slope), S_OK);
  EXPECT_EQ(slope, 2.5f);

  auto zoom = plot.ZoomBox();
  ASSERT_TRUE(zoom);
  ASSERT_EQ(zoom->put_LastChannel(100), S_OK);
  LONG last = 0;
  // The result code is not checked; a failed call would leave the 0 and the comparison would catch
  // it.
  zoom->get_LastChannel(&last);
  EXPECT_EQ(last, 100);
}

TEST_F(PlotWrapperControl, PropertiesRoundTripThroughTheControl) {
  std::vector<int32_t> counts(4096, 3);
  ASSERT_EQ(plot.put_Data(counts), S_OK);
  int16_t n = 0;
  ASSERT_EQ(plot.get_Npoints(&n), S_OK);
  EXPECT_EQ(n, 4096);
  // The put succeeds although the value is too large: the control moves it to the last valid
  // index, 4096 - 1 = 4095. The data must be set first, since it determines the number of points.
  ASSERT_EQ(plot.put_LastPoint(99999), S_OK);
  int32_t last = 0;
  ASSERT_EQ(plot.get_LastPoint(&last), S_OK);
  EXPECT_EQ(last, 4095);  // clamped by the control
  ASSERT_EQ(plot.put_XLabel("Energy, keV"), S_OK);
  std::string label;
  ASSERT_EQ(plot.get_XLabel(&label), S_OK);
  EXPECT_EQ(label, "Energy, keV");
  bool hasDC = false;
  ASSERT_EQ(plot.HasDC(&hasDC), S_OK);
  EXPECT_TRUE(hasDC);
  // An empty handler set is accepted when there is a control; the same call on an empty wrapper
  // gives E_POINTER.
  ASSERT_EQ(plot.Advise({}), S_OK);
  plot.Unadvise();
}

}  // namespace
