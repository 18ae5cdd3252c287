#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"

namespace run
{
enum class GameState : int32_t;
}

namespace course
{

// The deadly passive box's routine, bound to its ActionOpenable: the camera pulls back over the chisel 1 s
// later, and 2.5 s later the run is lost and the chisel breaks. A return to PLAY in between stops both.
class SkullBox : public engine::Component
{
    ENGINE_TYPE(SkullBox, engine::Component)
public:
    void KillChisel();

    bool IsKilling() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnGameStateChanged(run::GameState state);
    void StopRoutines();
    engine::Routine MoveCamera();
    engine::Routine Defeat();
    // World z of the end of the path element under the chisel; the chisel's own z without one.
    static float LossDistance();

    engine::RoutineHandle m_Defeat;
    engine::RoutineHandle m_CameraMove;
    engine::EventToken m_StateToken;
};

} // namespace course
