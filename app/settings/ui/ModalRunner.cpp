/*
 * Lends modal dialogs to a replaceable function held in a local static, which is built at its
 * first use.
 */
#include "ModalRunner.h"

#include <QDialog>

namespace {
std::function<int(QDialog&)>& hook() {
  static std::function<int(QDialog&)> h;
  return h;
}
}  // namespace

int RunModal(QDialog& d) {
  if (hook()) return hook()(d);
  return d.exec();
}

std::function<int(QDialog&)> SetModalHook(std::function<int(QDialog&)> h) {
  auto previous = std::move(hook());
  hook() = std::move(h);
  return previous;
}
