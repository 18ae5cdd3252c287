#pragma once

#include "engine/core/Component.h"

namespace engine
{

class GameObject;

// What the canvas groups above an object (its own included) make of it.
struct GroupState
{
    float alpha = 1.0f;         // multiplies the graphics' colour alpha
    bool interactable = true;   // buttons below respond
    bool blocksRaycasts = true; // graphics below can be hit by the pointer
};

// Fades and switches a whole subtree: alpha multiplies, interactable and blocksRaycasts combine with AND
// down the hierarchy, until a group with ignoreParentGroups (which then ignores the groups above it). Only
// enabled groups on active objects count.
class CanvasGroup : public Component
{
    ENGINE_TYPE(CanvasGroup, Component)
public:
    float GetAlpha() const { return m_Alpha; }
    void SetAlpha(float alpha) { m_Alpha = alpha; }
    bool IsInteractable() const { return m_Interactable; }
    void SetInteractable(bool interactable) { m_Interactable = interactable; }
    bool GetBlocksRaycasts() const { return m_BlocksRaycasts; }
    void SetBlocksRaycasts(bool blocks) { m_BlocksRaycasts = blocks; }
    bool GetIgnoreParentGroups() const { return m_IgnoreParentGroups; }
    void SetIgnoreParentGroups(bool ignore) { m_IgnoreParentGroups = ignore; }

    // The combined state of the groups on `object` and its ancestors.
    static GroupState StateOf(const GameObject& object);

    // Registers the data fields (they are private members); for the type registration only.
    static void DescribeFields(TypeBuilder<CanvasGroup>& type);

private:
    float m_Alpha = 1.0f;
    bool m_Interactable = true;
    bool m_BlocksRaycasts = true;
    bool m_IgnoreParentGroups = false;
};

} // namespace engine
