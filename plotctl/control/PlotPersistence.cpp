/*
 * Moves the plot control's persisted properties to and from a property bag, or resets them to
 * their defaults. One list of items, exchangeBase followed by exchangeItems, serves all three
 * jobs, so names, order and defaults cannot drift apart between loading and saving. The mode held
 * by the Exchange decides what each item call does with the member it is given. Load and save
 * exchange the version ahead of that list, which lets load refuse a bag before a single property
 * has changed.
 */
#include "PlotPersistence.h"

namespace vistel4 {

using namespace comlite;

namespace {

enum class Mode { Defaults, Load, Save };

// Stock properties this control uses (framework mask bits: font, border, enabled, appearance).
constexpr int32_t kStockProps = 0x04 | 0x20 | 0x40 | 0x80;

// One pass over the persisted items in their order; each call loads, saves or defaults.
class Exchange {
 public:
  // Either bag may be null: out is used in Save mode and in in Load mode. Both are borrowed, so
  // they must outlive the Exchange.
  Exchange(Mode m, IPropertyBag* out, IPropertyBag* in) : mode_(m), out_(out), in_(in) {}

  // Colours are stored as signed 32-bit values that keep their bits: 0x80000005 is written as
  // -2147483643 and the cast on loading restores it.
  void color(const char* name, uint32_t& v, uint32_t def) {
    Variant x;
    // get succeeds in Load mode alone, so the second branch covers both a default pass and a
    // failed load, and the last one is left to Save. The other item methods follow the same
    // pattern.
    if (get(name, VT_I4, x))
      v = uint32_t(x.lVal);
    else if (mode_ != Mode::Save)
      v = def;
    else
      put(name, Variant::i4(LONG(v)));
  }
  void shortValue(const char* name, int16_t& v, int16_t def) {
    Variant x;
    if (get(name, VT_I2, x))
      v = x.iVal;
    else if (mode_ != Mode::Save)
      v = def;
    else
      put(name, Variant::i2(v));
  }
  void longValue(const char* name, int32_t& v, int32_t def) {
    Variant x;
    if (get(name, VT_I4, x))
      v = x.lVal;
    else if (mode_ != Mode::Save)
      v = def;
    else
      put(name, Variant::i4(v));
  }
  void floatValue(const char* name, float& v, float def) {
    Variant x;
    if (get(name, VT_R4, x))
      v = x.fltVal;
    else if (mode_ != Mode::Save)
      v = def;
    else
      put(name, Variant::r4(v));
  }
  void flag(const char* name, int32_t& v, bool def) {
    Variant x;
    // Whatever true value the bag held, the member ends up as exactly 0 or 1.
    if (get(name, VT_BOOL, x))
      v = x.boolVal != VARIANT_FALSE ? 1 : 0;
    else if (mode_ != Mode::Save)
      v = def ? 1 : 0;
    else
      put(name, Variant::boolean(v != 0));
  }
  void text(const char* name, std::string& v) {
    Variant x;
    if (get(name, VT_BSTR, x))
      v = std::string(bstrView(x.bstrVal));
    else if (mode_ != Mode::Save)
      v.clear();
    else
      put(name, Variant::text(v));
  }

 private:
  // On load: true when the bag has name convertible to vt (converted into x).
  bool get(const char* name, VARTYPE vt, Variant& x) {
    // This test comes first because in_ is null in the other two modes.
    if (mode_ != Mode::Load) return false;
    Variant stored;
    if (FAILED(in_->Read(name, &stored, nullptr))) return false;
    return SUCCEEDED(VariantChangeType(&x, &stored, 0, vt));
  }
  void put(const char* name, const Variant& v) {
    // Write takes a pointer to a non-const VARIANT, so the bag is handed a copy.
    Variant copy = v;
    out_->Write(name, &copy);
  }

  Mode mode_;
  IPropertyBag* out_;
  IPropertyBag* in_;
};

// The strings are the saved format: a renamed key makes existing bags fall back to the default.
// Some defaults differ from the PlotProperties initialisers, such as AlarmLevel 0 against 100 and
// ShowROIs 1 against 0, so a default pass does change a fresh object.
void exchangeItems(Exchange& x, PlotProperties& p) {
  x.color("BackColor", p.BackColor, 0);
  x.color("GraphColor", p.GraphColor, 0x00FF00);
  x.color("GridColor", p.GridColor, 0x808080);
  x.color("AxisColor", p.AxisColor, 0xC0C0C0);
  x.color("LabelColor", p.LabelColor, 0xC8FFFF);
  x.color("ReferenceColor", p.ReferenceColor, 0x808080);
  x.color("AlarmColor", p.AlarmColor, 0x0000FF);
  x.color("CursorColor", p.CursorColor, 0xC0C0C0);
  x.shortValue("XMin", p.Xmin, 0);
  x.shortValue("XMax", p.Xmax, 0);
  x.floatValue("YMin", p.Ymin, 0);
  x.floatValue("YMax", p.Ymax, 0);
  x.longValue("YScale", p.Yscale, 0);
  x.longValue("AlarmLevel", p.AlarmLevel, 0);
  x.shortValue("CursorType", p.CursorType, 0);
  x.flag("ShowGrid", p.ShowGrid, true);
  x.flag("ShowAxes", p.ShowAxes, true);
  x.flag("ShowFrame", p.ShowFrame, true);
  x.flag("ShowTicks", p.ShowTicks, true);
  x.flag("ShowAlarm", p.ShowAlarm, false);
  x.flag("ShowLabels", p.ShowLabels, false);
  x.flag("ShowROIs", p.ShowROIs, true);
  x.flag("ShowWaterfall", p.ShowWaterfall, false);
  x.flag("ShowCursor", p.ShowCursor, false);
  x.flag("PlotFilled", p.PlotFilled, false);
  x.flag("GridOnTop", p.GridOnTop, false);
  x.flag("CompareMode", p.CompareMode, false);
  x.flag("FastDraw", p.FastDraw, true);
  x.text("XLabel", p.XLabel);
  x.text("YLabel", p.YLabel);
}

// The framework's part: extent and the stock properties.
void exchangeBase(Exchange& x, PlotProperties& p, PlotExtent& e) {
  // The mask is written as 0xE4 (228). On loading it goes into this local and is dropped, so a bag
  // cannot alter the set of stock properties.
  int32_t stock = kStockProps;
  // The current extent is its own default, so a bag without it leaves the caller's size alone.
  x.longValue("_ExtentX", e.cx, e.cx);
  x.longValue("_ExtentY", e.cy, e.cy);
  x.longValue("_StockProps", stock, kStockProps);
  x.shortValue("BorderStyle", p.BorderStyle, 0);
  x.flag("Enabled", p.Enabled, true);
  x.shortValue("Appearance", p.Appearance, 1);
}

}  // namespace

void PlotPersistence::initNew(PlotProperties& p) {
  Exchange x(Mode::Defaults, nullptr, nullptr);
  PlotExtent keep;  // the extent has no default: the control keeps its size
  exchangeBase(x, p, keep);
  exchangeItems(x, p);
}

bool PlotPersistence::load(PlotProperties& p, PlotExtent& extent, IPropertyBag* bag) {
  Exchange x(Mode::Load, nullptr, bag);
  int32_t version = kPlotPersistVersion;
  x.longValue("_Version", version, kPlotPersistVersion);
  // Only the upper 16 bits count: 0x0001FFFF still loads, 0x00020000 is refused. A bag without a
  // version passes as the current one, and a negative number counts as a very high version because
  // of the unsigned cast.
  if ((uint32_t(version) >> 16) > (uint32_t(kPlotPersistVersion) >> 16)) return false;
  exchangeBase(x, p, extent);
  exchangeItems(x, p);
  return true;
}

void PlotPersistence::save(const PlotProperties& p, const PlotExtent& extent, IPropertyBag* bag) {
  Exchange x(Mode::Save, bag, nullptr);
  // The item methods take non-const references, which the const arguments cannot supply; saving
  // does not change the copies.
  PlotProperties copy = p;
  PlotExtent e = extent;
  int32_t version = kPlotPersistVersion;
  x.longValue("_Version", version, kPlotPersistVersion);
  exchangeBase(x, copy, e);
  exchangeItems(x, copy);
}

}  // namespace vistel4
