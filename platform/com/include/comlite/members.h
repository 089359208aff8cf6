#pragma once
// Member tables: an interface's members are written once, as a list of
// (kind, dispatch id, name, C++ function, parameter types); the virtual
// functions of the interface and the table that IDispatch::Invoke walks are
// both generated from that one list, so slot order and dispatch cannot drift.
//
//   #define MY_IFACE_MEMBERS(X, I)  (each line but the last ends in a backslash)
//     X(I, propGet, 1, "Label", get_Label, (BSTR*))
//     X(I, propPut, 1, "Label", put_Label, (BSTR))
//     X(I, method, 2, "Clear", Clear, ())
//   struct IMyIface : IDispatch {
//     using Base = IDispatch;
//     static constexpr IID kIID = makeGuid("{...}");
//     COMLITE_DECLARE_MEMBERS(IMyIface, MY_IFACE_MEMBERS)
//   };
//
// Kinds: method (no result), methodRet (last parameter is the result), propGet
// (last parameter is the result, the others are indexes), propPut and propPutRef
// (last parameter is the value). Parameter types: SHORT, LONG, ULONG (OLE_COLOR),
// float, double, VARIANT_BOOL, BSTR, VARIANT, and pointers to interfaces.
// Other classes (a dispatch-only interface served by an object) can build a
// table directly from the same entries: comlite::propGet<&C::getX>(1, "X").
#include <array>
#include <cstddef>
#include <span>
#include <tuple>
#include <type_traits>
#include <utility>

#include "comlite/dispatch.h"

namespace comlite {

enum class MemberKind : uint8_t { Method, PropGet, PropPut, PropPutRef };

struct ParamType {
  VARTYPE vt;      // type the argument is coerced to (VT_VARIANT: passed as given)
  const IID* iid;  // interface asked for, for VT_UNKNOWN / VT_DISPATCH arguments
};

struct MemberInfo {
  MemberKind kind;
  DISPID dispid;
  const char* name;
  bool hasResult;
  VARTYPE type;           // result of a get or methodRet, value of a put, else VT_EMPTY
  UINT argCount;          // arguments taken from DISPPARAMS (a put counts its value)
  const ParamType* args;  // argCount entries, in declaration order
  // args: argCount coerced arguments in declaration order; result may be null.
  HRESULT (*call)(void* self, VARIANT* args, VARIANT* result);
};

namespace detail {

template <class T>
struct ArgTraits;

template <class V, VARTYPE Vt, V VARIANT::*Field>
struct PlainArg {
  static constexpr ParamType param{Vt, nullptr};
  static V from(VARIANT& v) { return v.*Field; }
  static void store(V x, VARIANT* r) {
    r->vt = Vt;
    r->*Field = x;
  }
  static void discard(V) {}
};

template <>
struct ArgTraits<SHORT> : PlainArg<SHORT, VT_I2, &VARIANT::iVal> {};
template <>
struct ArgTraits<LONG> : PlainArg<LONG, VT_I4, &VARIANT::lVal> {};
template <>
struct ArgTraits<ULONG> : PlainArg<ULONG, VT_UI4, &VARIANT::ulVal> {};
template <>
struct ArgTraits<float> : PlainArg<float, VT_R4, &VARIANT::fltVal> {};
template <>
struct ArgTraits<double> : PlainArg<double, VT_R8, &VARIANT::dblVal> {};
template <>
struct ArgTraits<VARIANT_BOOL> : PlainArg<VARIANT_BOOL, VT_BOOL, &VARIANT::boolVal> {};
template <>
struct ArgTraits<BSTR> : PlainArg<BSTR, VT_BSTR, &VARIANT::bstrVal> {
  static void discard(BSTR s) { SysFreeString(s); }
};
template <>
struct ArgTraits<VARIANT> {
  static constexpr ParamType param{VT_VARIANT, nullptr};
  static VARIANT from(VARIANT& v) { return v; }  // as given; the caller keeps ownership
  static void store(VARIANT x, VARIANT* r) { *r = x; }
  static void discard(VARIANT x) { VariantClear(&x); }
};
template <class I>
requires std::is_base_of_v<IUnknown, I>
struct ArgTraits<I*> {
  static constexpr bool kDispatch = std::is_base_of_v<IDispatch, I>;
  static constexpr ParamType param{kDispatch ? VT_DISPATCH : VT_UNKNOWN, &I::kIID};
  // The dispatcher stores the reference it obtained for kIID in punkVal.
  static I* from(VARIANT& v) { return static_cast<I*>(v.punkVal); }
  static void store(I* x, VARIANT* r) {
    if constexpr (kDispatch) {
      r->vt = VT_DISPATCH;
      r->pdispVal = x;
    } else {
      r->vt = VT_UNKNOWN;
      r->punkVal = x;
    }
  }
  static void discard(I* x) {
    if (x) x->Release();
  }
};

template <class F>
struct FnTraits;
template <class C, class... A>
struct FnTraits<HRESULT (C::*)(A...)> {
  using Class = C;
  using Args = std::tuple<A...>;
  static constexpr size_t kCount = sizeof...(A);
};

template <auto Fn, bool Ret>
struct Member {
  using T = FnTraits<decltype(Fn)>;
  using Class = typename T::Class;
  using Args = typename T::Args;
  static constexpr size_t kIn = Ret ? T::kCount - 1 : T::kCount;
  static_assert(!Ret || T::kCount >= 1, "a member with a result needs an out parameter");

  template <size_t I>
  using Arg = std::decay_t<std::tuple_element_t<I, Args>>;

  static constexpr auto params() {
    return []<size_t... I>(std::index_sequence<I...>) {
      return std::array<ParamType, kIn + 1>{ArgTraits<Arg<I>>::param...,
                                            ParamType{VT_EMPTY, nullptr}};
    }
    (std::make_index_sequence<kIn>{});
  }
  static constexpr std::array<ParamType, kIn + 1> kParams = params();

  template <size_t... I>
  static HRESULT callWith(Class* c, VARIANT* args, VARIANT* result, std::index_sequence<I...>) {
    if constexpr (Ret) {
      using OutPtr = std::tuple_element_t<T::kCount - 1, Args>;
      static_assert(std::is_pointer_v<OutPtr>, "the result parameter must be a pointer");
      using Out = std::remove_pointer_t<OutPtr>;
      Out out{};
      HRESULT hr = (c->*Fn)(ArgTraits<Arg<I>>::from(args[I])..., &out);
      if (SUCCEEDED(hr)) {
        if (result)
          ArgTraits<Out>::store(out, result);
        else
          ArgTraits<Out>::discard(out);
      }
      return hr;
    } else {
      (void)args;
      (void)result;
      return (c->*Fn)(ArgTraits<Arg<I>>::from(args[I])...);
    }
  }

  static HRESULT call(void* self, VARIANT* args, VARIANT* result) {
    return callWith(static_cast<Class*>(self), args, result, std::make_index_sequence<kIn>{});
  }

  static constexpr VARTYPE resultType() {
    if constexpr (Ret)
      return ArgTraits<std::remove_pointer_t<std::tuple_element_t<T::kCount - 1, Args>>>::param.vt;
    else
      return VT_EMPTY;
  }

  static constexpr MemberInfo make(MemberKind kind, DISPID id, const char* name) {
    VARTYPE type = resultType();
    if constexpr (!Ret && kIn > 0) {
      if (kind == MemberKind::PropPut || kind == MemberKind::PropPutRef)
        type = ArgTraits<Arg<kIn - 1>>::param.vt;
    }
    return MemberInfo{kind, id, name, Ret, type, static_cast<UINT>(kIn), kParams.data(), &call};
  }
};

}  // namespace detail

template <auto Fn>
constexpr MemberInfo method(DISPID id, const char* name) {
  return detail::Member<Fn, false>::make(MemberKind::Method, id, name);
}
template <auto Fn>
constexpr MemberInfo methodRet(DISPID id, const char* name) {
  return detail::Member<Fn, true>::make(MemberKind::Method, id, name);
}
template <auto Fn>
constexpr MemberInfo propGet(DISPID id, const char* name) {
  return detail::Member<Fn, true>::make(MemberKind::PropGet, id, name);
}
template <auto Fn>
constexpr MemberInfo propPut(DISPID id, const char* name) {
  return detail::Member<Fn, false>::make(MemberKind::PropPut, id, name);
}
template <auto Fn>
constexpr MemberInfo propPutRef(DISPID id, const char* name) {
  return detail::Member<Fn, false>::make(MemberKind::PropPutRef, id, name);
}

// IDispatch::GetIDsOfNames over a table: names compared without regard to case.
// S_OK; DISP_E_UNKNOWNNAME (unknown names get DISPID_UNKNOWN; parameter names are
// not known); E_INVALIDARG for null arrays.
HRESULT dispatchGetIDsOfNames(std::span<const MemberInfo> members, LPOLESTR* names, UINT cNames,
                              DISPID* ids);

// IDispatch::Invoke over a table. self is the object the table's functions are
// called on. DISPATCH_METHOD and DISPATCH_PROPERTYGET may be given together.
// Arguments are coerced to the member's types; a failing member's result and
// error information go into *excepInfo (then DISP_E_EXCEPTION) when it is given.
// Results: the member's, DISP_E_MEMBERNOTFOUND, DISP_E_BADPARAMCOUNT,
// DISP_E_NONAMEDARGS, DISP_E_TYPEMISMATCH / DISP_E_OVERFLOW (*argErr = position
// in rgvarg), DISP_E_EXCEPTION.
HRESULT dispatchInvoke(std::span<const MemberInfo> members, void* self, DISPID id, WORD flags,
                       DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo, UINT* argErr);

// The member of the table for (dispid, kind), or null.
const MemberInfo* findMember(std::span<const MemberInfo> members, DISPID id, MemberKind kind);

// IDispatch served from the interface's member table (I::members()).
template <class I>
class DispatchImpl : public I {
 public:
  using Interface = I;
  HRESULT GetTypeInfoCount(UINT* pctinfo) override {
    if (!pctinfo) return E_POINTER;
    *pctinfo = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) override {
    if (ppTInfo) *ppTInfo = nullptr;
    return DISP_E_BADINDEX;
  }
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT cNames, LCID, DISPID* ids) override {
    if (!(riid == GUID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    return dispatchGetIDsOfNames(I::members(), names, cNames, ids);
  }
  HRESULT Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* excepInfo, UINT* argErr) override {
    if (!(riid == GUID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    return dispatchInvoke(I::members(), static_cast<I*>(this), id, flags, params, result, excepInfo,
                          argErr);
  }

 protected:
  ~DispatchImpl() = default;
};

}  // namespace comlite

#define COMLITE_MEMBER_VIRTUAL(I, K, id, name, fn, params) virtual ::comlite::HRESULT fn params = 0;
#define COMLITE_MEMBER_ENTRY(I, K, id, name, fn, params) ::comlite::K<&I::fn>(id, name),
// Declares the interface's virtual members in list order and its table members().
#define COMLITE_DECLARE_MEMBERS(I, LIST)                                               \
  LIST(COMLITE_MEMBER_VIRTUAL, I)                                                      \
  static std::span<const ::comlite::MemberInfo> members() {                            \
    static constexpr ::comlite::MemberInfo kTable[] = {LIST(COMLITE_MEMBER_ENTRY, I)}; \
    return kTable;                                                                     \
  }
