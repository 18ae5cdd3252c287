/*
 * Keeps a multiplier and animates the text that shows it. Every change goes through
 * SetMultiplicator, which compares the new value with the stored one to choose between hiding, a
 * plain scale and a pop. The motions themselves are handed to the MyLib helpers.
 */
#include "run/score/MultiplicatorScript.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/ui/TextMesh.h"
#include "foundation/kit/MyLib.h"
#include "foundation/kit/ScaleObjectComponent.h"

#include <algorithm>
#include <string>

namespace run
{

ENGINE_REGISTER_TYPE(MultiplicatorScript, "run.MultiplicatorScript")
{
    type.Field("MultiplicatorText", &MultiplicatorScript::MultiplicatorText);
}

namespace
{

engine::Vector3 Uniform(float scale)
{
    return {scale, scale, scale};
}

} // namespace

void MultiplicatorScript::Awake()
{
    s_Instance = this;
    if (engine::TextMesh* text = MultiplicatorText.Get())
        text->GetTransform().SetLocalScale(Uniform(0));
}

void MultiplicatorScript::AddToMultiplicator(int)
{
    SetMultiplicator(Multiplicator + 1);
}

void MultiplicatorScript::SetMultiplicator(int value)
{
    engine::TextMesh* text = MultiplicatorText.Get();
    if (text)
    {
        // From 1, a value of 2 only pops, while 3 also starts the plain scale. From 3 down to 2
        // neither runs and just the text changes.
        if (value <= 1)
            Hide(*text);
        else if (value != 2 && Multiplicator == 1)
            foundation::MyLib::ScaleObject(text->GetTransform(), Uniform(1), kShowSmoothTime, 0);
        if (Multiplicator < value)
            Pop(*text);
    }
    // Stored only now because the comparisons above need the old value; 0 or -4 is stored as 1.
    Multiplicator = std::max(value, 1);
    if (text && value > 1)
        text->SetText("X" + std::to_string(Multiplicator));
}

void MultiplicatorScript::Hide(engine::TextMesh& text)
{
    // Scalings left from a pop are removed first, so that they do not work against the hide. The
    // hide starts after the loop, which therefore cannot catch it.
    for (foundation::ScaleObjectComponent* scaling :
         text.GetGameObject().GetComponents<foundation::ScaleObjectComponent>())
        engine::Runtime::Destroy(scaling);
    foundation::MyLib::ScaleObject(text.GetTransform(), Uniform(0), kShowSmoothTime, 0);
}

void MultiplicatorScript::Pop(engine::TextMesh& text)
{
    engine::Transform& transform = text.GetTransform();
    // Scale and angle are reset so that each pop starts from the same pose, even during an earlier
    // one.
    transform.SetLocalScale(Uniform(0));
    foundation::MyLib::ScaleObject(transform, Uniform(kPopScale), kPopSmoothTime, 0);
    foundation::MyLib::ScaleObject(transform, Uniform(1), kPopSmoothTime, kPopSettleDelay);
    transform.SetLocalEulerAngles({0, 0, kPopStartAngle});
    // The text turns from 20 to -30 degrees, then back to 0 together with the delayed scale to 1.
    foundation::MyLib::RotateObjet(transform, {0, 0, kPopSwingAngle}, &GetTransform(), kPopSmoothTime, 0);
    foundation::MyLib::RotateObjet(transform, {0, 0, 0}, &GetTransform(), kPopSmoothTime, kPopSettleDelay);
}

} // namespace run
