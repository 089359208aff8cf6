/*
 * Calls a small automation object through Invoke and checks argument conversion, result codes and
 * error details. One macro list yields both the virtual functions of IThing and its member table,
 * so slots, table indexes and DISPIDs all come from the same rows. Thing keeps what reached it in
 * public fields, which the tests read directly after a late-bound call. Further tests check the
 * binary slot order, the identity and reference counting of objects, and an object aggregated into
 * another.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "comlite/comlite.h"

using namespace comlite;

namespace {

struct IThing;

// A row gives kind, DISPID, public name, function and parameters. Row order fixes the virtual slot
// and the table index, so inserting in the middle breaks the numbers tested below. A getter and
// its setter share a DISPID and are told apart by the Invoke flags. For propGet and methodRet the
// last pointer parameter is the result, not an argument: Sum takes two.
#define ITHING_MEMBERS(X, I)                           \
  X(I, propGet, 1, "Count", get_Count, (LONG*))        \
  X(I, propPut, 1, "Count", put_Count, (LONG))         \
  X(I, propGet, 2, "Name", get_Name, (BSTR*))          \
  X(I, propPut, 2, "Name", put_Name, (BSTR))           \
  X(I, propGet, 3, "Ratio", get_Ratio, (float*))       \
  X(I, propPut, 3, "Ratio", put_Ratio, (float))        \
  X(I, propGet, 4, "On", get_On, (VARIANT_BOOL*))      \
  X(I, propPut, 4, "On", put_On, (VARIANT_BOOL))       \
  X(I, method, 5, "Scale", Scale, (SHORT, double))     \
  X(I, methodRet, 6, "Sum", Sum, (LONG, LONG, LONG*))  \
  X(I, propGet, 0, "Item", get_Item, (VARIANT, LONG*)) \
  X(I, method, 7, "Fail", Fail, ())                    \
  X(I, methodRet, 8, "Self", Self, (IThing**))         \
  X(I, method, 9, "Take", Take, (IThing*))

struct IThing : IDispatch {
  using Base = IDispatch;
  static constexpr IID kIID = makeGuid("{11111111-2222-3333-4444-555555555555}");
  COMLITE_DECLARE_MEMBERS(IThing, ITHING_MEMBERS)

 protected:
  // Protected and non-virtual: nobody can delete through the interface, and no destructor entries
  // are added to the slot table.
  ~IThing() = default;
};

class Thing final : public Object<Thing, DispatchImpl<IThing>, ISupportErrorInfo> {
 public:
  LONG count = 0;
  Bstr name;
  float ratio = 1.0f;
  VARIANT_BOOL on = VARIANT_FALSE;
  double scaled = 0;
  IThing* taken = nullptr;
  VARTYPE itemType = VT_EMPTY;

  HRESULT get_Count(LONG* p) override { return *p = count, S_OK; }
  HRESULT put_Count(LONG v) override { return count = v, S_OK; }
  // The caller receives a newly allocated string and must free it.
  HRESULT get_Name(BSTR* p) override {
    *p = SysAllocStringView(name.view());
    return S_OK;
  }
  // The incoming string belongs to the caller, so a copy is kept.
  HRESULT put_Name(BSTR v) override {
    name = Bstr(bstrView(v));
    return S_OK;
  }
  HRESULT get_Ratio(float* p) override { return *p = ratio, S_OK; }
  HRESULT put_Ratio(float v) override { return ratio = v, S_OK; }
  HRESULT get_On(VARIANT_BOOL* p) override { return *p = on, S_OK; }
  HRESULT put_On(VARIANT_BOOL v) override { return on = v, S_OK; }
  HRESULT Scale(SHORT a, double b) override { return scaled = a * b, S_OK; }
  HRESULT Sum(LONG a, LONG b, LONG* r) override { return *r = a + b, S_OK; }
  // Doubles a VT_I4 index and gives -1 for any other type, which reveals whether the argument was
  // converted on its way in.
  HRESULT get_Item(VARIANT index, LONG* r) override {
    itemType = index.vt;
    *r = index.vt == VT_I4 ? index.lVal * 2 : -1;
    return S_OK;
  }
  // Besides returning the code, this leaves source and description behind for GetErrorInfo or for
  // the caller's EXCEPINFO.
  HRESULT Fail() override { return ReportError(E_FAIL, IThing::kIID, "Thing.1", "it broke"); }
  // The returned pointer carries a reference that the caller must release.
  HRESULT Self(IThing** r) override {
    *r = this;
    AddRef();
    return S_OK;
  }
  // Keeps the bare pointer without a reference, so it is good for comparison only.
  HRESULT Take(IThing* t) override {
    taken = t;
    return S_OK;
  }
  HRESULT InterfaceSupportsErrorInfo(REFIID riid) override {
    return riid == IThing::kIID ? S_OK : S_FALSE;
  }
};

// Slot of a virtual member function in its class's table (Itanium C++ ABI:
// the pointer holds 1 + the byte offset of the slot).
template <class F>
size_t slotOf(F f) {
  // The pointer to member is two words, and memcpy reads them without breaking aliasing rules.
  // With 8-byte pointers slot 3 is stored as 25, and (25 - 1) / 8 gives 3 again.
  struct Raw {
    uintptr_t ptr;
    ptrdiff_t adj;
  } raw;
  static_assert(sizeof(F) == sizeof(Raw));
  std::memcpy(&raw, &f, sizeof raw);
  return (raw.ptr - 1) / sizeof(void*);
}

// Binary clients call by slot number, so the order is part of the contract. IUnknown fills slots 0
// to 2 and IDispatch 3 to 6, so IThing begins at 7 and its fourteenth member, Take, is at 7 + 13 =
// 20. Interfaces derived straight from IUnknown begin at 3.
TEST(ComInterfaces, KeepTheRealSlotOrder) {
  EXPECT_EQ(slotOf(&IUnknown::QueryInterface), 0u);
  EXPECT_EQ(slotOf(&IUnknown::Release), 2u);
  EXPECT_EQ(slotOf(&IDispatch::GetTypeInfoCount), 3u);
  EXPECT_EQ(slotOf(&IDispatch::Invoke), 6u);
  EXPECT_EQ(slotOf(&IThing::get_Count), 7u);
  EXPECT_EQ(slotOf(&IThing::Take), 7u + IThing::members().size() - 1);
  EXPECT_EQ(slotOf(&IEnumVARIANT::Next), 3u);
  EXPECT_EQ(slotOf(&IClassFactory::LockServer), 4u);
  EXPECT_EQ(slotOf(&IConnectionPoint::Advise), 5u);
  EXPECT_EQ(slotOf(&IConnectionPointContainer::FindConnectionPoint), 4u);
  EXPECT_EQ(slotOf(&IErrorInfo::GetHelpContext), 7u);
  EXPECT_EQ(slotOf(&ISupportErrorInfo::InterfaceSupportsErrorInfo), 3u);
}

// Indexes follow the macro rows from 0. The type of a getter comes from what its result pointer
// points to, so LONG* gives VT_I4; that of a setter comes from its value. Interface pointers
// appear as VT_DISPATCH, and an interface argument also keeps the id to ask for.
TEST(MemberTable, DescribesEveryMemberInOrder) {
  auto t = IThing::members();
  ASSERT_EQ(t.size(), 14u);
  EXPECT_EQ(t[0].kind, MemberKind::PropGet);
  EXPECT_EQ(t[0].type, VT_I4);
  EXPECT_EQ(t[3].kind, MemberKind::PropPut);
  EXPECT_EQ(t[3].type, VT_BSTR);
  EXPECT_EQ(t[7].type, VT_BOOL);
  EXPECT_EQ(t[8].argCount, 2u);
  EXPECT_EQ(t[8].args[0].vt, VT_I2);
  EXPECT_EQ(t[8].args[1].vt, VT_R8);
  EXPECT_EQ(t[10].args[0].vt, VT_VARIANT);
  EXPECT_EQ(t[12].type, VT_DISPATCH);
  EXPECT_EQ(*t[13].args[0].iid, IThing::kIID);
}

class DispatchTest : public ::testing::Test {
 protected:
  ComPtr<Thing> thing = Thing::make();

  // Takes arguments in declaration order and packs them as Invoke expects, last one first:
  // Scale(3, 0.5) travels as {0.5, 3}. A property put must also name its new value
  // DISPID_PROPERTYPUT, hence the single named argument. argsInOrder lives until Invoke has
  // returned, so strings referred to by the copies stay valid.
  HRESULT call(DISPID id, WORD flags, std::vector<Variant> argsInOrder, Variant* result = nullptr,
               EXCEPINFO* ex = nullptr, UINT* argErr = nullptr) {
    std::vector<VARIANT> rev(argsInOrder.rbegin(), argsInOrder.rend());
    DISPID putId = DISPID_PROPERTYPUT;
    bool put = flags & DISPATCH_PROPERTYPUT;
    DISPPARAMS p{rev.empty() ? nullptr : rev.data(), put ? &putId : nullptr,
                 static_cast<UINT>(rev.size()), put ? 1u : 0u};
    return thing->Invoke(id, GUID_NULL, 0, flags, &p, result, ex, argErr);
  }
};

TEST_F(DispatchTest, PutAndGetCoerceToTheMemberTypes) {
  EXPECT_EQ(call(1, DISPATCH_PROPERTYPUT, {Variant::text("41.5")}), S_OK);
  EXPECT_EQ(thing->count, 42);  // half to even
  Variant r;
  // Script clients often set both flags because they cannot tell a property read from a call
  // without arguments.
  EXPECT_EQ(call(1, DISPATCH_PROPERTYGET | DISPATCH_METHOD, {}, &r), S_OK);
  EXPECT_EQ(r.vt, VT_I4);
  EXPECT_EQ(r.lVal, 42);

  EXPECT_EQ(call(2, DISPATCH_PROPERTYPUT, {Variant::i4(7)}), S_OK);
  EXPECT_EQ(thing->name.view(), "7");
  // Any non-zero number becomes VARIANT_TRUE, which is -1, so the 3 does not survive.
  EXPECT_EQ(call(4, DISPATCH_PROPERTYPUT, {Variant::i2(3)}), S_OK);
  EXPECT_EQ(thing->on, VARIANT_TRUE);
  // 0.25 is exact in both double and float, so plain equality works.
  EXPECT_EQ(call(3, DISPATCH_PROPERTYPUT, {Variant::r8(0.25)}), S_OK);
  EXPECT_EQ(thing->ratio, 0.25f);
}

TEST_F(DispatchTest, MethodsTakeArgumentsInDeclarationOrder) {
  // Swapped arguments would show: 0.5 as a SHORT rounds to 0 and the product would be 0 instead of
  // 1.5.
  EXPECT_EQ(call(5, DISPATCH_METHOD, {Variant::i4(3), Variant::r8(0.5)}), S_OK);
  EXPECT_EQ(thing->scaled, 1.5);
  Variant r;
  EXPECT_EQ(call(6, DISPATCH_METHOD, {Variant::i4(2), Variant::text("5")}, &r), S_OK);
  EXPECT_EQ(r.lVal, 7);
}

TEST_F(DispatchTest, BadCallsGiveDispatchErrors) {
  // argErr counts in rgvarg order. A lone argument is number 0; the first of two is number 1.
  UINT argErr = 99;
  EXPECT_EQ(call(1, DISPATCH_PROPERTYPUT, {Variant::text("x")}, nullptr, nullptr, &argErr),
            DISP_E_TYPEMISMATCH);
  EXPECT_EQ(argErr, 0u);
  // 100000 does not fit a SHORT, whose largest value is 32767. That is reported as overflow, not
  // as a type mismatch.
  EXPECT_EQ(
      call(5, DISPATCH_METHOD, {Variant::i4(100000), Variant::r8(1)}, nullptr, nullptr, &argErr),
      DISP_E_OVERFLOW);
  EXPECT_EQ(argErr, 1u) << "the first parameter sits last in rgvarg";
  EXPECT_EQ(call(6, DISPATCH_METHOD, {Variant::i4(1)}), DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(call(99, DISPATCH_METHOD, {}), DISP_E_MEMBERNOTFOUND);
  // The argument count is right here, so the refusal comes from the flag: Scale is a method, not a
  // property. The next call tries a put on a method.
  EXPECT_EQ(call(5, DISPATCH_PROPERTYGET, {Variant::i4(1), Variant::i4(1)}), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(call(7, DISPATCH_PROPERTYPUT, {Variant::i4(1)}), DISP_E_MEMBERNOTFOUND);
  // The failed conversion above never reached the setter.
  EXPECT_EQ(thing->count, 0);
}

// A VARIANT parameter is not coerced. The index stays VT_I2, so get_Item answers -1 and not 8.
TEST_F(DispatchTest, VariantParametersArriveAsGiven) {
  Variant r;
  EXPECT_EQ(call(0, DISPATCH_PROPERTYGET, {Variant::i2(4)}, &r), S_OK);
  EXPECT_EQ(thing->itemType, VT_I2);
  EXPECT_EQ(r.lVal, -1);
}

TEST_F(DispatchTest, InterfaceArgumentsAreAskedForTheirInterface) {
  Variant r;
  ASSERT_EQ(call(8, DISPATCH_METHOD, {}, &r), S_OK);
  ASSERT_EQ(r.vt, VT_DISPATCH);
  // The argument is a plain IDispatch pointer, while Take needs IThing, so the call has to query
  // for that interface first. A number has no interface to ask for and is a type mismatch.
  EXPECT_EQ(call(9, DISPATCH_METHOD, {Variant::dispatch(r.pdispVal)}), S_OK);
  EXPECT_EQ(thing->taken, static_cast<IThing*>(thing.get()));
  EXPECT_EQ(call(9, DISPATCH_METHOD, {Variant::i4(1)}), DISP_E_TYPEMISMATCH);
  // An empty VARIANT is accepted and arrives as a null pointer.
  EXPECT_EQ(call(9, DISPATCH_METHOD, {Variant()}), S_OK);
  EXPECT_EQ(thing->taken, nullptr);
}

TEST_F(DispatchTest, FailureCarriesItsErrorInformation) {
  // With an EXCEPINFO the call returns DISP_E_EXCEPTION and the method's own code moves to scode.
  // Without one, the second call returns E_FAIL itself and the details wait in GetErrorInfo.
  EXCEPINFO ex{};
  EXPECT_EQ(call(7, DISPATCH_METHOD, {}, nullptr, &ex), DISP_E_EXCEPTION);
  EXPECT_EQ(ex.scode, E_FAIL);
  EXPECT_EQ(bstrView(ex.bstrDescription), "it broke");
  EXPECT_EQ(bstrView(ex.bstrSource), "Thing.1");
  // The strings were allocated for the caller, who has to release them.
  ClearExcepInfo(&ex);

  EXPECT_EQ(call(7, DISPATCH_METHOD, {}), E_FAIL);
  ComPtr<IErrorInfo> info;
  ASSERT_EQ(GetErrorInfo(0, info.put()), S_OK);
  Bstr d;
  info->GetDescription(d.put());
  EXPECT_EQ(d.view(), "it broke");
  EXPECT_EQ(GetErrorInfo(0, info.put()), S_FALSE) << "taking the error clears it";
}

// Case is ignored but the name must otherwise match in full, so the leading underscore in "_item"
// is enough to miss. The odd starting id shows that DISPID_UNKNOWN is really written on failure.
TEST_F(DispatchTest, NamesAreFoundWithoutRegardToCase) {
  const char* names[] = {"count", "SUM", "_item", "nope"};
  const DISPID want[] = {1, 6, DISPID_UNKNOWN, DISPID_UNKNOWN};
  for (int i = 0; i < 4; ++i) {
    DISPID id = 12345;
    LPOLESTR n = const_cast<LPOLESTR>(names[i]);
    HRESULT hr = thing->GetIDsOfNames(GUID_NULL, &n, 1, 0, &id);
    EXPECT_EQ(id, want[i]) << names[i];
    EXPECT_EQ(hr, want[i] == DISPID_UNKNOWN ? DISP_E_UNKNOWNNAME : S_OK);
  }
}

TEST(ComObject, AnswersItsInterfacesAndCountsReferences) {
  Module module;
  // A separate class is needed because this object is built with a Module to lock. Its members
  // only fill the interface and are not called.
  class Counted final : public Object<Counted, DispatchImpl<IThing>, ISupportErrorInfo> {
   public:
    explicit Counted(Module* m) : Object(m) {}
    HRESULT get_Count(LONG*) override { return E_NOTIMPL; }
    HRESULT put_Count(LONG) override { return E_NOTIMPL; }
    HRESULT get_Name(BSTR*) override { return E_NOTIMPL; }
    HRESULT put_Name(BSTR) override { return E_NOTIMPL; }
    HRESULT get_Ratio(float*) override { return E_NOTIMPL; }
    HRESULT put_Ratio(float) override { return E_NOTIMPL; }
    HRESULT get_On(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT put_On(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT Scale(SHORT, double) override { return E_NOTIMPL; }
    HRESULT Sum(LONG, LONG, LONG*) override { return E_NOTIMPL; }
    HRESULT get_Item(VARIANT, LONG*) override { return E_NOTIMPL; }
    HRESULT Fail() override { return E_NOTIMPL; }
    HRESULT Self(IThing**) override { return E_NOTIMPL; }
    HRESULT Take(IThing*) override { return E_NOTIMPL; }
    HRESULT InterfaceSupportsErrorInfo(REFIID) override { return S_FALSE; }
  };
  {
    ComPtr<Counted> c = Counted::make(&module);
    EXPECT_EQ(module.lockCount(), 1);
    ComPtr<IUnknown> unk, unk2;
    ComPtr<IDispatch> disp;
    ComPtr<IThing> thing;
    ComPtr<ISupportErrorInfo> sei;
    EXPECT_EQ(c->QueryInterface(IID_IUnknown, unk.putVoid()), S_OK);
    EXPECT_EQ(c->QueryInterface(IID_IDispatch, disp.putVoid()), S_OK);
    EXPECT_EQ(c->QueryInterface(IThing::kIID, thing.putVoid()), S_OK);
    EXPECT_EQ(c->QueryInterface(ISupportErrorInfo::kIID, sei.putVoid()), S_OK);
    EXPECT_EQ(sei->QueryInterface(IID_IUnknown, unk2.putVoid()), S_OK);
    // COM compares objects by their IUnknown pointer, so asking through any interface must give
    // the same one.
    EXPECT_EQ(unk, unk2) << "one identity from every interface";
    // Starts non-null to show that a refused query clears the output.
    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(c->QueryInterface(IID_IClassFactory, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
  }
  // All pointers left scope above, so the last release destroyed the object and gave back its lock
  // on the module.
  EXPECT_EQ(module.lockCount(), 0);
}

TEST(ComObject, AggregatedObjectAnswersForItsOuterObject) {
  class Part final : public Object<Part, ISupportErrorInfo> {
   public:
    HRESULT InterfaceSupportsErrorInfo(REFIID) override { return S_OK; }
  };
  class Whole final : public Object<Whole, IEnumVARIANT> {
   public:
    ComPtr<IUnknown> part;
    // Only this one interface is passed on to the part; the rest is answered by the whole itself.
    HRESULT QueryInterface(REFIID riid, void** ppv) override {
      if (riid == ISupportErrorInfo::kIID) return part->QueryInterface(riid, ppv);
      return Object::QueryInterface(riid, ppv);
    }
    HRESULT Next(ULONG, VARIANT*, ULONG*) override { return E_NOTIMPL; }
    HRESULT Skip(ULONG) override { return E_NOTIMPL; }
    HRESULT Reset() override { return E_NOTIMPL; }
    HRESULT Clone(IEnumVARIANT**) override { return E_NOTIMPL; }
  };
  ComPtr<Whole> whole = Whole::make();
  Part* raw = Part::make().detach();
  // detach gives up the pointer's reference, and adopt takes over the inner IUnknown from
  // aggregate without adding one. That inner pointer is the only way to reach the part's own
  // interfaces.
  whole->part = ComPtr<IUnknown>::adopt(raw->aggregate(whole.get()));
  EXPECT_NE(whole->part.get(), static_cast<IUnknown*>(whole.get()));

  ComPtr<ISupportErrorInfo> sei = whole.as<ISupportErrorInfo>();
  ASSERT_TRUE(sei);
  // Part does not implement IEnumVARIANT, so this can succeed only if the query goes to the outer
  // object.
  ComPtr<IEnumVARIANT> back = sei.as<IEnumVARIANT>();
  EXPECT_TRUE(back) << "the part's interfaces answer the outer object's queries";
  ComPtr<IUnknown> id = sei.as<IUnknown>();
  EXPECT_EQ(id.get(), whole->identity());
  ComPtr<IUnknown> inner = whole->part.as<IUnknown>();
  EXPECT_EQ(inner, whole->part) << "the inner IUnknown answers itself";
  // AddRef returns the new count, and the Release puts it back. With N references, before is N +
  // 1; after one more through sei, the next AddRef must give N + 2. The two releases at the end
  // balance these.
  ULONG before = whole->AddRef();
  whole->Release();
  sei->AddRef();
  EXPECT_EQ(whole->AddRef(), before + 1) << "the part's references count on the outer object";
  whole->Release();
  sei->Release();
}

}  // namespace
