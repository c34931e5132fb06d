// Component classes by name: how to make one, which fields a scene file may set, which operations
// a button may call, and what values the loader rejects. Each class registers once, in its source:
//
//   void Label::Describe(ClassBuilder<Label>& c) { c.Field("text", &Label::text); }
//   BW_REGISTER_COMPONENT(Label);
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Described.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace bw {

using Json = nlohmann::json;
using ObjectMap = std::unordered_map<const SceneObject*, SceneObject*>;

// What a field reader reports to the loader. References resolve after every object exists.
class FieldReader {
 public:
  virtual ~FieldReader() = default;
  virtual void Error(std::string message) = 0;
  // `assign` gets the object the path names and returns an error message, or nothing.
  virtual void ResolveLater(std::string path,
                            std::function<std::optional<std::string>(SceneObject&)> assign) = 0;
};

// Class-level checks report through this.
class CheckReport {
 public:
  virtual ~CheckReport() = default;
  virtual void Error(std::string_view field, std::string message) = 0;
};

// Text of a type for messages.
std::string TypeNameOf(const std::type_info& type);

struct FieldInfo {
  std::string name;
  std::string typeName;
  std::function<void(Component&, const Json&, FieldReader&)> read;
  std::function<void(Component&, const ObjectMap&)> remap;  // references inside a copied tree
  std::function<bool(const Component&)> isEmptyRef;         // for required references
  std::function<std::optional<std::string>(const Component&)> check;
  bool required = false;
};

struct OpInfo {
  std::string name;
  bool takesArgument = false;
  std::function<void(Component&, const std::string&)> invoke;
};

// Per-step hooks a class overrides; the frame loop skips the others.
enum HookBits : unsigned { kHookPhysicsStep = 1, kHookFrame = 2 };

class ClassInfo {
 public:
  std::string name;
  unsigned hooks = ~0u;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> create;
  std::function<std::unique_ptr<Component>(const Component&)> clone;
  std::vector<FieldInfo> fields;
  std::vector<OpInfo> ops;
  std::vector<std::function<void(const Component&, CheckReport&)>> checks;
  // Builds objects from the component's fields while its scene file loads, before references
  // resolve, so other objects can refer to what it made (the track builder's lanes).
  std::function<void(Component&)> generate;

  const FieldInfo* FindField(std::string_view field) const;
  const OpInfo* FindOp(std::string_view op) const;
};

class ClassRegistry {
 public:
  static ClassRegistry& Get();
  void Add(std::unique_ptr<ClassInfo> info);
  const ClassInfo* Find(std::string_view name) const;
  const ClassInfo* Find(const std::type_info& type) const;
  std::vector<std::string> Names() const;

 private:
  std::vector<std::unique_ptr<ClassInfo>> classes_;
  std::unordered_map<std::string, const ClassInfo*> byName_;
  std::unordered_map<std::type_index, const ClassInfo*> byType_;
};

// ---- reading values ----------------------------------------------------------------------------

template <class V, class = void>
struct FieldCodec;

std::string JsonKind(const Json& j);
// The few looks into a value the codec templates below need, kept out of line so that this
// header reads only the JSON library's declarations.
bool JsonIsNull(const Json& j);
bool JsonIsArray(const Json& j);
size_t JsonSize(const Json& j);
const Json& JsonAt(const Json& j, size_t i);
// The value's text if it is one.
const std::string* JsonText(const Json& j);
// The value's whole number if it is one.
std::optional<int64_t> JsonWhole(const Json& j);
std::string JsonDump(const Json& j);

template <>
struct FieldCodec<bool> {
  static constexpr const char* kName = "boolean";
  static void Read(const Json& j, bool& v, FieldReader& r);
};
template <>
struct FieldCodec<int32_t> {
  static constexpr const char* kName = "integer";
  static void Read(const Json& j, int32_t& v, FieldReader& r);
};
template <>
struct FieldCodec<float> {
  static constexpr const char* kName = "number";
  static void Read(const Json& j, float& v, FieldReader& r);
};
template <>
struct FieldCodec<std::string> {
  static constexpr const char* kName = "text";
  static void Read(const Json& j, std::string& v, FieldReader& r);
};
template <>
struct FieldCodec<Vec3> {
  static constexpr const char* kName = "vector [x, y, z]";
  static void Read(const Json& j, Vec3& v, FieldReader& r);
};
template <>
struct FieldCodec<Quat> {
  static constexpr const char* kName = "rotation [x, y, z] in degrees";
  static void Read(const Json& j, Quat& v, FieldReader& r);
};
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static constexpr const char* kName = "enumeration";
  static void Read(const Json& j, E& v, FieldReader& r) {
    if (std::optional<int64_t> whole = JsonWhole(j)) {
      v = static_cast<E>(static_cast<int>(*whole));
      return;
    }
    if (const std::string* text = JsonText(j)) {
      for (auto& [name, value] : EnumNames<E>::values)
        if (*text == name) {
          v = static_cast<E>(value);
          return;
        }
    }
    std::string names;
    for (auto& [name, value] : EnumNames<E>::values)
      names += std::string(names.empty() ? "" : ", ") + name;
    r.Error("expected one of " + names + ", got " + JsonDump(j));
  }
};

template <class T>
struct FieldCodec<Ref<T>> {
  static constexpr const char* kName = "reference";
  static void Read(const Json& j, Ref<T>& v, FieldReader& r) {
    const std::string* name = JsonText(j);
    if (JsonIsNull(j) || (name && name->empty())) {
      v.Reset();
      return;
    }
    if (!name) return r.Error("expected an object's name, got " + JsonKind(j));
    r.ResolveLater(*name, [&v](SceneObject& o) -> std::optional<std::string> {
      if constexpr (std::is_same_v<T, SceneObject>) {
        v.Reset(&o);
      } else {
        T* c = o.Find<T>();
        if (!c) return "object '" + o.Path() + "' has no " + TypeNameOf(typeid(T));
        v.Reset(c);
      }
      return std::nullopt;
    });
  }
  static void Remap(Ref<T>& v, const ObjectMap& map) {
    T* t = v.get();
    if (!t) return;
    if constexpr (std::is_same_v<T, SceneObject>) {
      if (auto it = map.find(t); it != map.end()) v.Reset(it->second);
    } else {
      const SceneObject& from = t->object();
      auto it = map.find(&from);
      if (it == map.end()) return;
      const auto& src = from.components();
      const auto& dst = it->second->components();
      for (size_t i = 0; i < src.size() && i < dst.size(); ++i)
        if (src[i].get() == t) v.Reset(dynamic_cast<T*>(dst[i].get()));
    }
  }
  static bool IsEmpty(const Ref<T>& v) { return !v; }
};

template <>
struct FieldCodec<ButtonCall> {
  static constexpr const char* kName = "button call {\"target\", \"call\", \"arg\"}";
  static void Read(const Json& j, ButtonCall& v, FieldReader& r);
};

template <class V, size_t N>
struct FieldCodec<std::array<V, N>> {
  static constexpr const char* kName = "list";
  static void Read(const Json& j, std::array<V, N>& v, FieldReader& r) {
    if (!JsonIsArray(j) || JsonSize(j) != N)
      return r.Error("expected a list of " + std::to_string(N) + " entries, got " + JsonKind(j));
    for (size_t i = 0; i < N; ++i) FieldCodec<V>::Read(JsonAt(j, i), v[i], r);
  }
};
template <class V>
struct FieldCodec<std::vector<V>> {
  static constexpr const char* kName = "list";
  static void Read(const Json& j, std::vector<V>& v, FieldReader& r) {
    if (!JsonIsArray(j)) return r.Error("expected a list, got " + JsonKind(j));
    v.clear();
    v.resize(JsonSize(j));  // sized before reading: deferred references point into the elements
    for (size_t i = 0; i < v.size(); ++i) FieldCodec<V>::Read(JsonAt(j, i), v[i], r);
  }
};

// ---- describing a class ------------------------------------------------------------------------

template <class T>
class ClassBuilder {
 public:
  explicit ClassBuilder(ClassInfo& info) : info_(info) {}

  template <class V, class C>
  ClassBuilder& Field(std::string name, V C::*member) {
    static_assert(std::is_base_of_v<C, T>);
    return AddField<V>(std::move(name), [member](T& t) -> V& { return t.*member; });
  }
  // One element of an array member under a name of its own (a table of per-car references).
  template <class V, size_t N, class C>
  ClassBuilder& Field(std::string name, std::array<V, N> C::*member, size_t index) {
    static_assert(std::is_base_of_v<C, T>);
    return AddField<V>(std::move(name), [member, index](T& t) -> V& { return (t.*member)[index]; });
  }
  // The last field must name an object: the loader rejects the scene otherwise.
  ClassBuilder& Required() {
    info_.fields.back().required = true;
    return *this;
  }
  // The last field's value must pass `ok`; `what` says what to change.
  template <class V, class C, class F>
  ClassBuilder& Check(V C::*member, F ok, std::string what) {
    FieldInfo& f = info_.fields.back();
    f.check = [member, ok, what](const Component& c) -> std::optional<std::string> {
      if (ok(static_cast<const T&>(c).*member)) return std::nullopt;
      return what;
    };
    return *this;
  }
  // A check over the whole component (and its place in the scene).
  ClassBuilder& Validate(std::function<void(const T&, CheckReport&)> check) {
    info_.checks.push_back(
        [check](const Component& c, CheckReport& r) { check(static_cast<const T&>(c), r); });
    return *this;
  }
  // Runs `fn` while the scene file loads, after the fields are set and before references resolve.
  ClassBuilder& Generate(void (T::*fn)()) {
    info_.generate = [fn](Component& c) { (static_cast<T&>(c).*fn)(); };
    return *this;
  }
  // An operation that calls `fn` on the component (one per element of a table).
  ClassBuilder& Op(std::string name, std::function<void(T&)> fn) {
    info_.ops.push_back({std::move(name), false,
                         [fn](Component& c, const std::string&) { fn(static_cast<T&>(c)); }});
    return *this;
  }
  template <class C>
  ClassBuilder& Op(std::string name, void (C::*fn)()) {
    info_.ops.push_back({std::move(name), false,
                         [fn](Component& c, const std::string&) { (static_cast<T&>(c).*fn)(); }});
    return *this;
  }
  template <class C>
  ClassBuilder& Op(std::string name, void (C::*fn)(const std::string&)) {
    info_.ops.push_back({std::move(name), true, [fn](Component& c, const std::string& arg) {
                           (static_cast<T&>(c).*fn)(arg);
                         }});
    return *this;
  }

 private:
  template <class V, class Get>
  ClassBuilder& AddField(std::string name, Get get) {
    FieldInfo f;
    f.name = std::move(name);
    f.typeName = FieldCodec<V>::kName;
    f.read = [get](Component& c, const Json& j, FieldReader& r) {
      FieldCodec<V>::Read(j, get(static_cast<T&>(c)), r);
    };
    AddRefHelpers<V>(f, get);
    info_.fields.push_back(std::move(f));
    return *this;
  }
  // `get` reads through a const component too: the helpers that take one only look.
  template <class V, class Get>
  static void AddRefHelpers(FieldInfo& f, Get get) {
    auto look = [get](const Component& c) -> const V& {
      return get(const_cast<T&>(static_cast<const T&>(c)));
    };
    if constexpr (requires(V & v, const ObjectMap& m) { FieldCodec<V>::Remap(v, m); }) {
      f.remap = [get](Component& c, const ObjectMap& m) {
        FieldCodec<V>::Remap(get(static_cast<T&>(c)), m);
      };
      f.isEmptyRef = [look](const Component& c) { return FieldCodec<V>::IsEmpty(look(c)); };
    } else if constexpr (requires { typename V::value_type; } && !std::is_same_v<V, std::string>) {
      using E = typename V::value_type;
      if constexpr (requires(E & v, const ObjectMap& m) { FieldCodec<E>::Remap(v, m); }) {
        f.remap = [get](Component& c, const ObjectMap& m) {
          for (auto& e : get(static_cast<T&>(c))) FieldCodec<E>::Remap(e, m);
        };
        f.isEmptyRef = [look](const Component& c) {
          for (auto& e : look(c))
            if (FieldCodec<E>::IsEmpty(e)) return true;
          return false;
        };
      }
    }
  }
  ClassInfo& info_;
};

template <class T>
bool RegisterComponent(const char* name) {
  auto info = std::make_unique<ClassInfo>();
  info->name = name;
  info->type = typeid(T);
  info->create = [] { return std::make_unique<T>(); };
  info->hooks =
      (std::is_same_v<decltype(&T::OnPhysicsStep), void (Component::*)()> ? 0u : kHookPhysicsStep) |
      (std::is_same_v<decltype(&T::OnFrame), void (Component::*)()> ? 0u : kHookFrame);
  if constexpr (std::is_copy_constructible_v<T>)
    info->clone = [](const Component& c) { return std::make_unique<T>(static_cast<const T&>(c)); };
  ClassBuilder<T> builder(*info);
  T::Describe(builder);
  ClassRegistry::Get().Add(std::move(info));
  return true;
}

#define BW_CONCAT_INNER(a, b) a##b
#define BW_CONCAT(a, b) BW_CONCAT_INNER(a, b)
// Registers a component class under its own name (use at namespace scope in its source file).
#define BW_REGISTER_COMPONENT(Type)                                           \
  [[maybe_unused]] static const bool BW_CONCAT(bw_registered_, __COUNTER__) = \
      ::bw::RegisterComponent<Type>(#Type)

}  // namespace bw
