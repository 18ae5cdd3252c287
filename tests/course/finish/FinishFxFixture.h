#pragma once

#include "course/finish/BulbLightScript.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

#include <memory>
#include <string>

namespace course::testing
{

// A bulb column: `renderers` mesh renderers, one child each, every one dark, under one BulbLightScript
// with the lit and dark materials.
struct BulbColumn
{
    std::shared_ptr<engine::Material> on = engine::Material::Create("Unlit", "BulbOn");
    std::shared_ptr<engine::Material> off = engine::Material::Create("Unlit", "BulbOff");
    BulbLightScript* bulbs = nullptr;

    explicit BulbColumn(int renderers, engine::Transform* parent = nullptr)
    {
        engine::GameObject& column = engine::GameObject::Create("Bulbs", parent);
        for (int i = 0; i < renderers; ++i)
            engine::GameObject::Create("Renderer" + std::to_string(i), &column.GetTransform())
                .AddComponent<engine::MeshRenderer>()
                ->SetSharedMaterial(off);
        bulbs = column.AddComponent<BulbLightScript>();
        bulbs->MaterialLightON = on;
        bulbs->MaterialLightOFF = off;
    }

    // One character per bulb, '#' lit, '.' dark.
    std::string Pattern() const
    {
        std::string pattern;
        for (int bulb = 0; bulb < bulbs->BulbCount(); ++bulb)
            pattern += bulbs->IsBulbLit(bulb) ? '#' : '.';
        return pattern;
    }
};

} // namespace course::testing
