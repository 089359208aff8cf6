#pragma once
// The one place where long work lets the window process pending messages. The program
// installs the real pump at start; tests install their own; by default it does nothing.
#include <functional>

namespace vorn::forms {

// Runs the installed hook, if any. Code that calls it must expect anything the user can
// do in a window to happen in between.
void pumpEvents();

// Installs the hook (an empty function removes it) and returns the previous one.
std::function<void()> setPumpEventsHook(std::function<void()> hook);

}  // namespace vorn::forms
