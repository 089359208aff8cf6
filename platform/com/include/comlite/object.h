#pragma once
// Reference-counted objects: Object<Derived, Interfaces...> serves IUnknown for
// a class implementing some interfaces (a DispatchImpl<I> counts as I), and
// holds a lock on its module while it lives.
#include <atomic>
#include <new>
#include <tuple>
#include <type_traits>
#include <utility>

#include "comlite/comptr.h"
#include "comlite/unknown.h"

namespace comlite {

// The lock count of one server library: living objects and LockServer calls.
class Module {
 public:
  void lock() { n_.fetch_add(1, std::memory_order_relaxed); }
  void unlock() { n_.fetch_sub(1, std::memory_order_relaxed); }
  long lockCount() const { return n_.load(std::memory_order_relaxed); }

 private:
  std::atomic<long> n_{0};
};

namespace detail {
template <class B>
struct InterfaceOf {
  using type = B;
};
template <class B>
requires requires { typename B::Interface; }
struct InterfaceOf<B> {
  using type = typename B::Interface;
};

// True when riid names I or one of the interfaces it derives from (not IUnknown).
template <class I>
bool matchesChain(REFIID riid) {
  if (riid == I::kIID) return true;
  if constexpr (requires { typename I::Base; }) {
    if constexpr (!std::is_same_v<typename I::Base, IUnknown>)
      return matchesChain<typename I::Base>(riid);
  }
  return false;
}
}  // namespace detail

template <class Derived, class... Bases>
class Object : public Bases... {
  static_assert(sizeof...(Bases) > 0);

 public:
  // Delegated to the outer object while this one is part of an aggregate.
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (outer_) return outer_->QueryInterface(riid, ppv);
    return innerQueryInterface(riid, ppv);
  }
  ULONG AddRef() override { return outer_ ? outer_->AddRef() : innerAddRef(); }
  ULONG Release() override { return outer_ ? outer_->Release() : innerRelease(); }
  // This object's identity (its IUnknown; the outer object's when aggregated).
  IUnknown* identity() {
    return outer_ ? outer_ : static_cast<IUnknown*>(static_cast<First*>(this));
  }

  // A new object holding one reference; empty when out of memory.
  template <class... A>
  static ComPtr<Derived> make(A&&... args) {
    Derived* d = new (std::nothrow) Derived(std::forward<A>(args)...);
    return ComPtr<Derived>::adopt(d);
  }

  // Makes a new object part of outer (kept uncounted): its interfaces then
  // answer for the outer object, and the returned non-delegating IUnknown, which
  // holds the one reference make() gave, controls its life. Call it on an object
  // fresh from make(), after taking it out of its ComPtr with detach().
  IUnknown* aggregate(IUnknown* outer) {
    outer_ = outer;
    return &inner_;
  }

 protected:
  explicit Object(Module* module = nullptr) : module_(module) {
    if (module_) module_->lock();
  }
  virtual ~Object() {
    if (module_) module_->unlock();
  }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

 private:
  using First = typename detail::InterfaceOf<std::tuple_element_t<0, std::tuple<Bases...>>>::type;

  // The non-delegating IUnknown an aggregating outer object holds.
  struct Inner final : IUnknown {
    explicit Inner(Object* o) : o_(o) {}
    HRESULT QueryInterface(REFIID riid, void** ppv) override {
      return o_->innerQueryInterface(riid, ppv);
    }
    ULONG AddRef() override { return o_->innerAddRef(); }
    ULONG Release() override { return o_->innerRelease(); }
    Object* o_;
  };

  HRESULT innerQueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (riid == IUnknown::kIID) {
      *ppv = outer_ ? static_cast<IUnknown*>(&inner_)
                    : static_cast<IUnknown*>(static_cast<First*>(this));
      innerAddRef();
      return S_OK;
    }
    (tryBase<Bases>(riid, ppv) || ...);
    if (!*ppv) return E_NOINTERFACE;
    AddRef();  // counts on the outer object when aggregated
    return S_OK;
  }
  ULONG innerAddRef() { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }
  ULONG innerRelease() {
    ULONG n = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (n == 0) delete static_cast<Derived*>(this);
    return n;
  }

  template <class B>
  bool tryBase(REFIID riid, void** ppv) {
    using I = typename detail::InterfaceOf<B>::type;
    if (!detail::matchesChain<I>(riid)) return false;
    *ppv = static_cast<I*>(static_cast<B*>(this));
    return true;
  }

  std::atomic<ULONG> refs_{1};
  Module* module_;
  IUnknown* outer_ = nullptr;
  Inner inner_{this};
};

// Standard class object: makes instances through a creator function. Its own
// life does not lock the module; LockServer does.
class ClassFactory final : public Object<ClassFactory, IClassFactory> {
 public:
  // create: makes a new object and asks it for riid (*ppv null on failure).
  using Creator = HRESULT (*)(REFIID riid, void** ppv);
  // The same for a class that can also be aggregated: outer is null for a
  // plain object; otherwise riid is IID_IUnknown and the result is the inner
  // (non-delegating) IUnknown.
  using AggregatingCreator = HRESULT (*)(IUnknown* outer, REFIID riid, void** ppv);
  ClassFactory(Module* module, Creator create) : lockModule_(module), create_(create) {}
  ClassFactory(Module* module, AggregatingCreator create)
      : lockModule_(module), createAggregating_(create) {}

  // With an outer object: CLASS_E_NOAGGREGATION unless the class can be
  // aggregated and riid is IID_IUnknown. Otherwise the creator's result.
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override;
  HRESULT LockServer(int32_t lock) override;

 private:
  Module* lockModule_;
  Creator create_ = nullptr;
  AggregatingCreator createAggregating_ = nullptr;
};

// For a class with a static make(Module*) returning ComPtr<T>: the creator that
// a class object calls.
template <class T, Module* M>
HRESULT createInstance(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  ComPtr<T> obj = T::make(M);
  if (!obj) return E_OUTOFMEMORY;
  return obj->QueryInterface(riid, ppv);
}

// For such a class: the aggregating creator.
template <class T, Module* M>
HRESULT createAggregatable(IUnknown* outer, REFIID riid, void** ppv) {
  if (!outer) return createInstance<T, M>(riid, ppv);
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (!(riid == IUnknown::kIID)) return CLASS_E_NOAGGREGATION;
  T* raw = T::make(M).detach();
  if (!raw) return E_OUTOFMEMORY;
  *ppv = raw->aggregate(outer);
  return S_OK;
}

}  // namespace comlite
