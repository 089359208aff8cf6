/*
 * Checks the ROI collection both through direct calls and through Invoke, as a scripting client
 * would use it. Items go in by pointer and come back by an index that counts from 1, and the
 * collection and its enumerators hold references of their own. The tests therefore compare object
 * identity, count live objects, and release the collection before the enumerator to see who keeps
 * an item alive. Failures are checked in their result codes, in the error information and in the
 * exception record of Invoke.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ROIcollection.h"
#include "ROIinfo.h"
#include "comlite/comlite.h"

using namespace comlite;
using namespace vistel4;

namespace {

// The string is written straight into the variant and the type is set afterwards, which hands the
// string over to the variant.
Variant label(IROIinfo* r) {
  Variant v;
  r->get_Label(&v.bstrVal);
  v.vt = VT_BSTR;
  return v;
}

// The local string is gone when the function returns, so the item has to keep a label of its own.
ComPtr<ROIinfo> roi(const char* name) {
  ComPtr<ROIinfo> r = ROIinfo::make();
  Bstr b(name);
  r->put_Label(b.get());
  return r;
}

// Each test starts with an empty collection and three separate items that it may add. The fixture
// holds a reference to each item, so pointers to them stay valid after the collection lets go.
class ObjectsCollection : public ::testing::Test {
 protected:
  ComPtr<ROIcollection> c = ROIcollection::make();
  ComPtr<ROIinfo> a = roi("a"), b = roi("b"), d = roi("d");

  // Starts at -1, so a get_Count that writes nothing cannot pass for an empty collection.
  LONG count() {
    LONG n = -1;
    EXPECT_EQ(c->get_Count(&n), S_OK);
    return n;
  }
  // Returns the item and passes the result code out separately, so tests can check that a failed
  // lookup also leaves the pointer empty.
  ComPtr<IROIinfo> item(Variant index, HRESULT* hr) {
    ComPtr<IROIinfo> r;
    *hr = c->get_item(index, r.put());
    return r;
  }
};

// With one item, 1 is the only valid index. Integers outside that range give E_FAIL, and variants
// of another kind give E_INVALIDARG even when they hold a 1.
TEST_F(ObjectsCollection, BadIndexesFailWithTheirResults) {
  c->Add(a.get());
  struct Case {
    const char* what;
    Variant index;
    HRESULT hr;
  };
  // Holds a valid index, so the by-reference case fails for its kind and not for its value.
  LONG slot = 1;
  const Case cases[] = {
      {"zero", Variant::i4(0), E_FAIL},
      {"past the end", Variant::i4(2), E_FAIL},
      {"negative", Variant::i2(-1), E_FAIL},
      {"text", Variant::text("1"), E_INVALIDARG},
      {"real", Variant::r8(1), E_INVALIDARG},
      {"by reference", Variant::byRef(VT_I4, &slot), E_INVALIDARG},
      {"empty", Variant(), E_INVALIDARG},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    HRESULT hr = S_OK;
    ComPtr<IROIinfo> r = item(k.index, &hr);
    EXPECT_EQ(hr, k.hr);
    EXPECT_FALSE(r);
    // Remove has to reject the same indexes as get_item and leave the collection as it was.
    EXPECT_EQ(c->Remove(k.index), k.hr);
    EXPECT_EQ(count(), 1);
    ComPtr<IErrorInfo> info;
    // The calls above may have left error information on this thread. It is cleared so that
    // GetErrorInfo reports only what the next Remove sets: S_OK for a range error, S_FALSE for a
    // wrong kind.
    SetErrorInfo(0, nullptr);
    c->Remove(k.index);
    EXPECT_EQ(GetErrorInfo(0, info.put()), k.hr == E_FAIL ? S_OK : S_FALSE);
  }
}

TEST_F(ObjectsCollection, OutOfRangeSetsErrorInformation) {
  HRESULT hr = S_OK;
  // The collection is empty, so even index 1 is out of range.
  item(Variant::i4(1), &hr);
  ASSERT_EQ(hr, E_FAIL);
  ComPtr<IErrorInfo> info;
  ASSERT_EQ(GetErrorInfo(0, info.put()), S_OK);
  Bstr desc, src;
  GUID g{};
  info->GetDescription(desc.put());
  info->GetSource(src.put());
  info->GetGUID(&g);
  EXPECT_EQ(desc.view(), "Subscript out of range");
  EXPECT_EQ(src.view(), "Vistel4.ROIcollection.1");
  EXPECT_EQ(g, IROIcollection::kIID);
}

TEST_F(ObjectsCollection, OutOfRangeThroughInvokeFillsTheException) {
  Variant index = Variant::i4(1), r;
  // One positional argument and no named ones.
  DISPPARAMS p{&index, nullptr, 1, 0};
  EXCEPINFO ex{};
  // Invoke reports the range error as DISP_E_EXCEPTION and moves the real code, E_FAIL, into the
  // exception record.
  EXPECT_EQ(c->Invoke(DISPID_VALUE, GUID_NULL, 0, DISPATCH_PROPERTYGET | DISPATCH_METHOD, &p, &r,
                      &ex, nullptr),
            DISP_E_EXCEPTION);
  EXPECT_EQ(ex.scode, E_FAIL);
  EXPECT_EQ(bstrView(ex.bstrDescription), "Subscript out of range");
  EXPECT_EQ(bstrView(ex.bstrSource), "Vistel4.ROIcollection.1");
  // Frees the strings that the caller owns once Invoke has filled the record.
  ClearExcepInfo(&ex);
  // A text index through Invoke: the parameter is a VARIANT, so the text arrives as is.
  Variant text = Variant::text("1");
  p.rgvarg = &text;
  EXPECT_EQ(c->Invoke(DISPID_VALUE, GUID_NULL, 0, DISPATCH_PROPERTYGET, &p, &r, nullptr, nullptr),
            E_INVALIDARG);
}

TEST_F(ObjectsCollection, AddRemoveAndItemKeepOrder) {
  EXPECT_EQ(c->Add(a.get()), S_OK);
  EXPECT_EQ(c->Add(b.get()), S_OK);
  EXPECT_EQ(c->Add(a.get()), S_OK) << "the same item may be added twice";
  EXPECT_EQ(count(), 3);
  // Removes by position, not by identity: a, b, a becomes b, a, and the second entry for the same
  // item stays.
  EXPECT_EQ(c->Remove(Variant::i4(1)), S_OK);
  HRESULT hr = E_FAIL;
  EXPECT_EQ(item(Variant::i2(1), &hr).get(), static_cast<IROIinfo*>(b.get()));
  EXPECT_EQ(item(Variant::i4(2), &hr).get(), static_cast<IROIinfo*>(a.get()));
  EXPECT_EQ(c->Remove(Variant::i4(2)), S_OK);
  EXPECT_EQ(count(), 1);
  EXPECT_EQ(c->Clear(), S_OK);
  EXPECT_EQ(count(), 0);
}

TEST_F(ObjectsCollection, NullPointersAreRefused) {
  EXPECT_EQ(c->Add(nullptr), E_POINTER);
  EXPECT_EQ(count(), 0);
  EXPECT_EQ(c->get_Count(nullptr), E_POINTER);
  c->Add(a.get());
  EXPECT_EQ(c->get_item(Variant::i4(1), nullptr), E_POINTER);
  EXPECT_EQ(c->get__NewEnum(nullptr), E_POINTER);
  // Through Invoke an empty item is refused the same way.
  Variant empty;
  DISPPARAMS p{&empty, nullptr, 1, 0};
  EXPECT_EQ(c->Invoke(1, GUID_NULL, 0, DISPATCH_METHOD, &p, nullptr, nullptr, nullptr), E_POINTER);
}

// Lifetimes are followed through the module's count of live objects, taken relative to base
// because other objects may exist already.
TEST(ObjectsSharedItem, OneItemInTwoCollectionsLivesUntilBothRelease) {
  long base = module().lockCount();
  ComPtr<ROIcollection> plot1 = ROIcollection::make(), plot2 = ROIcollection::make();
  {
    ComPtr<ROIinfo> shared = roi("peak");
    plot1->Add(shared.get());
    plot2->Add(shared.get());
  }
  // Three objects: the two collections and the item, whose local reference ended with the block.
  EXPECT_EQ(module().lockCount(), base + 3) << "the item lives on in the collections";
  ComPtr<IROIinfo> via1, via2;
  ASSERT_EQ(plot1->get_item(Variant::i4(1), via1.put()), S_OK);
  ASSERT_EQ(plot2->get_item(Variant::i4(1), via2.put()), S_OK);
  EXPECT_EQ(via1, via2);
  // Written through one collection's pointer and read through the other's, which shows that the
  // item is shared and not copied.
  via1->put_FirstChannel(250);
  LONG first = 0;
  via2->get_FirstChannel(&first);
  EXPECT_EQ(first, 250);
  via1.reset();
  via2.reset();
  plot1->Clear();
  // Clearing the first collection frees nothing, as it still exists itself and the second one
  // still holds the item.
  EXPECT_EQ(module().lockCount(), base + 3);
  plot2.reset();
  // Releasing the second collection frees both it and the item, which leaves the first one.
  EXPECT_EQ(module().lockCount(), base + 1) << "freed with the last collection holding it";
}

// Reads an enumerator to its end. The returned pointers carry no reference, so they are good for
// comparing only while something else holds the items.
std::vector<IDispatch*> drain(IEnumVARIANT* e) {
  std::vector<IDispatch*> out;
  Variant v;
  ULONG got = 0;
  while (e->Next(1, &v, &got) == S_OK) {
    EXPECT_EQ(got, 1u);
    EXPECT_EQ(v.vt, VT_DISPATCH);
    out.push_back(v.pdispVal);
    // Releases the reference that Next put into the variant before the variant is filled again.
    VariantClear(&v);
  }
  return out;
}

TEST_F(ObjectsCollection, EnumeratorYieldsASnapshotInOrder) {
  c->Add(a.get());
  c->Add(b.get());
  c->Add(d.get());
  ComPtr<IUnknown> unk;
  ASSERT_EQ(c->get__NewEnum(unk.put()), S_OK);
  ComPtr<IEnumVARIANT> e = unk.as<IEnumVARIANT>();
  ASSERT_TRUE(e);
  EXPECT_EQ(static_cast<IUnknown*>(e.get()), unk.get()) << "the IUnknown is the IEnumVARIANT";
  // Added after the enumerator was made, so it must not show up in the snapshot.
  c->Add(roi("late").get());
  c->Clear();  // the enumerator keeps its own references
  std::vector<IDispatch*> seen = drain(e.get());
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], static_cast<IDispatch*>(a.get()));
  EXPECT_EQ(seen[1], static_cast<IDispatch*>(b.get()));
  EXPECT_EQ(seen[2], static_cast<IDispatch*>(d.get()));
}

TEST_F(ObjectsCollection, EnumeratorKeepsRemovedItemsAlive) {
  ComPtr<IUnknown> unk;
  {
    ComPtr<ROIinfo> only = roi("only");
    c->Add(only.get());
    ASSERT_EQ(c->get__NewEnum(unk.put()), S_OK);
    c->Clear();
  }
  // From here the enumerator is the only owner of the item, as the local pointer and the
  // collection are both gone.
  c.reset();
  ComPtr<IEnumVARIANT> e = unk.as<IEnumVARIANT>();
  Variant v;
  ASSERT_EQ(e->Next(1, &v, nullptr), S_OK);
  ComPtr<IROIinfo> r;
  ASSERT_EQ(v.pdispVal->QueryInterface(IROIinfo::kIID, r.putVoid()), S_OK);
  EXPECT_EQ(bstrView(label(r.get()).bstrVal), "only");
}

TEST_F(ObjectsCollection, NextSkipResetAndClone) {
  c->Add(a.get());
  c->Add(b.get());
  c->Add(d.get());
  ComPtr<IUnknown> unk;
  ASSERT_EQ(c->get__NewEnum(unk.put()), S_OK);
  ComPtr<IEnumVARIANT> e = unk.as<IEnumVARIANT>();

  VARIANT out[3];
  for (VARIANT& v : out) {
    v.vt = VT_I4;  // Next initialises every slot first
    v.lVal = 99;
  }
  ULONG got = 0;
  EXPECT_EQ(e->Skip(1), S_OK);
  // One of three items is skipped, so a request for 3 delivers b and d, reports 2 and returns
  // S_FALSE. The unused third slot must come back empty.
  EXPECT_EQ(e->Next(3, out, &got), S_FALSE);
  EXPECT_EQ(got, 2u);
  EXPECT_EQ(out[0].pdispVal, static_cast<IDispatch*>(b.get()));
  EXPECT_EQ(out[2].vt, VT_EMPTY);
  for (VARIANT& v : out) VariantClear(&v);

  EXPECT_EQ(e->Reset(), S_OK);
  // Skipping past the end stops at the end, so the following Next delivers nothing.
  EXPECT_EQ(e->Skip(5), S_FALSE);
  EXPECT_EQ(e->Next(1, out, &got), S_FALSE);
  EXPECT_EQ(got, 0u);

  e->Reset();
  e->Skip(2);
  ComPtr<IEnumVARIANT> clone;
  ASSERT_EQ(e->Clone(clone.put()), S_OK);
  // The clone starts at the position of its source, after two items, so only d is left. Draining
  // it must not move the source, which still yields its own last item.
  std::vector<IDispatch*> rest = drain(clone.get());
  ASSERT_EQ(rest.size(), 1u);
  EXPECT_EQ(rest[0], static_cast<IDispatch*>(d.get()));
  EXPECT_EQ(drain(e.get()).size(), 1u) << "the clone moves on its own";
}

TEST_F(ObjectsCollection, NewEnumThroughInvokeGivesAnUnknown) {
  c->Add(a.get());
  Variant r;
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  // Both flags are passed together, as clients do that cannot tell a property read from a method
  // call.
  ASSERT_EQ(c->Invoke(DISPID_NEWENUM, GUID_NULL, 0, DISPATCH_PROPERTYGET | DISPATCH_METHOD, &none,
                      &r, nullptr, nullptr),
            S_OK);
  // The result is a plain IUnknown, so the caller has to query for IEnumVARIANT itself.
  ASSERT_EQ(r.vt, VT_UNKNOWN);
  ComPtr<IEnumVARIANT> e;
  ASSERT_EQ(r.punkVal->QueryInterface(IEnumVARIANT::kIID, e.putVoid()), S_OK);
  EXPECT_EQ(drain(e.get()).size(), 1u);
}

}  // namespace
