// Every property of the automation objects: dispatch id, name, type, default
// and slot, checked against the member table, through Invoke and the vtable.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Calibration.h"
#include "ROIcollection.h"
#include "ROIinfo.h"
#include "SlotOf.h"
#include "Waterfall.h"
#include "ZoomBox.h"
#include "comlite/comlite.h"

using namespace comlite;
using namespace vistel4;

namespace {

// One row describes one property, and rows stand in member table order: checkTable pairs rows[i]
// with the get at members[2 * i] and the put right after it.
struct PropertyRow {
  const char* name;
  DISPID id;
  VARTYPE vt;
  size_t getSlot;  // slot of the get; the put follows it
  Variant initial;
  // Has to differ from initial, or a put that did nothing would still pass the read back. It must
  // also be a value the object keeps unchanged, so HeightRatio uses 50 and not something above its
  // upper clamp of 100.
  Variant sample;  // a value to put and read back
};

// Reads a property the way a late-bound caller does, with no arguments. The call's result goes out
// through hr so that the value can be returned directly.
Variant get(IDispatch* d, DISPID id, HRESULT* hr) {
  Variant r;
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  *hr = d->Invoke(id, GUID_NULL, 0, DISPATCH_PROPERTYGET, &none, &r, nullptr, nullptr);
  return r;
}

// A property put passes the new value as an argument named DISPID_PROPERTYPUT, hence one argument
// of which one is named. The value is taken by copy because DISPPARAMS needs a pointer to a
// non-const VARIANT.
HRESULT put(IDispatch* d, DISPID id, Variant v) {
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS p{&v, &named, 1, 1};
  return d->Invoke(id, GUID_NULL, 0, DISPATCH_PROPERTYPUT, &p, nullptr, nullptr, nullptr);
}

// Compares type first and converts nothing, so a VT_I4 of 1 and a VT_UI4 of 1 are different. A
// type without a case here compares unequal even to itself, which makes a new property type fail
// until it is added.
bool same(const VARIANT& a, const VARIANT& b) {
  if (a.vt != b.vt) return false;
  switch (a.vt) {
    case VT_BSTR:
      // Compares the text, since two BSTRs with equal content are separate allocations.
      return bstrView(a.bstrVal) == bstrView(b.bstrVal);
    case VT_BOOL:
      return a.boolVal == b.boolVal;
    case VT_R4:
      return a.fltVal == b.fltVal;
    case VT_I4:
      return a.lVal == b.lVal;
    case VT_UI4:
      return a.ulVal == b.ulVal;
    default:
      return false;
  }
}

// Needs a freshly made object, because each initial value is checked before its put. On return
// every property holds its sample value, which the calibration test relies on.
void checkTable(IDispatch* d, std::span<const MemberInfo> members,
                const std::vector<PropertyRow>& rows) {
  // Guards the indexing below, which reaches members[2 * i + 1]. A failure leaves only this
  // function; the calling test carries on after it.
  ASSERT_EQ(members.size(), rows.size() * 2);
  for (size_t i = 0; i < rows.size(); ++i) {
    const PropertyRow& row = rows[i];
    SCOPED_TRACE(row.name);
    const MemberInfo& g = members[2 * i];
    const MemberInfo& p = members[2 * i + 1];
    EXPECT_EQ(g.kind, MemberKind::PropGet);
    EXPECT_EQ(p.kind, MemberKind::PropPut);
    EXPECT_EQ(g.dispid, row.id);
    EXPECT_EQ(p.dispid, row.id);
    EXPECT_STREQ(g.name, row.name);
    EXPECT_EQ(g.type, row.vt);
    EXPECT_EQ(p.type, row.vt);
    // Slots count from 0: three methods of IUnknown and four of IDispatch fill 0 to 6. The third
    // property (i = 2) therefore has its get in slot 11 and its put in 12.
    EXPECT_EQ(row.getSlot, 7 + 2 * i) << "get and put pairs in table order after IDispatch";

    DISPID id = 0;
    // The lookup by name must ignore case, so it is tried with an all upper-case copy, "LABEL" for
    // "Label". The copy also supplies the writable characters LPOLESTR asks for.
    std::string upper(row.name);
    // toupper is undefined for negative values other than EOF, so a plain char goes through
    // unsigned char first.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    LPOLESTR n = upper.data();
    EXPECT_EQ(d->GetIDsOfNames(GUID_NULL, &n, 1, 0, &id), S_OK);
    EXPECT_EQ(id, row.id);

    HRESULT hr = E_FAIL;
    // The first read has to come before the put, as it is the only look at the default.
    Variant v = get(d, row.id, &hr);
    EXPECT_EQ(hr, S_OK);
    EXPECT_TRUE(same(v, row.initial)) << "initial value";
    EXPECT_EQ(put(d, row.id, row.sample), S_OK);
    v = get(d, row.id, &hr);
    EXPECT_TRUE(same(v, row.sample)) << "read back";
  }
}

// The samples leave LastChannel (-7) below FirstChannel (-3) and both negative: the object stores
// the two ends independently and neither orders nor limits them.
TEST(ObjectsROIinfo, PropertiesDefaultsAndSlots) {
  ComPtr<ROIinfo> o = ROIinfo::make();
  checkTable(o.get(), IROIinfo::members(),
             {
                 {"Label", 1, VT_BSTR, slotOf(&IROIinfo::get_Label), Variant::text(""),
                  Variant::text("Cs-137")},
                 {"Color", 2, VT_UI4, slotOf(&IROIinfo::get_Color), Variant::ui4(0),
                  Variant::ui4(0xFF0000)},
                 {"Visible", 3, VT_BOOL, slotOf(&IROIinfo::get_Visible), Variant::boolean(false),
                  Variant::boolean(true)},
                 {"FirstChannel", 4, VT_I4, slotOf(&IROIinfo::get_FirstChannel), Variant::i4(0),
                  Variant::i4(-3)},
                 {"LastChannel", 5, VT_I4, slotOf(&IROIinfo::get_LastChannel), Variant::i4(1),
                  Variant::i4(-7)},
             });
}

TEST(ObjectsCalibration, PropertiesDefaultsAndSlots) {
  ComPtr<Calibration> o = Calibration::make();
  checkTable(
      o.get(), ICalibration::members(),
      {
          {"Enable", 1, VT_BOOL, slotOf(&ICalibration::get_Enable), Variant::boolean(false),
           Variant::boolean(true)},
          {"Offset", 2, VT_R4, slotOf(&ICalibration::get_Offset), Variant::r4(0),
           Variant::r4(-1.5f)},
          {"Slope", 3, VT_R4, slotOf(&ICalibration::get_Slope), Variant::r4(1), Variant::r4(2.5f)},
          {"Quadratic", 4, VT_R4, slotOf(&ICalibration::get_Quadratic), Variant::r4(0),
           Variant::r4(1e-6f)},
      });
  // Uses the samples checkTable left behind: 100 * (0.0001 + 2.5) - 1.5 = 248.51. Swapping two
  // coefficients, or dropping one, would change the result.
  EXPECT_FLOAT_EQ(o->energy(100), 100 * (100 * 1e-6f + 2.5f) - 1.5f);
}

// The defaults are not all zero here, so an object that merely cleared its fields would fail on
// MaxSize, HiColor, HeightRatio and CursorColor.
TEST(ObjectsWaterfall, PropertiesDefaultsAndSlots) {
  ComPtr<Waterfall> o = Waterfall::make();
  checkTable(
      o.get(), IWaterfall::members(),
      {
          {"MaxSize", 1, VT_I4, slotOf(&IWaterfall::get_MaxSize), Variant::i4(100), Variant::i4(5)},
          {"LoColor", 2, VT_UI4, slotOf(&IWaterfall::get_LoColor), Variant::ui4(0),
           Variant::ui4(0x10)},
          {"HiColor", 3, VT_UI4, slotOf(&IWaterfall::get_HiColor), Variant::ui4(0xFFFFFF),
           Variant::ui4(0x20)},
          {"HeightRatio", 4, VT_I4, slotOf(&IWaterfall::get_HeightRatio), Variant::i4(30),
           Variant::i4(50)},
          {"CursorColor", 5, VT_UI4, slotOf(&IWaterfall::get_CursorColor), Variant::ui4(0xC0C0C0),
           Variant::ui4(0x30)},
          {"ShowCursor", 6, VT_BOOL, slotOf(&IWaterfall::get_ShowCursor), Variant::boolean(false),
           Variant::boolean(true)},
          {"CursorX", 7, VT_I4, slotOf(&IWaterfall::get_CursorX), Variant::i4(0), Variant::i4(12)},
          {"CursorY", 8, VT_I4, slotOf(&IWaterfall::get_CursorY), Variant::i4(0), Variant::i4(3)},
      });
}

TEST(ObjectsZoomBox, PropertiesDefaultsAndSlots) {
  ComPtr<ZoomBox> o = ZoomBox::make();
  checkTable(
      o.get(), IZoomBox::members(),
      {
          {"Color", 1, VT_UI4, slotOf(&IZoomBox::get_Color), Variant::ui4(0), Variant::ui4(0xFF)},
          {"Visible", 2, VT_BOOL, slotOf(&IZoomBox::get_Visible), Variant::boolean(false),
           Variant::boolean(true)},
          {"FirstChannel", 3, VT_I4, slotOf(&IZoomBox::get_FirstChannel), Variant::i4(0),
           Variant::i4(10)},
          {"LastChannel", 4, VT_I4, slotOf(&IZoomBox::get_LastChannel), Variant::i4(1),
           Variant::i4(20)},
      });
}

// Checked apart from checkTable because methods and read-only properties have no put to pair with.
// Each member takes a single slot, so Count at index 3 sits in slot 10.
TEST(ObjectsROIcollection, MembersInContractOrder) {
  struct Row {
    const char* name;
    DISPID id;
    MemberKind kind;
    size_t slot;
  };
  // Dispatch id 0 makes item the default member, which a caller reaches without naming it, and
  // DISPID_NEWENUM is the id under which automation hosts look for an enumerator. Neither follows
  // the running numbers of the others.
  const Row rows[] = {
      {"Add", 1, MemberKind::Method, slotOf(&IROIcollection::Add)},
      {"Remove", 2, MemberKind::Method, slotOf(&IROIcollection::Remove)},
      {"Clear", 3, MemberKind::Method, slotOf(&IROIcollection::Clear)},
      {"Count", 4, MemberKind::PropGet, slotOf(&IROIcollection::get_Count)},
      {"item", 0, MemberKind::PropGet, slotOf(&IROIcollection::get_item)},
      {"_NewEnum", DISPID_NEWENUM, MemberKind::PropGet, slotOf(&IROIcollection::get__NewEnum)},
  };
  auto members = IROIcollection::members();
  ASSERT_EQ(members.size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].name);
    EXPECT_STREQ(members[i].name, rows[i].name);
    EXPECT_EQ(members[i].dispid, rows[i].id);
    EXPECT_EQ(members[i].kind, rows[i].kind);
    EXPECT_EQ(rows[i].slot, 7 + i);
  }
}

TEST(Objects, VisibleTakesAnyNonZeroAsTrueAndNullGetsWriteNothing) {
  ComPtr<ROIinfo> r = ROIinfo::make();
  // VARIANT_TRUE is -1, not 1. The get must return exactly VARIANT_TRUE, so the 1 cannot simply be
  // stored and handed back.
  EXPECT_EQ(r->put_Visible(static_cast<VARIANT_BOOL>(1)), S_OK);
  VARIANT_BOOL b = VARIANT_FALSE;
  EXPECT_EQ(r->get_Visible(&b), S_OK);
  EXPECT_EQ(b, VARIANT_TRUE);
  // A null out pointer counts as success here, not as E_POINTER.
  EXPECT_EQ(r->get_Label(nullptr), S_OK);
  EXPECT_EQ(r->get_FirstChannel(nullptr), S_OK);
  // Values out of sensible ranges are kept as given.
  EXPECT_EQ(r->put_Color(0xFF000000u), S_OK);
  // Starts at a value other than the expected one, so a get that writes nothing is noticed.
  OLE_COLOR c = 0;
  r->get_Color(&c);
  EXPECT_EQ(c, 0xFF000000u);
}

// The answer is S_FALSE for any interface asked about here except the object's own, and that
// includes IDispatch, although the objects implement it.
TEST(Objects, AnswerErrorInfoForTheirOwnInterfaceOnly) {
  ComPtr<ROIcollection> c = ROIcollection::make();
  ComPtr<ISupportErrorInfo> s = c.as<ISupportErrorInfo>();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->InterfaceSupportsErrorInfo(IROIcollection::kIID), S_OK);
  EXPECT_EQ(s->InterfaceSupportsErrorInfo(IROIinfo::kIID), S_FALSE);
  EXPECT_EQ(s->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);
  ComPtr<Calibration> cal = Calibration::make();
  EXPECT_EQ(cal.as<ISupportErrorInfo>()->InterfaceSupportsErrorInfo(ICalibration::kIID), S_OK);
}

TEST(Objects, EachLivingObjectLocksTheModule) {
  // The count covers the whole module, so the test compares with the value it found and does not
  // assume zero.
  long before = module().lockCount();
  {
    ComPtr<ROIinfo> a = ROIinfo::make();
    ComPtr<Waterfall> w = Waterfall::make();
    // The inner block ends both objects' lives before the second comparison.
    EXPECT_EQ(module().lockCount(), before + 2);
  }
  EXPECT_EQ(module().lockCount(), before);
}

}  // namespace

namespace {

// Puts values of other types through Invoke, which has to convert each to the property's own type
// or refuse it. The target pointers in the table do not own anything; roi and w keep the objects
// alive.
TEST(Objects, InvokeCoercesArgumentsAndRefusesBadTypes) {
  ComPtr<ROIinfo> roi = ROIinfo::make();
  ComPtr<Waterfall> w = Waterfall::make();
  struct Case {
    const char* what;
    IDispatch* target;
    DISPID id;
    Variant value;
    HRESULT hr;
    Variant readBack;  // VT_EMPTY: not checked
  };
  // Numbers go through the automation conversions: 10.5 becomes 10 because halves go to the even
  // neighbour, 1e12 does not fit 32 bits, and -1 has no unsigned equivalent, so a colour refuses
  // it with overflow and not a type mismatch. The last row shows a put that succeeds yet stores
  // another value, 250 becoming 100.
  const Case cases[] = {
      {"text channel", roi.get(), 4, Variant::text("12"), S_OK, Variant::i4(12)},
      {"real channel rounds half to even", roi.get(), 5, Variant::r8(10.5), S_OK, Variant::i4(10)},
      {"16-bit channel widened", roi.get(), 4, Variant::i2(-2), S_OK, Variant::i4(-2)},
      {"text that is no number", roi.get(), 4, Variant::text("abc"), DISP_E_TYPEMISMATCH,
       Variant()},
      {"channel too large", roi.get(), 4, Variant::r8(1e12), DISP_E_OVERFLOW, Variant()},
      {"negative colour", roi.get(), 2, Variant::i4(-1), DISP_E_OVERFLOW, Variant()},
      {"long colour", roi.get(), 2, Variant::i4(0xFF), S_OK, Variant::ui4(0xFF)},
      {"text True for a flag", roi.get(), 3, Variant::text("True"), S_OK, Variant::boolean(true)},
      {"number for a flag", roi.get(), 3, Variant::i4(0), S_OK, Variant::boolean(false)},
      {"number for a label", roi.get(), 1, Variant::r4(2.5f), S_OK, Variant::text("2.5")},
      {"object for a number", roi.get(), 4, Variant::dispatch(w.get()), DISP_E_TYPEMISMATCH,
       Variant()},
      {"clamp applies through Invoke", w.get(), 4, Variant::text("250"), S_OK, Variant::i4(100)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // 99 cannot be the index of a lone argument, so finding 0 after a failure proves that Invoke
    // reported which argument was at fault.
    UINT argErr = 99;
    Variant v = c.value;
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS p{&v, &named, 1, 1};
    EXPECT_EQ(
        c.target->Invoke(c.id, GUID_NULL, 0, DISPATCH_PROPERTYPUT, &p, nullptr, nullptr, &argErr),
        c.hr);
    if (FAILED(c.hr)) {
      EXPECT_EQ(argErr, 0u);
    }
    if (c.readBack.vt != VT_EMPTY) {
      HRESULT hr = E_FAIL;
      Variant r = get(c.target, c.id, &hr);
      EXPECT_TRUE(same(r, c.readBack));
    }
  }
}

// Calibration has ids 1 to 4, so 9 names no member. The other calls use the valid id 3 and break
// one rule each: a get with an argument, a put without a value, and an interface id other than
// GUID_NULL, which Invoke reserves.
TEST(Objects, InvokeRefusesWrongCallsOnProperties) {
  ComPtr<Calibration> cal = Calibration::make();
  Variant v = Variant::r4(1), r;
  DISPPARAMS one{&v, nullptr, 1, 0}, none{nullptr, nullptr, 0, 0};
  EXPECT_EQ(cal->Invoke(9, GUID_NULL, 0, DISPATCH_PROPERTYGET, &none, &r, nullptr, nullptr),
            DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(cal->Invoke(3, GUID_NULL, 0, DISPATCH_PROPERTYGET, &one, &r, nullptr, nullptr),
            DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(cal->Invoke(3, GUID_NULL, 0, DISPATCH_PROPERTYPUT, &none, nullptr, nullptr, nullptr),
            DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(cal->Invoke(3, IID_IDispatch, 0, DISPATCH_PROPERTYGET, &none, &r, nullptr, nullptr),
            DISP_E_UNKNOWNINTERFACE);
}

}  // namespace
