// A host without a GUI application: the control still answers, but has nothing to draw
// with, so the picture export and DrawTo fail cleanly instead of reaching the fonts.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <filesystem>

#include "CVistel4Ctrl.h"
#include "DeviceContextTable.h"
#include "PngWriter.h"
#include "vorn_test/TempDir.h"

using namespace vistel4;
using namespace comlite;
namespace fs = std::filesystem;

namespace {

TEST(ControlNoGuiHost, PictureExportIsNoDeviceContextAndDrawToDrawsNothing) {
  ASSERT_EQ(QCoreApplication::instance(), nullptr);
  ComPtr<CVistel4Ctrl> ctrl = CVistel4Ctrl::make();
  ASSERT_TRUE(ctrl);

  const vorn_test::TempDir tmp("nogui");
  const fs::path p = tmp.path() / "spect.png";
  BSTR name = SysAllocStringView(p.string());
  LONG r = 99;
  EXPECT_EQ(ctrl->SaveToPNG(name, 100, 80, &r), S_OK);
  SysFreeString(name);
  EXPECT_EQ(r, kPngNoDeviceContext);
  EXPECT_FALSE(fs::exists(p));

  Canvas c(60, 40);
  ScopedDeviceContext dc(&c);
  EXPECT_EQ(ctrl->DrawTo(dc.id(), 0, 0, 60, 40), S_OK);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) ASSERT_EQ(c.pixel(x, y), 0u);

  void* widget = nullptr;
  EXPECT_EQ(ctrl->GetWidget(&widget), E_UNEXPECTED);
  EXPECT_EQ(widget, nullptr);
  VARIANT_BOOL has = VARIANT_FALSE;
  EXPECT_EQ(ctrl->HasDC(&has), S_OK);
  EXPECT_EQ(has, VARIANT_TRUE);
}

}  // namespace
