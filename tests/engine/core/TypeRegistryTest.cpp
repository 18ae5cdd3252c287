/*
 * Tests the registry that describes classes at run time: finding them by name, following bases and
 * interfaces, creating objects and looking up members. The classes at the top register themselves
 * at namespace scope, and the tests then reach them through StaticType or TypeRegistry. The
 * registry is shared by the whole test program, so the lists of concrete types expected here hold
 * only while no further class joins these families. Lists of types come sorted by full name, which
 * the expected lists follow.
 */
#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeInfo.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace engine
{
namespace
{

// The family used throughout: IVehicle <- IFlying (interfaces); Component <- Machine (abstract) <- Drone
// (implements IFlying) <- RaceDrone (with a plain class before its component base); and a plain family
// Tuning <- FastTuning outside the components.
class IVehicle
{
    ENGINE_INTERFACE(IVehicle)
public:
    virtual ~IVehicle() = default;
};
ENGINE_REGISTER_TYPE(IVehicle, "tests.types.IVehicle")
{
    type.Interface();
}

class IFlying : public IVehicle
{
    ENGINE_INTERFACE(IFlying)
public:
    virtual float Ceiling() const = 0;
};
ENGINE_REGISTER_TYPE(IFlying, "tests.types.IFlying")
{
    // Only the direct parent interface is named. That a class implementing IFlying is also an
    // IVehicle is worked out through this link.
    type.Interface().Implements<IVehicle>();
}

class Machine : public Component
{
    ENGINE_TYPE(Machine, Component)
public:
    // This pure virtual method is what makes Machine abstract: its registration has an empty body,
    // yet the tests expect IsAbstract to be true and creation to give null.
    virtual int Wheels() const = 0;
};
ENGINE_REGISTER_TYPE(Machine, "tests.types.Machine") {}

class Drone : public Machine, public IFlying
{
    // The macro names just the base in the component chain; the registry learns of the interface
    // separately, through Implements below.
    ENGINE_TYPE(Drone, Machine)
public:
    int Wheels() const override { return 0; }
    float Ceiling() const override { return 120; }
    void Launch() {}
    // Takes an argument, unlike Launch, so that the two give different values of takesArgument.
    void Climb(int) {}
    float Speed = 4;
};
ENGINE_REGISTER_TYPE(Drone, "tests.types.Drone")
{
    type.Implements<IFlying>()
        .Field("Speed", &Drone::Speed)
        .Method("Launch", &Drone::Launch)
        .Method("Climb", &Drone::Climb);
}

// Not registered. It has virtual functions and data of its own, so as the first base of RaceDrone
// it takes the start of the object in the usual layouts and pushes the Drone part to a later
// address.
class Livery
{
public:
    virtual ~Livery() = default;
    int stripes = 3;
};
class RaceDrone : public Livery, public Drone
{
    ENGINE_TYPE(RaceDrone, Drone)
public:
    int Boost = 2;
};
ENGINE_REGISTER_TYPE(RaceDrone, "tests.types.RaceDrone")
{
    // Only the field that RaceDrone adds is registered here; Speed is found through Drone.
    type.Field("Boost", &RaceDrone::Boost);
}

class Tuning
{
    // Starts a class chain of its own that does not lead to Object, so types can be registered
    // without being components.
    ENGINE_ROOT_TYPE(Tuning)
public:
    virtual ~Tuning() = default;
    int grip = 7;
};
ENGINE_REGISTER_TYPE(Tuning, "tests.types.Tuning") {}

class FastTuning : public Tuning
{
    ENGINE_TYPE(FastTuning, Tuning)
};
ENGINE_REGISTER_TYPE(FastTuning, "tests.types.FastTuning") {}

} // namespace

// Two classes with one simple name, in different namespaces.
namespace typetests_alpha
{
class Marker : public Component
{
    ENGINE_TYPE(Marker, Component)
};
// The namespace plays no part in the simple name, so only the full name given here tells the two
// apart.
ENGINE_REGISTER_TYPE(Marker, "tests.types.alpha.Marker") {}
} // namespace typetests_alpha
namespace typetests_beta
{
class Marker : public Component
{
    ENGINE_TYPE(Marker, Component)
};
ENGINE_REGISTER_TYPE(Marker, "tests.types.beta.Marker") {}
} // namespace typetests_beta

namespace
{

// Keeps the order of the list it is given, so comparing the result also checks the order the
// registry returns.
std::vector<std::string> FullNames(const std::vector<const TypeInfo*>& types)
{
    std::vector<std::string> names;
    for (const TypeInfo* type : types)
        names.push_back(type->FullName());
    return names;
}

class TypeRegistryTest : public testing::RuntimeFixture
{
};

TEST_F(TypeRegistryTest, ClassesAreFoundByFullOrUniqueSimpleName)
{
    const TypeInfo& drone = Drone::StaticType();
    EXPECT_EQ(drone.FullName(), "tests.types.Drone");
    EXPECT_EQ(drone.Name(), "Drone");
    EXPECT_EQ(TypeRegistry::Find("tests.types.Drone"), &drone);
    EXPECT_EQ(TypeRegistry::Find("Drone"), &drone);
    EXPECT_EQ(TypeRegistry::FindByFullName("tests.types.Drone"), &drone);
    // Only Find accepts a simple name; this lookup needs the full one.
    EXPECT_EQ(TypeRegistry::FindByFullName("Drone"), nullptr);
    EXPECT_EQ(TypeRegistry::Find("NoSuchDrone"), nullptr);
    // Upper and lower case count in names.
    EXPECT_EQ(TypeRegistry::Find("drone"), nullptr);
    EXPECT_EQ(TypeRegistry::Find("GameObject"), &GameObject::StaticType());
    EXPECT_EQ(GameObject::StaticType().FullName(), "engine.GameObject");
}

TEST_F(TypeRegistryTest, ASimpleNameSharedByTwoClassesIsAmbiguous)
{
    const TypeInfo& alpha = typetests_alpha::Marker::StaticType();
    const TypeInfo& beta = typetests_beta::Marker::StaticType();
    EXPECT_NE(&alpha, &beta);
    EXPECT_EQ(alpha.Name(), "Marker");
    EXPECT_EQ(beta.Name(), "Marker");
    EXPECT_TRUE(TypeRegistry::IsAmbiguous("Marker"));
    EXPECT_FALSE(TypeRegistry::IsAmbiguous("Drone"));
    // A shared simple name gives null and not one of the two candidates; the full names below
    // still work.
    EXPECT_EQ(TypeRegistry::Find("Marker"), nullptr);
    EXPECT_EQ(TypeRegistry::Find("tests.types.alpha.Marker"), &alpha);
    EXPECT_EQ(TypeRegistry::Find("tests.types.beta.Marker"), &beta);
}

TEST_F(TypeRegistryTest, AssignabilityFollowsBasesAndInterfaces)
{
    struct Case
    {
        const TypeInfo& type;
        const TypeInfo& other;
        bool assignable;
        bool subclass;
    };
    const Case cases[] = {
        {RaceDrone::StaticType(), Drone::StaticType(), true, true},
        {Drone::StaticType(), Drone::StaticType(), true, false},
        {Drone::StaticType(), RaceDrone::StaticType(), false, false},
        {Drone::StaticType(), Machine::StaticType(), true, true},
        {RaceDrone::StaticType(), Component::StaticType(), true, true},
        {RaceDrone::StaticType(), Object::StaticType(), true, true},
        {Drone::StaticType(), IFlying::StaticType(), true, true},
        {Drone::StaticType(), IVehicle::StaticType(), true, true},     // an interface of an interface
        {RaceDrone::StaticType(), IVehicle::StaticType(), true, true}, // through the base's interfaces
        {IFlying::StaticType(), IVehicle::StaticType(), true, true},
        {IVehicle::StaticType(), IFlying::StaticType(), false, false},
        {Machine::StaticType(), IFlying::StaticType(), false, false},
        {FastTuning::StaticType(), Tuning::StaticType(), true, true},
        {FastTuning::StaticType(), Object::StaticType(), false, false},
        {typetests_alpha::Marker::StaticType(), typetests_beta::Marker::StaticType(), false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type.FullName() + " -> " + c.other.FullName());
        // In this table the two answers differ only for a type and itself, which is assignable but
        // no subclass. Implemented interfaces count for both.
        EXPECT_EQ(c.type.IsAssignableTo(c.other), c.assignable);
        EXPECT_EQ(c.type.IsSubclassOf(c.other), c.subclass);
    }
}

TEST_F(TypeRegistryTest, TypesKnowTheirBaseInterfacesAndKind)
{
    const TypeInfo& drone = Drone::StaticType();
    EXPECT_EQ(RaceDrone::StaticType().Base(), &drone);
    EXPECT_EQ(drone.Base(), &Machine::StaticType());
    EXPECT_EQ(Object::StaticType().Base(), nullptr);
    // Lists the interface named in the registration alone; IVehicle, reached through IFlying, is
    // not in it.
    EXPECT_EQ(drone.Interfaces(), (std::vector<const TypeInfo*>{&IFlying::StaticType()}));

    struct Case
    {
        const TypeInfo& type;
        bool isAbstract, isInterface, isComponent;
    };
    // The rows show that the kinds are independent: an interface counts as abstract as well,
    // Tuning is concrete without being a component, and Component itself is not abstract.
    const Case cases[] = {
        {Machine::StaticType(), true, false, true},    {Drone::StaticType(), false, false, true},
        {IFlying::StaticType(), true, true, false},    {Tuning::StaticType(), false, false, false},
        {Component::StaticType(), false, false, true}, {Transform::StaticType(), false, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type.FullName());
        EXPECT_EQ(c.type.IsAbstract(), c.isAbstract);
        EXPECT_EQ(c.type.IsInterface(), c.isInterface);
        EXPECT_EQ(c.type.IsComponent(), c.isComponent);
    }
}

TEST_F(TypeRegistryTest, CreateByNameMakesTheMostDerivedClassSeenAsTheAskedBase)
{
    const TypeInfo* type = TypeRegistry::Find("RaceDrone");
    ASSERT_NE(type, nullptr);
    // RaceDrone's component part does not start at the object's address: the base pointer must be adjusted.
    std::unique_ptr<Component> component = type->Create<Component>();
    ASSERT_NE(component, nullptr);
    // The type is asked for through the base pointer and must still be that of the whole object.
    EXPECT_EQ(&component->GetType(), &RaceDrone::StaticType());
    auto* race = dynamic_cast<RaceDrone*>(component.get());
    ASSERT_NE(race, nullptr);
    // These two values lie in different parts of the object, one in RaceDrone itself and one in
    // the base in front of its component part, and show that both were constructed.
    EXPECT_EQ(race->Boost, 2);
    EXPECT_EQ(race->stripes, 3);

    // The same type asked for as another base. The call makes a new object, owned by the returned
    // pointer.
    std::unique_ptr<Drone> drone = type->Create<Drone>();
    ASSERT_NE(drone, nullptr);
    EXPECT_FLOAT_EQ(drone->Ceiling(), 120);

    std::unique_ptr<Tuning> tuning = TypeRegistry::Find("FastTuning")->Create<Tuning>();
    ASSERT_NE(tuning, nullptr);
    EXPECT_EQ(&tuning->GetType(), &FastTuning::StaticType());
    EXPECT_EQ(tuning->grip, 7);

    // An abstract class cannot be constructed, so both ways of creating it give null.
    EXPECT_EQ(Machine::StaticType().CreateRaw(), nullptr);
    EXPECT_EQ(Machine::StaticType().Create<Component>(), nullptr);
    EXPECT_EQ(Tuning::StaticType().Create<Component>(), nullptr); // not in its class chain
}

TEST_F(TypeRegistryTest, AddComponentByTypeTakesOnlyConcreteComponentClasses)
{
    GameObject& object = GameObject::Create("Host");
    Component* added = object.AddComponent(*TypeRegistry::Find("tests.types.RaceDrone"));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(object.GetComponent<RaceDrone>(), added);
    // IFlying is a second base of Drone, so its address can differ from that of the component. The
    // cast makes both sides point to the same part of the object.
    EXPECT_EQ(object.GetComponent<IFlying>(), static_cast<IFlying*>(object.GetComponent<RaceDrone>()));

    LogCapture capture;
    // Refused for three different reasons: an abstract class, a class that is no component, and a
    // second Transform. Each must log one error and add nothing.
    EXPECT_EQ(object.AddComponent(Machine::StaticType()), nullptr);
    EXPECT_EQ(object.AddComponent(Tuning::StaticType()), nullptr);
    EXPECT_EQ(object.AddComponent(Transform::StaticType()), nullptr); // it has one already
    EXPECT_EQ(capture.Count(LogLevel::Error, "AddComponent"), 3);
    // The Transform the object came with, and the RaceDrone.
    EXPECT_EQ(object.Components().size(), 2u);
}

TEST_F(TypeRegistryTest, FieldsAndMethodsAreFoundThroughTheBases)
{
    const TypeInfo& race = RaceDrone::StaticType();
    const TypeInfo* owner = nullptr;
    // The optional second argument receives the class that registered the member, which is Drone
    // here although the search starts at RaceDrone.
    const FieldInfo* speed = race.FindField("Speed", &owner);
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(owner, &Drone::StaticType());
    EXPECT_EQ(speed->typeName, "float");
    // Inherited fields are left out, so Speed does not appear.
    ASSERT_EQ(race.OwnFields().size(), 1u);
    EXPECT_EQ(race.OwnFields()[0].name, "Boost");
    EXPECT_EQ(race.FindField("Altitude"), nullptr);

    const MethodInfo* launch = race.FindMethod("Launch", &owner);
    ASSERT_NE(launch, nullptr);
    EXPECT_EQ(owner, &Drone::StaticType());
    EXPECT_FALSE(launch->takesArgument);
    ASSERT_NE(race.FindMethod("Climb"), nullptr);
    EXPECT_TRUE(race.FindMethod("Climb")->takesArgument);
    EXPECT_EQ(Drone::StaticType().FindMethod("Boost"), nullptr);
}

TEST_F(TypeRegistryTest, ConcreteTypesAssignableToABaseOrInterface)
{
    const std::vector<std::string> drones{"tests.types.Drone", "tests.types.RaceDrone"};
    EXPECT_EQ(FullNames(TypeRegistry::ConcreteTypesAssignableTo(Machine::StaticType())), drones);
    EXPECT_EQ(FullNames(TypeRegistry::ConcreteTypesAssignableTo(IVehicle::StaticType())), drones);
    // A concrete class is assignable to itself and so stands in its own list, while the abstract
    // Machine is missing from the one above.
    EXPECT_EQ(FullNames(TypeRegistry::ConcreteTypesAssignableTo(Drone::StaticType())), drones);
    EXPECT_EQ(FullNames(TypeRegistry::ConcreteTypesAssignableTo(RaceDrone::StaticType())),
              (std::vector<std::string>{"tests.types.RaceDrone"}));
    // FastTuning comes before Tuning by name, although it is the derived class.
    EXPECT_EQ(FullNames(TypeRegistry::ConcreteTypesAssignableTo(Tuning::StaticType())),
              (std::vector<std::string>{"tests.types.FastTuning", "tests.types.Tuning"}));
}

TEST_F(TypeRegistryTest, AllTypesListsEveryClassOnceInOrderOfFullName)
{
    const std::vector<std::string> names = FullNames(TypeRegistry::AllTypes());
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    // Looks only at neighbours, which finds all duplicates because a sorted list puts equal names
    // side by side.
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
    // A sample of the names. It includes an interface and an abstract class, which this list holds
    // although the list of concrete types leaves them out.
    for (const char* expected :
         {"engine.Component", "engine.GameObject", "engine.Object", "engine.Transform", "tests.types.IFlying",
          "tests.types.Machine", "tests.types.alpha.Marker", "tests.types.beta.Marker"})
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
}

} // namespace
} // namespace engine
