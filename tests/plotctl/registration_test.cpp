// The module as the main program meets it: registered into a registry file of
// the test's own, loaded by comlite from the path it registered, its objects
// made by class and called through Invoke and their function tables. Links
// only the runtime.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Vistel4Interfaces.h"
#include "comlite/comlite.h"
#include "vorn_test/TempDir.h"
#include "vorn_test/paths.h"

using namespace comlite;
using namespace vistel4;
namespace fs = std::filesystem;

namespace {

constexpr const CLSID& kControl = CLSID_Vistel4;
constexpr const CLSID& kPropertyPage = CLSID_Vistel4PropPage;
constexpr const GUID& kLibId = LIBID_Vistel4Ctl;

// The module's four entry points, filled in by SetUp through dlsym. Registering and unregistering
// have the same signature and so share one function type.
struct ModuleExports {
  DllRegisterServerFn registerServer = nullptr;
  DllRegisterServerFn unregisterServer = nullptr;
  DllGetClassObjectFn getClassObject = nullptr;
  DllCanUnloadNowFn canUnloadNow = nullptr;
};

// Gives the absolute path with symbolic links resolved, because tests compare it as text with the
// path the module registers for itself. It is empty when the library does not exist, which callers
// take as a reason to skip.
std::string libraryPath() {
  fs::path p = vorn_test::binDir() / "libvistel4.so";
  char resolved[PATH_MAX];
  return ::realpath(p.c_str(), resolved) ? std::string(resolved) : std::string();
}

// Gives each test its own registry file in a new temporary folder, but not its own module: the
// library stays loaded for the life of the process. Objects or locks that a test leaves behind
// would therefore still count when a later one asks DllCanUnloadNow.
class Vistel4Module : public ::testing::Test {
 protected:
  void SetUp() override {
    lib = libraryPath();
    // Skipping in SetUp also skips the test body. TearDown still runs, and unsetting a variable
    // that was never set does no harm.
    if (lib.empty()) GTEST_SKIP() << "libvistel4.so not built";
    // Has to be set before the first registry access, or the test would read and change the
    // registry used outside the tests. Child processes inherit it, which the registration tool
    // test depends on.
    setenv("VORN_COM_REGISTRY", (dir / "comlite.reg").c_str(), 1);
    // RTLD_NOW makes an unresolved symbol fail here with a message instead of in the middle of a
    // test. RTLD_LOCAL keeps the module's symbols out of the global scope, so its functions are
    // reached through this handle.
    void* h = ::dlopen(lib.c_str(), RTLD_NOW | RTLD_LOCAL);  // never closed, as comlite does
    ASSERT_NE(h, nullptr) << ::dlerror();
    dll.registerServer = reinterpret_cast<DllRegisterServerFn>(::dlsym(h, "DllRegisterServer"));
    dll.unregisterServer = reinterpret_cast<DllRegisterServerFn>(::dlsym(h, "DllUnregisterServer"));
    dll.getClassObject = reinterpret_cast<DllGetClassObjectFn>(::dlsym(h, "DllGetClassObject"));
    dll.canUnloadNow = reinterpret_cast<DllCanUnloadNowFn>(::dlsym(h, "DllCanUnloadNow"));
    ASSERT_TRUE(dll.registerServer && dll.unregisterServer && dll.getClassObject &&
                dll.canUnloadNow);
  }
  // Without this the variable would go on naming a file in a temporary folder that belongs to a
  // finished test.
  void TearDown() override { unsetenv("VORN_COM_REGISTRY"); }
  // Loads the registry anew on each call. The result is a copy in memory, so a test must call this
  // after the change it wants to see. The check is an EXPECT because ASSERT cannot be used in a
  // function that returns a value.
  Registry registry() {
    Registry r;
    EXPECT_EQ(Registry::load(&r), S_OK);
    return r;
  }
  // Goes the whole way a client does, from program id to class id to object. A failure is recorded
  // but still returns, possibly with a null pointer, so callers assert on the result before using
  // it.
  template <class I>
  ComPtr<I> create(const char* progId) {
    CLSID clsid{};
    EXPECT_EQ(CLSIDFromProgID(progId, &clsid), S_OK) << progId;
    ComPtr<I> p;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, I::kIID, p.putVoid()), S_OK)
        << progId;
    return p;
  }

  std::string lib;
  vorn_test::TempDir tmp{"vistel4-reg"};
  // Refers into tmp, so tmp must stay declared above it: members are initialised in the order of
  // declaration.
  const fs::path& dir = tmp.path();
  ModuleExports dll;
};

// What registration should write for one class; the program ids are built from name, and typeName
// is the text expected under all three of the class's main keys.
struct ClassRow {
  const char* name;
  CLSID clsid;
  const char* typeName;
};
// The classes a client can create by program id. The control and the property page have keys of
// their own and are checked separately; the zoom box and the enumerator must have no class key.
const ClassRow kClasses[] = {
    {"ROIinfo", CLSID_ROIinfo, "ROIinfo Class"},
    {"ROIcollection", CLSID_ROIcollection, "ROIcollection Class"},
    {"Calibration", CLSID_Calibration, "Calibration Class"},
    {"Waterfall", CLSID_Waterfall, "Waterfall Class"},
};

// Follows the links in both directions. For Waterfall, "Vistel4.Waterfall" points through CurVer
// to "Vistel4.Waterfall.1", both lead to the class id, and the class id key names both in return.
TEST_F(Vistel4Module, RegistrationWritesTheClassKeys) {
  ASSERT_EQ(dll.registerServer(), S_OK);
  Registry r = registry();
  for (const ClassRow& c : kClasses) {
    SCOPED_TRACE(c.name);
    std::string prog = std::string("Vistel4.") + c.name;
    std::string ver = prog + ".1";
    std::string key = "CLSID\\" + guidToString(c.clsid);
    EXPECT_EQ(r.value(ver), c.typeName);
    EXPECT_EQ(r.value(ver + "\\CLSID"), guidToString(c.clsid));
    EXPECT_EQ(r.value(prog), c.typeName);
    EXPECT_EQ(r.value(prog + "\\CLSID"), guidToString(c.clsid));
    EXPECT_EQ(r.value(prog + "\\CurVer"), ver);
    EXPECT_EQ(r.value(key), c.typeName);
    EXPECT_EQ(r.value(key + "\\ProgID"), ver);
    EXPECT_EQ(r.value(key + "\\VersionIndependentProgID"), prog);
    EXPECT_TRUE(r.keyExists(key + "\\Programmable"));
    EXPECT_EQ(r.value(key + "\\InprocServer32"), lib) << "its own absolute path";
    // ThreadingModel is a named value inside the InprocServer32 key, whereas the checks with one
    // argument read a key's default value.
    EXPECT_EQ(r.value(key + "\\InprocServer32", "ThreadingModel"), "Apartment");
    EXPECT_EQ(r.value(key + "\\TypeLib"), guidToString(kLibId));
  }
  std::string ctl = "CLSID\\" + guidToString(kControl);
  EXPECT_EQ(r.value(ctl), "Vistel4 Control");
  EXPECT_EQ(r.value(ctl + "\\ProgID"), "Vistel4.Vistel4Ctrl.1");
  EXPECT_EQ(r.value(ctl + "\\MiscStatus\\1"), "131473");
  EXPECT_EQ(r.value(ctl + "\\Version"), "1.0");
  EXPECT_EQ(r.value(ctl + "\\InprocServer32"), lib);
  EXPECT_TRUE(r.keyExists(ctl + "\\Control"));
  EXPECT_EQ(r.value("Vistel4.Vistel4Ctrl.1\\CLSID"), guidToString(kControl));
  EXPECT_EQ(r.value("CLSID\\" + guidToString(kPropertyPage)), "Vistel4 Property Page");
  EXPECT_TRUE(r.keyExists("TypeLib\\" + guidToString(kLibId) + "\\1.0"));
  // These two have class ids but are not for clients to create, so registration must leave them
  // out.
  EXPECT_FALSE(r.keyExists("CLSID\\" + guidToString(CLSID_ZoomBox)));
  EXPECT_FALSE(r.keyExists("CLSID\\" + guidToString(CLSID_Vistel4EnumVARIANT)));
  EXPECT_EQ(dll.registerServer(), S_OK) << "registering again is fine";
}

TEST_F(Vistel4Module, ProgIdResolvesThroughCurVerAndCreatesInProcess) {
  ASSERT_EQ(dll.registerServer(), S_OK);
  CLSID c{};
  // Uses the program id without a version number, the form that stays the same when a later
  // version is registered.
  ASSERT_EQ(CLSIDFromProgID("Vistel4.ROIinfo", &c), S_OK);
  EXPECT_EQ(c, CLSID_ROIinfo);
  for (const ClassRow& k : kClasses) {
    SCOPED_TRACE(k.name);
    ComPtr<IDispatch> d;
    ASSERT_EQ(CoCreateInstance(k.clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, d.putVoid()),
              S_OK);
    // Reaches the second interface through QueryInterface on the first, so this also tests the
    // object and not only its creation.
    ComPtr<ISupportErrorInfo> s = d.as<ISupportErrorInfo>();
    EXPECT_TRUE(s);
  }
}

// An outer object that holds a ROIinfo as part of itself.
class Outer final : public Object<Outer, ISupportErrorInfo> {
 public:
  // The part's own IUnknown, obtained when it is created with this object as the outer one. It is
  // public because the test both fills it and lets go of it.
  ComPtr<IUnknown> inner;
  // Only IROIinfo is passed to the part. Everything else, IUnknown included, is answered by the
  // outer object, which is what gives the pair a single identity.
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IROIinfo::kIID) return inner->QueryInterface(riid, ppv);
    return Object::QueryInterface(riid, ppv);
  }
  HRESULT InterfaceSupportsErrorInfo(REFIID) override { return S_FALSE; }
};

TEST_F(Vistel4Module, RoiInfoCanBeAggregated) {
  ASSERT_EQ(dll.registerServer(), S_OK);
  ComPtr<Outer> outer = Outer::make();
  ComPtr<IROIinfo> wrong;
  // Under aggregation the creator must ask for IUnknown, since only that pointer controls the part
  // itself; the part's other interfaces hand their reference counting to the outer object.
  EXPECT_EQ(CoCreateInstance(CLSID_ROIinfo, outer.get(), CLSCTX_INPROC_SERVER, IROIinfo::kIID,
                             wrong.putVoid()),
            CLASS_E_NOAGGREGATION)
      << "an aggregated object is asked for its IUnknown only";
  ASSERT_EQ(CoCreateInstance(CLSID_ROIinfo, outer.get(), CLSCTX_INPROC_SERVER, IID_IUnknown,
                             outer->inner.putVoid()),
            S_OK);
  ComPtr<IROIinfo> roi = outer.as<IROIinfo>();
  ASSERT_TRUE(roi);
  // COM identity is decided by comparing IUnknown pointers, so the same question is put once to
  // the part's interface and once to the outer object.
  ComPtr<IUnknown> id1, id2;
  roi->QueryInterface(IID_IUnknown, id1.putVoid());
  outer->QueryInterface(IID_IUnknown, id2.putVoid());
  EXPECT_EQ(id1, id2) << "the ROI's identity is the outer object's";
  roi->put_LastChannel(9);
  LONG last = 0;
  roi->get_LastChannel(&last);
  EXPECT_EQ(last, 9);
  EXPECT_EQ(dll.canUnloadNow(), S_FALSE);
  // The pointers obtained through the aggregate go first, and the part last. The outer object is
  // still alive at the final check, which shows that the module counts only its own ROI and not an
  // object implemented in the test.
  roi.reset();
  id1.reset();
  id2.reset();
  outer->inner.reset();  // the outer object lets go of its part
  EXPECT_EQ(dll.canUnloadNow(), S_OK);
}

TEST_F(Vistel4Module, ClassesWithoutAClassObjectAreRefused) {
  ComPtr<IClassFactory> f;
  EXPECT_EQ(dll.getClassObject(CLSID_ZoomBox, IID_IClassFactory, f.putVoid()),
            CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(dll.getClassObject(CLSID_Vistel4EnumVARIANT, IID_IClassFactory, f.putVoid()),
            CLASS_E_CLASSNOTAVAILABLE);
  // The property page does have a registry key, yet the module serves no class object for it.
  EXPECT_EQ(dll.getClassObject(kPropertyPage, IID_IClassFactory, f.putVoid()),
            CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(dll.getClassObject(CLSID_ROIinfo, IID_IClassFactory, nullptr), E_POINTER);
  ASSERT_EQ(dll.getClassObject(CLSID_ROIinfo, IID_IClassFactory, f.putVoid()), S_OK);
  ComPtr<IClassFactory> again;
  ASSERT_EQ(dll.getClassObject(CLSID_ROIinfo, IID_IClassFactory, again.putVoid()), S_OK);
  EXPECT_EQ(f, again) << "one class object per class";

  // Even pointed at the module by hand, the zoom box cannot be created.
  ASSERT_EQ(dll.registerServer(), S_OK);
  // With this key in place the runtime finds a server for the class and asks it. The refusal then
  // comes from the module itself and not from a missing registration.
  ASSERT_EQ(Registry::update([&](Registry& r) {
              return r.setValue("CLSID\\" + guidToString(CLSID_ZoomBox) + "\\InprocServer32", "@",
                                lib);
            }),
            S_OK);
  ComPtr<IZoomBox> z;
  EXPECT_EQ(
      CoCreateInstance(CLSID_ZoomBox, nullptr, CLSCTX_INPROC_SERVER, IZoomBox::kIID, z.putVoid()),
      CLASS_E_CLASSNOTAVAILABLE);
}

// The control's class object exists exactly when the module was built with the control.
TEST_F(Vistel4Module, ControlClassIsServedWhenTheBuildHasTheControl) {
  ComPtr<IClassFactory> f;
  // Asked of the module directly, without registering, and before the split so that both builds
  // judge the same call.
  const HRESULT hr = dll.getClassObject(kControl, IID_IClassFactory, f.putVoid());
#if VISTEL4_HAS_CONTROL
  ASSERT_EQ(hr, S_OK);
  ComPtr<Outer> outer = Outer::make();
  ComPtr<IDispatch> d;
  // IUnknown is the one interface an aggregating caller may ask for, so the refusal can only be
  // due to the outer object.
  EXPECT_EQ(f->CreateInstance(outer.get(), IID_IUnknown, d.putVoid()), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(f->CreateInstance(nullptr, IID_DVistel4, d.putVoid()), S_OK);
  EXPECT_TRUE(d);
#else
  EXPECT_EQ(hr, CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_FALSE(f);
#endif
}

TEST_F(Vistel4Module, CannotUnloadWhileAnObjectOrLockLives) {
  ASSERT_EQ(dll.registerServer(), S_OK);
  // The starting point has to be unloadable, which holds only if earlier tests in this process
  // released everything they made.
  ASSERT_EQ(dll.canUnloadNow(), S_OK);
  {
    // The inner block releases the ROI before the next check.
    ComPtr<IROIinfo> roi = create<IROIinfo>("Vistel4.ROIinfo");
    ASSERT_TRUE(roi);
    EXPECT_EQ(dll.canUnloadNow(), S_FALSE);
  }
  EXPECT_EQ(dll.canUnloadNow(), S_OK);
  ComPtr<IClassFactory> f;
  ASSERT_EQ(dll.getClassObject(CLSID_Waterfall, IID_IClassFactory, f.putVoid()), S_OK);
  EXPECT_EQ(dll.canUnloadNow(), S_OK) << "a class object alone does not lock";
  // LockServer lets a client keep the module loaded without holding an object. Locks are counted,
  // so the 1 must be matched by a 0.
  f->LockServer(1);
  EXPECT_EQ(dll.canUnloadNow(), S_FALSE);
  f->LockServer(0);
  EXPECT_EQ(dll.canUnloadNow(), S_OK);
}

TEST_F(Vistel4Module, UnregisteringRemovesTheKeysAndMayBeRepeated) {
  // An entry foreign to the module, written first so that the end of the test can show that
  // removal touches only the module's own keys.
  ASSERT_EQ(
      Registry::update([](Registry& r) { return r.setValue("Other.Class\\CLSID", "@", "x"); }),
      S_OK);
  EXPECT_EQ(dll.unregisterServer(), S_OK) << "nothing registered yet";
  ASSERT_EQ(dll.registerServer(), S_OK);
  EXPECT_EQ(dll.unregisterServer(), S_OK);
  // A second removal finds nothing left to delete and must still report success.
  EXPECT_EQ(dll.unregisterServer(), S_OK);
  Registry r = registry();
  for (const ClassRow& c : kClasses) {
    EXPECT_FALSE(r.keyExists("CLSID\\" + guidToString(c.clsid))) << c.name;
    EXPECT_FALSE(r.keyExists(std::string("Vistel4.") + c.name)) << c.name;
    EXPECT_FALSE(r.keyExists(std::string("Vistel4.") + c.name + ".1")) << c.name;
  }
  EXPECT_FALSE(r.keyExists("CLSID\\" + guidToString(kControl)));
  EXPECT_FALSE(r.keyExists("Vistel4.Vistel4Ctrl.1"));
  EXPECT_FALSE(r.keyExists("TypeLib\\" + guidToString(kLibId)));
  EXPECT_EQ(r.value("Other.Class\\CLSID"), "x") << "other classes stay";
  CLSID c{};
  // The lookup fails because the program id is gone, not because a server could not be loaded.
  EXPECT_EQ(CLSIDFromProgID("Vistel4.ROIinfo", &c), CO_E_CLASSSTRING);
}

TEST_F(Vistel4Module, RelativeServerPathIsRefused) {
  ASSERT_EQ(dll.registerServer(), S_OK);
  // Replaces the absolute path just registered with a bare file name. The runtime must refuse it
  // and not search the library path, where a different file of that name could be picked up.
  ASSERT_EQ(Registry::update([](Registry& r) {
              return r.setValue("CLSID\\" + guidToString(CLSID_ROIinfo) + "\\InprocServer32", "@",
                                "libvistel4.so");
            }),
            S_OK);
  ComPtr<IROIinfo> roi;
  EXPECT_EQ(
      CoCreateInstance(CLSID_ROIinfo, nullptr, CLSCTX_INPROC_SERVER, IROIinfo::kIID, roi.putVoid()),
      CO_E_DLLNOTFOUND);
}

TEST_F(Vistel4Module, AnUnreadableRegistryIsLeftAlone) {
  // The garbage is written in a block of its own so that the stream is closed, and its text on
  // disk, before the module reads the file.
  fs::path file = dir / "comlite.reg";
  { std::ofstream(file) << "garbage without a key\n"; }
  EXPECT_EQ(dll.registerServer(), SELFREG_E_TYPELIB);
  EXPECT_EQ(dll.unregisterServer(), SELFREG_E_TYPELIB);
  // Reads the raw file and not the Registry class, since the point is that not a single byte was
  // rewritten.
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  EXPECT_EQ(s.str(), "garbage without a key\n");
}

// The main program's use: one ROI made by class, shared by the collections of two plots.
TEST_F(Vistel4Module, OneRoiSharedByTwoCollectionsMadeByClass) {
  ASSERT_EQ(dll.registerServer(), S_OK);
  ComPtr<IROIinfo> roi = create<IROIinfo>("Vistel4.ROIinfo");
  // The two collections are made from the two forms of the program id, without and with the
  // version, and must work alike.
  ComPtr<IROIcollection> plot1 = create<IROIcollection>("Vistel4.ROIcollection");
  ComPtr<IROIcollection> plot2 = create<IROIcollection>("Vistel4.ROIcollection.1");
  ASSERT_TRUE(roi && plot1 && plot2);

  // A new item reads its defaults.
  Bstr label;
  // The variables start at values other than the defaults, so a get that fails to write is
  // noticed.
  OLE_COLOR color = 9;
  VARIANT_BOOL visible = VARIANT_TRUE;
  LONG first = 9, last = 9;
  EXPECT_EQ(roi->get_Label(label.put()), S_OK);
  roi->get_Color(&color);
  roi->get_Visible(&visible);
  roi->get_FirstChannel(&first);
  roi->get_LastChannel(&last);
  EXPECT_EQ(label.view(), "");
  EXPECT_EQ(color, 0u);
  EXPECT_EQ(visible, VARIANT_FALSE);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 1);

  // Add through the function table to one, through Invoke to the other.
  EXPECT_EQ(plot1->Add(roi.get()), S_OK);
  // This Variant holds a reference to the ROI of its own, which is why it has to be cleared below
  // before the ROI can go away.
  Variant arg = Variant::dispatch(roi.get());
  DISPPARAMS p{&arg, nullptr, 1, 0};
  EXPECT_EQ(plot2->Invoke(1, GUID_NULL, 0, DISPATCH_METHOD, &p, nullptr, nullptr, nullptr), S_OK);

  // A change made through one plot's item is seen through the other's.
  ComPtr<IROIinfo> item1;
  // Items are numbered from 1, so this is the first and only one.
  ASSERT_EQ(plot1->get_item(Variant::i4(1), item1.put()), S_OK);
  Variant text = Variant::text("Cs-137");
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS put{&text, &named, 1, 1};
  EXPECT_EQ(item1->Invoke(1, GUID_NULL, 0, DISPATCH_PROPERTYPUT, &put, nullptr, nullptr, nullptr),
            S_OK);
  item1->put_FirstChannel(640);
  item1->put_LastChannel(700);
  // The index is a 16-bit integer this time; Invoke has to accept it as well as the VT_I4 used
  // above.
  Variant index = Variant::i2(1), got;
  DISPPARAMS idx{&index, nullptr, 1, 0};
  // The default member is asked for as property and method at once, as Basic-style hosts do when
  // the syntax does not tell the two apart.
  ASSERT_EQ(plot2->Invoke(DISPID_VALUE, GUID_NULL, 0, DISPATCH_PROPERTYGET | DISPATCH_METHOD, &idx,
                          &got, nullptr, nullptr),
            S_OK);
  ASSERT_EQ(got.vt, VT_DISPATCH);
  ComPtr<IROIinfo> item2;
  ASSERT_EQ(got.pdispVal->QueryInterface(IROIinfo::kIID, item2.putVoid()), S_OK);
  // Both collections hold the very same object and not a copy, so the channels set through item1
  // show up in item2.
  EXPECT_EQ(item1, item2);
  Bstr seen;
  item2->get_Label(seen.put());
  EXPECT_EQ(seen.view(), "Cs-137");
  item2->get_FirstChannel(&first);
  EXPECT_EQ(first, 640);

  // The item outlives the caller's reference and the first collection.
  item1.reset();
  item2.reset();
  // The two Variants count as holders too. After these releases only plot2 keeps the ROI alive.
  VariantClear(&got);
  VariantClear(&arg);
  roi.reset();
  plot1.reset();
  EXPECT_EQ(dll.canUnloadNow(), S_FALSE);
  LONG n = 0;
  plot2->get_Count(&n);
  EXPECT_EQ(n, 1);
  ComPtr<IROIinfo> still;
  ASSERT_EQ(plot2->get_item(Variant::i4(1), still.put()), S_OK);
  // 700 was written through plot1's item, and that collection no longer exists.
  still->get_LastChannel(&last);
  EXPECT_EQ(last, 700);
  // This pointer goes first, so that Remove drops the last reference to the ROI. plot2 follows,
  // and the module then has nothing left to count.
  still.reset();
  EXPECT_EQ(plot2->Remove(Variant::i4(1)), S_OK);
  plot2.reset();
  EXPECT_EQ(dll.canUnloadNow(), S_OK) << "every object is gone";
}

// Hosts keep these identifiers in registry files and saved forms: their text never changes.
TEST(Vistel4ModuleIdentifiers, KeepTheirRegisteredText) {
  // One identifier with the exact text expected: upper-case hex digits in braces, the form the
  // registry keys above are built from.
  struct Row {
    const char* name;
    GUID id;
    const char* text;
  };
  const Row rows[] = {
      {"type library", LIBID_Vistel4Ctl, "{DF9A7D70-D6BA-4136-A22D-C7B508A301CE}"},
      {"_DVistel4", IID_DVistel4, "{D940E90F-D42C-4F98-B3B6-ECEACDB991F2}"},
      {"_DVistel4Events", IID_DVistel4Events, "{DF447961-AE58-4FF1-A5BE-41BDB0A8AD82}"},
      {"control", CLSID_Vistel4, "{C7565C62-9969-43F5-9ED4-7F80EEE91852}"},
      {"property page", CLSID_Vistel4PropPage, "{A45BA3E2-E7D5-4BF2-AEEA-F6465C21DACD}"},
      {"IInPlaceWidget", IID_IInPlaceWidget, "{6E1B8C2A-4D3F-4A57-9B1E-7C2D5A9F0E31}"},
      {"IROIinfo", IID_IROIinfo, "{7CA3AC2D-E472-4DEC-9E59-B2B13C463153}"},
      {"IROIcollection", IID_IROIcollection, "{05C87F8B-44A8-46C3-9602-E34109DBF010}"},
      {"ICalibration", IID_ICalibration, "{A536B704-C8B0-42D6-AD6F-77DF9B0E21C1}"},
      {"IWaterfall", IID_IWaterfall, "{B856A477-63A5-4A4C-9F33-E380D53FD9AF}"},
      {"IZoomBox", IID_IZoomBox, "{84651949-3DE5-4A64-8E48-A34943F453C3}"},
      {"ROIinfo", CLSID_ROIinfo, "{AC12FE9A-07A8-4C4F-905D-BE7F2FD911D3}"},
      {"ROIcollection", CLSID_ROIcollection, "{278C8D1F-ADB1-46B3-8773-28D87CFDAB02}"},
      {"Calibration", CLSID_Calibration, "{99AA24B5-0EB2-4180-8FA5-EF9F221DAFB9}"},
      {"Waterfall", CLSID_Waterfall, "{B6352230-5E84-4EF9-A992-C9BD583EEB4D}"},
      {"ZoomBox", CLSID_ZoomBox, "{5ADFA6F6-D684-417A-9E78-FD1525BA6F4F}"},
      {"enumerator", CLSID_Vistel4EnumVARIANT, "{37D55ED0-3220-4F45-B31A-D76460719F3D}"},
  };
  // Comparing text and not GUID values also catches a change in guidToString, which would alter
  // each key name even if the ids stayed the same.
  for (const Row& r : rows) EXPECT_EQ(guidToString(r.id), r.text) << r.name;
}

// The build registers the control into the program folder's registry.
TEST(Vistel4ModuleBuildRegistry, TheProgramFolderFindsTheControl) {
  std::string lib = libraryPath();
  if (lib.empty()) GTEST_SKIP() << "libvistel4.so not built";
  if (!fs::exists(vorn_test::binDir() / "vorn-regsvr")) GTEST_SKIP() << "vorn-regsvr not built";
  // This test stands outside the fixture because it needs the default registry. Clearing the
  // variable removes any override inherited from the environment.
  unsetenv("VORN_COM_REGISTRY");
  CLSID c{};
  ASSERT_EQ(CLSIDFromProgID("Vistel4.ROIinfo", &c), S_OK);
  EXPECT_EQ(c, CLSID_ROIinfo);
  Registry r;
  ASSERT_EQ(Registry::load(&r), S_OK);
  // The registered path must be the library of this very build, not one left from another folder.
  EXPECT_EQ(r.value("CLSID\\" + guidToString(kControl) + "\\InprocServer32"), lib);
  ComPtr<IROIcollection> roi;
  EXPECT_EQ(CoCreateInstance(CLSID_ROIcollection, nullptr, CLSCTX_INPROC_SERVER,
                             IROIcollection::kIID, roi.putVoid()),
            S_OK);
}

// Runs the tool as a separate process and returns its exit code, or -1 if a signal ended it. The
// child inherits the environment, so inside the fixture it works on the test's own registry file.
int runRegsvr(const std::vector<std::string>& args) {
  fs::path tool = vorn_test::binDir() / "vorn-regsvr";
  // execv wants pointers to non-const characters but does not change them. The pointers refer to
  // tool and args, which outlive the call.
  std::vector<char*> argv{const_cast<char*>(tool.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  // execv finds the end of the arguments by this null pointer.
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    execv(tool.c_str(), argv.data());
    // Reached only if execv failed. _exit skips the exit handlers and buffered output copied from
    // the test process, which would otherwise run or appear twice. 127 differs from the codes the
    // tests expect.
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(Vistel4Module, RegistrationToolRegistersAndUnregisters) {
  if (!fs::exists(vorn_test::binDir() / "vorn-regsvr")) GTEST_SKIP() << "vorn-regsvr not built";
  // The tool changes the registry from another process, so the lookups here also show that the
  // runtime reads the file again after each run.
  EXPECT_EQ(runRegsvr({lib}), 0);
  CLSID c{};
  EXPECT_EQ(CLSIDFromProgID("Vistel4.Waterfall", &c), S_OK);
  EXPECT_EQ(runRegsvr({"-u", lib}), 0);
  EXPECT_EQ(CLSIDFromProgID("Vistel4.Waterfall", &c), CO_E_CLASSSTRING);
  // The exit codes tell failures apart: 1 when the library cannot be registered, 2 when no library
  // is named at all.
  EXPECT_EQ(runRegsvr({(dir / "missing.so").string()}), 1);
  EXPECT_EQ(runRegsvr({}), 2);
}

}  // namespace
