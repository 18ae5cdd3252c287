/*
 * Checks that markers given to a field at registration can be read back from the type registry,
 * and that marker objects keep their constructor arguments. A small settings type with one marked
 * and one unmarked field is registered first, and the tests then query its static type.
 */
#include "foundation/tech/FieldMarkers.h"

#include "engine/core/FieldCodecs.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace foundation::testing
{

class MarkedSettings
{
    ENGINE_ROOT_TYPE(MarkedSettings)
public:
    virtual ~MarkedSettings() = default;
    float Speed = 0;
    int Count = 0;
};

ENGINE_REGISTER_TYPE(MarkedSettings, "tests.markers.MarkedSettings")
{
    // Speed gets two markers and Count none, so the tests can tell a marked field from a bare one.
    type.Field("Speed", &MarkedSettings::Speed,
               {Marker<LargeHeaderAttribute>("per second", "Movement"), Marker<ReadOnlyAttribute>()})
        .Field("Count", &MarkedSettings::Count);
}

namespace
{

TEST(FieldMarkersTest, FieldsCarryTheirMarkersInTheTypeRegistry)
{
    const engine::FieldInfo* speed = MarkedSettings::StaticType().FindField("Speed");
    ASSERT_NE(speed, nullptr);
    // The ASSERT forms stop the test before a null field or header would be dereferenced.
    ASSERT_EQ(speed->attributes.size(), 2u);
    const auto* header = speed->FindAttribute<LargeHeaderAttribute>();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->subHeader, "per second");
    EXPECT_EQ(header->header, "Movement");
    EXPECT_NE(speed->FindAttribute<ReadOnlyAttribute>(), nullptr);
    // A marker the field was not given is reported as null, not as a default object.
    EXPECT_EQ(speed->FindAttribute<SeparatorAttribute>(), nullptr);
    EXPECT_TRUE(MarkedSettings::StaticType().FindField("Count")->attributes.empty());
}

TEST(FieldMarkersTest, MarkersHoldWhatTheirConstructorsTake)
{
    const CustomLabelAndValueAttribute labelAndValue("Label", true);
    EXPECT_EQ(labelAndValue.Name, "Label");
    EXPECT_TRUE(labelAndValue.Separator);
    EXPECT_EQ(CustomLabelAttribute("L").Name, "L");
    EXPECT_EQ(ExplanationTextAttribute("T").Text, "T");
    EXPECT_EQ(SubHeaderAttribute("H").header, "H");
    EXPECT_EQ(WarningMessageAttribute("W").message, "W");
}

TEST(FieldMarkersTest, TheSpacersAreNotImplemented)
{
    // The constructors themselves throw, so neither spacer can be created at all.
    EXPECT_THROW(SpacerAttribute(), std::logic_error);
    EXPECT_THROW(MediumSpacerAttribute(), std::logic_error);
}

} // namespace
} // namespace foundation::testing
