#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/Bounds.h"
#include "engine/render/DrawList.h"
#include "engine/render/Material.h"

#include <memory>
#include <vector>

namespace engine
{

// Base of every component that draws: mesh renderers now, and lines, trails, particles and sprites. It
// holds the material slots and takes part in the frame's draw list while it is active and enabled.
//
// Materials: the shared ones are the assets as given (a change shows on every renderer that holds them);
// GetMaterial/GetMaterials give this renderer its own copy of a slot on first use and keep it.
//
// Shadows: `castShadows` and `receiveShadows` (both on by default) say whether the renderer's lit draws cast
// the sun's shadow and darken in it. Mesh renderers, lines and trails honour them; particles and sprites
// (unlit by nature) neither cast nor receive.
class RendererComponent : public Component
{
    ENGINE_TYPE(RendererComponent, Component)
public:
    // Slot 0; may be null.
    std::shared_ptr<Material> GetSharedMaterial() const;
    // Sets slot 0 (making one slot when there is none).
    void SetSharedMaterial(std::shared_ptr<Material> material);
    const std::vector<std::shared_ptr<Material>>& GetSharedMaterials() const { return m_Materials; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);

    // This renderer's own copy of slot 0, made from the shared material on first use (later calls return
    // the same copy); null when the slot is empty.
    std::shared_ptr<Material> GetMaterial();
    // Own copies of every slot.
    std::vector<std::shared_ptr<Material>> GetMaterials();

    bool GetCastShadows() const { return m_CastShadows; }
    void SetCastShadows(bool cast) { m_CastShadows = cast; }
    bool GetReceiveShadows() const { return m_ReceiveShadows; }
    void SetReceiveShadows(bool receive) { m_ReceiveShadows = receive; }

    // The world-space box around what the renderer draws.
    virtual Bounds GetBounds() const = 0;
    // Adds this frame's draws. Called in the Render phase for active and enabled renderers only.
    virtual void CollectDraws(DrawList& list) const = 0;

    // Every renderer that is active and enabled now, in the order they were enabled.
    static std::vector<RendererComponent*> ActiveRenderers();

    // Registers the data fields (they are private members); for the type registration only.
    static void DescribeFields(TypeBuilder<RendererComponent>& type);

protected:
    void OnEnable() override;
    void OnDisable() override;
    // Adds `item` with this renderer's shadow switches.
    void AddShadowedDraw(DrawList& list, DrawItem item) const;

private:
    std::shared_ptr<Material> OwnedCopy(size_t slot);

    std::vector<std::shared_ptr<Material>> m_Materials;
    // Slots whose material this renderer made for itself (not copied by clones: a clone copies again).
    std::vector<bool> m_Owned;
    bool m_CastShadows = true;
    bool m_ReceiveShadows = true;
};

} // namespace engine
