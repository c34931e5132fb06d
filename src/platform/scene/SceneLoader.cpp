/*
 * Turns the JSON of a scene into live objects and components, collecting problems in one list
 * instead of stopping at the first. LoadFile reads and parses the text, then LoadJson makes one
 * Build and drives it in a fixed order: Object recurses through the tree and sets plain field
 * values, Generate lets classes build further content, Resolve connects references by name, and
 * Check tests the result. The passes share the queues pending_, made_ and refused_ that Object
 * fills. References wait in a queue because their target may stand later in the file than the
 * field that names it.
 */
#include "platform/scene/SceneLoader.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/core/FilePaths.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/JsonText.h"

namespace bw {

namespace {

// How deep templates may place templates, and objects sit under objects: enough for any level,
// shallow enough that building and walking the tree never runs out of stack.
constexpr int kMaxTemplateDepth = 32;
// Both limits are tested with '>' and counting starts at 0, so a chain of 65 objects (levels 0 to
// 64) passes and the next one is refused.
constexpr int kMaxObjectLevels = 64;

// An empty path gives no parts, and a trailing slash adds none: "A/B/" gives A and B. A leading or
// doubled slash does leave an empty part, as in "A//B", which Lookup refuses.
std::vector<std::string> Split(const std::string& path) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(path);
  while (std::getline(in, part, '/')) parts.push_back(part);
  return parts;
}

std::string Join(const std::vector<std::string>& names) {
  std::string out;
  for (auto& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

// Counts `root` itself as a match and appends to `out` without clearing it, so Descend can gather
// the matches under several children into one list.
void Collect(SceneObject& root, const std::string& name, std::vector<SceneObject*>& out) {
  root.transform().ForEachInSubtree([&](Transform& t) {
    if (t.object().name() == name && !t.object().destroyed()) out.push_back(&t.object());
  });
}

// A reference read from a field but not yet looked up. It holds its own copy of the scopes, since
// the vector they came from belongs to an Object call that has returned by the time Resolve runs.
struct Pending {
  LoadError where;  // message empty
  const Component* owner;
  const FieldInfo* field;  // a later value for the same field replaces this one
  std::string path;
  std::vector<SceneObject*> scopes;
  std::function<std::optional<std::string>(SceneObject&)> assign;
};

// The file is kept per component because one tree can mix sources: a template's own components
// report under the template's file, those a placement adds under the file that places it.
struct Made {
  Component* component;
  std::string file;
};

// The working state of a single load. Generate, Resolve and Check each handle everything queued so
// far, so they run once, after the last top-level Object call.
class Build {
 public:
  Build(SceneLoader& loader, Scene& scene, std::vector<LoadError>& errors, bool fromSceneFile)
      : loader_(loader), scene_(scene), errors_(errors), fromSceneFile_(fromSceneFile) {}

  // Builds one object with its subtree, or returns null after reporting why it can't. `scopes`
  // lists the enclosing template roots, innermost first, and is taken by value so that a root
  // added here is seen by this subtree but not by the caller's other children. `newScope` marks a
  // template's root object.
  SceneObject* Object(const Json& j, Transform* parent, std::vector<SceneObject*> scopes,
                      const std::string& file, bool newScope, int depth, int level);
  void SetRequireReferences(bool require) { requireReferences_ = require; }
  void Generate();
  void Resolve();
  void Check();

  void Error(const std::string& file, const std::string& object, const std::string& component,
             const std::string& field, std::string message) {
    errors_.push_back({file, object, component, field, std::move(message)});
  }

 private:
  // Ties whatever a field's codec reports or postpones to the component and field being read. It
  // only refers to the caller's scopes, so it must not outlive the SetField call that makes it.
  class Reader : public FieldReader {
   public:
    Reader(Build& b, LoadError where, const Component* owner, const FieldInfo* field,
           const std::vector<SceneObject*>& scopes)
        : b_(b), where_(std::move(where)), owner_(owner), field_(field), scopes_(scopes) {}
    // Works on a copy of the location, so one value can report several problems. The owner stays
    // in refused_ even when a later override supplies a good value.
    void Error(std::string message) override {
      LoadError e = where_;
      e.message = std::move(message);
      b_.errors_.push_back(std::move(e));
      if (owner_) b_.refused_.insert(owner_);
    }
    void ResolveLater(std::string path,
                      std::function<std::optional<std::string>(SceneObject&)> assign) override {
      b_.pending_.push_back({where_, owner_, field_, std::move(path), scopes_, std::move(assign)});
    }

   private:
    Build& b_;
    LoadError where_;
    const Component* owner_;
    const FieldInfo* field_;
    const std::vector<SceneObject*>& scopes_;
  };

  void ApplyCommon(SceneObject& o, const Json& j, const std::string& file);
  void AddComponents(SceneObject& o, const Json& list, const std::vector<SceneObject*>& scopes,
                     const std::string& file);
  void SetField(Component& c, const FieldInfo& f, const Json& value,
                const std::vector<SceneObject*>& scopes, const std::string& file);
  void ApplyOverrides(SceneObject& root, const Json& set, const std::vector<SceneObject*>& scopes,
                      const std::string& file);
  void AddToParts(SceneObject& root, const Json& add, const std::vector<SceneObject*>& scopes,
                  const std::string& file);
  SceneObject* Lookup(const std::string& path, const std::vector<SceneObject*>& scopes,
                      std::string& error);
  SceneObject* Descend(SceneObject& from, const std::vector<std::string>& parts, size_t first,
                       std::string& error);
  const Json* Template(const std::string& name, std::string& file, std::string& error);

  SceneLoader& loader_;
  Scene& scene_;
  std::vector<LoadError>& errors_;
  std::vector<Pending> pending_;
  // Holds what AddComponents attached; a component that a generator attaches to an object directly
  // is not entered here.
  std::vector<Made> made_;
  // Components with a refused field: a refused value may be anything the codec left behind.
  std::set<const Component*> refused_;
  // Parsed templates by name, so a template placed many times is read once. It must be a container
  // whose elements stay put: Object is still walking one template's JSON when a nested placement
  // inserts another.
  std::map<std::string, Json> templates_;
  bool fromSceneFile_;
  bool requireReferences_ = true;
};

// The name becomes part of a file path, so separators and dots are refused before the path is
// built. `file` is set before the cache is searched because the caller needs it for messages on a
// hit too. Failed reads are not remembered, so each placement of a broken template tries again and
// reports again.
const Json* Build::Template(const std::string& name, std::string& file, std::string& error) {
  bool safe = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
  });
  if (!safe) {
    error = "a template name is letters, digits, '_' and '-' only, not '" + name + "'";
    return nullptr;
  }
  file = loader_.TemplatePath(name);
  auto it = templates_.find(name);
  if (it != templates_.end()) return &it->second;
  Json j;
  if (!ReadJsonFile(file, j, error)) return nullptr;
  return &templates_.emplace(name, std::move(j)).first->second;
}

// Runs twice on a placed template's root: first with the template's JSON, then with the
// placement's. Only keys that are present change anything, so whatever the placement leaves out
// keeps the template's value.
void Build::ApplyCommon(SceneObject& o, const Json& j, const std::string& file) {
  auto bad = [&](const char* key, const std::string& what) {
    Error(file, o.Path(), "", key, "expected " + what + ", got " + JsonKind(j[key]));
  };
  if (j.contains("tag")) {
    if (j["tag"].is_string())
      o.SetTag(j["tag"].get<std::string>());
    else
      bad("tag", "a text");
  }
  if (j.contains("active")) {
    if (j["active"].is_boolean())
      o.SetActive(j["active"].get<bool>());
    else
      bad("active", "true or false");
  }
  // Serves the transform keys, which hold no references, hence the empty ResolveLater. `key` has
  // to be set before each Read, as errors are filed under it. There is no component to mark as
  // refused, so a bad position stops no generator.
  struct Reader : FieldReader {
    Build& b;
    const std::string& file;
    SceneObject& o;
    const char* key = "";
    Reader(Build& b_, const std::string& f, SceneObject& o_) : b(b_), file(f), o(o_) {}
    void Error(std::string m) override { b.Error(file, o.Path(), "", key, std::move(m)); }
    void ResolveLater(std::string,
                      std::function<std::optional<std::string>(SceneObject&)>) override {}
  } reader(*this, file, o);
  if (j.contains("position")) {
    Vec3 p = o.transform().localPosition();
    reader.key = "position";
    FieldCodec<Vec3>::Read(j["position"], p, reader);
    o.transform().SetLocalPosition(p);
  }
  if (j.contains("rotation")) {
    Quat q = o.transform().localRotation();
    reader.key = "rotation";
    FieldCodec<Quat>::Read(j["rotation"], q, reader);
    o.transform().SetLocalRotation(q);
  }
  if (j.contains("scale")) {
    Vec3 s = o.transform().localScale();
    reader.key = "scale";
    FieldCodec<Vec3>::Read(j["scale"], s, reader);
    o.transform().SetLocalScale(s);
  }
}

// Used for the first value of a field and for each override of it. Waiting references are matched
// by the address of the FieldInfo, so callers must pass the registry's own entry, not a copy. They
// are dropped before the read, since the read may queue new ones for the same field.
void Build::SetField(Component& c, const FieldInfo& f, const Json& value,
                     const std::vector<SceneObject*>& scopes, const std::string& file) {
  // An override replaces what the template gave, references still waiting to resolve included
  // (they may point into a list the new value replaces).
  std::erase_if(pending_, [&](const Pending& p) { return p.owner == &c && p.field == &f; });
  Reader reader(*this, {file, c.object().Path(), c.classInfo()->name, f.name, ""}, &c, &f, scopes);
  f.read(c, value, reader);
}

// A bad entry or field is reported and skipped while the rest of the list is still built, so a
// single load shows as many mistakes as it can.
void Build::AddComponents(SceneObject& o, const Json& list, const std::vector<SceneObject*>& scopes,
                          const std::string& file) {
  if (!list.is_array()) {
    Error(file, o.Path(), "", "components", "expected a list of components, got " + JsonKind(list));
    return;
  }
  for (const Json& cj : list) {
    if (!cj.is_object() || !cj.contains("class") || !cj["class"].is_string()) {
      Error(file, o.Path(), "", "components", "each component is {\"class\": NAME, fields...}");
      continue;
    }
    std::string cls = cj["class"].get<std::string>();
    const ClassInfo* info = ClassRegistry::Get().Find(cls);
    if (!info) {
      Error(file, o.Path(), cls, "", "unknown component class '" + cls + "'");
      continue;
    }
    // Attached before its fields are read, because SetField asks the component for its object's
    // path to locate errors.
    Component& c = o.Attach(info->create());
    made_.push_back({&c, file});
    for (auto& [key, value] : cj.items()) {
      if (key == "class" || key == "comment") continue;
      const FieldInfo* f = info->FindField(key);
      if (!f) {
        std::vector<std::string> names;
        for (auto& fi : info->fields) names.push_back(fi.name);
        Error(file, o.Path(), cls, key,
              "unknown field; " + cls + " has " + (names.empty() ? "no fields" : Join(names)));
        continue;
      }
      SetField(c, *f, value, scopes, file);
    }
  }
}

// Splits the key at its last dot, then the left part at its last slash:
// "WheelFL/WheelCollider.radius" gives path "WheelFL", class "WheelCollider" and field "radius".
// With no slash the path is empty and the placed root itself is the target.
void Build::ApplyOverrides(SceneObject& root, const Json& set,
                           const std::vector<SceneObject*>& scopes, const std::string& file) {
  if (!set.is_object()) {
    Error(file, root.Path(), "", "set", "expected {\"Path/Class.field\": value, ...}");
    return;
  }
  for (auto& [key, value] : set.items()) {
    auto dot = key.rfind('.');
    // Refuses a key with no dot, with nothing before the dot (no class) or with nothing after it
    // (no field).
    if (dot == std::string::npos || dot == 0 || dot + 1 == key.size()) {
      Error(file, root.Path(), "", key,
            "an override is named \"Path/Class.field\" or \"Class.field\"");
      continue;
    }
    std::string field = key.substr(dot + 1);
    std::string left = key.substr(0, dot);
    auto slash = left.rfind('/');
    std::string cls = slash == std::string::npos ? left : left.substr(slash + 1);
    std::string path = slash == std::string::npos ? "" : left.substr(0, slash);
    SceneObject* target = &root;
    if (!path.empty()) {
      std::string error;
      // The path starts below the placed root, so the root's own name is not part of it.
      target = Descend(root, Split(path), 0, error);
      if (!target) {
        Error(file, root.Path(), cls, field, "override '" + key + "': " + error);
        continue;
      }
    }
    Component* comp = nullptr;
    // The class name must match exactly, and the first match in the object's list is taken; a
    // second component of the same class can't be reached by an override.
    for (auto& c : target->components())
      if (c->classInfo() && c->classInfo()->name == cls) {
        comp = c.get();
        break;
      }
    if (!comp) {
      Error(file, target->Path(), cls, field, "override '" + key + "': the object has no " + cls);
      continue;
    }
    const FieldInfo* f = comp->classInfo()->FindField(field);
    if (!f) {
      Error(file, target->Path(), cls, field,
            "override '" + key + "': " + cls + " has no such field");
      continue;
    }
    // A reference given here is looked up with the placement's scopes: the placed tree first, then
    // the templates around it, then the scene.
    SetField(*comp, *f, value, scopes, file);
  }
}

// An empty path or "." means the placed root; other paths go down from it as in ApplyOverrides.
void Build::AddToParts(SceneObject& root, const Json& add, const std::vector<SceneObject*>& scopes,
                       const std::string& file) {
  if (!add.is_object()) {
    Error(file, root.Path(), "", "add", "expected {\"Path\": [components...], ...}");
    return;
  }
  for (auto& [path, list] : add.items()) {
    std::string error;
    SceneObject* target =
        path.empty() || path == "." ? &root : Descend(root, Split(path), 0, error);
    if (!target) {
      Error(file, root.Path(), "", "add", "'" + path + "': " + error);
      continue;
    }
    AddComponents(*target, list, scopes, file);
  }
}

// `depth` counts templates placing templates, `level` objects under objects (a template's root is
// at the level of its placement).
SceneObject* Build::Object(const Json& j, Transform* parent, std::vector<SceneObject*> scopes,
                           const std::string& file, bool newScope, int depth, int level) {
  if (!j.is_object()) {
    Error(file, parent ? parent->object().Path() : "", "", "",
          "expected an object, got " + JsonKind(j));
    return nullptr;
  }
  // A scene's own objects have depth 0, so 32 templates may nest and the 33rd is refused. This is
  // what ends the recursion when a template places itself.
  if (depth > kMaxTemplateDepth) {
    Error(file, "", "", "template",
          "templates nest more than " + std::to_string(kMaxTemplateDepth) +
              " deep (does one place itself?)");
    return nullptr;
  }
  if (level > kMaxObjectLevels) {
    Error(file, parent ? parent->object().Path() : "", "", "children",
          "objects nest more than " + std::to_string(kMaxObjectLevels) +
              " deep; keep the tree flatter");
    return nullptr;
  }
  static const std::set<std::string> kObjectKeys = {"name",       "tag",      "active",
                                                    "position",   "rotation", "scale",
                                                    "components", "children", "comment"};
  static const std::set<std::string> kPlacementKeys = {
      "template", "name", "tag", "active",     "position", "rotation",
      "scale",    "set",  "add", "components", "children", "comment"};
  bool placement = j.contains("template");
  const auto& allowed = placement ? kPlacementKeys : kObjectKeys;
  // The object does not exist yet, so early errors use its bare name from the JSON, or nothing,
  // instead of a path.
  std::string label =
      j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "";
  // An unknown key is reported but does not stop the object from being built.
  for (auto& [key, value] : j.items())
    if (!allowed.count(key))
      Error(file, label, "", key,
            "unknown key; an object has " +
                Join(std::vector<std::string>(allowed.begin(), allowed.end())));

  SceneObject* o = nullptr;
  if (placement) {
    if (!j["template"].is_string()) {
      Error(file, label, "", "template", "expected a template's name");
      return nullptr;
    }
    std::string tfile, error;
    const Json* tj = Template(j["template"].get<std::string>(), tfile, error);
    if (!tj) {
      Error(file, label, "", "template", error);
      return nullptr;
    }
    // The template's root takes the place of the placement, so it gets the same parent and level
    // and only the depth grows. Errors inside the tree name the template's file.
    o = Object(*tj, parent, scopes, tfile, true, depth + 1, level);
    if (!o) return nullptr;
    // The placed tree is the innermost scope of everything the placement sets.
    if (scopes.empty() || scopes.front() != o) scopes.insert(scopes.begin(), o);
    // References are looked up after all renames, so a template that names its own root by the
    // name in its file loses it once a placement renames that root. "." works under either name.
    if (j.contains("name")) {
      if (j["name"].is_string())
        o->SetName(j["name"].get<std::string>());
      else
        Error(file, o->Path(), "", "name", "expected a text");
    }
  } else {
    // This holds for a template's root as well, even if each placement gives it another name.
    if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty()) {
      Error(file, parent ? parent->object().Path() : "", "", "name", "every object needs a name");
      return nullptr;
    }
    o = &scene_.CreateObject(j["name"].get<std::string>(), parent);
    // Objects made from templates are marked too, as the same Build creates them.
    if (fromSceneFile_) scene_.MarkFromSceneFile(*o);
    if (newScope) scopes.insert(scopes.begin(), o);
  }
  ApplyCommon(*o, j, file);
  // The order decides what overrides can reach. `set` comes first and finds only what the template
  // made, not what this placement adds below. Nested placements finished earlier, inside the
  // recursive call, so the outer one wins: an inner radius of 0.36 and an outer 0.4 end as 0.4.
  if (placement && j.contains("set")) ApplyOverrides(*o, j["set"], scopes, file);
  if (placement && j.contains("add")) AddToParts(*o, j["add"], scopes, file);
  if (j.contains("components")) AddComponents(*o, j["components"], scopes, file);
  if (j.contains("children")) {
    if (!j["children"].is_array()) {
      Error(file, o->Path(), "", "children", "expected a list of objects");
    } else {
      // A child that fails returns null, which is ignored here, so its siblings are still built.
      // Children of a placement inherit its scopes and so look in the placed tree first.
      for (const Json& child : j["children"])
        Object(child, &o->transform(), scopes, file, false, depth, level + 1);
    }
  }
  return o;
}

// Each name may lie at any depth below the previous one, so "Car/WheelFL" also finds a WheelFL
// that sits under an axle object of Car. It must be unique there. With no parts left from `first`
// on, the answer is `from` itself.
SceneObject* Build::Descend(SceneObject& from, const std::vector<std::string>& parts, size_t first,
                            std::string& error) {
  SceneObject* at = &from;
  for (size_t i = first; i < parts.size(); ++i) {
    std::vector<SceneObject*> found;
    for (Transform* child : at->transform().children()) Collect(child->object(), parts[i], found);
    if (found.empty()) {
      error = "no object named '" + parts[i] + "' under '" + at->Path() + "'";
      return nullptr;
    }
    if (found.size() > 1) {
      error =
          "several objects named '" + parts[i] + "' under '" + at->Path() + "'; give a longer path";
      return nullptr;
    }
    at = found.front();
  }
  return at;
}

// Searches the scopes from the innermost outwards, then the whole scene. The first scope that
// contains the first name decides: if that name is ambiguous there, or the rest of the path fails
// below it, wider scopes are not tried.
SceneObject* Build::Lookup(const std::string& path, const std::vector<SceneObject*>& scopes,
                           std::string& error) {
  if (path == ".") {
    if (scopes.empty()) {
      error = "'.' names a template's root, and this is not inside a template";
      return nullptr;
    }
    return scopes.front();
  }
  std::vector<std::string> parts = Split(path);
  if (parts.empty() || std::any_of(parts.begin(), parts.end(), [](auto& p) { return p.empty(); })) {
    error = "'" + path + "' is not a name or a path of names";
    return nullptr;
  }
  for (SceneObject* scope : scopes) {
    std::vector<SceneObject*> found;
    Collect(*scope, parts[0], found);
    if (found.size() > 1) {
      error = "several objects named '" + parts[0] + "' in '" + scope->Path() + "'; give a path";
      return nullptr;
    }
    // The first name is already matched, so Descend goes on from index 1.
    if (found.size() == 1) return Descend(*found.front(), parts, 1, error);
  }
  // This search covers every live object, including those inside templates. With two cars placed,
  // a plain "WheelFL" from outside is ambiguous, while "BisonCar/WheelFL" is not.
  std::vector<SceneObject*> found;
  for (SceneObject* o : scene_.objects())
    if (!o->destroyed() && o->name() == parts[0]) found.push_back(o);
  if (found.empty()) {
    error = "no object named '" + parts[0] + "' in the scene";
    return nullptr;
  }
  if (found.size() > 1) {
    error = "several objects are named '" + parts[0] + "'; give a path such as 'Parent/" +
            parts[0] + "'";
    return nullptr;
  }
  return Descend(*found.front(), parts, 1, error);
}

// Runs before Resolve, so a reference can name an object that a generator creates. In turn, a
// generator can't use its component's references from the file, as they are not assigned yet.
void Build::Generate() {
  // A generator may add components of its own. One with a refused field builds nothing: the scene
  // does not start, and what a bad value would make (a road sampled every micrometre) is not made.
  for (size_t i = 0; i < made_.size(); ++i)
    if (const ClassInfo* info = made_[i].component->classInfo();
        info && info->generate && !refused_.count(made_[i].component))
      info->generate(*made_[i].component);
}

void Build::Resolve() {
  for (Pending& p : pending_) {
    std::string error;
    SceneObject* target = Lookup(p.path, p.scopes, error);
    if (!target) {
      LoadError e = p.where;
      e.message = "reference '" + p.path + "' does not resolve: " + error;
      errors_.push_back(std::move(e));
      continue;
    }
    // A target that was found can still be turned down: `assign` then returns the reason, which is
    // reported at the field's location.
    if (auto msg = p.assign(*target)) {
      LoadError e = p.where;
      e.message = "reference '" + p.path + "': " + *msg;
      errors_.push_back(std::move(e));
    }
  }
  pending_.clear();
}

// Has to follow Resolve, since before it every postponed reference would look empty. A required
// reference that failed to resolve is therefore reported twice, once there and once here.
void Build::Check() {
  for (const Made& m : made_) {
    Component& c = *m.component;
    const ClassInfo& info = *c.classInfo();
    for (const FieldInfo& f : info.fields) {
      if (requireReferences_ && f.required && f.isEmptyRef && f.isEmptyRef(c))
        Error(m.file, c.object().Path(), info.name, f.name,
              "needs a reference: set it to the name of an object in the scene");
      if (f.check)
        if (auto what = f.check(c)) Error(m.file, c.object().Path(), info.name, f.name, *what);
    }
    // Lets a check over the whole component report any number of problems, each with the file,
    // object and class filled in.
    struct Report : CheckReport {
      Build& b;
      const Made& m;
      Report(Build& b_, const Made& m_) : b(b_), m(m_) {}
      void Error(std::string_view field, std::string message) override {
        b.Error(m.file, m.component->object().Path(), m.component->classInfo()->name,
                std::string(field), std::move(message));
      }
    } report(*this, m);
    for (auto& check : info.checks) check(c, report);
  }
  made_.clear();
}

}  // namespace

// Joins the parts that are present, with commas between them: "a.json: object 'Car', field 'tag':
// expected a text, got ...".
std::string LoadError::ToString() const {
  std::string out = file.empty() ? "scene" : file;
  out += ":";
  if (!object.empty()) out += " object '" + object + "'";
  if (!component.empty())
    out += std::string(object.empty() ? "" : ",") + " component '" + component + "'";
  if (!field.empty())
    out += std::string(object.empty() && component.empty() ? "" : ",") + " field '" + field + "'";
  // A problem of the whole scene names no part: "file: message".
  out += object.empty() && component.empty() && field.empty() ? " " : ": ";
  out += message;
  return out;
}

// The list is created on first use, so code that registers a check during static initialisation
// finds it ready whatever the order of the source files.
std::vector<SceneCheck>& SceneChecks() {
  static std::vector<SceneCheck> checks;
  return checks;
}

// Parse errors get the path and ": " put in front, a form LoadFile relies on.
bool ReadJsonFile(const std::string& path, Json& out, std::string& error) {
  std::string text;
  if (!ReadFileText(path, text, error)) return false;
  if (!ParseJsonText(text, out, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

SceneLoader::SceneLoader(std::string contentDir) : contentDir_(std::move(contentDir)) {}

std::string SceneLoader::TemplatePath(const std::string& name) const {
  return contentDir_ + "/templates/" + name + ".json";
}

std::vector<LoadError> SceneLoader::LoadFile(Scene& scene, const std::string& path) {
  Json j;
  std::string error;
  // The path has its own place in LoadError, so it is cut from the text: for "a.json" the first 6
  // + 2 characters go. Each failure text must start with the path and ": ", as substr throws when
  // the text is shorter than the cut.
  if (!ReadJsonFile(path, j, error))
    return {LoadError{path, "", "", "", error.substr(path.size() + 2)}};
  return LoadJson(scene, j, path);
}

std::vector<LoadError> SceneLoader::LoadJson(Scene& scene, const Json& j, const std::string& file,
                                             bool requireReferences) {
  std::vector<LoadError> errors;
  // Without a list of objects nothing can be built, so this returns before the scene is touched.
  if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array()) {
    errors.push_back({file, "", "", "", "a scene file is {\"objects\": [...]}"});
    return errors;
  }
  for (auto& [key, value] : j.items())
    if (key != "objects" && key != "comment")
      errors.push_back({file, "", "", key, "unknown key; a scene file has \"objects\""});
  // The earlier state is put back at the end instead of plain false, so a load made while the
  // scene is already loading does not end that state.
  bool wasLoading = scene.loading();
  scene.SetLoading(true);
  Build build(*this, scene, errors, true);
  build.SetRequireReferences(requireReferences);
  // Top-level objects start with no scopes, so "." is an error in them unless they place a
  // template.
  for (const Json& o : j["objects"]) build.Object(o, nullptr, {}, file, false, 0, 0);
  build.Generate();
  build.Resolve();
  build.Check();
  // These run even after errors, so a check must cope with a scene in which objects are absent or
  // references empty.
  for (auto& check : SceneChecks()) check(scene, errors);
  // A scene check may leave the file out; it is filled in here so that the message names the
  // scene's file.
  for (auto& e : errors)
    if (e.file.empty()) e.file = file;
  scene.SetLoading(wasLoading);
  return errors;
}

}  // namespace bw
