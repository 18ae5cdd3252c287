#pragma once

#include "engine/core/TypeInfo.h"

namespace run
{

class TextPlaceHolder;

// A breakable that wants its floating score text at a chosen point rather than at its own origin (the wall).
// Implemented by scene components (list it with `type.Implements<ITextDisplayable>()`).
class ITextDisplayable
{
    ENGINE_INTERFACE(ITextDisplayable)
public:
    virtual ~ITextDisplayable() = default;

    // The marker whose world position the text takes; may be null (the breakable's own position is used).
    virtual TextPlaceHolder* GetTextPlaceHolder() = 0;
};

} // namespace run
