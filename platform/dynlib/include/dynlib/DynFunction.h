#pragma once
// A function of a DynLibrary with a fixed signature, looked up at its first use and
// remembered; a failed lookup is tried again at the next use. The address may be shared
// between threads; the error fields belong to the thread that calls get().
//   static dynlib::DynFunction<int32_t(int32_t)> f(lib, "_Name@4");
//   if (auto fn = f.get()) n = fn(1); else show(f.errorText());
#include <atomic>
#include <bit>
#include <string>
#include <utility>

#include "dynlib/DynLibrary.h"

namespace dynlib {

template <typename Signature>
class DynFunction;

template <typename R, typename... Args>
class DynFunction<R(Args...)> {
 public:
  using Pointer = R (*)(Args...);

  DynFunction(DynLibrary& library, std::string name) : library_(&library), name_(std::move(name)) {}

  // The function, or nullptr with error() and errorText() saying why.
  Pointer get() {
    if (Pointer p = cached_.load(std::memory_order_acquire)) return p;
    DynResult r = library_->resolve(name_);
    error_ = r.error;
    text_ = std::move(r.text);
    if (!r) return nullptr;
    auto p = std::bit_cast<Pointer>(r.address);
    cached_.store(p, std::memory_order_release);
    return p;
  }

  DynError error() const { return error_; }
  const std::string& errorText() const { return text_; }
  const std::string& name() const { return name_; }

 private:
  DynLibrary* library_;
  std::string name_;
  std::atomic<Pointer> cached_{nullptr};
  DynError error_ = DynError::None;
  std::string text_;
};

}  // namespace dynlib
