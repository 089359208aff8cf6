// A window hosts a control made by ProgID through the class registry, as the main
// program does: the library is found in the registry, its class object makes the
// control, the window embeds the control's widget.
#include <dlfcn.h>
#include <png.h>

#include <QMainWindow>
#include <QTest>
#include <cstdlib>
#include <filesystem>

#include "ControlHarness.h"
#include "OleColor.h"
#include "Vistel4Ids.h"
#include "vorn_test/TempDir.h"
#include "vorn_test/paths.h"

using namespace vistel4;
using namespace vistel4_test;
namespace fs = std::filesystem;

namespace {

// Registers the built module into a registry file of the test's own.
class ControlHosting : public ::testing::Test {
 protected:
  void SetUp() override {
    lib_ = vorn_test::binDir() / "libvistel4.so";
    if (!fs::exists(lib_)) GTEST_SKIP() << "libvistel4.so not built in " << lib_.parent_path();
    setenv("VORN_COM_REGISTRY", (dir_ / "comlite.reg").c_str(), 1);
    void* h = dlopen(lib_.c_str(), RTLD_NOW);
    ASSERT_NE(h, nullptr) << dlerror();
    auto reg = reinterpret_cast<DllRegisterServerFn>(dlsym(h, "DllRegisterServer"));
    ASSERT_NE(reg, nullptr);
    ASSERT_EQ(reg(), S_OK);
  }
  void TearDown() override { unsetenv("VORN_COM_REGISTRY"); }
  fs::path lib_;
  vorn_test::TempDir tmp_{"hosting"};
  const fs::path& dir_ = tmp_.path();
};

TEST_F(ControlHosting, WindowHostsAControlMadeByProgId) {
  CLSID clsid{};
  ASSERT_EQ(CLSIDFromProgID(kVistel4ProgId, &clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_Vistel4);
  ComPtr<IDispatch> plot;
  ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_DVistel4, plot.putVoid()),
            S_OK);
  ComPtr<IInPlaceWidget> inPlace;
  ASSERT_EQ(plot->QueryInterface(IInPlaceWidget::kIID, inPlace.putVoid()), S_OK);
  void* pw = nullptr;
  ASSERT_EQ(inPlace->GetWidget(&pw), S_OK);
  auto* widget = static_cast<QWidget*>(pw);

  QMainWindow window;
  window.setCentralWidget(widget);
  window.resize(500, 350);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  EXPECT_EQ(get(plot.get(), DISPID_Npoints).iVal, 256);
  EXPECT_EQ(get(plot.get(), DISPID_LabelColor).ulVal, 0xC8FFFFu);
  ASSERT_EQ(put(plot.get(), DISPID_BackColor, Variant::ui4(0x00336699)), S_OK);
  ASSERT_EQ(put(plot.get(), DISPID_Data, counts(VT_I4, 1024)), S_OK);
  EXPECT_EQ(get(plot.get(), DISPID_Npoints).iVal, 1024);
  call(plot.get(), DISPID_Refresh);
  const QImage shot = widget->grab().toImage();
  ASSERT_FALSE(shot.isNull());
  const QColor corner = shot.pixelColor(1, 1);
  EXPECT_EQ(rgb(unsigned(corner.red()), unsigned(corner.green()), unsigned(corner.blue())),
            translateOleColor(0x00336699));

  const fs::path png = dir_ / "spect.png";
  Variant r = call(plot.get(), DISPID_SaveToPNG,
                   {Variant::text(png.string()), Variant::i4(1000), Variant::i4(600)});
  EXPECT_EQ(r.lVal, 0);
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&img, png.c_str()));
  EXPECT_EQ(img.width, 1000u);
  EXPECT_EQ(img.height, 600u);
  png_image_free(&img);

  // The window may go first: the control then has no widget and keeps working.
  window.close();
}

}  // namespace
