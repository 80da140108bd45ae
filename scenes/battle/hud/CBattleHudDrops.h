#pragma once

#include <cstddef>
#include <deque>
#include <utility>
#include <vector>

#include "battle/hud/CBattleHudPart.h"

class CBattleAreaInfo;
class CBattleLegionInfo;
class CElement;

// The items a legion picks up, flying one by one from its area to the pack
// button; the touches stay locked until the last one lands.
class CBattleHudDrops : public CBattleHudPart {
public:
    static constexpr float kInterval = 0.3f;

    explicit CBattleHudDrops(CSceneBattleGame& hud) : CBattleHudPart(hud) {}

    void Listen(CBattleHudEvents& events) override;
    void OnFormLoaded() override;
    void OnFormUnloaded() override;
    void Update(float dt) override;

    // The pack button, shown in a rogue battle outside its deployment phase.
    void RefreshPackButton();
    // Forgets the waiting and the flying items.
    void Clear();
    std::size_t GetQueueSize() const { return m_queue.size(); }
    std::size_t GetInFlight() const { return m_drops.size(); }

private:
    struct SDrop {
        CElement* element = nullptr;
        float age = 0.0f;
        float startX = 0.0f;
        float startY = 0.0f;
        float endX = 0.0f;
        float endY = 0.0f;
    };

    // Cached by OnFormLoaded; they point into the form.
    CElement* m_layer = nullptr;
    CElement* m_pack = nullptr;
    std::deque<std::pair<CBattleLegionInfo*, int>> m_queue;
    float m_timer = 0.0f;
    // Items in flight to the pack; their elements live in the drop layer.
    std::vector<SDrop> m_drops;

    // The treasure of the area its legion has just taken joins the queue.
    void OnTreasureTaken(const CBattleAreaInfo* area);
    void Start(CBattleLegionInfo* legion, int itemId);
    void Fly(float dt);
};
