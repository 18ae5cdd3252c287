#pragma once

#include "foundation/kit/LaidOutPosition.h"

namespace screens
{

// Local positions of UI objects that the layout keeps (see foundation/kit/LaidOutPosition.h).
using foundation::LaidOutLocalPosition;
using foundation::SetLaidOutLocalPosition;

} // namespace screens
