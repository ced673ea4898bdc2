#pragma once
// The list of methods a component class offers by name. The message bus, delayed calls and
// button handlers all reach components through it. One argument travels as std::any; numbers
// convert between int, float, double and bool, so a handler bound to an int also takes a float.

#include <any>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

namespace detail {
template <class A>
std::optional<A> AnyAs(const std::any& v) {
  using D = std::decay_t<A>;
  if constexpr (std::is_same_v<D, std::any>) return v;
  if (const D* p = std::any_cast<D>(&v)) return *p;
  if constexpr (std::is_arithmetic_v<D>) {
    if (auto p = std::any_cast<int>(&v)) return static_cast<D>(*p);
    if (auto p = std::any_cast<float>(&v)) return static_cast<D>(*p);
    if (auto p = std::any_cast<double>(&v)) return static_cast<D>(*p);
    if (auto p = std::any_cast<bool>(&v)) return static_cast<D>(*p);
    if (auto p = std::any_cast<int64_t>(&v)) return static_cast<D>(*p);
  }
  if constexpr (std::is_same_v<D, std::string>) {
    if (auto p = std::any_cast<const char*>(&v)) return std::string(*p);
    if (auto p = std::any_cast<std::string_view>(&v)) return std::string(*p);
  }
  return std::nullopt;
}
}  // namespace detail

template <class T>
class MethodTable {
 public:
  using Invoker = bool (*)(T&, const std::any&, const void* member);

  struct Entry {
    std::string_view name;
    Invoker invoke;
    // The member function pointer, type-erased into storage large enough for any of them.
    alignas(std::max_align_t) unsigned char member[2 * sizeof(void*)];
  };

  template <class... M>
  explicit MethodTable(std::pair<std::string_view, M>... methods) {
    entries_.reserve(sizeof...(M));
    (Add(methods.first, methods.second), ...);
  }

  bool Call(T& self, std::string_view name, const std::any& arg) const {
    for (const Entry& e : entries_)
      if (e.name == name) return e.invoke(self, arg, e.member);
    return false;
  }
  bool Has(std::string_view name) const {
    for (const Entry& e : entries_)
      if (e.name == name) return true;
    return false;
  }

 private:
  template <class R, class C>
  void Add(std::string_view name, R (C::*fn)()) {
    Entry e{name,
            [](T& self, const std::any&, const void* m) {
              auto f = *static_cast<R (C::*const*)()>(m);
              (self.*f)();
              return true;
            },
            {}};
    Store(e, fn);
  }
  template <class R, class C, class A>
  void Add(std::string_view name, R (C::*fn)(A)) {
    Entry e{name,
            [](T& self, const std::any& arg, const void* m) {
              auto f = *static_cast<R (C::*const*)(A)>(m);
              auto value = detail::AnyAs<A>(arg);
              if (!value) return false;
              (self.*f)(*value);
              return true;
            },
            {}};
    Store(e, fn);
  }
  template <class F>
  void Store(Entry& e, F fn) {
    static_assert(sizeof(F) <= sizeof(e.member));
    new (e.member) F(fn);
    entries_.push_back(e);
  }

  std::vector<Entry> entries_;
};

template <class F>
std::pair<std::string_view, F> Method(std::string_view name, F fn) {
  return {name, fn};
}

}  // namespace engine
