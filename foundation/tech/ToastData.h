#pragma once

#include "engine/core/TypeInfo.h"
#include "engine/math/Color.h"
#include "engine/ui/Sprite.h"

#include <string>

namespace TavrinPackages::Tech
{

// The look of toast messages: a data asset read from "data/ToastData" among the stored resources.
class ToastData
{
    ENGINE_ROOT_TYPE(ToastData)
public:
    virtual ~ToastData() = default;

    float m_Duration = 2.0f;          // seconds a message stays fully shown (real time)
    int m_OrderInLayer = 100;         // sorting order of the toast canvas
    engine::Sprite m_BackgroundImage; // the box's sprite (sliced)
    engine::Color m_BackgroundColor = engine::Color(0.0f, 0.0f, 0.0f, 0.8f);
    std::string m_FontAsset; // font file path; empty: the default font
    engine::Color m_FontColor = engine::Color::White();
};

} // namespace TavrinPackages::Tech
