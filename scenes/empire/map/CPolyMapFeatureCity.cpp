/*
 * Draws one city's marker from shared pictures and its own spine effects. The constructor picks
 * the pictures from the city's level, country and type, and works out all offsets and the hit
 * rectangle once, so the frame code only adds them to the city's point. Draw then takes one of two
 * paths: DrawStatic uses the current alpha and adds the invasion, while DrawAnimated blends
 * towards the target alpha by m_progress. State changes go through SetEmpireCityState, and the
 * label exists only between CreateText and ReleaseText.
 */
#include "empire/map/CPolyMapFeatureCity.h"

#include <algorithm>
#include <cstdio>

#include "data/DataTableAccess.h"
#include "data/MapTables.h"
#include "data/TableLoad.h"
#include "defs/CPolyMapDefinitions.h"
#include "displays/CBattleSpineDisplay.h"
#include "empire/CEntityEmpire.h"
#include "empire/map/EmpireFeatureStates.h"
#include "empire/map/SPolyMapWorld.h"
#include "image/knImage.h"

namespace {

constexpr int kTypeArena = 7;
constexpr int kTypeSpecial = 11;
constexpr int kTypeRogue = 12;

std::string Numbered(const char* format, int value) {
    char name[64];
    std::snprintf(name, sizeof name, format, value);
    return name;
}

std::unique_ptr<CBattleSpineDisplay> MakeEffect(const SPolyMapWorld& world, const char* name) {
    const SSkeletonSetting* setting = world.FindSkeleton(name);
    return setting != nullptr ? std::make_unique<CBattleSpineDisplay>(setting, 0, "", false) : nullptr;
}

// Sets a shared picture's alpha only while it is below 1, and back after.
class CAlphaScope {
    knImage* m_image;
    bool m_set;

public:
    // m_set remembers whether the alpha was changed, so a null picture or an alpha of 1 costs no
    // calls and the destructor undoes only what was done here.
    CAlphaScope(knImage* image, float alpha) : m_image(image), m_set(image != nullptr && alpha < 1.0f) {
        if (m_set) m_image->SetAlpha(alpha, -1);
    }
    ~CAlphaScope() {
        if (m_set) m_image->SetAlpha(1.0f, -1);
    }
    CAlphaScope(const CAlphaScope&) = delete;
    CAlphaScope& operator=(const CAlphaScope&) = delete;
};

}  // namespace

CPolyMapFeatureCity::CPolyMapFeatureCity(const SPolyMapWorld& world, int32_t id,
                                         const SEmpireCitySetting* row, const SPolyMapPoint* point)
    : CPolyMapFeature(id, kCity), m_world(&world), m_row(row) {
    // Without a point the city stays at 0, 0.
    if (point != nullptr) {
        m_x = point->X;
        m_y = point->Y;
    }
    // Keeps the level within 1 to 6 for the picture name and the ring: a level of 9 uses 6, and a
    // missing row counts as 1.
    const int level = std::clamp(row != nullptr ? row->Level : 1, 1, 6);
    const SEmpireCountrySetting* country =
        row != nullptr && world.data != nullptr
            ? FindRow(GetDataTable<SEmpireCountryTable>(*world.data).Map, row->CountryId)
            : nullptr;
    // Only a country with Nation 1 gets the plain picture; other nations and a country that is not
    // found get the "_2" one.
    m_iconName =
        Numbered(country != nullptr && country->Nation == 1 ? "ecitylv%d.png" : "ecitylv%d_2.png", level);
    m_icon = world.GetImage(m_iconName);
    m_ring = world.GetImage("ecityselected.png");
    m_invasionPlate = world.GetImage("einvasion_root_back.png");
    if (m_invasionPlate != nullptr)
        m_invasionPlate->SetHotSpot(m_invasionPlate->GetSrcW() / 2.0f, m_invasionPlate->GetSrcH());

    // Measured before the type may replace m_icon, so the offsets follow the level picture even
    // for rogue and arena cities. A picture 100 wide and high gives a building offset of -37.5,
    // -37.5 and an invasion offset of -0.75, -48.75.
    const float w = m_icon != nullptr ? m_icon->GetSrcW() : 0.0f;
    const float h = m_icon != nullptr ? m_icon->GetSrcH() : 0.0f;
    m_buildingX = -0.5f * w * kIconScale;
    m_buildingY = -0.5f * h * kIconScale;
    m_invasionX = -0.01f * w * kIconScale;
    m_invasionY = -0.65f * h * kIconScale;
    // Each level away from 3 changes the ring by 15 percent: level 1 gives 0.525, level 3 gives
    // 0.75 and level 6 gives 1.0875.
    m_ringScale = (1.0f + static_cast<float>(level - 3) * 0.15f) * kIconScale;

    m_fireRoot = MakeEffect(world, "empireCityFire01_style1");
    m_fireOther = MakeEffect(world, "empireCityFire01_style2");
    m_fireTop = MakeEffect(world, "empireCityFire02");
    const int type = row != nullptr ? row->Type : 0;
    if (type == kTypeRogue) {
        m_iconName = "rogue.png";
        m_icon = world.GetImage(m_iconName);
    } else if (type == kTypeSpecial) {
        m_special = MakeEffect(world, "effect_ui32");
    } else if (type == kTypeArena) {
        m_iconName = "earena.png";
        m_icon = world.GetImage(m_iconName);
    } else {
        // Type 0 has no picture number of its own here and borrows number 1.
        SetBuildingIcon(Numbered("ebuilding%d.png", std::max(type, 1)));
    }

    // Uses the final m_icon, so the hit area matches the rogue or arena picture. A special city
    // keeps its level picture for this size although the effect is drawn instead; with no picture
    // the area shrinks to the point.
    const float iw = (m_icon != nullptr ? m_icon->GetSrcW() : 0.0f) * kIconScale;
    const float ih = (m_icon != nullptr ? m_icon->GetSrcH() : 0.0f) * kIconScale;
    m_left = static_cast<float>(m_x) - iw / 2.0f;
    m_right = static_cast<float>(m_x) + iw / 2.0f;
    m_top = static_cast<float>(m_y) - ih / 2.0f;
    m_bottom = static_cast<float>(m_y) + ih / 2.0f;
}

CPolyMapFeatureCity::~CPolyMapFeatureCity() = default;

void CPolyMapFeatureCity::SetBuildingIcon(const std::string& name) {
    m_buildingIconName = name;
    m_buildingIcon = name.empty() ? nullptr : m_world->GetImage(name);
}

void CPolyMapFeatureCity::RefreshBuildingIcon(int32_t state) {
    const int type = m_row != nullptr ? m_row->Type : 0;
    // Types 5 and 8 to 12 skip the reset below, whatever the state.
    const bool keeps = type == 5 || (type >= 8 && type <= 12);
    if ((state == 3 || type == 0) && !keeps) SetBuildingIcon("");
    // An icon that is still named wins over the task's, so the task is looked up only when there
    // is none.
    if (!m_buildingIconName.empty()) return;
    const CEntityEmpire::TTask* task = m_world->empire != nullptr ? m_world->empire->FindTask(m_id) : nullptr;
    // An unfinished task chooses the icon by category: category 4 shows ebuilding4.png.
    if (task != nullptr && !task->finished()) SetBuildingIcon(Numbered("ebuilding%d.png", task->category()));
}

void CPolyMapFeatureCity::SetState(int state, bool final) { SetEmpireCityState(*this, state, final); }

// ---- Frame ----

void CPolyMapFeatureCity::Update(float dt) {
    // The effects advance even while the city is hidden or animating, so they do not freeze when
    // they are not drawn.
    for (auto* effect : {m_fireRoot.get(), m_fireOther.get(), m_fireTop.get(), m_special.get()})
        if (effect != nullptr) effect->Update(dt);
}

void CPolyMapFeatureCity::Draw(CKernel* /*kernel*/) {
    if (!m_visible) return;
    if (m_animating) {
        DrawAnimated();
    } else {
        DrawStatic();
    }
}

bool CPolyMapFeatureCity::HitTest(float x, float y) const {
    // The edges count as hits. Visibility is left to the caller, as in FindFeatureAt.
    return m_left <= x && x <= m_right && m_top <= y && y <= m_bottom;
}

void CPolyMapFeatureCity::GetHitRect(float rect[4]) const {
    rect[0] = m_left;
    rect[1] = m_top;
    rect[2] = m_right;
    rect[3] = m_bottom;
}

void CPolyMapFeatureCity::DrawIcons(float alpha) {
    const float x = static_cast<float>(m_x);
    const float y = static_cast<float>(m_y);
    // The effect takes the place of the main picture. If its skeleton was unknown, m_special is
    // null and the level picture is drawn after all.
    if (m_special != nullptr) {
        m_special->SetAlpha(alpha);
        m_special->DrawAt(x + m_buildingX + 18.0f, y + m_buildingY + 6.0f, 0.0f, 1.0f);
    } else if (m_icon != nullptr) {
        CAlphaScope scope(m_icon, alpha);
        m_icon->RenderRotated(x, y, 0.0f, kIconScale, 0.0f);
    }
    if (m_buildingIcon != nullptr) {
        CAlphaScope scope(m_buildingIcon, alpha);
        m_buildingIcon->RenderRotated(x + m_buildingX, y + m_buildingY, 0.0f, kIconScale, 0.0f);
    }
}

void CPolyMapFeatureCity::DrawInvasion() {
    const CEntityEmpire::TCity* record =
        m_world->empire != nullptr ? m_world->empire->FindCity(m_id) : nullptr;
    // No city record, or an invader id of 0 or less, means there is nothing to draw.
    if (record == nullptr || record->invasioncountryid() <= 0 || m_world->data == nullptr) return;
    const SCountrySetting* invader =
        FindRow(GetDataTable<SCountryTable>(*m_world->data).Map, record->invasioncountryid());
    if (invader == nullptr) return;
    // The city the invasion is rooted in gets its own fire, set 4 units further down, and a second
    // fire over the flag.
    const bool root = record->invasionrootcityid() == m_id;
    const float ix = static_cast<float>(m_x) + m_invasionX;
    const float iy = static_cast<float>(m_y) + m_invasionY;
    if (m_invasionPlate != nullptr) m_invasionPlate->RenderRotated(ix, iy, 0.0f, 0.8f, 0.0f);
    CBattleSpineDisplay* fire = root ? m_fireRoot.get() : m_fireOther.get();
    if (fire != nullptr) fire->DrawAt(ix, iy + (root ? 29.0f : 25.0f), 0.0f, 1.0f);
    if (knImage* flag = m_world->GetImage(Numbered("flag_%d.png", invader->Flag)))
        flag->RenderRotated(ix, iy - 15.0f, 0.0f, 0.18f, 0.0f);
    if (root && m_fireTop != nullptr) m_fireTop->DrawAt(ix, iy - 16.0f, 0.0f, 1.0f);
}

void CPolyMapFeatureCity::DrawStatic() {
    const CEntityEmpire* empire = m_world->empire;
    // Asks the Empire entity rather than m_state. The ring comes before the icons so that they
    // cover it.
    if (empire != nullptr && empire->IsKnown(m_id) && !empire->IsUnlocked(m_id) && m_special == nullptr &&
        m_ring != nullptr)
        m_ring->RenderRotated(static_cast<float>(m_x), static_cast<float>(m_y), 0.0f, m_ringScale, 0.0f);
    DrawIcons(m_alpha);
    DrawInvasion();
}

void CPolyMapFeatureCity::DrawAnimated() {
    const float p = m_progress;
    // At progress 0.5, going from alpha 0.5 to 1 gives 0.75.
    const float alpha = m_alpha + p * (m_targetAlpha - m_alpha);
    // The ring fades in from nothing with the progress, and only on the way to state 2, the state
    // that shows it when static.
    if (m_targetState == 2 && m_special == nullptr && m_ring != nullptr) {
        CAlphaScope scope(m_ring, p);
        m_ring->RenderRotated(static_cast<float>(m_x), static_cast<float>(m_y), 0.0f, m_ringScale, 0.0f);
    }
    DrawIcons(alpha);
}

// ---- Label ----

void CPolyMapFeatureCity::CreateText() {
    m_label.SetFont("font_text_2o");
    m_label.SetText(m_world->Translate(Numbered("city_name_%d", m_id)).c_str());
    // Measured after the font and text are set, since both decide the size. A name 80 wide and 20
    // high gets offsets -40 and 6, which centres it 16 units from the city's point.
    m_labelX = -m_label.GetLineWidth(0, true) / 2.0f;
    m_labelY = -m_label.GetHeight() / 2.0f + 16.0f;
    m_hasLabel = true;
}

void CPolyMapFeatureCity::ReleaseText() {
    m_label.SetText("");
    m_hasLabel = false;
}

void CPolyMapFeatureCity::DrawLabel(float s) {
    if (!m_hasLabel) return;
    // The offsets scale with the text, so the name stays centred: at s 2 a name 80 wide starts 80
    // units to the left and spans 160.
    m_label.DrawTextScaled(0, static_cast<float>(m_x) + m_labelX * s, static_cast<float>(m_y) + m_labelY * s,
                           s);
}
