/*
 * Keeps the described classes, found by name or by C++ type, and reads JSON values into their
 * fields. Each codec checks the JSON's kind and range before it assigns, so a value refused here
 * leaves the field as it was, and the message handed to the FieldReader says what was expected and
 * what came. Json wrappers give callers these few operations without the library's own interface.
 * A button call is the one value finished later, when its target object is known.
 */
#include "platform/scene/ClassRegistry.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>

namespace bw {

// Built on the first call, so code that runs during static initialisation finds it ready whatever
// the order of the source files.
ClassRegistry& ClassRegistry::Get() {
  static ClassRegistry registry;
  return registry;
}

// The maps hold plain pointers to objects that classes_ owns, so they are taken before the move,
// and stay valid as the vector grows. A second class of the same name replaces the first in
// byName_, while both remain in Names().
void ClassRegistry::Add(std::unique_ptr<ClassInfo> info) {
  byName_[info->name] = info.get();
  byType_[info->type] = info.get();
  classes_.push_back(std::move(info));
}

const ClassInfo* ClassRegistry::Find(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second;
}

const ClassInfo* ClassRegistry::Find(const std::type_info& type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

std::vector<std::string> ClassRegistry::Names() const {
  std::vector<std::string> names;
  for (auto& c : classes_) names.push_back(c->name);
  return names;
}

// Null when there is no such field; the pointer reaches into `fields` and lasts only while that
// list is unchanged.
const FieldInfo* ClassInfo::FindField(std::string_view field) const {
  for (auto& f : fields)
    if (f.name == field) return &f;
  return nullptr;
}

const OpInfo* ClassInfo::FindOp(std::string_view op) const {
  for (auto& o : ops)
    if (o.name == op) return &o;
  return nullptr;
}

// A registered class gives its own name; other types are demangled, and bw::Vec3 is shortened to
// Vec3.
std::string TypeNameOf(const std::type_info& type) {
  if (const ClassInfo* info = ClassRegistry::Get().Find(type)) return info->name;
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : type.name();
  // The demangler allocates its result with malloc, so it is freed here once copied; freeing null
  // does nothing.
  std::free(demangled);
  if (name.rfind("bw::", 0) == 0) name = name.substr(4);
  return name;
}

std::string JsonKind(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return j.get<bool>() ? "true" : "false";
    case Json::value_t::string:
      // The dump keeps the quotes, so a text "5" and the number 5 read differently in a message.
      return "the text " + j.dump();
    case Json::value_t::array:
      return "a list";
    case Json::value_t::object:
      return "an object";
    default:
      return "the number " + j.dump();
  }
}

bool JsonIsNull(const Json& j) {
  return j.is_null();
}
bool JsonIsArray(const Json& j) {
  return j.is_array();
}
size_t JsonSize(const Json& j) {
  return j.size();
}
const Json& JsonAt(const Json& j, size_t i) {
  return j[i];
}
// Points into `j`, so it is valid only as long as that value lives unchanged.
const std::string* JsonText(const Json& j) {
  return j.is_string() ? j.get_ptr<const std::string*>() : nullptr;
}
std::optional<int64_t> JsonWhole(const Json& j) {
  // Goes by how the number was written: 2.0 is stored as a float and gives nothing.
  if (!j.is_number_integer()) return std::nullopt;
  return j.get<int64_t>();
}
std::string JsonDump(const Json& j) {
  return j.dump();
}

void FieldCodec<bool>::Read(const Json& j, bool& v, FieldReader& r) {
  if (!j.is_boolean()) return r.Error("expected true or false, got " + JsonKind(j));
  v = j.get<bool>();
}

void FieldCodec<std::string>::Read(const Json& j, std::string& v, FieldReader& r) {
  if (!j.is_string()) return r.Error("expected a text in quotes, got " + JsonKind(j));
  v = j.get<std::string>();
}

void FieldCodec<int32_t>::Read(const Json& j, int32_t& v, FieldReader& r) {
  if (j.is_number_integer()) {
    // Taken at 64 bits first, so 3000000000 is reported and not cut to a wrong value.
    auto x = j.get<int64_t>();
    if (x < std::numeric_limits<int32_t>::min() || x > std::numeric_limits<int32_t>::max())
      return r.Error("the integer " + j.dump() + " does not fit in 32 bits");
    v = static_cast<int32_t>(x);
    return;
  }
  if (j.is_number_unsigned())
    return r.Error("the integer " + j.dump() + " does not fit in 32 bits");
  r.Error("expected an integer, got " + JsonKind(j));
}

// A number that fits a float, or why it does not (checked before converting: a double beyond the
// float range does not convert).
static std::optional<std::string> ToFloat(const Json& j, float& out) {
  if (!j.is_number()) return "expected a number, got " + JsonKind(j);
  double d = j.get<double>();
  if (!std::isfinite(d)) return std::string("expected a finite number");
  // 1e39 is refused here, while 1e38 passes and is rounded to the nearest float.
  if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
    return "the number " + j.dump() + " is too large for a 32-bit float";
  out = static_cast<float>(d);
  return std::nullopt;
}

void FieldCodec<float>::Read(const Json& j, float& v, FieldReader& r) {
  if (auto error = ToFloat(j, v)) r.Error(*error);
}

// Reads [a, b, c...] of `n` numbers; false when it is not such a list, `error` set when a number
// does not fit.
static bool ReadFloats(const Json& j, float* out, size_t n, std::optional<std::string>& error) {
  if (!j.is_array() || j.size() != n) return false;
  // Goes on after a number that does not fit, so that a wrong shape further along is still found;
  // the first such error is kept.
  for (size_t i = 0; i < n; ++i) {
    if (!j[i].is_number()) return false;
    if (auto e = ToFloat(j[i], out[i]); e && !error) error = *e;
  }
  return true;
}

void FieldCodec<Vec3>::Read(const Json& j, Vec3& v, FieldReader& r) {
  float f[3];
  std::optional<std::string> error;
  // The shape is judged before the numbers, and `f` may be half filled until both tests have
  // passed.
  if (!ReadFloats(j, f, 3, error)) return r.Error("expected [x, y, z], got " + JsonKind(j));
  if (error) return r.Error(*error);
  v = {f[0], f[1], f[2]};
}

void FieldCodec<Quat>::Read(const Json& j, Quat& v, FieldReader& r) {
  float f[4];
  std::optional<std::string> error;
  // The length picks the form: three numbers are Euler angles, four a quaternion, scaled to unit
  // length, so [0, 0, 0, 2] becomes [0, 0, 0, 1].
  if (ReadFloats(j, f, 3, error)) {
    if (error) return r.Error(*error);
    v = Quat::FromEuler({f[0], f[1], f[2]});
  } else if (ReadFloats(j, f, 4, error)) {
    if (error) return r.Error(*error);
    v = Quat{f[0], f[1], f[2], f[3]}.Normalized();
  } else {
    r.Error("expected Euler angles [x, y, z] in degrees, got " + JsonKind(j));
  }
}

void FieldCodec<ButtonCall>::Read(const Json& j, ButtonCall& v, FieldReader& r) {
  // Each key is tested before it is read, because [] on a constant object requires the key to
  // exist.
  if (!j.is_object() || !j.contains("target") || !j["target"].is_string() || !j.contains("call") ||
      !j["call"].is_string())
    return r.Error(std::string("expected ") + kName + ", got " + JsonKind(j));
  // Unknown keys are refused, so that a slip such as "args" is reported instead of being ignored.
  for (auto& [key, value] : j.items())
    if (key != "target" && key != "call" && key != "arg" && key != "component")
      return r.Error("unknown key '" + key + "' in a button call (target, component, call, arg)");
  if (j.contains("arg") && !j["arg"].is_string()) return r.Error("a button call's arg is a text");
  if (j.contains("component") && !j["component"].is_string())
    return r.Error("a button call's component is a class name");
  v.call = j["call"].get<std::string>();
  // Both are optional; an empty component lets any component of the target take the call.
  v.arg = j.value("arg", "");
  v.component = j.value("component", "");
  // The callback holds `v` by reference, so the field must stay at its address until the target is
  // resolved.
  r.ResolveLater(
      j["target"].get<std::string>(), [&v](SceneObject& o) -> std::optional<std::string> {
        // The first component, in the object's order, that passes the class filter and has the
        // operation settles it; the target is set only then.
        for (auto& c : o.components()) {
          const ClassInfo* info = c->classInfo();
          if (!info || (!v.component.empty() && info->name != v.component)) continue;
          if (info->FindOp(v.call)) {
            v.target.Reset(&o);
            return std::nullopt;
          }
        }
        std::string what = v.component.empty() ? "no component" : "no " + v.component;
        return "object '" + o.Path() + "' has " + what + " with the operation '" + v.call + "'";
      });
}

}  // namespace bw
