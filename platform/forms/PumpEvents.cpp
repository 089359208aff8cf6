#include "PumpEvents.h"

#include <utility>

namespace vorn::forms {

namespace {
std::function<void()>& hook() {
  static std::function<void()> h;
  return h;
}
}  // namespace

void pumpEvents() {
  // A copy, so a hook that replaces itself while it runs stays alive until it returns.
  std::function<void()> h = hook();
  if (h) h();
}

std::function<void()> setPumpEventsHook(std::function<void()> h) {
  return std::exchange(hook(), std::move(h));
}

}  // namespace vorn::forms
