/*
 * Queues the items of a captured area and flies them one after another to the pack button.
 * OnTreasureTaken fills the queue; Update takes one item per interval, Start builds its element in
 * the drop layer, and Fly moves the elements and deletes them on arrival. Start locks input, and
 * Fly lifts the lock when an item lands with nothing left flying or waiting. The layer and pack
 * pointers are valid only between OnFormLoaded and OnFormUnloaded.
 */
#include "battle/hud/CBattleHudDrops.h"

#include <algorithm>
#include <memory>

#include "CBattleGameMap.h"
#include "CElement.h"
#include "CEntityCamera.h"
#include "CKernel.h"
#include "battle/hud/CBattleHudEvents.h"
#include "battle/hud/CSceneBattleGame.h"
#include "builders/ItemBuilders.h"
#include "controller/CBattleGameController.h"
#include "data/ItemTables.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "widgets/CPlaceHolder.h"
#include "xml/CXmlNode.h"

namespace {

// One item's flight: up and back down while growing, then to the pack.
constexpr float kDropRise = 80.0f;
// The three phases last 0.2 + 0.5 + 0.3 = 1.0, longer than kInterval, so several items can be in
// the air together.
constexpr float kDropUpTime = 0.2f;
constexpr float kDropDownTime = 0.5f;
constexpr float kDropFlyTime = 0.3f;
constexpr float kDropSize = 70.0f;
// The scale grows evenly from here to 1 over the first two phases: at age 0.35, half of 0.7, it is
// 0.3 + 0.7 * 0.5 = 0.65.
constexpr float kDropStartScale = 0.3f;

}  // namespace

void CBattleHudDrops::Listen(CBattleHudEvents& events) {
    events.Add(BattleEvent::kTreasureTaken,
               [this](void* data) { OnTreasureTaken(static_cast<const CBattleAreaInfo*>(data)); });
}

void CBattleHudDrops::OnFormLoaded() {
    m_layer = m_hud.Find("gbox_drop_item");
    m_pack = m_hud.Find("btn_battle_pack");
}

void CBattleHudDrops::OnFormUnloaded() {
    // The flying items go with the form.
    m_drops.clear();
    // Start tests both pointers, so nulling them keeps it from building into a form that is gone.
    m_layer = nullptr;
    m_pack = nullptr;
}

void CBattleHudDrops::Clear() {
    m_queue.clear();
    m_drops.clear();
}

// Hides first and shows only when all conditions hold, so a missing controller or battle leaves
// the button hidden.
void CBattleHudDrops::RefreshPackButton() {
    CSceneBattleGame::SetShown(m_pack, false);
    CBattleGameController* controller = m_hud.GetController();
    CBattleInfo* battle = m_hud.GetBattle();
    if (controller != nullptr && battle != nullptr && battle->GetMode() == EGameMode::kRogue &&
        !controller->IsEmbattlePhase())
        CSceneBattleGame::SetShown(m_pack, true);
}

void CBattleHudDrops::OnTreasureTaken(const CBattleAreaInfo* area) {
    CBattleGameController* controller = m_hud.GetController();
    // During fast forward the items get no flight at all; they are not queued for later.
    if (area == nullptr || controller == nullptr || controller->IsFastForward()) return;
    for (const SItemSetting* item : area->GetTreasureItems()) {
        if (item != nullptr) m_queue.emplace_back(area->GetLegion(), item->Id);
    }
}

// The timer runs only while something waits, so the first item waits for the interval too. With dt
// 0.15 two frames fill it to 0.3 and the third starts the item.
void CBattleHudDrops::Update(float dt) {
    if (!m_queue.empty()) {
        if (m_timer >= kInterval) {
            const auto drop = m_queue.front();
            m_queue.pop_front();
            Start(drop.first, drop.second);
            m_timer = 0.0f;
        } else {
            m_timer += dt;
        }
    }
    // Runs after Start, so a new item already ages by dt in its first frame.
    Fly(dt);
}

void CBattleHudDrops::Start(CBattleLegionInfo* legion, int itemId) {
    if (m_layer == nullptr || m_pack == nullptr) return;
    CKernel* kernel = m_hud.GetKernel();
    auto cell = std::make_unique<CPlaceHolder>();
    cell->SetTemplate("template_drop_item", CXmlNode());
    // The two "img_icon_back" layers: the item's equipment back, then its icon.
    CDataSystem* data = kernel != nullptr ? kernel->GetDataSystem() : nullptr;
    const SItemSetting* item = data != nullptr ? GetItemSetting(*data, itemId) : nullptr;
    int icons = 0;
    // The template's two layers share one id, so they are told apart by order alone: the first
    // match gets the back, the second the icon.
    for (const auto& child : cell->GetChildren()) {
        if (child->GetId() != "img_icon_back") continue;
        if (icons++ == 0) {
            PublicMethod::SetEquipBack(child.get(), item);
        } else {
            PublicMethod::SetItemIcon(child.get(), item);
            break;
        }
    }
    cell->SetSize(kDropSize, kDropSize);
    cell->SetScale(kDropStartScale);
    SDrop drop;
    // The legion's screen point, in the drop layer's units.
    const SGuiRect& layer = m_layer->GetScreenBounds();
    CBattleGameMap* map = m_hud.GetMap();
    CEntityCamera* camera = map != nullptr ? map->GetCamera() : nullptr;
    CBattleAreaInfo* area = legion != nullptr ? legion->GetArea() : nullptr;
    // Without a camera, an area or a usable width the start stays at 0, 0, the origin of the
    // layer's coordinates.
    if (camera != nullptr && area != nullptr && camera->GetViewWidth() > 0.0f && layer.w > 0.0f) {
        const SBattlePoint centre = area->GetCenterPos();
        float x = static_cast<float>(centre.X);
        float y = static_cast<float>(centre.Y);
        camera->WorldToScreen(x, y);
        // Converts view units to layer units. With a layer width of 960 and a view width of 1920
        // the factor is 0.5, so x 800 becomes 400, less half the item's size: 365.
        const float scale = m_layer->GetWidth() / camera->GetViewWidth();
        drop.startX = x * scale - kDropSize * 0.5f;
        drop.startY = y * scale - kDropSize * 0.5f;
    }
    const SGuiRect& pack = m_pack->GetScreenBounds();
    // Screen bounds to layer units: a layer 960 wide that covers 1920 on screen gives 0.5. A pack
    // at x 1700, 100 wide, with the layer at 0, gives (1700 + 50) * 0.5 - 35 = 840.
    const float units = layer.w > 0.0f ? m_layer->GetWidth() / layer.w : 1.0f;
    drop.endX = (pack.x - layer.x + pack.w * 0.5f) * units - kDropSize * 0.5f;
    drop.endY = (pack.y - layer.y + pack.h * 0.5f) * units - kDropSize * 0.5f;
    cell->SetPosition(drop.startX, drop.startY);
    // The layer owns the element from here on; the drop keeps a plain pointer for Fly.
    drop.element = m_layer->AddChild(std::move(cell), false);
    m_drops.push_back(drop);
    if (kernel != nullptr) {
        kernel->SetInputLocked(true);
        kernel->PlaySound("shovel.wav");
    }
}

void CBattleHudDrops::Fly(float dt) {
    if (m_drops.empty()) return;
    for (auto it = m_drops.begin(); it != m_drops.end();) {
        SDrop& drop = *it;
        drop.age += dt;
        const float grow = kDropUpTime + kDropDownTime;
        float x = drop.startX;
        float y = drop.startY;
        // Offsets from the start: at age 0.1 the item is 40 up, at 0.2 the full 80, at 0.45 back
        // to 40, at 0.7 level again. From there it goes straight to the pack, half way at 0.85.
        if (drop.age < kDropUpTime) {
            y -= kDropRise * drop.age / kDropUpTime;
        } else if (drop.age < grow) {
            y -= kDropRise * (1.0f - (drop.age - kDropUpTime) / kDropDownTime);
        } else {
            const float t = std::min((drop.age - grow) / kDropFlyTime, 1.0f);
            x += (drop.endX - drop.startX) * t;
            y += (drop.endY - drop.startY) * t;
        }
        const float scale = kDropStartScale + (1.0f - kDropStartScale) * std::min(drop.age / grow, 1.0f);
        // The element is deleted here, so the loop must move on before the position and scale
        // calls below.
        if (drop.age >= grow + kDropFlyTime) {
            if (m_layer != nullptr) m_layer->DeleteChild(drop.element);
            it = m_drops.erase(it);
            continue;
        }
        drop.element->SetPosition(x, y);
        drop.element->SetScale(scale);
        ++it;
    }
    // The last one landed: the touches come back.
    if (m_drops.empty() && m_queue.empty()) {
        if (CKernel* kernel = m_hud.GetKernel()) kernel->SetInputLocked(false);
    }
}
