#pragma once

#include "engine/core/TypeInfo.h"

#include <memory>
#include <string>
#include <utility>

// Markers that decorate registered fields for the editor's inspector (a label, a header, a warning, a
// read-only mark). Each holds only what its constructor takes; the running game never reads them. They are
// given to a field at registration:
//
//     type.Field("Speed", &Chisel::Speed, {Marker<CustomLabelAttribute>("Speed (units/s)")});
//
// SpacerAttribute and MediumSpacerAttribute are left unimplemented by the kit: constructing one throws
// std::logic_error ("not implemented"), so no registration may use them.

class CustomLabelAndValueAttribute : public engine::FieldAttribute
{
public:
    CustomLabelAndValueAttribute(std::string name, bool separator)
        : Name(std::move(name)), Separator(separator)
    {
    }
    std::string Name;
    bool Separator;
};

class CustomLabelAttribute : public engine::FieldAttribute
{
public:
    explicit CustomLabelAttribute(std::string name) : Name(std::move(name)) {}
    std::string Name;
};

class ExplanationTextAttribute : public engine::FieldAttribute
{
public:
    explicit ExplanationTextAttribute(std::string text) : Text(std::move(text)) {}
    std::string Text;
};

// The sub-header comes first, as the kit's constructor takes them.
class LargeHeaderAttribute : public engine::FieldAttribute
{
public:
    LargeHeaderAttribute(std::string subHeader, std::string header)
        : subHeader(std::move(subHeader)), header(std::move(header))
    {
    }
    std::string subHeader;
    std::string header;
};

class SubHeaderAttribute : public engine::FieldAttribute
{
public:
    explicit SubHeaderAttribute(std::string header) : header(std::move(header)) {}
    std::string header;
};

class WarningMessageAttribute : public engine::FieldAttribute
{
public:
    explicit WarningMessageAttribute(std::string message) : message(std::move(message)) {}
    std::string message;
};

class ReadOnlyAttribute : public engine::FieldAttribute
{
};

class SeparatorAttribute : public engine::FieldAttribute
{
};

class SpacerAttribute : public engine::FieldAttribute
{
public:
    // Throws std::logic_error: not implemented.
    SpacerAttribute();
};

class MediumSpacerAttribute : public SpacerAttribute
{
};

// A marker for TypeBuilder::Field's list.
template <typename A, typename... Args> std::shared_ptr<const engine::FieldAttribute> Marker(Args&&... args)
{
    return std::make_shared<const A>(std::forward<Args>(args)...);
}
