#pragma once
// The main window's elements without widgets: for every menu item, tool-bar button,
// frame, label and status panel (by its object name) whether it is enabled, checked
// (pressed, for a button), visible, and the text it shows. SetUIState and UpdateMenu
// change only what their rows name, so the model keeps its history as the window would;
// the window applies the changed elements to its widgets by object name.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct Globals;

struct UiElement {
  bool enabled = true;
  bool checked = false;
  bool visible = true;
  std::optional<std::string> text;  // unset: the design's caption stays
  bool operator==(const UiElement&) const = default;
};

// The parts of a state change that act on the plots and colours, called back at their
// place in the order of the state table.
class TopLevelActions {
 public:
  virtual ~TopLevelActions() = default;
  // Both plots from the display preferences (main, then overview); reset clears them to
  // 1024 empty channels.
  virtual void SetupPlots(bool reset) = 0;
  // The zoom range: the main plot shows the zoom box's channels while zoomed, else all.
  virtual void ApplyZoomRange() = 0;
  virtual void ApplyInfoColors() = 0;
  // Puts the calibration of the acquisition mode on both plots.
  virtual void Calibrate() = 0;
};

class TopLevelModel {
 public:
  // The six status-bar panels, 1-based as the design counts them.
  static std::string Panel(int n) { return "StatusBarPanel" + std::to_string(n); }

  TopLevelModel();

  // Every element the model knows, in a fixed order.
  static const std::vector<std::string>& ElementNames();
  bool has(std::string_view name) const;
  // The element; an unknown name gives a default element (and is a programming fault).
  const UiElement& at(std::string_view name) const;

  void setEnabled(std::string_view name, bool on);
  void setChecked(std::string_view name, bool on);
  void setVisible(std::string_view name, bool on);
  void setText(std::string_view name, std::string text);

  // Names changed since the last call, each once.
  std::vector<std::string> takeChanges();

  // Applies one user-interface state code (0, 1, 2, 4, 8, 16, 32; anything else does
  // nothing). g is read after each action, so an action's changes are seen by the rows
  // after it.
  void SetUIState(int code, const Globals& g, TopLevelActions& actions);
  // Enables and checks the menu items from the program state.
  void UpdateMenu(bool bAll, const Globals& g);
  void ShowBatchState(const Globals& g);
  void ClearROIInfo();
  // "Acq. done: n" or "Acq. done: n of m".
  static std::string BatchDoneText(const Globals& g);
  // "0.0"-style text with the user's decimal separator.
  static std::string FormatOneDecimal(double v);

 private:
  UiElement& slot(std::string_view name);
  void setButtons(const Globals& g);  // shared by the states that set every button
  void setScaleButtons(const Globals& g);
  void setRoiFrames(const Globals& g);

  std::map<std::string, UiElement, std::less<>> elements_;
  std::set<std::string, std::less<>> changed_;
};
