/*
 * Feeds small scene descriptions to SceneLoader and checks either the wording of the errors it
 * returns or the objects it builds. Most tests go through Load, which parses JSON held in a string
 * and keeps the scene, its clock and the error list together for the checks. Text that may not
 * parse at all is written to a temporary file instead and read with LoadFile, so that the parser's
 * own errors pass through the loader. Templates and component classes come from the "core" test
 * content and the test support headers.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/scene/SceneLoader.h"
#include "platform/ui/Widgets.h"
#include "support/TestComponents.h"
#include "support/TestGame.h"

namespace bw {
namespace {

using test::Holder;

// The scene is handed a pointer to time, so time is declared first: members are destroyed in
// reverse order, and the clock outlives the scene.
struct Loaded {
  Time time;
  std::unique_ptr<Scene> scene;
  std::vector<LoadError> errors;
  std::string Messages() const {
    std::string all;
    for (auto& e : errors) all += e.ToString() + "\n";
    return all;
  }
};

// Loaded is built on the heap so that the address of its time, given to the scene, stays the same
// when the result is returned. Json::parse throws on malformed text before the loader sees it, so
// text passed here must be valid JSON.
std::unique_ptr<Loaded> Load(const std::string& text) {
  auto l = std::make_unique<Loaded>();
  Services services;
  services.time = &l->time;
  l->scene = std::make_unique<Scene>("Test", 0, services);
  SceneLoader loader(test::TestContent("core"));
  l->errors = loader.LoadJson(*l->scene, Json::parse(text), "test.json");
  return l;
}

TEST(SceneLoader, BrokenFilesNameFileObjectComponentAndField) {
  struct Case {
    const char* what;
    const char* json;
    const char* message;  // the whole first error line
  };
  // Each case breaks one thing, so the expected text can name the exact place. "missing template"
  // stops after the field name and leaves the reason open, and "template placing itself" leaves
  // out the file and object. That last case relies on the nesting limit of 32 to end the
  // recursion.
  const Case cases[] = {
      {"unknown class", R"({"objects":[{"name":"A","components":[{"class":"Nope"}]}]})",
       "test.json: object 'A', component 'Nope': unknown component class 'Nope'"},
      {"misspelt field", R"({"objects":[{"name":"A","components":[{"class":"Label","txt":"x"}]}]})",
       "test.json: object 'A', component 'Label', field 'txt': unknown field; Label has text, "
       "fontSize, color"},
      {"wrong type",
       R"({"objects":[{"name":"A","components":[{"class":"Label","fontSize":"big"}]}]})",
       "test.json: object 'A', component 'Label', field 'fontSize': expected a number, got the "
       "text \"big\""},
      {"a shape by a number no shape has",
       R"({"objects":[{"name":"A","components":[{"class":"MeshView","shape":7}]}]})",
       "test.json: object 'A', component 'MeshView', field 'shape': use box, cylinder, wheel, "
       "plane, sphere, none or tyre"},
      {"unresolved reference",
       R"({"objects":[{"name":"A","components":[{"class":"Holder","target":"Ghost"}]}]})",
       "test.json: object 'A', component 'Holder', field 'target': reference 'Ghost' does not "
       "resolve: no object named 'Ghost' in the scene"},
      {"reference to an object without the component",
       R"({"objects":[{"name":"A","components":[{"class":"Dice","label":"A"}]}]})",
       "test.json: object 'A', component 'Dice', field 'label': reference 'A': object 'A' has no "
       "Label"},
      {"missing required reference",
       R"({"objects":[{"name":"A","components":[{"class":"Dice"}]}]})",
       "test.json: object 'A', component 'Dice', field 'label': needs a reference: set it to the "
       "name of an object in the scene"},
      {"ambiguous reference",
       R"({"objects":[{"name":"X"},{"name":"X"},{"name":"A","components":[{"class":"Holder","target":"X"}]}]})",
       "test.json: object 'A', component 'Holder', field 'target': reference 'X' does not resolve: "
       "several objects are named 'X'; give a path such as 'Parent/X'"},
      {"duplicate unique name",
       R"({"objects":[{"name":"Forward"},{"name":"P","children":[{"name":"Forward"}]}]})",
       "test.json: object 'Forward', field 'name': the name 'Forward' is used by 2 objects; "
       "scripts and tests need it unique"},
      {"button call to a missing operation",
       R"({"objects":[{"name":"A","components":[{"class":"Holder"},{"class":"Button","onClick":[{"target":"A","call":"Fly"}]}]}]})",
       "test.json: object 'A', component 'Button', field 'onClick': reference 'A': object 'A' has "
       "no component with the operation 'Fly'"},
      {"unknown object key", R"({"objects":[{"name":"A","positon":[0,0,0]}]})",
       "test.json: object 'A', field 'positon': unknown key; an object has active, children, "
       "comment, components, name, position, rotation, scale, tag"},
      {"object without a name", R"({"objects":[{"components":[]}]})",
       "test.json: field 'name': every object needs a name"},
      {"missing template", R"({"objects":[{"template":"Nowhere"}]})",
       "test.json: field 'template': "},
      {"template path", R"({"objects":[{"template":"../scenes/Empty"}]})",
       "test.json: field 'template': a template name is letters, digits, '_' and '-' only, not "
       "'../scenes/Empty'"},
      {"template placing itself", R"({"objects":[{"template":"Loop"}]})",
       "field 'template': templates nest more than 32 deep (does one place itself?)"},
      {"override of a missing field",
       R"({"objects":[{"template":"Gadget","set":{"Holder.valu":3}}]})",
       "test.json: object 'Gadget', component 'Holder', field 'valu': override 'Holder.valu': "
       "Holder has no such field"},
  };
  for (const Case& c : cases) {
    auto l = Load(c.json);
    // An assertion ends the whole test at the first case that loads without errors, while a wrong
    // message below only fails its own case and lets the rest run.
    ASSERT_FALSE(l->errors.empty()) << c.what;
    // The text is searched for in all the messages joined, so further errors before or after it do
    // not fail the case.
    EXPECT_NE(l->Messages().find(c.message), std::string::npos)
        << c.what << "\n got: " << l->Messages();
  }
}

TEST(SceneLoader, ReportsEveryProblemNotJustTheFirst) {
  // Three independent faults: the class Nope is unknown, fontSize holds text, and txt is no field
  // of Label. Getting all three shows that loading goes on past a bad component and past a bad
  // field.
  auto l = Load(R"({"objects":[{"name":"A","components":[{"class":"Nope"},
      {"class":"Label","fontSize":"x","txt":1}]}]})");
  EXPECT_EQ(l->errors.size(), 3u) << l->Messages();
}

// An object with `levels` objects nested under it as children.
std::string Nested(int levels) {
  // Nested(1) gives one "N" whose children list holds "Leaf". Each level adds an object and a
  // list, so the JSON is 2 * levels + 3 deep while the objects are levels + 1 deep.
  std::string text = R"({"objects": [)";
  for (int i = 0; i < levels; ++i) text += R"({"name": "N", "children": [)";
  text += R"({"name": "Leaf"})";
  for (int i = 0; i < levels; ++i) text += "]}";
  return text + "]}";
}

TEST(SceneLoader, EveryParserErrorGivesFileLineAndColumnNeverAnAbort) {
  struct Case {
    const char* what;
    std::string text;
    const char* message;  // part of the one error
  };
  // Columns count from 1. In "syntax" column 16 is the brace after the stray comma, and in "number
  // out of range" column 29 is where 1e999 begins. Of 300 brackets the 257th is the first past the
  // limit of 256. Nested(80) is only 163 deep as JSON, so it passes that limit and meets the one
  // of 64 for objects, whereas Nested(12000) already fails on the JSON depth.
  const Case cases[] = {
      {"syntax", "{\"objects\": [\n  {\"name\": \"A\",}\n]}",
       "Bad.json: line 2, column 16: syntax"},
      {"number out of range", "{\"objects\": [\n {\"name\": \"A\", \"position\": [1e999, 0, 0]}]}",
       "Bad.json: line 2, column 29: number overflow parsing '1e999'"},
      {"negative out of range", "{\"objects\": [{\"name\": \"A\", \"scale\": [1, -1e400, 1]}]}",
       "number overflow parsing '-1e400'"},
      {"cut short", "{\"objects\": [{\"name\": \"A\"", "line 1, column 25: syntax error"},
      {"empty", "", "Bad.json: line 1, column 1: syntax error"},
      {"not text", "\xff\xfe{", "Bad.json: line 1, column 1: syntax error"},
      {"lists too deep", std::string(300, '['), "line 1, column 257: lists and objects nest more"},
      {"children far too deep", Nested(12000), "lists and objects nest more than 256 deep"},
      {"children too deep", Nested(80),
       "field 'children': objects nest more than 64 deep; keep the tree flatter"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before LoadFile opens it. Binary mode keeps the bytes and line ends as given, on which
    // the expected columns depend.
    std::ofstream(dir.File("Bad.json"), std::ios::binary) << c.text;
    Time time;
    Services services;
    services.time = &time;
    Scene scene("Bad", 0, services);
    auto errors = SceneLoader(dir.path()).LoadFile(scene, dir.File("Bad.json"));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].ToString().find(c.message), std::string::npos) << errors[0].ToString();
  }
  // Nesting up to the limit loads.
  auto deep = Load(Nested(63));
  // 63 levels and the leaf make 64 objects, exactly the limit. The repeated name "N" is no error
  // here.
  EXPECT_TRUE(deep->errors.empty()) << deep->Messages();
}

TEST(SceneLoader, NumbersBeyondAFloatAreRefusedWithTheField) {
  // Both numbers fit a double, so parsing succeeds and the check against a float's range (about
  // 3.4e38) can name the object and field. A number such as 1e999 overflows a double too and fails
  // earlier, with only a line and column.
  auto l = Load(R"({"objects":[{"name":"A","position":[1e39, 0, 0],
      "components":[{"class":"Label","fontSize":-1e300}]}]})");
  ASSERT_EQ(l->errors.size(), 2u) << l->Messages();
  EXPECT_EQ(l->errors[0].ToString(),
            "test.json: object 'A', field 'position': the number 1e+39 is too large for a 32-bit "
            "float");
  EXPECT_EQ(l->errors[1].ToString(),
            "test.json: object 'A', component 'Label', field 'fontSize': the number -1e+300 is too "
            "large for a 32-bit float");
}

TEST(SceneLoader, TemplatesPlaceWithOverridesAndLocalReferences) {
  auto l = Load(R"({"objects":[
      {"template":"BigGadget","name":"One","position":[1,0,0]},
      {"template":"Gadget","name":"Two","set":{"Holder.value":5}},
      {"name":"Watcher","components":[{"class":"Holder","target":"Two/Knob"}]}]})");
  ASSERT_TRUE(l->errors.empty()) << l->Messages();
  Scene& s = *l->scene;
  SceneObject* one = s.Find("One");
  SceneObject* two = s.Find("Two");
  ASSERT_TRUE(one && two);
  auto* h1 = one->Find<Holder>();
  auto* h2 = two->Find<Holder>();
  // The scene text sets no value for "One", so the 2 comes from its template, while the 5 of "Two"
  // comes from its "set" entry.
  EXPECT_EQ(h1->value, 2);
  EXPECT_EQ(h2->value, 5);
  // Each copy's "Knob" is its own, though the name repeats in the scene.
  EXPECT_EQ(&h1->target->transform().parent()->object(), one);
  EXPECT_EQ(&h2->target->transform().parent()->object(), two);
  EXPECT_EQ(h1->target->Find<Label>()->text(), "big");
  // "Knob" alone would be ambiguous with two copies in the scene, so Watcher names it by the path
  // "Two/Knob" and must reach the same object as Two's own reference.
  EXPECT_EQ(s.Find("Watcher")->Find<Holder>()->target.get(), h2->target.get());
  EXPECT_NE(s.Find("Extra"), nullptr);

  // An override that clears a reference the template set keeps it clear.
  auto cleared = Load(R"({"objects":[{"template":"Gadget","set":{"Holder.target":null}}]})");
  ASSERT_TRUE(cleared->errors.empty()) << cleared->Messages();
  // A null in "set" counts as a value to apply, not as an entry left out, so it replaces the
  // template's reference without an error.
  EXPECT_FALSE(cleared->scene->Find("Gadget")->Find<Holder>()->target);
  EXPECT_NEAR(one->transform().position().x, 1, 1e-6);
}

}  // namespace
}  // namespace bw
