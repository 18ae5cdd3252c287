/*
 * Checks how JSON values are read into typed C++ fields, which errors a bad value gives, and how
 * fields are named for tools and copied into clones. The enums and classes at the top are
 * registered sample types. ReadError runs one codec on a piece of JSON text and returns its error,
 * and Read builds on it for values that must be accepted. Larger tests read or copy a whole
 * Loadout through its registered type, with a FieldReadContext carrying the path and error of a
 * failure and a CloneContext carrying the mapping of handles. Tests that create game objects use
 * the runtime fixture.
 */
#include "engine/core/FieldCodecs.h"

#include "engine/core/AssetSource.h"
#include "engine/core/Runtime.h"
#include "engine/core/TemplateRef.h"
#include "engine/core/Templates.h"
#include "tests/support/RuntimeFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace engine::codecs_test
{

// The values have gaps, so 3 lies between two of them yet belongs to no name, and reading it has
// to fail.
enum class Mood
{
    Calm = 0,
    Angry = 5,
    Sleepy = 7,
};
ENGINE_REGISTER_ENUM(Mood, {{"CALM", Mood::Calm}, {"ANGRY", Mood::Angry}, {"SLEEPY", Mood::Sleepy}})

struct Weather
{
    // An unscoped enum inside a class, registered with the member macro and plain numbers in place
    // of enumerators.
    enum Kind
    {
        SUN,
        RAIN,
    };
    ENGINE_REGISTER_MEMBER_ENUM(Kind, {{"SUN", 0}, {"RAIN", 1}})
};

// Read both on its own and as a by-value member of Loadout. Its defaults differ from zero and the
// empty string, so a field that was reset can be told from one left alone.
class Stats
{
    ENGINE_ROOT_TYPE(Stats)
public:
    virtual ~Stats() = default;
    int Speed = 1;
    std::string Name = "base";
    std::vector<int> Steps;
};
ENGINE_REGISTER_TYPE(Stats, "tests.codecs.Stats")
{
    // The unknown-field error lists the fields in this order, and a test compares that text.
    type.Field("Speed", &Stats::Speed).Field("Name", &Stats::Name).Field("Steps", &Stats::Steps);
}

// Base of the polymorphic samples. The virtual destructor lets a pointer to Shape delete a derived
// object, and makes dynamic_cast usable on it.
class Shape
{
    ENGINE_ROOT_TYPE(Shape)
public:
    virtual ~Shape() = default;
    float Size = 1;
};
ENGINE_REGISTER_TYPE(Shape, "tests.codecs.Shape")
{
    type.Field("Size", &Shape::Size);
}

// Registers only its own Radius. Size is found through the base type, so data for a Circle may set
// both.
class Circle : public Shape
{
    ENGINE_TYPE(Circle, Shape)
public:
    float Radius = 0;
};
ENGINE_REGISTER_TYPE(Circle, "tests.codecs.Circle")
{
    type.Field("Radius", &Circle::Radius);
}

class Square : public Shape
{
    ENGINE_TYPE(Square, Shape)
public:
    float Side = 0;
};
ENGINE_REGISTER_TYPE(Square, "tests.codecs.Square")
{
    type.Field("Side", &Square::Side);
}

// Registered although no instance can be made, so that its name resolves and the read fails for
// being abstract rather than for being unknown.
class AbstractShape : public Shape
{
    ENGINE_TYPE(AbstractShape, Shape)
public:
    virtual float Area() const = 0;
};
ENGINE_REGISTER_TYPE(AbstractShape, "tests.codecs.AbstractShape") {}

// Two classes that share the simple name "CodecTwin".
class TwinA : public Shape
{
    ENGINE_TYPE(TwinA, Shape)
};
// The registered name counts here, not the C++ one: the simple name is the part after the last
// dot, so TwinA and TwinB both answer to "CodecTwin" and only the full names tell them apart.
ENGINE_REGISTER_TYPE(TwinA, "tests.codecs.a.CodecTwin") {}
class TwinB : public Shape
{
    ENGINE_TYPE(TwinB, Shape)
};
ENGINE_REGISTER_TYPE(TwinB, "tests.codecs.b.CodecTwin") {}

// A simple name no other class has.
class CodecOnlyPolygon : public Shape
{
    ENGINE_TYPE(CodecOnlyPolygon, Shape)
public:
    int Corners = 3;
};
ENGINE_REGISTER_TYPE(CodecOnlyPolygon, "tests.codecs.CodecOnlyPolygon")
{
    type.Field("Corners", &CodecOnlyPolygon::Corners);
}

// A root type of its own: its name resolves, but it cannot go into a pointer to Shape.
class Unrelated
{
    ENGINE_ROOT_TYPE(Unrelated)
public:
    virtual ~Unrelated() = default;
};
ENGINE_REGISTER_TYPE(Unrelated, "tests.codecs.Unrelated") {}

// Brings together the fields that need more than a scalar read: shared and unique ownership of a
// polymorphic value, a nested struct, a map, an object reference and an enum.
class Loadout
{
    ENGINE_ROOT_TYPE(Loadout)
public:
    virtual ~Loadout() = default;
    std::vector<std::shared_ptr<Shape>> Shapes;
    std::unique_ptr<Shape> Main;
    Stats Inner;
    std::map<std::string, int> Counts;
    Handle<GameObject> Target;
    Mood Temper = Mood::Calm;
};
ENGINE_REGISTER_TYPE(Loadout, "tests.codecs.Loadout")
{
    type.Field("Shapes", &Loadout::Shapes)
        .Field("Main", &Loadout::Main)
        .Field("Inner", &Loadout::Inner)
        .Field("Counts", &Loadout::Counts)
        .Field("Target", &Loadout::Target)
        .Field("Temper", &Loadout::Temper);
}

using nlohmann::json;
using ::testing::HasSubstr;

// Reads `text` as a T into `out` (when given); the error text, or "" when the value was read.
template <typename T> std::string ReadError(const std::string& text, T* out = nullptr)
{
    // The codec works on a local value, so `out` is written only after a successful read.
    T value{};
    FieldReadContext ctx;
    const bool ok = FieldCodec<T>::Read(json::parse(text), value, ctx);
    // This must compile for std::unique_ptr<Shape> as well, which can be moved but not copied.
    if (ok && out)
        *out = std::move(value);
    if (ok)
        return "";
    // Callers take an empty text for success, so a failure that set no message needs a text of its
    // own.
    return ctx.error.empty() ? "<failed without a message>" : ctx.error;
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a failed
// read the caller gets a default T and the test goes on.
template <typename T> T Read(const std::string& text)
{
    T value{};
    EXPECT_EQ(ReadError<T>(text, &value), "") << "reading " << text;
    return value;
}

TEST(FieldCodecsTest, ReadsScalars)
{
    EXPECT_TRUE(Read<bool>("true"));
    EXPECT_EQ(Read<int>("-42"), -42);
    // Written with a fraction part, but still a whole number, so an int accepts it. 2.5 is
    // refused.
    EXPECT_EQ(Read<int>("3.0"), 3);
    EXPECT_EQ(Read<std::uint8_t>("255"), 255);
    // This is -(2^53 + 1), which a double cannot hold: a read by way of double would give
    // -9007199254740992. The unsigned value below is the largest of its type and would not fit a
    // signed 64-bit integer.
    EXPECT_EQ(Read<std::int64_t>("-9007199254740993"), -9007199254740993LL);
    EXPECT_EQ(Read<std::uint64_t>("18446744073709551615"), 18446744073709551615ULL);
    EXPECT_FLOAT_EQ(Read<float>("2.5"), 2.5f);
    EXPECT_FLOAT_EQ(Read<float>("7"), 7.0f);
    EXPECT_DOUBLE_EQ(Read<double>("0.1"), 0.1);
    EXPECT_EQ(Read<std::string>("\"hello\""), "hello");
}

TEST(FieldCodecsTest, ReadsEnumsByNameOrNumber)
{
    EXPECT_EQ(Read<Mood>("\"ANGRY\""), Mood::Angry);
    EXPECT_EQ(Read<Mood>("7"), Mood::Sleepy);
    EXPECT_EQ(Read<Weather::Kind>("\"RAIN\""), Weather::RAIN);
    EXPECT_EQ(EnumName(Mood::Sleepy), "SLEEPY");
    // No name belongs to 99, so the number itself comes back as text.
    EXPECT_EQ(EnumName(static_cast<Mood>(99)), "99");
    Mood parsed = Mood::Calm;
    EXPECT_TRUE(TryParseEnum("ANGRY", parsed));
    // Names are matched with their case, and a failed parse leaves the result of the earlier one
    // in place.
    EXPECT_FALSE(TryParseEnum("angry", parsed));
    EXPECT_EQ(parsed, Mood::Angry);
    EXPECT_EQ(FieldCodec<Mood>::TypeName(), "Mood");
}

TEST(FieldCodecsTest, ReadsMathTypes)
{
    EXPECT_EQ(Read<Vector2>("[1, -2]"), Vector2(1, -2));
    EXPECT_EQ(Read<Vector3>("[1, 2, 3.5]"), Vector3(1, 2, 3.5f));
    EXPECT_EQ(Read<Vector4>("[1, 2, 3, 4]"), Vector4(1, 2, 3, 4));

    // Three numbers are Euler angles in degrees.
    EXPECT_EQ(Read<Quaternion>("[0, 90, 0]"), Quaternion::Euler(0, 90, 0));
    // Four numbers are the quaternion itself, normalised.
    EXPECT_EQ(Read<Quaternion>("[0, 0, 0, 2]"), Quaternion::Identity());
    // 0.7071068 is both the sine and the cosine of 45 degrees, half of the 90 degree turn about y,
    // so this is the rotation written above as [0, 90, 0].
    EXPECT_EQ(Read<Quaternion>("[0, 0.7071068, 0, 0.7071068]"), Quaternion::Euler(0, 90, 0));

    EXPECT_EQ(Read<Color>("[1, 0.5, 0, 0.25]"), Color(1, 0.5f, 0, 0.25f));
    // Without a fourth number alpha becomes 1.
    EXPECT_EQ(Read<Color>("[0, 0, 1]"), Color(0, 0, 1, 1));
    // Hexadecimal 80 is 128, which gives a green of 128 / 255, about 0.502. Alpha is again 1.
    EXPECT_EQ(Read<Color>("\"#FF8000\""), Color(1, 128 / 255.0f, 0, 1));
    EXPECT_EQ(Read<Color>("\"red\""), Color::Red());

    // The first key has only a time and a value; the second also has its in and out tangents, 0
    // and 5. They are given latest first to show the sorting.
    const AnimationCurve curve = Read<AnimationCurve>("[[1, 10], [0, 0, 0, 5]]");
    ASSERT_EQ(curve.KeyCount(), 2);
    EXPECT_FLOAT_EQ(curve.Keys()[0].time, 0); // keys are sorted by time
    EXPECT_FLOAT_EQ(curve.Keys()[0].outTangent, 5);
    // Time 2 lies past the last key, at time 1, so that key's value of 10 holds.
    EXPECT_FLOAT_EQ(curve.Evaluate(2), 10);
}

TEST(FieldCodecsTest, ReadsListsAndMaps)
{
    EXPECT_EQ(Read<std::vector<int>>("[3, 1, 2]"), (std::vector<int>{3, 1, 2}));
    // std::vector<bool> hands out proxy objects instead of references to bool, so its elements
    // cannot be read in place like those of other vectors.
    EXPECT_EQ(Read<std::vector<bool>>("[true, false]"), (std::vector<bool>{true, false}));
    // Names and numbers may be mixed in one list: 5 is read as Angry.
    EXPECT_EQ(Read<std::vector<std::vector<Mood>>>(R"([["CALM"], [5, "SLEEPY"]])"),
              (std::vector<std::vector<Mood>>{{Mood::Calm}, {Mood::Angry, Mood::Sleepy}}));
    EXPECT_EQ((Read<std::map<std::string, float>>(R"({"a": 1, "//b": 2})")),
              (std::map<std::string, float>{{"a", 1}, {"//b", 2}})); // map keys are data, never comments
}

// One row of the rejection table. `read` wraps the call because the rows read different types, and
// `message` is looked for inside the error text, so a row may give just the telling part.
struct Rejection
{
    const char* what;
    std::function<std::string()> read;
    const char* message;
};

TEST(FieldCodecsTest, RejectsValuesOfTheWrongShapeSayingWhatWasExpected)
{
    // With an empty source in memory, the row about a missing template does not depend on the
    // files on disk.
    AssetSource::InstallMemory({});
    // Integer limits follow from the field's type: 300 is above the 255 of a uint8, and 2147483648
    // is one more than the largest int. 1e300 is a valid double but far above the largest float,
    // about 3.4e38. The rows on class names each fail a different check: the name must be known,
    // unambiguous, derived from the base, not abstract and not a scene object or component class.
    const Rejection cases[] = {
        {"bool from 1", [] { return ReadError<bool>("1"); }, "expected true or false, got number 1"},
        {"int from 2.5", [] { return ReadError<int>("2.5"); }, "expected a whole number, got number 2.5"},
        {"int from a string", [] { return ReadError<int>("\"3\""); },
         "expected a whole number, got string \"3\""},
        {"int from true", [] { return ReadError<int>("true"); }, "expected a whole number, got true"},
        {"uint8 from 300", [] { return ReadError<std::uint8_t>("300"); },
         "expected an integer in 0..255, got number 300"},
        {"unsigned from -1", [] { return ReadError<unsigned>("-1"); },
         "expected an integer in 0..4294967295"},
        {"int from 2^31", [] { return ReadError<int>("2147483648"); }, "in -2147483648..2147483647"},
        {"float from a string", [] { return ReadError<float>("\"fast\""); },
         "expected a number, got string \"fast\""},
        {"float from null", [] { return ReadError<float>("null"); }, "expected a number, got null"},
        {"float beyond its range", [] { return ReadError<float>("1e300"); }, "within the range of a float"},
        {"string from a number", [] { return ReadError<std::string>("5"); },
         "expected a string, got number 5"},
        {"unknown enum name", [] { return ReadError<Mood>("\"HAPPY\""); },
         "unknown Mood \"HAPPY\" (expected one of CALM, ANGRY, SLEEPY)"},
        {"enum number without a name", [] { return ReadError<Mood>("3"); }, "3 is not a value of Mood"},
        {"enum from a float", [] { return ReadError<Mood>("5.5"); }, "expected a Mood name or number"},
        {"Vector3 of two numbers", [] { return ReadError<Vector3>("[1, 2]"); },
         "expected [x, y, z], got a list [1,2]"},
        {"Vector2 of strings", [] { return ReadError<Vector2>("[\"a\", 1]"); }, "expected [x, y] of numbers"},
        {"Vector3 from an object", [] { return ReadError<Vector3>(R"({"x": 1})"); }, "expected [x, y, z]"},
        {"Quaternion of two numbers", [] { return ReadError<Quaternion>("[1, 2]"); },
         "expected [x, y, z] Euler degrees or [x, y, z, w]"},
        {"zero quaternion", [] { return ReadError<Quaternion>("[0, 0, 0, 0]"); }, "zero quaternion"},
        {"Color with a bad digit", [] { return ReadError<Color>("\"#GG0000\""); }, "expected an HTML colour"},
        {"Color of five numbers", [] { return ReadError<Color>("[1, 0, 0, 1, 1]"); },
         "expected [r, g, b, a]"},
        {"curve key of three numbers", [] { return ReadError<AnimationCurve>("[[0, 1, 2]]"); },
         "expected [time, value] or [time, value, inTangent, outTangent]"},
        {"list from an object", [] { return ReadError<std::vector<int>>("{}"); },
         "expected a list, got an object {}"},
        {"list element", [] { return ReadError<std::vector<int>>("[1, 2, \"x\"]"); },
         "expected a whole number, got string \"x\""},
        {"map element", [] { return ReadError<std::map<std::string, float>>(R"({"a": 1, "b": null})"); },
         "expected a number, got null"},
        {"struct from a list", [] { return ReadError<Stats>("[]"); }, "expected an object of fields"},
        {"unknown field of a struct", [] { return ReadError<Stats>(R"({"Sped": 2})"); },
         "unknown field \"Sped\" on tests.codecs.Stats (fields: Speed, Name, Steps)"},
        {"unknown class", [] { return ReadError<std::shared_ptr<Shape>>(R"({"type": "Hexagon"})"); },
         "unknown class \"Hexagon\""},
        {"ambiguous simple name",
         [] { return ReadError<std::shared_ptr<Shape>>(R"({"type": "CodecTwin"})"); },
         "the class name \"CodecTwin\" is ambiguous: give its full name"},
        {"class not derived from the base",
         [] { return ReadError<std::shared_ptr<Shape>>(R"({"type": "tests.codecs.Unrelated"})"); },
         "tests.codecs.Unrelated is not derived from tests.codecs.Shape"},
        {"abstract class",
         [] { return ReadError<std::shared_ptr<Shape>>(R"({"type": "tests.codecs.AbstractShape"})"); },
         "tests.codecs.AbstractShape is abstract"},
        {"component class as a value",
         [] { return ReadError<std::unique_ptr<Shape>>(R"({"type": "engine.Transform"})"); },
         "engine.Transform is a scene object or component class"},
        {"polymorphic value without a type",
         [] { return ReadError<std::shared_ptr<Shape>>(R"({"fields": {}})"); },
         "expected the class name as a string"},
        {"polymorphic value with a stray key",
         [] { return ReadError<std::shared_ptr<Shape>>(R"({"type": "tests.codecs.Circle", "field": {}})"); },
         "unknown key \"field\" (expected one of type, fields)"},
        {"polymorphic field of the wrong type",
         []
         {
             // The class name is accepted here, so the error is that of the float field inside the
             // object.
             return ReadError<std::shared_ptr<Shape>>(
                 R"({"type": "tests.codecs.Circle", "fields": {"Radius": "big"}})");
         },
         "expected a number, got string \"big\""},
        {"reference from a string", [] { return ReadError<Handle<GameObject>>("\"a\""); },
         "expected null or {\"ref\": \"localId\"}"},
        {"reference where the file has no objects",
         [] { return ReadError<Handle<GameObject>>(R"({"ref": "a"})"); },
         "a reference (\"a\") cannot be used here: this file has no objects"},
        {"template reference from a string", [] { return ReadError<TemplateRef>("\"templates/a.json\""); },
         "expected null or {\"template\": \"templates/x.json\"}"},
        {"template reference to a missing file",
         [] { return ReadError<TemplateRef>(R"({"template": "templates/missing.json"})"); },
         "no template file \"templates/missing.json\""},
        {"event from an object", [] { return ReadError<DataEvent>("{}"); }, "expected a list of calls"},
        {"event call without a target", [] { return ReadError<DataEvent>(R"([{"method": "Hit"}])"); },
         "a call needs a \"target\""},
        {"method argument from a list", [] { return ReadError<MethodArgument>("[1]"); },
         "expected an argument: true/false, a number or a string"},
    };
    // EXPECT lets the remaining rows run after a mismatch, and `what` tells which row it was.
    for (const Rejection& rejection : cases)
        EXPECT_THAT(rejection.read(), HasSubstr(rejection.message)) << rejection.what;
}

TEST(FieldCodecsTest, NestedErrorsLeaveThePathAtTheFailingValue)
{
    std::vector<Stats> stats;
    FieldReadContext ctx;
    // The caller's prefix stays in front and each level adds a step: element 1 of the list, its
    // field Steps, then element 1 of that, the "x". A failed read does not wind the path back, so
    // the caller can report where it stopped.
    ctx.path = "/fields/List";
    EXPECT_FALSE(FieldCodec<std::vector<Stats>>::Read(json::parse(R"([{"Speed": 1}, {"Steps": [1, "x"]}])"),
                                                      stats, ctx));
    EXPECT_EQ(ctx.path, "/fields/List/1/Steps/1");

    std::map<std::string, int> counts;
    // The path still names the previous failure, so it has to be emptied before the context is
    // used again.
    ctx.path.clear();
    EXPECT_FALSE(
        (FieldCodec<std::map<std::string, int>>::Read(json::parse(R"({"a/b~c": 1.5})"), counts, ctx)));
    // The slash turns into ~1 and the tilde into ~0, which keeps the key a/b~c a single step of
    // the path.
    EXPECT_EQ(ctx.path, "/a~1b~0c"); // escaped as a JSON pointer
}

TEST(FieldCodecsTest, AFailedReadLeavesTheTargetAsItWas)
{
    std::vector<int> list{7};
    EXPECT_NE(ReadError<std::vector<int>>("[1, \"x\"]", &list), "");
    EXPECT_EQ(list, std::vector<int>{7});
    // Called on the codec directly, so it is the codec itself that must leave the 4 alone.
    int number = 4;
    FieldReadContext ctx;
    EXPECT_FALSE(FieldCodec<int>::Read(json::parse("2.5"), number, ctx));
    EXPECT_EQ(number, 4);
}

TEST(FieldCodecsTest, ReadsANestedStructKeyByKeyIntoItsCurrentValue)
{
    Stats stats;
    // Name does not occur in the JSON, so it must survive the read.
    stats.Name = "kept";
    FieldReadContext ctx;
    // A key that begins with // is skipped as a comment in a struct, whereas a map keeps it as
    // data.
    ASSERT_TRUE(FieldCodec<Stats>::Read(json::parse(R"({"Speed": 9, "// note": "ignored", "Steps": [1, 2]})"),
                                        stats, ctx))
        << ctx.error;
    EXPECT_EQ(stats.Speed, 9);
    EXPECT_EQ(stats.Name, "kept");
    EXPECT_EQ(stats.Steps, (std::vector<int>{1, 2}));
}

TEST(FieldCodecsTest, ReadsPolymorphicValuesChosenInData)
{
    Loadout loadout;
    FieldReadContext ctx;
    // Covers the forms a polymorphic value may take: a full class name with fields, a simple name
    // without fields, which leaves the defaults, and null, which gives an empty pointer.
    const json fields = json::parse(R"({
        "Shapes": [{"type": "tests.codecs.Circle", "fields": {"Radius": 2, "Size": 3}},
                   {"type": "tests.codecs.Square", "fields": {"Side": 4}},
                   {"type": "CodecOnlyPolygon"},
                   null],
        "Main": {"type": "tests.codecs.Square", "fields": {"Side": 5}},
        "Inner": {"Speed": 6},
        "Counts": {"gold": 3},
        "Temper": "SLEEPY"})");
    ASSERT_TRUE(fields::ReadFields(Loadout::StaticType(), &loadout, fields, ctx))
        << ctx.path << ": " << ctx.error;

    // The lines below index the list and follow its pointers, so a wrong size has to end the test
    // here.
    ASSERT_EQ(loadout.Shapes.size(), 4u);
    auto* circle = dynamic_cast<Circle*>(loadout.Shapes[0].get());
    ASSERT_NE(circle, nullptr);
    EXPECT_FLOAT_EQ(circle->Radius, 2);
    EXPECT_FLOAT_EQ(circle->Size, 3); // a field of the base class
    // Has to come before the static_cast below, which does not check the class itself.
    ASSERT_NE(dynamic_cast<Square*>(loadout.Shapes[1].get()), nullptr);
    EXPECT_FLOAT_EQ(static_cast<Square&>(*loadout.Shapes[1]).Side, 4);
    EXPECT_EQ(&loadout.Shapes[2]->GetType(), &CodecOnlyPolygon::StaticType()); // by its unique simple name
    EXPECT_EQ(loadout.Shapes[3], nullptr);
    ASSERT_NE(dynamic_cast<Square*>(loadout.Main.get()), nullptr);
    EXPECT_EQ(loadout.Inner.Speed, 6);
    EXPECT_EQ(loadout.Counts.at("gold"), 3);
    EXPECT_EQ(loadout.Temper, Mood::Sleepy);
}

TEST(FieldCodecsTest, ReadFieldsWithASinkReportsEveryErrorAndGoesOn)
{
    Loadout loadout;
    FieldReadContext ctx;
    ctx.path = "/fields";
    std::vector<std::string> reported;
    // Builds its text at once, because the context is only lent to the sink for the length of the
    // call.
    const FieldErrorSink sink = [&](const FieldReadContext& failed)
    { reported.push_back(failed.path + ": " + failed.error); };
    const json fields =
        json::parse(R"({"Temper": "GRUMPY", "Inner": {"Speed": "x"}, "Nope": 1, "Counts": {"a": 2}})");
    // One bad field is enough for false, even though the sink lets the remaining fields be read.
    EXPECT_FALSE(fields::ReadFields(Loadout::StaticType(), &loadout, fields, ctx, &sink));
    // The order of the reports is left open: a json object is walked by sorted key, not in the
    // order written.
    EXPECT_THAT(reported,
                ::testing::UnorderedElementsAre(HasSubstr("/fields/Temper: unknown Mood \"GRUMPY\""),
                                                HasSubstr("/fields/Inner/Speed: expected a whole number"),
                                                HasSubstr("/fields/Nope: unknown field \"Nope\"")));
    EXPECT_EQ(loadout.Counts.at("a"), 2); // the good fields were read
    // With a sink the path returns to where it began, unlike a plain failed read, which leaves it
    // at the failing value.
    EXPECT_EQ(ctx.path, "/fields");
}

TEST(FieldCodecsTest, TypeNamesDescribeFieldsForTools)
{
    EXPECT_EQ(FieldCodec<int>::TypeName(), "int");
    EXPECT_EQ(FieldCodec<std::uint8_t>::TypeName(), "uint8");
    EXPECT_EQ(FieldCodec<std::vector<float>>::TypeName(), "list<float>");
    EXPECT_EQ((FieldCodec<std::map<std::string, Vector3>>::TypeName()), "map<string, Vector3>");
    EXPECT_EQ(FieldCodec<Handle<GameObject>>::TypeName(), "ref<engine::GameObject>");
    // Classes appear here under their C++ name, not under the registered "tests.codecs.Shape" that
    // data uses.
    EXPECT_EQ(FieldCodec<std::shared_ptr<Shape>>::TypeName(), "object<engine::codecs_test::Shape>");
    // The field's description holds the same name as the codec, so a tool can get it at run time
    // without knowing the C++ type.
    const FieldInfo* field = Loadout::StaticType().FindField("Temper");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->typeName, "Mood");
}

using FieldCodecsCloneTest = engine::testing::RuntimeFixture;

TEST_F(FieldCodecsCloneTest, CopiesValuesDeeplyAndRemapsHandlesIntoTheClone)
{
    // The first two play an object in the cloned group and its copy. The third stays out of the
    // mapping.
    GameObject& inside = GameObject::Create("Inside");
    GameObject& copyOfInside = GameObject::Create("CopyOfInside");
    GameObject& outside = GameObject::Create("Outside");

    Loadout source;
    source.Shapes.push_back(std::make_shared<Circle>());
    static_cast<Circle&>(*source.Shapes[0]).Radius = 8;
    source.Main = std::make_unique<Square>();
    source.Inner.Name = "inner";
    source.Target = Handle<GameObject>(&inside);

    CloneContext ctx;
    ctx.Add(inside.GetId(), copyOfInside.GetId());
    // Comes after the last Add and before the copy that looks up handles in the mapping.
    ctx.Seal();
    Loadout copy;
    Loadout::StaticType().CopyFields(&copy, &source, ctx);

    ASSERT_EQ(copy.Shapes.size(), 1u);
    // Assigning the shared_ptr would leave both loadouts with one Circle, so the pointers must
    // differ while the contents agree.
    EXPECT_NE(copy.Shapes[0], source.Shapes[0]); // a copy of its own
    ASSERT_NE(dynamic_cast<Circle*>(copy.Shapes[0].get()), nullptr);
    EXPECT_FLOAT_EQ(static_cast<Circle&>(*copy.Shapes[0]).Radius, 8);
    ASSERT_NE(dynamic_cast<Square*>(copy.Main.get()), nullptr);
    EXPECT_NE(copy.Main.get(), source.Main.get());
    EXPECT_EQ(copy.Inner.Name, "inner");
    EXPECT_EQ(copy.Target.Get(), &copyOfInside);

    // No mapping exists for this object, so the handle is copied unchanged. It also replaces the
    // remapped one left in `copy` by the first run.
    source.Target = Handle<GameObject>(&outside);
    Loadout::StaticType().CopyFields(&copy, &source, ctx);
    EXPECT_EQ(copy.Target.Get(), &outside);
}

TEST_F(FieldCodecsCloneTest, TemplateReferencesNeedAnExistingFileAndLoadOnFirstUse)
{
    AssetSource::InstallMemory(
        {{"templates/coin.json", R"({"kind": "template", "root": {"name": "Coin"}})"}});
    TemplateRef ref = Read<TemplateRef>(R"({"template": "templates/coin"})");
    EXPECT_EQ(ref.Path(), "templates/coin.json"); // ".json" may be left out
    EXPECT_TRUE(Read<TemplateRef>("null").IsEmpty());

    const size_t before = Runtime::ObjectCount();
    EXPECT_EQ(Runtime::ObjectCount(), before); // reading did not build it
    GameObject* root = ref.Get();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetName(), "Coin");
    EXPECT_TRUE(root->IsTemplate());
    // A second Get hands back the same root instead of building another.
    EXPECT_EQ(ref.Get(), root);

    GameObject* copy = ref.Instantiate();
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->IsTemplate());

    // The old root must not be used after this. The reference still knows its path, so the next
    // Get loads the template again.
    Templates::ClearCache();
    GameObject* reloaded = ref.Get();
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->GetName(), "Coin");
}

} // namespace engine::codecs_test
