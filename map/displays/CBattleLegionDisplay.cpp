/*
 * Moves, fades, animates and draws the legions on the battle map, with their troops' skeletons and
 * their generals' speech and portraits. The legion display holds the map point and the opacity:
 * refreshes and march steps write the point and hand it to the troop displays, which read the
 * opacity back on each update. A troop's main unit watches the model for changes that need another
 * skeleton, builds the extra units of its layout and passes states and updates on to them. States
 * run through PlayAnimation, which starts the clip and, for short actions, schedules the state
 * that follows. The general display keeps one speech with its age and fade, started by game events
 * or by a troop's idle gesture.
 */
#include "displays/CBattleLegionDisplay.h"

#include <algorithm>
#include <cmath>

#include "CEntityCamera.h"
#include "CKernel.h"
#include "GridGeometry.h"
#include "data/MapTables.h"
#include "data/TroopTables.h"
#include "defs/CBuffDefinitions.h"
#include "defs/CSkeletonDefinitions.h"
#include "defs/SBuffSetting.h"
#include "defs/SSkeletonSetting.h"
#include "displays/CBattleAreaDisplay.h"
#include "displays/CBattleSpineDisplay.h"
#include "displays/DisplayStates.h"
#include "image/knImage.h"
#include "model/CBattleInfo.h"
#include "model/IBattleHost.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/area/CBattleGridInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleGeneralInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "model/legion/CBattleTroopInfo.h"
#include "particle/knParticleEffect.h"
#include "particle/knParticleManager.h"
#include "spine/SkeletonDrawable.h"
#include "spine/runtime/Animation.h"
#include "systems/CCommonRes.h"
#include "util/StringUtils.h"

namespace {

constexpr int kBattleEditor = 1;
constexpr int kSeaType = CBattleAreaInfo::kSeaType;
constexpr int kSkinByFacingType = 3;
// The elemental type is added to this to get the buff id: type 2 looks up 19102.
constexpr int kElementalBuffBase = 19100;
constexpr int kSpeechEvent = 15;
constexpr int kSelectedOrder = 1000000;
constexpr float kSpeechTime = 5.0f;
constexpr float kMapSkeletonScale = 0.4f;

bool IsEditor(const CBattleInfo& battle) { return battle.GetHost().GetEditorMode() == kBattleEditor; }

// Gives null for a null troop and also when its display is unset or of another class, so callers
// need only one check.
CBattleTroopDisplay* TroopDisplayOf(const CBattleTroopInfo* troop) {
    return troop != nullptr ? dynamic_cast<CBattleTroopDisplay*>(troop->GetDisplay()) : nullptr;
}

// Slot 0 decides for the whole legion. UpdateAnimation and DrawAt both ask this, so that the
// skeleton's flip and the sign of its X offset agree.
bool FirstTroopFacesBySkin(const CBattleLegionInfo& legion) {
    const CBattleTroopInfo* first = legion.GetTroop(0);
    return first != nullptr && first->GetSetting() != nullptr &&
           first->GetSetting()->TypeA == kSkinByFacingType;
}

// A function-local static is built on first use, so the setter works however early it is called.
// The source starts empty, and calling an empty std::function throws, so it is tested before use.
CBattleGeneralDisplay::SpeechSource& Speeches() {
    static CBattleGeneralDisplay::SpeechSource source;
    return source;
}

CBattleTroopDisplay::SkinStyleSource& SkinStyles() {
    static CBattleTroopDisplay::SkinStyleSource source;
    return source;
}

// The style number of the general's skin; 0 (the default skin) without a
// general or a source (the general table's skin rows carry no style).
int GetSkinStyle(const CBattleGeneralInfo* general) {
    // Negative styles are raised to 0, which keeps them distinct from the -1 that the troop
    // display's cached style starts with.
    return general != nullptr && SkinStyles() ? std::max(0, SkinStyles()(*general)) : 0;
}

CBattleTroopDisplay::MovieIdleTest& MovieIdle() {
    static CBattleTroopDisplay::MovieIdleTest test;
    return test;
}

}  // namespace

// ---- Legion ----

CBattleLegionDisplay::CBattleLegionDisplay(CBattleLegionInfo& legion) : m_legion(&legion) {}

// Defined here because the header only forward-declares CBattleSpineDisplay, and deleting through
// a unique_ptr needs the complete type.
CBattleLegionDisplay::~CBattleLegionDisplay() = default;

std::vector<CBattleTroopDisplay*> CBattleLegionDisplay::GetTroopDisplays() const {
    std::vector<CBattleTroopDisplay*> out;
    // Slots without a troop display are skipped, so an index into the result is not a slot number.
    for (int slot = 0; slot < CBattleLegionInfo::kMaxTroops; ++slot) {
        if (CBattleTroopDisplay* troop = TroopDisplayOf(m_legion->GetTroop(slot))) out.push_back(troop);
    }
    return out;
}

void CBattleLegionDisplay::QueueAction(std::function<void()> action) {
    // An empty function would throw when OnRefresh calls it, so it is dropped here.
    if (!action) return;
    m_pendingActions.push_back(std::move(action));
    RequestRefresh();
}

void CBattleLegionDisplay::OnRefresh() {
    // A call may queue another; that one waits for the next refresh.
    std::vector<std::function<void()>> pending;
    // Running the calls from a local list also keeps the loop valid when one of them appends to
    // m_pendingActions.
    pending.swap(m_pendingActions);
    for (const std::function<void()>& action : pending) action();
    CBattleAreaInfo* area = m_legion->GetAreaLink();
    // The queued calls have already run by now. Without an area the rest of the display keeps its
    // last values.
    if (area == nullptr) return;
    CBattleInfo& battle = m_legion->GetBattle();
    const SBattlePoint centre = area->GetCenterPos();
    // A refresh puts the legion at the centre of its linked area, wherever MoveTowards had left
    // it. The height in m_point[0] is not touched.
    m_point[1] = static_cast<float>(centre.Y);
    m_point[2] = static_cast<float>(centre.X);
    OnPointChanged();
    m_shown = IsEditor(battle) || m_visibleCount > 0;
    // This overwrites the opacity a fade had reached. The fade's rate and delay are kept, so one
    // still running goes on from the new value.
    m_alpha = m_transparent ? 0.5f : 1.0f;
    m_raised = false;

    std::vector<int> ids;
    for (const auto& buff : m_legion->GetBuffs()) ids.push_back(buff->Id);
    SetBuffIds(std::move(ids));
    SyncBuffDisplays();
    RefreshEventIds(&battle, 3, m_legion->GetId(), m_legion->GetTeamId());

    // The flag is made once, on the first refresh that finds an area, and later refreshes only
    // change its skin and visibility. The random delay is in thousandths of a second: a draw of
    // 250 starts it after 0.25 s.
    if (!m_flag) {
        m_flag =
            std::make_unique<CBattleSpineDisplay>(FindSkeletonSetting(battle.GetData(), "flag"), 0, "", true);
        m_flag->SetStartDelay(static_cast<float>(battle.GetHost().RandRange(0, 500)) / 1000.0f);
    }
    const CBattleFactionInfo* faction = m_legion->GetFaction();
    const SCountrySetting* country = faction != nullptr ? faction->GetCountry() : nullptr;
    // A legion without a faction hides its flag, while a faction without a country still shows it,
    // with the skin "Style0".
    if (faction == nullptr) {
        m_flag->SetVisible(false);
    } else {
        m_flag->SetSkin(StrFormat("Style%d", country != nullptr ? country->Style : 0));
        m_flag->SetVisible(true);
    }
}

void CBattleLegionDisplay::GetPoint(float point[3]) const {
    point[0] = m_point[0];
    point[1] = m_point[1];
    point[2] = m_point[2];
}

void CBattleLegionDisplay::OnPointChanged() {
    // This reaches one display per troop, the main unit. Extra units need no update here, since
    // the main unit's DrawAt draws them from its own point plus their placements.
    for (CBattleTroopDisplay* troop : GetTroopDisplays()) troop->SetPoint(m_point[0], m_point[1], m_point[2]);
}

void CBattleLegionDisplay::Update(float dt) {
    UpdateHits(dt);
    if (m_flag) m_flag->Update(dt);
    // A rate of 0 means that no fade runs.
    if (m_fadeRate == 0.0f) return;
    // The update that uses up the delay does not fade yet. The death fade of rate -1 after 0.3 s
    // thus takes about 1.3 s from full opacity to none.
    if (m_fadeDelay > 0.0f) {
        m_fadeDelay -= dt;
        return;
    }
    m_alpha += m_fadeRate * dt;
    // Reaching either end clamps the opacity and clears the rate, which ends the fade.
    if (m_alpha >= 1.0f) {
        m_alpha = 1.0f;
        m_fadeRate = 0.0f;
    } else if (m_alpha <= 0.0f) {
        m_alpha = 0.0f;
        m_fadeRate = 0.0f;
    }
}

const CDataSystem* CBattleLegionDisplay::GetBuffTables() const { return &m_legion->GetBattle().GetData(); }

void CBattleLegionDisplay::GetBuffEffectSettings(std::vector<const SBuffSetting*>& out) const {
    IBuffableDisplay::GetBuffEffectSettings(out);
    // In the editor only the effects the base class collects are listed.
    if (IsEditor(m_legion->GetBattle())) return;
    // Lookups may give null, and a buff without a Display has nothing to show; both are left out
    // here, so the callers below need not test.
    const auto add = [&out](const SBuffSetting* setting) {
        if (setting != nullptr && setting->Display != nullptr) out.push_back(setting);
    };
    if (const CBattleGeneralInfo* general = m_legion->GetGeneralInfo()) {
        std::vector<const SBuffSetting*> fetters;
        general->GetActiveFetters(fetters);
        for (const SBuffSetting* fetter : fetters) add(fetter);
    }
    const LegionProps& props = m_legion->GetProps();
    if (props.ElementalType != 0) add(FindBuffSetting(kElementalBuffBase + props.ElementalType));
    for (int id : props.DisplayableBuffIds) add(FindBuffSetting(id));
}

// Moves the point by step along the straight line to the target. From (0, 0) to (30, 40) with step
// 10 the distance is 50, so the point goes to (6, 8).
bool CBattleLegionDisplay::MoveTowards(float x, float y, bool updateFacing, float step, bool follow) {
    const float dX = x - m_point[2];
    const float dY = y - m_point[1];
    const float dH = 0.0f - m_point[0];
    if (dX == 0.0f && dY == 0.0f && dH == 0.0f) return true;
    // Bit 0 of the direction is set when heading to smaller X, bit 1 when heading to larger Y. An
    // axis without movement keeps its bit, so a purely vertical march does not turn the legion
    // sideways.
    if (updateFacing) {
        int dir = m_legion->GetDir();
        if (dX > 0.0f) dir &= ~1;
        if (dX < 0.0f) dir |= 1;
        if (dY > 0.0f) dir |= 2;
        if (dY < 0.0f) dir &= ~2;
        m_legion->SetDir(dir);
    }
    const float d = std::sqrt(dX * dX + dY * dY);
    if (d > 0.0f) {
        const float nx = m_point[2] + dX * step / d;
        const float ny = m_point[1] + dY * step / d;
        // A step that would reach or pass the target lands exactly on it. The exact float
        // comparison in the return relies on this assignment.
        m_point[2] = (dX > 0.0f ? nx >= x : nx <= x) ? x : nx;
        m_point[1] = (dY > 0.0f ? ny >= y : ny <= y) ? y : ny;
        m_point[0] += dH * step / d;
    } else {
        // Only the height differs, so there is no path to spread the change over and it drops to 0
        // at once.
        m_point[0] = 0.0f;
    }
    OnPointChanged();
    if (follow) {
        if (const CKernel* kernel = CKernel::PeekInstance()) {
            if (auto* camera = dynamic_cast<CEntityCamera*>(kernel->GetCamera()))
                camera->LookAt(false, m_point[2], m_point[1]);
        }
    }
    return m_point[2] == x && m_point[1] == y;
}

int CBattleLegionDisplay::MakeAllUnitsToAnimation(int state, float delay, const TroopFilter& filter) {
    int reached = 0;
    for (CBattleTroopDisplay* troop : GetTroopDisplays()) {
        if (filter && !filter(*troop)) continue;
        // A delayed state is queued with its delay divided by the game speed: 1 s at factor 2
        // waits 0.5 s. With no delay the state is entered within this call.
        if (delay > 0.0f) {
            troop->QueueState(state, delay / GetGameSpeedFactor());
        } else {
            troop->EnterStateNow(state);
        }
        // Counts troop displays that passed the filter; the extra units they drive are not
        // counted.
        ++reached;
    }
    return reached;
}

// Also true for a legion without troop displays. Only the current state counts, so a unit in the
// wait state with another state queued still passes.
bool CBattleLegionDisplay::AreAllUnitsWaiting() const {
    for (const CBattleTroopDisplay* troop : GetTroopDisplays()) {
        if (troop->GetCurrentState() != kStateWait) return false;
    }
    return true;
}

// Orders by area id, with one large step for a selection and another for being raised. Area 42,
// selected and raised, gives 2000042. A legion and its area both being selected count once. The
// layers stay apart only while area ids are below kSelectedOrder.
int CBattleLegionDisplay::GetDrawOrder() const {
    CBattleAreaInfo* area = m_legion->GetAreaLink();
    int order = area != nullptr ? area->GetId() : 0;
    const auto* areaDisplay =
        area != nullptr ? dynamic_cast<const CBattleAreaDisplay*>(area->GetDisplay()) : nullptr;
    if (m_selected || (areaDisplay != nullptr && areaDisplay->IsSelected())) order += kSelectedOrder;
    if (m_raised) order += kSelectedOrder;
    return order;
}

bool CBattleLegionDisplay::IsOnSpecialCell() const {
    // Bit 0 is tested first, so it wins when both bits are set.
    if ((m_specialCellFlags & 1) != 0) return false;
    if ((m_specialCellFlags & 2) != 0) return true;
    int column = 0, row = 0;
    // The cell is looked up from the current point and not from the linked area, so the answer
    // changes along a march. A point without a cell counts as not special.
    PointToGridCell(m_point[2], m_point[1], &column, &row);
    const CBattleGridInfo* cell = m_legion->GetBattle().GetGridAt(column, row);
    return cell != nullptr && cell->HasTerrainType(kSeaType);
}

// ---- Troop ----

void CBattleTroopDisplay::SetMovieIdleTest(MovieIdleTest test) { MovieIdle() = std::move(test); }

// One source serves all troop displays. A changed style shows the next time TrySwitchSkeleton
// runs.
void CBattleTroopDisplay::SetSkinStyleSource(SkinStyleSource source) { SkinStyles() = std::move(source); }

CBattleTroopDisplay::CBattleTroopDisplay(CBattleTroopInfo& troop, int unitIndex)
    : m_troop(&troop), m_unitIndex(unitIndex) {
    // A negative timer is the wait before the next idle gesture, so the random start spreads the
    // first gestures of different units.
    m_idleTimer = -static_cast<float>(troop.GetLegion().GetBattle().GetHost().RandRange(1, 100));
    TrySwitchSkeleton();
}

CBattleTroopDisplay::~CBattleTroopDisplay() = default;

// Null when the legion has no display of this class, so each caller checks the result.
CBattleLegionDisplay* CBattleTroopDisplay::LegionDisplay() const {
    return dynamic_cast<CBattleLegionDisplay*>(m_troop->GetLegion().GetDisplay());
}

// The table holds one run of entries per unit count: entry 0 for one unit, 1 to 2 for two, 3 to 5
// for three. With only five entries a count of 3 would end at 6, so it takes entries 0 to 2
// instead.
std::vector<CBattleTroopDisplay::SPlacement> CBattleTroopDisplay::SelectPlacements(
    const std::vector<std::array<float, 3>>& layout, int count) {
    std::vector<SPlacement> out;
    if (count <= 0 || layout.empty()) return out;
    std::size_t first = count == 2 ? 1 : count == 3 ? 3 : 0;
    // Past the table's end the entries are taken from 0 on.
    if (first + static_cast<std::size_t>(count) > layout.size()) first = 0;
    for (std::size_t i = first; i < layout.size() && out.size() < static_cast<std::size_t>(count); ++i)
        out.push_back({layout[i][0], layout[i][1], layout[i][2]});
    return out;
}

// Rebuilds the extra units and the draw list together, because the list holds raw pointers into
// m_extraUnits. The troop's setting must not be null, which TrySwitchSkeleton checks before
// calling.
void CBattleTroopDisplay::LayOut(int unitCount) {
    const STroopSetting* setting = m_troop->GetSetting();
    m_extraUnits.clear();
    m_drawList.clear();
    for (int i = 1; i < unitCount; ++i)
        m_extraUnits.push_back(std::make_unique<CBattleTroopDisplay>(*m_troop, i));
    const std::vector<SPlacement> placements = SelectPlacements(setting->LayoutArgs, unitCount);
    std::vector<CBattleTroopDisplay*> units = {this};
    for (const auto& extra : m_extraUnits) units.push_back(extra.get());
    for (std::size_t i = 0; i < units.size(); ++i) {
        // A unit beyond the last placement gets the default: no offsets and scale 1.
        units[i]->m_placement = i < placements.size() ? placements[i] : SPlacement();
        units[i]->SetPoint(m_point[0], m_point[1], m_point[2]);
        m_drawList.push_back(units[i]);
    }
    // Units are drawn in order of rising height offset. The sort is stable, so units of equal
    // height stay in index order with the main unit first.
    std::stable_sort(m_drawList.begin(), m_drawList.end(),
                     [](const CBattleTroopDisplay* a, const CBattleTroopDisplay* b) {
                         return a->m_placement.height < b->m_placement.height;
                     });
}

// Cheap enough to run on every update: it returns unless the setting, style, unit count or, for
// category 2, mirroring differs from the cached keys. The cached style starts at -1, which no real
// style equals, so the first call with a setting always loads.
void CBattleTroopDisplay::TrySwitchSkeleton() {
    const STroopSetting* own = m_troop->GetSetting();
    if (own == nullptr) return;
    const CBattleLegionInfo& legion = m_troop->GetLegion();
    const int style = GetSkinStyle(legion.GetGeneralInfo());
    const int units = legion.GetSize();
    const bool mirrored = (legion.GetDir() & 2) != 0;
    const bool changed = own->Id != m_keySetting || style != m_keyStyle || units != m_keyUnits ||
                         (own->Category == 2 && mirrored != m_keyMirrored);
    if (!changed) return;
    // The keys are stored before the lookup, so a setting without a skeleton is not tried again
    // until one of them changes.
    m_keySetting = own->Id;
    m_keyStyle = style;
    m_keyUnits = units;
    m_keyMirrored = mirrored;

    const STroopSetting* setting = own;
    const CDataSystem* data = &legion.GetBattle().GetData();
    // Extra unit 1 takes the first sub-display id, unit 2 the second, and so on. With too few ids,
    // or an id the table lacks, the unit looks like the main one.
    if (m_unitIndex >= 1 && static_cast<int>(own->SubDisplayIds.size()) >= m_unitIndex) {
        const auto& troops = GetDataTable<STroopTable>(*data).Map;
        const auto found = troops.find(own->SubDisplayIds[static_cast<std::size_t>(m_unitIndex - 1)]);
        if (found != troops.end()) setting = found->second;
    }
    const SSkeletonSetting* skeleton = setting->Skeleton;
    std::string skin = style != 0 ? StrFormat("Style%d", style) : "";
    if (skeleton != nullptr && !skin.empty()) {
        const auto ref = skeleton->RefSkins.find(skin);
        // A reference to a setting the table lacks is not followed.
        const SSkeletonSetting* referred =
            ref != skeleton->RefSkins.end() ? FindSkeletonSetting(*data, ref->second) : nullptr;
        // The style has a skeleton setting of its own, so that one is loaded and the skin name no
        // longer applies.
        if (referred != nullptr) {
            skeleton = referred;
            skin.clear();
        }
    }
    if (skeleton != nullptr) {
        CreateSkeleton(
            skeleton, mirrored, skin,
            [this](spine::SkeletonDrawable*) {
                // The new skeleton resumes the state the unit was in, or waits on the first load.
                // The pending state is cleared before PlayAnimation, because an attack schedules
                // its return there and clearing afterwards would lose it.
                const int state = m_currentState != 0 ? m_currentState : kStateWait;
                m_previousState = m_currentState;
                m_currentState = state;
                m_pendingState = 0;
                m_pendingDelay = 0.0f;
                PlayAnimation(state, 0.0f);
            },
            true);
    }
    // Only the main unit lays out. Extra units run this same method from their constructor and
    // would otherwise build extra units without end.
    if (m_unitIndex == 0 && !own->LayoutArgs.empty()) LayOut(units);
}

void CBattleTroopDisplay::OnRefresh() {
    const CBattleLegionInfo& legion = m_troop->GetLegion();
    const CBattleLegionDisplay* display = LegionDisplay();
    // A legion without strength is never weak, whatever its marks say.
    m_weak = legion.GetStrength() >= 1 && display != nullptr && display->HasWeakMark();
    TrySwitchSkeleton();
    // Copied after TrySwitchSkeleton, which may just have replaced the extra units.
    for (const auto& extra : m_extraUnits) extra->m_weak = m_weak;
}

bool CBattleTroopDisplay::IsVisible() const {
    if (!m_visible) return false;
    // Of a legion's troops only the active one is visible.
    return m_troop->GetLegion().GetActiveTroop() == m_troop;
}

int CBattleTroopDisplay::GetDrawOrder() const {
    const STroopSetting* setting = m_troop->GetSetting();
    const float offset =
        setting != nullptr && setting->Skeleton != nullptr ? setting->Skeleton->OffsetY : 0.0f;
    return static_cast<int>(m_point[1] + offset);
}

// The state a short action falls back to. It is evaluated when the action starts, so a legion
// already without strength goes from its hurt clip to dying.
int CBattleTroopDisplay::ReturnState() const {
    if (m_troop->GetLegion().GetStrength() < 1) return kStateDie;
    return m_weak ? kStateWeak : kStateWait;
}

void CBattleTroopDisplay::OnPointChanged() {
    if (m_movingEffect) m_movingEffect->MoveTo(false, m_point[2], m_point[1]);
}

// Update does not advance this effect. A stopped effect stays until this method finds it no longer
// alive and deletes it.
void CBattleTroopDisplay::UpdateMovingEffect(float dt) {
    if (!m_movingEffect) return;
    m_movingEffect->Update(dt);
    if (!m_movingEffect->IsAlive()) m_movingEffect.reset();
}

void CBattleTroopDisplay::PlayAnimation(int state, float /*rest*/) {
    // Durations are divided by the game speed, so a 1.2 s attack clip returns after 0.6 s at
    // factor 2.
    const float f = GetGameSpeedFactor();
    if (!m_suppressMovingEffect && m_unitIndex == 0) {
        if (state == kStateMove) {
            // The old effect goes before the cell is tested, so a march that starts on a special
            // cell shows none.
            m_movingEffect.reset();
            const CBattleLegionDisplay* legion = LegionDisplay();
            if (legion != nullptr && !legion->IsOnSpecialCell()) {
                m_movingEffect = knParticleManager::GetInstance()->CreateEffect("effect/effect_moving1.xml");
                if (m_movingEffect) m_movingEffect->Start(m_point[2], m_point[1], 1.0f, 0.0f);
            }
        } else if (m_movingEffect) {
            m_movingEffect->Stop(false);
        }
    }
    switch (state) {
        case kStateWait:
            PlayAnimationByName("Wait", true, 1.0f);
            break;
        case kStateMove:
            PlayAnimationByName("Move", true, 1.0f);
            if (CBattleGeneralInfo* general = m_troop->GetLegion().GetGeneralInfo()) {
                if (auto* speech = dynamic_cast<CBattleGeneralDisplay*>(general->GetDisplay()))
                    speech->ClearSpeech();
            }
            break;
        case kStateAttack:
        case kStateAttack1: {
            const spine::Animation* played = PlayAnimationByName(GetAnimationStateName(state), false, 1.0f);
            // The second attack falls back to the plain one when the skeleton has no such clip. If
            // no clip plays, no return is scheduled either.
            if (played == nullptr && state == kStateAttack1)
                played = PlayAnimationByName("Attack", false, 1.0f);
            if (played != nullptr) SetPendingState(ReturnState(), played->GetDuration() / f);
            break;
        }
        case kStateHurt:
            PlayAnimationByName("Hurt", false, 1.0f);
            // The return comes after a fixed time, whatever the length of the clip.
            SetPendingState(ReturnState(), 0.4f / f);
            break;
        case kStateDie:
            PlayAnimationByName("Die", false, 1.0f);
            // The opacity belongs to the legion, so only the main unit starts the fade; the extra
            // units would set it again. No state follows this one.
            if (m_unitIndex == 0) {
                if (CBattleLegionDisplay* legion = LegionDisplay()) legion->StartFade(-1.0f, 0.3f);
            }
            break;
        case kStateFocus:
            if (PlayAnimationByName("Focus", false, 1.0f) != nullptr)
                SetPendingState(ReturnState(), 2.0f / f);
            break;
        case kStateCast:
            PlayAnimationByName("Cast", false, 1.0f);
            break;
        case kStateWeak:
            PlayAnimationByName("Weak", true, 1.0f);
            break;
        case kStatePause:
            PlayAnimationByName("Pause", false, 1.0f);
            break;
        default:
            break;
    }
    // Extra units take the state as well. They have no extra units themselves, so the passing on
    // ends with them.
    for (const auto& extra : m_extraUnits) extra->EnterState(state, 0.0f);
}

void CBattleTroopDisplay::IdleStep(float dt) {
    // Without a test set, no movie is taken to be playing.
    const bool movieIdle = !MovieIdle() || MovieIdle()();
    // Update calls this only for units that are no longer weak, so one still in the weak state
    // goes back to waiting here.
    if (movieIdle && m_currentState == kStateWeak && m_pendingState == 0) {
        EnterState(kStateWait, 0.0f);
        return;
    }
    CBattleInfo& battle = m_troop->GetLegion().GetBattle();
    if (IsEditor(battle)) return;
    IBattleHost& host = battle.GetHost();
    // Any other activity restarts the wait, so the next gesture comes 10 to 30 s after the unit is
    // idle again.
    if (m_currentState != kStateWait || m_pendingState != 0) {
        m_idleTimer = -static_cast<float>(host.RandRange(10, 30));
        return;
    }
    // The timer's sign tells the phase. Below zero it counts up to the next gesture; above zero it
    // counts down the one playing. At -12 the unit waits 12 s, plays "Wait1", holds the clip's
    // duration as a positive value, and at zero returns to the looping "Wait".
    if (m_idleTimer <= 0.0f) {
        m_idleTimer += dt;
        if (m_idleTimer > 0.0f) {
            m_idleTimer = 0.0f;
            const spine::Animation* played = PlayAnimationByName("Wait1", false, 1.0f);
            // A skeleton without the gesture clip simply waits again. The speech is tried in
            // either case.
            m_idleTimer =
                played != nullptr ? played->GetDuration() : -static_cast<float>(host.RandRange(5, 30));
            if (CBattleGeneralInfo* general = m_troop->GetLegion().GetGeneralInfo()) {
                if (auto* speech = dynamic_cast<CBattleGeneralDisplay*>(general->GetDisplay()))
                    speech->TryStartSpeech(kSpeechEvent);
            }
        }
        return;
    }
    m_idleTimer -= dt;
    if (m_idleTimer <= 0.0f) {
        PlayAnimationByName("Wait", true, 1.0f);
        m_idleTimer = -static_cast<float>(host.RandRange(5, 30));
    }
}

void CBattleTroopDisplay::Update(float dt) {
    UpdateHits(dt);
    TrySwitchSkeleton();
    UpdateStates(dt);
    // A weak unit turns weak only from an undisturbed wait, so a running action finishes first.
    if (m_weak) {
        if (m_currentState == kStateWait && m_pendingState == 0) EnterState(kStateWeak, 0.0f);
    } else {
        IdleStep(dt);
    }
    const CBattleLegionDisplay* legion = LegionDisplay();
    UpdateAnimation(m_troop->GetLegion().GetDir(), dt, legion != nullptr ? legion->GetAlpha() : 1.0f);
    // Each extra unit runs the whole update with its own idle timer, so the gestures of a troop
    // need not coincide.
    for (const auto& extra : m_extraUnits) extra->Update(dt);
}

void CBattleTroopDisplay::UpdateAnimation(int facing, float dt, float alpha) {
    // While the start delay runs, skin, scale and opacity are not applied either.
    if (m_startDelay > 0.0f) {
        m_startDelay -= dt;
        return;
    }
    if (!m_skeleton) return;
    const CBattleLegionInfo& legion = m_troop->GetLegion();
    // These skeletons have a skin per side, so the X scale stays positive. One whose setting names
    // the skin "Day" follows the battle's time instead of its facing.
    if (FirstTroopFacesBySkin(legion)) {
        const STroopSetting* setting = m_troop->GetSetting();
        const SSkeletonSetting* skeleton = setting != nullptr ? setting->Skeleton : nullptr;
        if (skeleton != nullptr && skeleton->Skin == "Day") {
            m_skeleton->setSkin(legion.GetBattle().GetTime() == 1 ? "Night" : "Day");
        } else {
            m_skeleton->setSkin((facing & 1) != 0 ? "Left" : "Right");
        }
        m_skeleton->setScaleX(kMapSkeletonScale);
    } else {
        // The other skeletons turn by mirroring: a direction with bit 0 set gives an X scale of
        // -0.4.
        m_skeleton->setScaleX((facing & 1) != 0 ? -kMapSkeletonScale : kMapSkeletonScale);
    }
    m_skeleton->setScaleY(kMapSkeletonScale);
    m_skeleton->setAlpha(alpha);
    m_skeleton->update(dt);
}

void CBattleTroopDisplay::Draw() {
    const float rotation = 0.0f;
    const float scale = 1.0f;
    DrawAt(m_point[2], m_point[1], rotation, scale);
}

void CBattleTroopDisplay::DrawAt(const float& x, const float& y, const float& /*rotation*/,
                                 const float& scale) {
    const STroopSetting* setting = m_troop->GetSetting();
    const SSkeletonSetting* s = setting != nullptr ? setting->Skeleton : nullptr;
    const CBattleLegionInfo& legion = m_troop->GetLegion();
    // A mirrored skeleton needs its X offsets mirrored too: with an offset of 5 and a placement of
    // 20 the unit is drawn at x - 25 instead of x + 25.
    const bool negate = (legion.GetDir() & 1) != 0 && !FirstTroopFacesBySkin(legion);
    const float offsetX = s != nullptr ? s->OffsetX : 0.0f;
    const float height = s != nullptr ? s->OffsetY : 0.0f;
    const IBattleHost& host = legion.GetBattle().GetHost();
    const bool layout = setting != nullptr && !setting->LayoutArgs.empty() &&
                        (host.GetEditorMode() == kBattleEditor || host.GetIntVariable("LegionSize") != 0);
    if (layout && !m_drawList.empty()) {
        // The draw list contains the main unit itself, hence the return after the loop. The
        // skeleton offsets come from the troop's own setting, even for units that look like a
        // sub-display.
        for (CBattleTroopDisplay* unit : m_drawList) {
            const float dx = offsetX + unit->m_placement.x;
            unit->DrawSkeleton(x + (negate ? -dx : dx), height + unit->m_placement.height, -y,
                               scale * unit->m_placement.scale, 0.0f);
        }
        return;
    }
    DrawSkeleton(x + (negate ? -offsetX : offsetX), height, -y, scale, 0.0f);
}

// ---- General ----

CBattleGeneralDisplay::CBattleGeneralDisplay(CBattleGeneralInfo& general) : m_general(&general) {}

// Replaces any running speech without looking at the cool-down. Empty parts are kept, so "a||b"
// has three parts and can pick the empty one, which shows nothing.
void CBattleGeneralDisplay::SetSpeech(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t bar = text.find('|', start);
        parts.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    IBattleHost& host = m_general->GetLegion().GetBattle().GetHost();
    m_speech = parts.size() > 1
                   ? parts[static_cast<std::size_t>(host.RandRange(0, static_cast<int>(parts.size()) - 1))]
                   : text;
    m_speechAlpha = 1.0f;
    m_speechAge = 0.0f;
}

bool CBattleGeneralDisplay::TryStartSpeech(const std::string& text) {
    // The cool-down is only read here; starting a speech does not set it, SetCoolDown does.
    if (text.empty() || m_coolDown > 0.0f) return false;
    SetSpeech(text);
    return true;
}

void CBattleGeneralDisplay::SetSpeechSource(SpeechSource source) { Speeches() = std::move(source); }

bool CBattleGeneralDisplay::TryStartSpeech(int event) {
    // A source that returns an empty text also ends in false, through the overload above.
    return Speeches() && TryStartSpeech(Speeches()(*m_general, event));
}

void CBattleGeneralDisplay::Update(float dt) {
    if (!m_speech.empty()) {
        m_speechAge += dt;
        // Full opacity lasts 5 s, then the fade of 2 per second takes another half second.
        // ClearSpeech sets the opacity back to 1 for the next speech.
        if (m_speechAge >= kSpeechTime) {
            m_speechAlpha -= 2.0f * dt;
            if (m_speechAlpha <= 0.0f) ClearSpeech();
        }
    }
    if (m_coolDown > 0.0f) {
        m_coolDown -= dt;
        if (m_coolDown < 0.0f) m_coolDown = 0.0f;
    }
}

float CBattleGeneralDisplay::GetSpeechTimeLeft() const {
    if (m_speech.empty()) return 0.0f;
    // At age 3 this gives 2 s of showing plus 0.5 s of fade; during the fade at opacity 0.4 only
    // 0.2 s remain.
    return std::max(0.0f, kSpeechTime - m_speechAge) + m_speechAlpha * 0.5f;
}

std::string CBattleGeneralDisplay::GetPortraitName(bool mini) const {
    const SGeneralSetting* look =
        m_general->GetDisplaySetting() != nullptr ? m_general->GetDisplaySetting() : m_general->GetSetting();
    if (look == nullptr || look->Icon.empty()) return {};
    // The table's names may carry the suffix already.
    static const std::string kSuffix = ".png";
    // The size is compared first, because compare would throw on a start position that wraps
    // around for a name shorter than the suffix.
    const bool suffixed =
        look->Icon.size() >= kSuffix.size() &&
        look->Icon.compare(look->Icon.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0;
    return (mini ? CCommonRes::kMiniPrefix : "") + look->Icon + (suffixed ? "" : kSuffix);
}

void CBattleGeneralDisplay::DrawPortrait(bool mini, float x, float y, float scale, float alpha, float depth) {
    const CKernel* kernel = CKernel::PeekInstance();
    auto* res = kernel != nullptr ? dynamic_cast<CCommonRes*>(kernel->GetResource()) : nullptr;
    const std::string name = GetPortraitName(mini);
    if (name.empty() || res == nullptr) return;
    knImage* image = res->GetImage(name);
    // A look without a small picture shows its large one at the small one's size.
    if (image == nullptr && mini) {
        image = res->GetImage(GetPortraitName(false));
        scale *= 0.5f;
    }
    if (image == nullptr) return;
    // The colour is read before SetAlpha and written back after drawing, so this portrait's
    // opacity does not stay on the image. The hot spot and depth do stay as set here.
    const uint32_t before = image->GetColor();
    image->SetHotSpot(image->GetSrcW() * 0.5f, image->GetSrcH() * 0.5f);
    image->SetAlpha(alpha, -1);
    image->SetDepth(depth);
    image->RenderRotated(x, y, 0.0f, scale, scale);
    image->SetColor(before, -1);
}
