/*
 * Tests how JSON template and scene files become trees of objects. Small component classes
 * register their fields and methods under text names, so that the JSON held by an in-memory asset
 * source can refer to them. A test installs its files, loads, instantiates or opens them as a
 * scene, then compares the resulting objects, the logged errors and the total object count. The
 * components leave traces in static counters and logs, which the fixture resets before a test so
 * that results do not depend on test order.
 */
#include "engine/core/Templates.h"

#include "engine/core/AssetSource.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "tests/support/RuntimeFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace engine::templates_test
{

// Read from JSON by name, not by number. The unknown-name error lists the registered names, so
// adding or reordering entries also changes the text expected for "RUN" further down.
enum class Phase
{
    IDLE,
    PLAY,
};
// Ties the JSON text to the value: "PLAY" in a file ends up as Phase::PLAY in the field.
ENGINE_REGISTER_ENUM(Phase, {{"IDLE", Phase::IDLE}, {"PLAY", Phase::PLAY}})

class Spinner : public Component
{
    // Carries one field for several kinds of value the loader has to convert: number, whole
    // number, text, enum, vector, colour and list.
    ENGINE_TYPE(Spinner, Component)
public:
    // The initial values matter to the tests. A Spinner listed without "fields" is expected to
    // keep Speed 1, so changing this default breaks those checks.
    float Speed = 1;
    int Turns = 0;
    std::string Label;
    Phase Mode = Phase::IDLE;
    Vector3 Axis = Vector3::Up();
    Color Tint = Color::White();
    std::vector<float> Steps;
    // Counts across all instances, which lets a test prove that building a template ran no Awake
    // and that a copy ran the expected number.
    static inline int s_Awakes = 0;

protected:
    void Awake() override { ++s_Awakes; }
};
ENGINE_REGISTER_TYPE(Spinner, "tests.templates.Spinner")
{
    // These strings are the keys accepted under "fields". A key that is not registered here, such
    // as "Sped", is an error that fails the whole load.
    type.Field("Speed", &Spinner::Speed)
        .Field("Turns", &Spinner::Turns)
        .Field("Label", &Spinner::Label)
        .Field("Mode", &Spinner::Mode)
        .Field("Axis", &Spinner::Axis)
        .Field("Tint", &Spinner::Tint)
        .Field("Steps", &Spinner::Steps);
}

// One handle for each way a reference can be read: as an object, as a particular component class,
// as the transform, and as the component base class. The same {"ref": "far"} therefore yields
// different targets depending on the field's type.
class Linker : public Component
{
    ENGINE_TYPE(Linker, Component)
public:
    Handle<GameObject> Other;
    Handle<Spinner> Spin;
    Handle<Transform> Place;
    // Typed as the base class, so the file points it at a component's own id to say exactly which
    // one is meant.
    Handle<Component> Any;
};
ENGINE_REGISTER_TYPE(Linker, "tests.templates.Linker")
{
    // The loader fills these from {"ref": id} values, and cloning redirects them when the target
    // lies inside the cloned tree.
    type.Field("Other", &Linker::Other)
        .Field("Spin", &Linker::Spin)
        .Field("Place", &Linker::Place)
        .Field("Any", &Linker::Any);
}

// In Awake, looks an object up by name and reads a referenced spinner, and records what it found.
class SceneProbe : public Component
{
    ENGINE_TYPE(SceneProbe, Component)
public:
    std::string LookFor;
    Handle<Spinner> Peer;
    // The order of entries is the order in which Awake ran, which the scene tests compare exactly.
    static inline std::vector<std::string> s_Log;

protected:
    void Awake() override
    {
        // An empty LookFor skips the lookup and is logged as "nothing", the same text as a failed
        // search.
        GameObject* found = LookFor.empty() ? nullptr : GameObject::Find(LookFor);
        // Reads the peer's Label and not just whether the handle is set. Logging "coin" thus
        // proves that the other object's fields were filled in before this Awake ran.
        s_Log.push_back(GetName() + " found " + (found ? found->GetName() : std::string("nothing")) +
                        ", peer " + (Peer ? Peer->Label : std::string("none")));
    }
};
ENGINE_REGISTER_TYPE(SceneProbe, "tests.templates.SceneProbe")
{
    type.Field("LookFor", &SceneProbe::LookFor).Field("Peer", &SceneProbe::Peer);
}

// Holds an event whose calls come from the file, as a list of entries with a target reference, a
// method name and an optional argument.
class Clicker : public Component
{
    ENGINE_TYPE(Clicker, Component)
public:
    DataEvent OnClick;
};
ENGINE_REGISTER_TYPE(Clicker, "tests.templates.Clicker")
{
    type.Field("OnClick", &Clicker::OnClick);
}

// Records its calls as "<root name>/<object name>.<call>".
class Receiver : public Component
{
    ENGINE_TYPE(Receiver, Component)
public:
    // Shared by all receivers, so one list shows the order of calls across several objects.
    static inline std::vector<std::string> s_Calls;
    void Hit() { Record("Hit"); }
    // Takes an argument where Hit takes none, so the tests cover both forms and the error for
    // giving Hit an argument.
    void Add(int amount) { Record("Add(" + std::to_string(amount) + ")"); }

private:
    void Record(const std::string& call)
    {
        // The root's name is part of the record because copies of one template have children with
        // equal names. "Panel(Clone)/A.Hit" and "Again/A.Hit" differ only in that first part, and
        // it shows which copy was reached.
        s_Calls.push_back(GetTransform().GetRoot().GetName() + "/" + GetName() + "." + call);
    }
};
ENGINE_REGISTER_TYPE(Receiver, "tests.templates.Receiver")
{
    // Events look methods up by these strings when they are raised or loaded, so "Hot" or "Nope"
    // is reported as a missing method.
    type.Method("Hit", &Receiver::Hit).Method("Add", &Receiver::Add);
}

// Registered but not derived from Component. Naming it as a component must therefore fail with "is
// not a component class" and not with "unknown class".
class Settings
{
    ENGINE_ROOT_TYPE(Settings)
public:
    virtual ~Settings() = default;
};
ENGINE_REGISTER_TYPE(Settings, "tests.templates.Settings") {}

// The pure virtual Run means no instance can be created. It is registered all the same, so that
// the loader finds the class and has to reject it as abstract.
class AbstractPart : public Component
{
    ENGINE_TYPE(AbstractPart, Component)
public:
    virtual void Run() = 0;
};
ENGINE_REGISTER_TYPE(AbstractPart, "tests.templates.AbstractPart") {}

// Two component classes that share the simple name "TemplateTwin".
class TwinA : public Component
{
    ENGINE_TYPE(TwinA, Component)
};
// The simple name is the part after the last dot of the registered name, not the C++ class name.
// Both registrations end in "TemplateTwin", so a file using that short form cannot be resolved,
// while the full names stay distinct.
ENGINE_REGISTER_TYPE(TwinA, "tests.templates.a.TemplateTwin") {}
class TwinB : public Component
{
    ENGINE_TYPE(TwinB, Component)
};
ENGINE_REGISTER_TYPE(TwinB, "tests.templates.b.TemplateTwin") {}

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Adds to the runtime fixture the resetting of the static traces and two helpers for walking an
// object's children.
class TemplatesTest : public engine::testing::RuntimeFixture
{
protected:
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        // Statics outlive a single test within the process. Without these resets, the exact counts
        // and lists expected below would include what earlier tests left.
        Spinner::s_Awakes = 0;
        SceneProbe::s_Log.clear();
        Receiver::s_Calls.clear();
    }

    // Returns the names of the direct children in sibling order, leaving out grandchildren, so a
    // test can check both the set and the order.
    static std::vector<std::string> ChildNames(const GameObject& object)
    {
        std::vector<std::string> names;
        for (Transform* child : object.GetTransform().Children())
            names.push_back(child->GetName());
        return names;
    }
    // Follows a slash-separated path of child names. For "Base/Bolt" the first pass finds "Base"
    // and leaves "Bolt", and the second finds "Bolt" and leaves an empty path. An empty path
    // returns the object itself, and a missing step throws, so callers can use the result without
    // a null check.
    static GameObject& Child(const GameObject& object, std::string_view path)
    {
        Transform* found = &object.GetTransform();
        while (!path.empty() && found)
        {
            const size_t slash = path.find('/');
            // Without a slash, find gives npos, and substr(0, npos) takes the whole rest of the
            // path as the last name.
            found = found->Find(path.substr(0, slash));
            path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        }
        if (!found)
            throw std::runtime_error("no child " + std::string(path));
        return found->GetGameObject();
    }
};

// Two objects, the root and Sparkle, with one Spinner on each. Expected numbers elsewhere rest on
// this: a copy adds two to the object count and runs two Awakes. The root has no name of its own
// and so becomes "Coin".
const char* const kCoin = R"({"kind": "template", "name": "Coin", "root": {
    "components": [{"type": "tests.templates.Spinner", "fields": {"Speed": 1, "Label": "coin"}}],
    "children": [{"name": "Sparkle", "components":
        [{"type": "tests.templates.Spinner", "fields": {"Speed": 2}}]}]}})";

TEST_F(TemplatesTest, BuildsATemplateTreeOnceWithoutRunningIt)
{
    // The second Spinner is given by its simple name, which works because just one registered
    // class ends in "Spinner". It is disabled and has no "fields", so it also covers defaults.
    AssetSource::InstallMemory({{"templates/coin.json", R"({"kind": "template", "name": "Coin", "root": {
        "layer": 3, "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
        "components": [
            {"type": "tests.templates.Spinner", "fields": {"Speed": 2.5, "Turns": 3,
                "Label": "gold", "Mode": "PLAY",
                "Axis": [1, 0, 0], "Tint": "#FF0000", "Steps": [1, 2], "// Speed": "comments are skipped"}},
            {"type": "Spinner", "enabled": false}],
        "children": [{"name": "Shine", "active": false},
                     {"name": "Base", "children": [{"name": "Bolt"}]}]}})"}});

    GameObject* root = Templates::Load("templates/coin.json");
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->IsTemplate());
    EXPECT_EQ(root->GetName(), "Coin"); // the template's name when the root has none
    EXPECT_EQ(root->GetLayer(), 3);
    const Transform& transform = root->GetTransform();
    EXPECT_EQ(transform.GetLocalPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(transform.GetLocalRotation(), Quaternion::Euler(0, 90, 0));
    EXPECT_EQ(transform.GetLocalScale(), Vector3(2, 2, 2));

    // Components come back in the order the file lists them, so index 0 is the configured Spinner
    // and index 1 the disabled one.
    const std::vector<Spinner*> spinners = root->GetComponents<Spinner>();
    ASSERT_EQ(spinners.size(), 2u);
    EXPECT_FLOAT_EQ(spinners[0]->Speed, 2.5f);
    EXPECT_EQ(spinners[0]->Turns, 3);
    EXPECT_EQ(spinners[0]->Label, "gold");
    EXPECT_EQ(spinners[0]->Mode, Phase::PLAY);
    EXPECT_EQ(spinners[0]->Axis, Vector3(1, 0, 0));
    EXPECT_EQ(spinners[0]->Tint, Color::Red());
    EXPECT_EQ(spinners[0]->Steps, (std::vector<float>{1, 2}));
    EXPECT_FALSE(spinners[1]->IsEnabled());
    EXPECT_FLOAT_EQ(spinners[1]->Speed, 1); // a missing key keeps its default

    EXPECT_THAT(ChildNames(*root), ElementsAre("Shine", "Base"));
    EXPECT_FALSE(Child(*root, "Shine").ActiveSelf());
    EXPECT_EQ(Child(*root, "Base/Bolt").GetName(), "Bolt");
    // The tree holds two Spinners, yet neither has woken: a template is a pattern for copies and
    // does not run.
    EXPECT_EQ(Spinner::s_Awakes, 0);

    // Taken after the first load. The two loads that follow must return the same root and leave
    // the count unchanged, which shows that they come from the cache. The path without ".json"
    // leads to the same entry.
    const size_t objects = Runtime::ObjectCount();
    EXPECT_EQ(Templates::Load("templates/coin.json"), root);
    EXPECT_EQ(Templates::Load("templates/coin"), root);
    EXPECT_EQ(Runtime::ObjectCount(), objects);

    GameObject* copy = Templates::Instantiate("templates/coin");
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->IsTemplate());
    // One for each of the two Spinners on the root. The disabled one counts too, since disabling a
    // component does not hold back its Awake on an active object.
    EXPECT_EQ(Spinner::s_Awakes, 2);
    EXPECT_FLOAT_EQ(copy->GetComponent<Spinner>()->Speed, 2.5f);
}

TEST_F(TemplatesTest, ResolvesReferencesToObjectsAndComponentsDefinedLaterInTheFile)
{
    // The root's Linker refers to ids that appear further down in the children, so a reference
    // cannot be resolved at the moment it is read. Far lists a Receiver before its Spinners, so
    // finding a target for Spin has to go by class and not take the first component.
    AssetSource::InstallMemory({{"templates/links.json", R"({"kind": "template", "root": {"name": "Root",
        "components": [{"type": "tests.templates.Linker", "fields": {
            "Other": {"ref": "far"}, "Spin": {"ref": "far"},
            "Place": {"ref": "far"}, "Any": {"ref": "second"}}}],
        "children": [{"id": "far", "name": "Far", "components": [
            {"type": "tests.templates.Receiver"},
            {"type": "tests.templates.Spinner", "id": "first", "fields": {"Label": "first"}},
            {"type": "tests.templates.Spinner", "id": "second", "fields": {"Label": "second"}}]}]}})"}});

    GameObject* root = Templates::Load("templates/links.json");
    ASSERT_NE(root, nullptr);
    const Linker& linker = *root->GetComponent<Linker>();
    GameObject& far = Child(*root, "Far");
    EXPECT_EQ(linker.Other.Get(), &far);
    ASSERT_NE(linker.Spin.Get(), nullptr);
    EXPECT_EQ(linker.Spin->Label, "first"); // an object's id names its first component of the wanted class
    EXPECT_EQ(linker.Place.Get(), &far.GetTransform());
    EXPECT_EQ(linker.Any.Get(), far.GetComponents<Spinner>()[1]); // a component's own id names it
}

TEST_F(TemplatesTest, CopiesPointIntoThemselvesAndKeepHandlesToObjectsOutside)
{
    // The turret's references all stay inside its own tree. In the yard scene, A points at its own
    // transform and at B, a separate root, so cloning A has one handle to redirect and one to
    // leave alone.
    AssetSource::InstallMemory(
        {{"templates/turret.json", R"({"kind": "template", "root": {"name": "Turret", "id": "self",
            "components": [{"type": "tests.templates.Linker", "fields": {"Other": {"ref": "barrel"},
                "Spin": {"ref": "barrel"}, "Place": {"ref": "self"}}}],
            "children": [{"name": "Barrel", "id": "barrel",
                "components": [{"type": "tests.templates.Spinner"}]}]}})"},
         {"scenes/yard.json", R"({"kind": "scene", "name": "Yard", "objects": [
            {"name": "A", "id": "a", "components": [{"type": "tests.templates.Linker",
                "fields": {"Other": {"ref": "b"}, "Place": {"ref": "a"}}}]},
            {"name": "B", "id": "b"}]})"}});

    GameObject* first = Templates::Instantiate("templates/turret.json");
    GameObject* second = Templates::Instantiate("templates/turret.json");
    ASSERT_TRUE(first && second);
    // Checking two copies matters: handles still pointing at the template, or at the other copy,
    // would fail for at least one of them.
    for (GameObject* copy : {first, second})
    {
        const Linker& linker = *copy->GetComponent<Linker>();
        GameObject& barrel = Child(*copy, "Barrel");
        EXPECT_EQ(linker.Other.Get(), &barrel);
        EXPECT_EQ(linker.Spin.Get(), barrel.GetComponent<Spinner>());
        EXPECT_EQ(linker.Place.Get(), &copy->GetTransform());
    }

    ASSERT_TRUE(Templates::LoadScene("scenes/yard.json", Runtime::ActiveScene()));
    GameObject* a = GameObject::Find("A");
    GameObject* b = GameObject::Find("B");
    ASSERT_TRUE(a && b);
    // Clones a live scene object and not a template, so the same rule for handles is shown to hold
    // for any cloned tree.
    GameObject& copyOfA = Runtime::Instantiate(*a);
    const Linker& linker = *copyOfA.GetComponent<Linker>();
    EXPECT_EQ(linker.Other.Get(), b); // outside the cloned tree: kept
    // A's Place named A itself, so in the clone it has to name the clone's transform.
    EXPECT_EQ(linker.Place.Get(), &copyOfA.GetTransform());
}

TEST_F(TemplatesTest, InstancesOfTemplatesTakeOverridesWithoutChangingTheTemplate)
{
    // The row holds coin twice, once untouched and once with a new name, position, active state
    // and overrides. An override's path is relative to the instance: "" is its root and "Sparkle"
    // a child. The gold file leaves the path out, which also means the root.
    AssetSource::InstallMemory({{"templates/coin.json", kCoin},
                                {"templates/row.json", R"({"kind": "template", "root": {"name": "Row",
        "components": [{"type": "tests.templates.Linker",
            "fields": {"Other": {"ref": "big"}, "Spin": {"ref": "big"}}}],
        "children": [
            {"template": "templates/coin.json"},
            {"template": "templates/coin", "id": "big", "name": "BigCoin",
             "position": [5, 0, 0], "active": false,
             "overrides": [{"path": "", "type": "tests.templates.Spinner", "fields": {"Label": "big"}},
                           {"path": "Sparkle", "type": "tests.templates.Spinner",
                            "fields": {"Speed": 9}}]}]}})"},
                                {"templates/gold.json", R"({"kind": "template", "root": {
        "template": "templates/coin.json", "name": "GoldCoin", "scale": [3, 3, 3],
        "overrides": [{"type": "tests.templates.Spinner", "fields": {"Turns": 7}}]}})"}});

    GameObject* row = Templates::Load("templates/row.json");
    ASSERT_NE(row, nullptr);
    // The untouched instance keeps the template's name, "Coin", and both stand in file order.
    EXPECT_THAT(ChildNames(*row), ElementsAre("Coin", "BigCoin"));
    GameObject& plain = Child(*row, "Coin");
    GameObject& big = Child(*row, "BigCoin");
    EXPECT_TRUE(big.IsTemplate());
    EXPECT_FALSE(big.ActiveSelf());
    EXPECT_EQ(big.GetTransform().GetLocalPosition(), Vector3(5, 0, 0));
    EXPECT_EQ(big.GetComponent<Spinner>()->Label, "big");
    EXPECT_FLOAT_EQ(big.GetComponent<Spinner>()->Speed, 1); // keys not overridden keep the template's values
    EXPECT_FLOAT_EQ(Child(big, "Sparkle").GetComponent<Spinner>()->Speed, 9);
    // The sibling instance shows no trace of the overrides given to BigCoin.
    EXPECT_EQ(plain.GetComponent<Spinner>()->Label, "coin");
    EXPECT_FLOAT_EQ(Child(plain, "Sparkle").GetComponent<Spinner>()->Speed, 2);
    // The id is written on the entry that places the nested template, and it names the root of
    // that instance. The Spin handle then finds the Spinner that came from the coin file.
    EXPECT_EQ(row->GetComponent<Linker>()->Other.Get(), &big);
    EXPECT_EQ(row->GetComponent<Linker>()->Spin.Get(), big.GetComponent<Spinner>());

    // Loads the shared coin template itself, to show that the overrides were written to the
    // instance and not to their source.
    GameObject* coin = Templates::Load("templates/coin.json");
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->GetComponent<Spinner>()->Label, "coin");
    EXPECT_FLOAT_EQ(Child(*coin, "Sparkle").GetComponent<Spinner>()->Speed, 2);

    // A template whose root is an instance of another: a root of its own, with nothing left over.
    const size_t before = Runtime::ObjectCount();
    GameObject* gold = Templates::Load("templates/gold.json");
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->GetName(), "GoldCoin");
    EXPECT_EQ(gold->GetTransform().GetParent(), nullptr);
    EXPECT_TRUE(gold->IsTemplate());
    EXPECT_EQ(gold->GetTransform().GetLocalScale(), Vector3(3, 3, 3));
    EXPECT_EQ(gold->GetComponent<Spinner>()->Turns, 7);
    // The coin template is already cached by now, so loading gold adds just its own root and its
    // copy of Sparkle. A third object would be a leftover wrapper around the nested instance.
    EXPECT_EQ(Runtime::ObjectCount(), before + 2);
}

// One row of the error table: a malformed file and the messages it must produce.
struct BadFile
{
    // Printed when a check fails, since the cases share one loop and one file name.
    const char* what;
    const char* text;
    std::vector<const char*> errors; // "<JSON path>: <message>", each expected in one logged error
};

TEST_F(TemplatesTest, ErrorsNameTheFileTheJsonPathAndWhatIsWrong)
{
    // Put in front of each expected message, so the rows need to give just the JSON path and the
    // text after it.
    const std::string at = "Loading template \"templates/bad.json\" at ";
    // Paths count list entries from 0, so the second of two children with the id "twin" is
    // reported at /root/children/1/id. In the case of the reference without a Spinner, neither the
    // file nor its root has a name, and the object is called "bad" after the file.
    const BadFile cases[] = {
        {"unknown class",
         R"({"kind": "template", "root": {"components": [{"type": "tests.templates.Nope"}]}})",
         {"/root/components/0/type: unknown class \"tests.templates.Nope\""}},
        {"ambiguous simple name",
         R"({"kind": "template", "root": {"components": [{"type": "TemplateTwin"}]}})",
         {"/root/components/0/type: the class name \"TemplateTwin\" is ambiguous: give its full name"}},
        {"unknown field",
         R"({"kind": "template", "root": {"components": [{"type": "tests.templates.Spinner",
            "fields": {"Sped": 2}}]}})",
         {"/root/components/0/fields/Sped: unknown field \"Sped\" on tests.templates.Spinner"}},
        {"wrong value type",
         R"({"kind": "template", "root": {"children": [{"components": [
            {"type": "tests.templates.Spinner", "fields": {"Turns": 2.5}}]}]}})",
         {"/root/children/0/components/0/fields/Turns: expected a whole number, got number 2.5"}},
        {"unknown enum name",
         R"({"kind": "template", "root": {"components": [{"type": "tests.templates.Spinner",
            "fields": {"Mode": "RUN"}}]}})",
         {"/root/components/0/fields/Mode: unknown Phase \"RUN\" (expected one of IDLE, PLAY)"}},
        {"dangling reference",
         R"({"kind": "template", "root": {"components": [{"type": "tests.templates.Linker",
            "fields": {"Other": {"ref": "nope"}}}]}})",
         {"/root/components/0/fields/Other: dangling reference \"nope\""}},
        {"reference to an object without the component",
         R"({"kind": "template", "root": {"id": "me",
            "components": [{"type": "tests.templates.Linker", "fields": {"Spin": {"ref": "me"}}}]}})",
         {"/root/components/0/fields/Spin: the reference \"me\" names the object \"bad\", which has no "
          "tests.templates.Spinner"}},
        {"duplicate id",
         R"({"kind": "template", "root": {"children": [{"id": "twin"}, {"id": "twin"}]}})",
         {"/root/children/1/id: duplicate id \"twin\""}},
        {"id of the wrong type",
         R"({"kind": "template", "root": {"id": 7}})",
         {"/root/id: expected a string, got number 7"}},
        {"class that is not a component",
         R"({"kind": "template", "root": {"components": [
            {"type": "tests.templates.Settings"}]}})",
         {"/root/components/0/type: tests.templates.Settings is not a component class"}},
        {"abstract component",
         R"({"kind": "template", "root": {"components": [{"type": "tests.templates.AbstractPart"}]}})",
         {"/root/components/0/type: tests.templates.AbstractPart is abstract"}},
        {"transform as a component",
         R"({"kind": "template", "root": {"components": [{"type": "engine.Transform"}]}})",
         {"/root/components/0/type: every object has its transform"}},
        {"unknown key",
         R"({"kind": "template", "root": {"positon": [1, 2, 3]}})",
         {"/root/positon: unknown key \"positon\""}},
        {"layer out of range",
         R"({"kind": "template", "root": {"layer": 40}})",
         {"/root/layer: expected a layer in 0..31, got 40"}},
        {"position of two numbers",
         R"({"kind": "template", "root": {"position": [1, 2]}})",
         {"/root/position: expected [x, y, z]"}},
        {"children not a list",
         R"({"kind": "template", "root": {"children": {}}})",
         {"/root/children: expected a list"}},
        {"missing root", R"({"kind": "template", "name": "Empty"})", {"/root: a template needs a \"root\""}},
        {"wrong kind",
         R"({"kind": "scene", "objects": []})",
         {"/kind: expected \"template\", got string \"scene\""}},
        {"not JSON", R"({"kind": "template", "root": )", {"/: [json.exception.parse_error"}},
        {"missing nested template",
         R"({"kind": "template", "root": {"children": [{"template": "templates/gone.json"}]}})",
         {"/root/children/0/template: no template file \"templates/gone.json\""}},
        {"override of a missing child",
         R"({"kind": "template", "root": {"children": [{"template": "templates/coin.json",
            "overrides": [{"path": "Sparkle/Nope", "type": "tests.templates.Spinner", "fields": {}}]}]}})",
         {"/root/children/0/overrides/0/path: no object \"Sparkle/Nope\" in the instance of "
          "\"templates/coin.json\""}},
        {"override of a missing component",
         R"({"kind": "template", "root": {"children": [{"template": "templates/coin.json",
            "overrides": [{"type": "tests.templates.Linker", "fields": {}}]}]}})",
         {"/root/children/0/overrides/0/type: \"Coin\" has no tests.templates.Linker"}},
        {"event call to a missing method",
         R"({"kind": "template", "root": {"name": "Panel", "components": [
            {"type": "tests.templates.Clicker",
                "fields": {"OnClick": [{"target": {"ref": "r"}, "method": "Hot"}]}},
            {"type": "tests.templates.Receiver", "id": "r"}]}})",
         {"/root/components/0/fields/OnClick/0/method: tests.templates.Receiver (on \"Panel\") has no method "
          "\"Hot\""}},
        {"event argument for a method without one",
         R"({"kind": "template", "root": {"components": [
            {"type": "tests.templates.Clicker",
                "fields": {"OnClick": [{"target": {"ref": "r"}, "method": "Hit",
                "argument": 1}]}},
            {"type": "tests.templates.Receiver", "id": "r"}]}})",
         {"/root/components/0/fields/OnClick/0/method: tests.templates.Receiver::Hit takes no argument"}},
    };
    for (const BadFile& bad : cases)
    {
        // The cases reuse the path templates/bad.json, and a failed load is remembered. Without
        // the reset, the second case would get the first one's result and its own text would not
        // be read.
        Templates::ResetForTests();
        AssetSource::InstallMemory({{"templates/bad.json", bad.text}, {"templates/coin.json", kCoin}});
        // Created anew for each case, so that errors from earlier cases are not counted.
        LogCapture capture;
        EXPECT_EQ(Templates::Load("templates/bad.json"), nullptr) << bad.what;
        for (const char* error : bad.errors)
            EXPECT_EQ(capture.Count(LogLevel::Error, at + error), 1)
                << bad.what << "\nexpected: " << at << error << "\nlogged:\n"
                << ::testing::PrintToString(capture.Texts(LogLevel::Error));
        // Also covers the cases that use coin.json: that file loads correctly, but the template
        // built from it has to go along with the failed one.
        EXPECT_EQ(Runtime::ObjectCount(), 0u) << bad.what << ": the failed load left objects behind";
    }
}

TEST_F(TemplatesTest, AMissingFileIsAnError)
{
    LogCapture capture;
    EXPECT_EQ(Templates::Load("templates/none.json"), nullptr);
    // There is no document to point into, so this message has no "at" and no JSON path.
    EXPECT_EQ(capture.Count(LogLevel::Error, "Loading template \"templates/none.json\": no such file"), 1);
}

TEST_F(TemplatesTest, ATemplateCycleIsAnErrorInEveryFileOfIt)
{
    // Loading a reaches b, and b asks for a while a is still being loaded.
    AssetSource::InstallMemory(
        {{"templates/a.json",
          R"({"kind": "template", "root": {"children": [{"template": "templates/b.json"}]}})"},
         {"templates/b.json",
          R"({"kind": "template", "root": {"children": [{"template": "templates/a.json"}]}})"}});
    LogCapture capture;
    EXPECT_EQ(Templates::Load("templates/a.json"), nullptr);
    // The cycle is detected in b, at the entry that leads back to a, and the message spells out
    // the chain of files. File a then fails at its own entry for b with the general message below,
    // so the log can be followed from either file.
    EXPECT_EQ(capture.Count(LogLevel::Error,
                            "Loading template \"templates/b.json\" at /root/children/0/template: "
                            "template cycle: templates/a.json -> templates/b.json -> templates/a.json"),
              1);
    EXPECT_EQ(capture.Count(LogLevel::Error,
                            "Loading template \"templates/a.json\" at /root/children/0/template: "
                            "the template \"templates/b.json\" could not be loaded"),
              1);
    EXPECT_EQ(Runtime::ObjectCount(), 0u);
}

TEST_F(TemplatesTest, LogsEveryErrorOfAFileNotJustTheFirst)
{
    // Holds six separate mistakes: the layer, the three fields Speed, Turns and Label, the unknown
    // class, and the dangling reference in the child.
    AssetSource::InstallMemory({{"templates/many.json", R"({"kind": "template", "root": {"layer": -1,
        "components": [{"type": "tests.templates.Spinner",
                        "fields": {"Speed": "fast", "Turns": 1.5, "Label": 3}},
                       {"type": "tests.templates.Nope"}],
        "children": [{"components": [{"type": "tests.templates.Linker",
            "fields": {"Other": {"ref": "x"}}}]}]}})"}});
    LogCapture capture;
    EXPECT_EQ(Templates::Load("templates/many.json"), nullptr);
    // Counts the errors that mention the file. Six means that reading went on after a bad field, a
    // bad component and a bad layer, and that references were still checked although other errors
    // had been found.
    EXPECT_EQ(capture.Count(LogLevel::Error, "templates/many.json"), 6);
    EXPECT_EQ(
        capture.Count(LogLevel::Error, "/root/components/0/fields/Label: expected a string, got number 3"),
        1);
}

TEST_F(TemplatesTest, AFailedLoadLeavesNothingBehindAndIsNotRetriedUntilTheCacheIsCleared)
{
    // The coin entry comes first and is valid, so by the time the unknown class is met there is
    // already something to clean up.
    AssetSource::InstallMemory(
        {{"templates/coin.json", kCoin}, {"templates/bag.json", R"({"kind": "template", "root": {"children": [
        {"template": "templates/coin.json"}, {"components": [{"type": "tests.templates.Nope"}]}]}})"}});
    {
        LogCapture capture;
        EXPECT_EQ(Templates::Load("templates/bag.json"), nullptr);
        EXPECT_EQ(Runtime::ObjectCount(), 0u); // the coin template built for it is gone too
        EXPECT_EQ(Templates::Load("templates/bag.json"), nullptr);
        // Taken over both loads. The unknown class is reported once, so the second load did not
        // read the file again; it logged the shorter "could not be loaded" message instead.
        EXPECT_EQ(capture.Count(LogLevel::Error, "unknown class"), 1);
        EXPECT_EQ(capture.Count(LogLevel::Error, "\"templates/bag.json\" could not be loaded"), 1);
    }

    AssetSource::InstallMemory(
        {{"templates/coin.json", kCoin}, {"templates/bag.json", R"({"kind": "template", "root": {"children": [
        {"template": "templates/coin.json"}]}})"}});
    // Replaces the remembered failure with a fresh read. Installing a corrected file is followed
    // by this call for that reason.
    Templates::ClearCache();
    GameObject* bag = Templates::Load("templates/bag.json");
    ASSERT_NE(bag, nullptr);
    EXPECT_EQ(Runtime::ObjectCount(), 5u); // the bag: its root and a coin copy (2); the coin template (2)
}

TEST_F(TemplatesTest, ClearCacheFreesTheTemplatesButNotTheirCopies)
{
    AssetSource::InstallMemory({{"templates/coin.json", kCoin}});
    GameObject* copy = Templates::Instantiate("templates/coin.json");
    ASSERT_NE(copy, nullptr);
    // A handle, not a raw pointer, because the object is about to be freed and a handle can still
    // be tested afterwards.
    Handle<GameObject> templateRoot(Templates::Load("templates/coin.json"));
    // Two objects in the copy and two in the cached template. The Load above returned the cached
    // tree and added nothing.
    EXPECT_EQ(Runtime::ObjectCount(), 4u);

    Templates::ClearCache();
    // The handle is empty straight after clearing, with no frame run in between.
    EXPECT_FALSE(templateRoot);
    EXPECT_EQ(Runtime::ObjectCount(), 2u);
    // The copy owns its component values, so it stays usable after its template has been freed.
    EXPECT_EQ(copy->GetComponent<Spinner>()->Label, "coin");
    GameObject* reloaded = Templates::Load("templates/coin.json");
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->GetName(), "Coin");
}

TEST_F(TemplatesTest, InstantiateUnderAParentTakesTheTemplatesLocalPose)
{
    AssetSource::InstallMemory({{"templates/mark.json", R"({"kind": "template", "root": {"name": "Mark",
        "position": [0, 1, 0], "components": [{"type": "tests.templates.Spinner"}]}})"}});
    GameObject& parent = GameObject::Create("Parent");
    // Moves the parent away from the origin, so that a pose taken as local and one taken as world
    // give different results.
    parent.GetTransform().SetPosition({10, 0, 0});
    GameObject* mark = Templates::Instantiate("templates/mark", &parent.GetTransform());
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->GetTransform().GetParent(), &parent.GetTransform());
    // The template's position (0, 1, 0) is applied relative to the parent at (10, 0, 0), which
    // gives (10, 1, 0). Read as a world position it would have stayed (0, 1, 0).
    EXPECT_EQ(mark->GetTransform().GetPosition(), Vector3(10, 1, 0));
    EXPECT_EQ(Spinner::s_Awakes, 1);

    LogCapture capture;
    EXPECT_EQ(Templates::Instantiate("templates/none"), nullptr);
    EXPECT_EQ(capture.Count(LogLevel::Error, "no such file"), 1);
}

TEST_F(TemplatesTest, SceneLoadCreatesRootsInOrderAndAwakesOnceEverythingExists)
{
    // First refers by id to Middle, a later root that is itself an instance of a template, and
    // looks up its own child by name. Child, nested in the last root, looks back at First.
    AssetSource::InstallMemory(
        {{"templates/coin.json", kCoin}, {"scenes/main.json", R"({"kind": "scene", "name": "Main",
        "objects": [
            {"name": "First", "components": [{"type": "tests.templates.SceneProbe",
                "fields": {"LookFor": "Inner", "Peer": {"ref": "middle"}}}],
             "children": [{"name": "Inner"}]},
            {"template": "templates/coin.json", "name": "Middle", "id": "middle"},
            {"name": "Last", "children": [{"name": "Child",
                "components": [{"type": "tests.templates.SceneProbe",
                    "fields": {"LookFor": "First"}}]}]}]})"}});

    Scene& scene = Runtime::ActiveScene();
    ASSERT_TRUE(Templates::LoadScene("scenes/main.json", scene));
    std::vector<std::string> roots;
    for (GameObject* root : scene.RootObjects())
        roots.push_back(root->GetName());
    EXPECT_THAT(roots, ElementsAre("First", "Middle", "Last"));
    // First's Awake already sees the later root Middle through its reference, with Middle's fields read.
    EXPECT_THAT(SceneProbe::s_Log,
                ElementsAre("First found Inner, peer coin", "Child found First, peer none"));
    // The coin instance's two Spinners. The cached coin template holds two more, which do not
    // wake.
    EXPECT_EQ(Spinner::s_Awakes, 2);
    // Index 1 is Middle. Although built from a template, it is an ordinary, active scene object.
    EXPECT_FALSE(scene.RootObjects()[1]->IsTemplate());
    EXPECT_TRUE(scene.RootObjects()[1]->ActiveInHierarchy());
}

// Every root of the file is active before the first Awake runs, so a lookup by name finds later roots.
TEST_F(TemplatesTest, AwakeFindsRootsDefinedLaterInTheSceneFile)
{
    // First looks for Last by name without holding a reference to it, so this depends on
    // activation order alone and not on resolving ids.
    AssetSource::InstallMemory({{"scenes/main.json", R"({"kind": "scene", "objects": [
            {"name": "First", "components": [{"type": "tests.templates.SceneProbe",
                "fields": {"LookFor": "Last"}}]},
            {"name": "Last"}]})"}});
    ASSERT_TRUE(Templates::LoadScene("scenes/main.json", Runtime::ActiveScene()));
    EXPECT_THAT(SceneProbe::s_Log, ElementsAre("First found Last, peer none"));
}

TEST_F(TemplatesTest, ASceneWithErrorsCreatesNothing)
{
    // The first object is valid and the second has a dangling reference, so the test shows that
    // one error cancels the objects before it as well.
    AssetSource::InstallMemory({{"templates/coin.json", kCoin}, {"scenes/bad.json", R"({"kind": "scene",
        "objects": [{"template": "templates/coin.json"},
                    {"components": [{"type": "tests.templates.Linker",
                        "fields": {"Other": {"ref": "gone"}}}]}]})"}});
    Scene& scene = Runtime::ActiveScene();
    LogCapture capture;
    // The path is given without its extension, but the error names the full "scenes/bad.json".
    EXPECT_FALSE(Templates::LoadScene("scenes/bad", scene));
    EXPECT_EQ(
        capture.Count(
            LogLevel::Error,
            "Loading scene \"scenes/bad.json\" at /objects/1/components/0/fields/Other: dangling reference"),
        1);
    EXPECT_EQ(scene.RootCount(), 0);
    // Zero includes the coin template that was loaded for the first object, not just the scene's
    // own roots.
    EXPECT_EQ(Runtime::ObjectCount(), 0u);
    // No Awake ran for the valid object either, so a broken scene has no side effects from
    // component code.
    EXPECT_EQ(Spinner::s_Awakes, 0);
}

// The targets use both kinds of id: "a" and "c" name a Receiver directly, while "b" names an
// object. B lists a Spinner before its Receiver, so the call has to reach the component that has
// the method and not simply the first one.
const char* const kPanel = R"({"kind": "template", "root": {"name": "Panel", "children": [
    {"name": "Button", "components": [{"type": "tests.templates.Clicker", "fields": {"OnClick": [
        {"target": {"ref": "a"}, "method": "Hit"},
        {"target": {"ref": "b"}, "method": "Add", "argument": 3},
        {"target": {"ref": "c"}, "method": "Hit"}]}}]},
    {"name": "A", "components": [{"type": "tests.templates.Receiver", "id": "a"}]},
    {"name": "B", "id": "b", "components": [{"type": "tests.templates.Spinner"},
        {"type": "tests.templates.Receiver"}]},
    {"name": "C", "components": [{"type": "tests.templates.Receiver", "id": "c"}]}]}})";

TEST_F(TemplatesTest, DataEventsCallTheCopysTargetsInOrderAndSkipDeadOnes)
{
    AssetSource::InstallMemory({{"templates/panel.json", kPanel}});
    GameObject* panel = Templates::Instantiate("templates/panel.json");
    ASSERT_NE(panel, nullptr);
    Clicker& clicker = *Child(*panel, "Button").GetComponent<Clicker>();
    // Added in code, as opposed to the calls read from the file. It is expected to run after the
    // three of them.
    clicker.OnClick.AddListener([] { Receiver::s_Calls.emplace_back("listener"); });

    clicker.OnClick.Invoke();
    EXPECT_THAT(Receiver::s_Calls,
                ElementsAre("Panel(Clone)/A.Hit", "Panel(Clone)/B.Add(3)", "Panel(Clone)/C.Hit", "listener"));

    // C stays in memory until the frame ends, so the next two raises cover both states of a dead
    // target: marked, then gone. Each raise logs A, B and the listener, which makes the six
    // entries expected below.
    Runtime::Destroy(&Child(*panel, "C"));
    Receiver::s_Calls.clear();
    clicker.OnClick.Invoke(); // marked for destruction: skipped already
    RunFrames(1);
    clicker.OnClick.Invoke(); // gone
    EXPECT_THAT(Receiver::s_Calls, ElementsAre("Panel(Clone)/A.Hit", "Panel(Clone)/B.Add(3)", "listener",
                                               "Panel(Clone)/A.Hit", "Panel(Clone)/B.Add(3)", "listener"));

    // A clone copies the data calls (pointed at its own objects) but not the code listeners.
    GameObject& again = Runtime::Instantiate(*panel);
    // Gives the clone a root name of its own, so the log shows that the calls reached its objects
    // and not those of panel.
    again.SetName("Again");
    Clicker& copied = *Child(again, "Button").GetComponent<Clicker>();
    // Counts listeners added in code. It is 0 here even though the copied data calls still run
    // below.
    EXPECT_EQ(copied.OnClick.ListenerCount(), 0u);
    Receiver::s_Calls.clear();
    copied.OnClick.Invoke();
    // C was destroyed before the clone was made, so its call has no target here and is left out.
    EXPECT_THAT(Receiver::s_Calls, ElementsAre("Again/A.Hit", "Again/B.Add(3)"));
}

TEST_F(TemplatesTest, DataEventListenersAreAddedRemovedAndRunOverASnapshot)
{
    DataEvent event;
    std::vector<std::string> calls;
    // Declared before the first listener because that lambda captures it by reference. It gets its
    // value below and is read when the event is raised.
    ListenerToken second;
    const ListenerToken first = event.AddListener(
        [&]
        {
            calls.emplace_back("first");
            event.RemoveListener(second);                           // still called in this raise
            event.AddListener([&] { calls.emplace_back("late"); }); // not called in this raise
        });
    second = event.AddListener([&] { calls.emplace_back("second"); });
    event.Invoke();
    EXPECT_THAT(calls, ElementsAre("first", "second"));

    // Removed before the next raise so that it does not add another "late". It ran once, so
    // exactly one "late" is expected.
    event.RemoveListener(first);
    event.RemoveListener(ListenerToken{}); // harmless
    calls.clear();
    event.Invoke();
    EXPECT_THAT(calls, ElementsAre("late"));

    GameObject& object = GameObject::Create("Target");
    Receiver& receiver = *object.AddComponent<Receiver>();
    event.AddCall(receiver, "Add", 4);
    event.AddCall(receiver, "Nope");
    // Drops the remaining "late" listener but leaves the two data calls in place, as the raise
    // below shows.
    event.RemoveAllListeners();
    calls.clear();
    // Starts after the calls were added, so the missing method counted below is reported by the
    // raise itself.
    LogCapture capture;
    event.Invoke();
    EXPECT_TRUE(calls.empty());
    // The object is its own root, so both parts of the record are "Target". The call to "Nope" is
    // logged and adds no entry.
    EXPECT_THAT(Receiver::s_Calls, ElementsAre("Target/Target.Add(4)"));
    EXPECT_EQ(capture.Count(LogLevel::Error,
                            "DataEvent: tests.templates.Receiver (on \"Target\") has no method \"Nope\""),
              1);
}

} // namespace engine::templates_test
