/*
 * Draws the symbols at the capitals: plate, relation icons, banner, dominance grade, attitude and
 * country name. OnUpdate collects the visible capitals with their factions and displays into
 * m_capitals, and Draw goes through that list once for each pass. The first pass sets the shift
 * that later ones read. The text objects live from OnCreate to OnRelease, and Draw stops early
 * without them.
 */
#include "layers/CMapAreaCountrySymbolLayer.h"

#include <algorithm>
#include <string>

#include "CBattleMap.h"
#include "CEntityCamera.h"
#include "CKernel.h"
#include "IMapTool.h"
#include "data/ConquestTables.h"
#include "data/MapTables.h"
#include "displays/CBattleAreaDisplay.h"
#include "displays/CBattleBuildingDisplay.h"
#include "displays/CBattleFactionDisplay.h"
#include "displays/CBattleSpineDisplay.h"
#include "image/knImage.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "spine/SkeletonDrawable.h"
#include "systems/CCommonRes.h"
#include "systems/CTextSystem.h"
#include "text/knText.h"
#include "util/StringUtils.h"

namespace {

constexpr int kAlignCentre = 34;
constexpr int kChooseFactionTool = 1020;
constexpr int kCapitalBit = 1;

// Null without a kernel, or when its resource object is not a CCommonRes. Image passes the null on
// and DrawImage ignores it, so the symbol is just left out.
CCommonRes* Resources() {
    CKernel* kernel = CKernel::PeekInstance();
    return kernel != nullptr ? dynamic_cast<CCommonRes*>(kernel->GetResource()) : nullptr;
}

knImage* Image(const std::string& name) {
    CCommonRes* res = Resources();
    return res != nullptr ? res->GetImage(name) : nullptr;
}

// A missing or empty text gives the key itself, so a name without a translation appears as, say,
// country_12.
std::string Translate(const std::string& key) {
    const CKernel* kernel = CKernel::PeekInstance();
    const CTextSystem* text = kernel != nullptr ? kernel->GetTextSystem() : nullptr;
    const char* value = text != nullptr ? text->GetString(key.c_str()) : nullptr;
    return value != nullptr && *value != '\0' ? value : key;
}

}  // namespace

CMapAreaCountrySymbolLayer::CMapAreaCountrySymbolLayer(CBattleMap* map) : CMapLayer(map) {}

CMapAreaCountrySymbolLayer::~CMapAreaCountrySymbolLayer() = default;

void CMapAreaCountrySymbolLayer::OnCreate(CKernel* /*kernel*/) {
    m_nameText = std::make_unique<knText>();
    m_nameText->SetFont("font_text_5o");
    m_numberText = std::make_unique<knText>();
    m_numberText->SetFont("font_text_4o");
    m_gradeText = std::make_unique<knText>();
    m_gradeText->SetFont("font_text_3b");
}

void CMapAreaCountrySymbolLayer::OnRelease(CKernel* /*kernel*/) {
    m_nameText.reset();
    m_numberText.reset();
    m_gradeText.reset();
}

// Refreshes the factions of the whole battle, not just those with a visible capital.
void CMapAreaCountrySymbolLayer::OnStateChanged() {
    if (!m_visible || m_map == nullptr) return;
    const CBattleInfo* battle = m_map->GetBattle();
    if (battle == nullptr) return;
    std::vector<CBattleFactionInfo*> factions;
    battle->GetFactions(factions);
    for (CBattleFactionInfo* faction : factions) faction->Refresh();
}

void CMapAreaCountrySymbolLayer::OnUpdate(CKernel* /*kernel*/, float dt) {
    // Time since the layer was last shown; going back to 0 while hidden makes the fade in Draw
    // start afresh.
    m_timer = m_visible ? m_timer + dt : 0.0f;
    // Cleared ahead of the early return, so that Draw finds no pointers from a battle that is
    // gone.
    m_capitals.clear();
    if (m_map == nullptr || m_map->GetBattle() == nullptr) return;
    for (CBattleAreaInfo* area : m_map->GetVisibleAreas()) {
        const auto* display = dynamic_cast<const CBattleAreaDisplay*>(area->GetDisplay());
        if (display == nullptr || area->GetStatus() != 0 || (display->GetSymbolFlags() & kCapitalBit) == 0 ||
            area->GetFactionId() == 0)
            continue;
        CBattleFactionInfo* faction = display->GetOwnerFaction();
        if (faction == nullptr) continue;
        SCapital entry;
        entry.area = area;
        entry.faction = faction;
        entry.master = faction->GetMasterFaction();
        entry.factionDisplay = dynamic_cast<CBattleFactionDisplay*>(faction->GetDisplay());
        entry.masterDisplay = entry.master != nullptr
                                  ? dynamic_cast<CBattleFactionDisplay*>(entry.master->GetDisplay())
                                  : nullptr;
        entry.country = faction->GetCountry();
        display->GetPosition(entry.position);
        m_capitals.push_back(entry);
    }
    for (const SCapital& entry : m_capitals) {
        CBattleSpineDisplay* banner =
            entry.factionDisplay != nullptr ? entry.factionDisplay->GetFlag() : nullptr;
        if (banner != nullptr) banner->Update(dt);
    }
}

// The horizontal place comes from position[2] and the depth from -position[1]. Callers pass dx,
// height and scale already multiplied by Draw's e.
void CMapAreaCountrySymbolLayer::DrawImage(knImage* image, const SCapital& entry, float dx, float height,
                                           float scale, float alpha) const {
    if (image == nullptr) return;
    image->SetDepth(-entry.position[1]);
    if (alpha < 1.0f) image->SetAlpha(alpha, -1);
    image->RenderRotated(entry.position[2] + dx, height, 0.0f, scale, scale);
    // Full alpha is put back because a later call with alpha 1 does not set it and would draw the
    // same image faded.
    if (alpha < 1.0f) image->SetAlpha(1.0f, -1);
}

void CMapAreaCountrySymbolLayer::DrawText(knText& text, const SCapital& entry, float dx, float height,
                                          float scale) const {
    text.SetDepth(-entry.position[1]);
    text.DrawTextScaled(kAlignCentre, entry.position[2] + dx, height, scale);
}

void CMapAreaCountrySymbolLayer::Draw() {
    CKernel* kernel = m_kernel != nullptr ? m_kernel : CKernel::PeekInstance();
    auto* camera = kernel != nullptr ? dynamic_cast<CEntityCamera*>(kernel->GetCamera()) : nullptr;
    // m_nameText stands for all three text objects, which are created and released together.
    if (camera == nullptr || m_map == nullptr || !m_nameText) return;
    camera->ApplyCamera(1);
    const CBattleInfo* battle = m_map->GetBattle();
    if (battle == nullptr) return;
    const float textScale = 0.5f;
    const CBattleFactionInfo* player = battle->GetPlayerFaction();
    const int group = player != nullptr ? player->GetGroupId() : -1;
    const CBattleFactionInfo* master = player != nullptr ? player->GetMasterFaction() : nullptr;

    const float zoom = std::max(camera->GetZoom(), 1e-3f);
    // e * zoom stays at 1.5 * the minimum zoom: with a minimum of 0.5, zoom 1 gives e 0.75 and
    // zoom 0.5 gives 1.5, cut to 1.3 below if the player has a master faction. The floor of 1e-3
    // on zoom rules out a division by zero.
    float e = camera->GetMinZoom() / zoom * 1.5f;
    float alpha = 1.0f;
    if (master != nullptr) {
        // Fades in over half a second: at 0.25 s alpha is 0.5.
        alpha = std::min(1.0f, 2.0f * m_timer);
        e = std::min(e, 1.3f);
    }
    float flagScale = 3.0f * e;
    // With a minimum zoom of 0.1, zoom * 3 * e is at most 0.45, so mini is set: the flag is
    // fetched with mini true and drawn at 6 * e instead of 3 * e.
    const bool mini = zoom * 3.0f * e <= 0.5f;
    if (mini) flagScale *= 2.0f;

    // Pass 1: the plate's back and shift.
    for (SCapital& entry : m_capitals) {
        entry.shift = 0.0f;
        if (master == nullptr || entry.faction == player) continue;
        entry.shift = 70.0f;
        DrawImage(Image("symb_back.png"), entry, 20.0f * e, -65.0f * e, 3.8f * e, alpha);
    }
    // Pass 2: the relation, then the favour or the master's flag.
    if (master != nullptr) {
        for (const SCapital& entry : m_capitals) {
            if (entry.faction == player || entry.masterDisplay == nullptr) continue;
            std::string icon;
            bool related = false;
            // The order of the tests matters. A faction can be its own master, so the player's
            // master is tested for before the factions under that master; otherwise it would get
            // icon 7 instead of 5. The remaining factions take the icon of their agreement number,
            // 3 giving ui_ico_diplomacy_3.png.
            if (entry.master == player) {
                icon = "ui_ico_diplomacy_6.png";
            } else if (entry.faction == master) {
                icon = "ui_ico_diplomacy_5.png";
            } else if (entry.master == master) {
                icon = "ui_ico_diplomacy_7.png";
            } else {
                icon = StrFormat("ui_ico_diplomacy_%d.png", entry.masterDisplay->GetAgreement());
                related = true;
            }
            DrawImage(Image(icon), entry, e * entry.shift, -90.0f * e, 5.0f * e, alpha);
            if (!related) continue;
            // A faction that is its own master shows which way its favour moves; one under another
            // master shows that master's flag.
            if (entry.master == entry.faction) {
                const int favour = entry.masterDisplay->GetFavorChange();
                const char* arrow = favour > 0   ? "symb_favor_up.png"
                                    : favour < 0 ? "symb_favor_down.png"
                                                 : "symb_favor_normal.png";
                DrawImage(Image(arrow), entry, e * (entry.shift + 90.0f), -5.0f * e, 4.0f * e, alpha);
            } else if (entry.master != nullptr && entry.master->GetCountry() != nullptr) {
                DrawImage(CBattleBuildingDisplay::GetFlagImage(entry.master->GetCountry()->Flag, mini), entry,
                          e * (entry.shift + 80.0f), -15.0f * e, flagScale, alpha);
            }
        }
    }
    // Pass 4: the banners.
    for (const SCapital& entry : m_capitals) {
        CBattleSpineDisplay* banner =
            entry.factionDisplay != nullptr ? entry.factionDisplay->GetFlag() : nullptr;
        spine::SkeletonDrawable* skeleton = banner != nullptr ? banner->GetSkeleton() : nullptr;
        if (skeleton == nullptr || !banner->IsVisible()) continue;
        // The banner moves left by the amount the relation icon moves right: at shift 70 it stands
        // at -80 * e, at shift 0 at -10 * e.
        skeleton->render(entry.position[2] - e * (entry.shift + 10.0f), 80.0f * e, -entry.position[1],
                         6.0f * e, 0.0f);
    }
    // Pass 5: the dominance grade.
    const IMapTool* tool = m_map->GetCurrentTool();
    if ((tool == nullptr || tool->GetId() != kChooseFactionTool) && battle->GetDomain() == 0) {
        for (const SCapital& entry : m_capitals) {
            if (entry.factionDisplay == nullptr) continue;
            const SDominanceGradeSetting* grade = entry.faction->GetDominanceGrade();
            if (grade != nullptr)
                DrawImage(Image(StrFormat("ui_ico_vesk_%d.png", grade->Id)), entry,
                          -e * (entry.shift - 30.0f), 5.0f * e, 4.0f * e, 1.0f);
            // The rest of this pass is the name plate of the player's own capital. Without a grade
            // the plate is still drawn, but with no text.
            if (entry.faction != player) continue;
            float width = 0.0f;
            if (grade != nullptr) {
                m_gradeText->SetText(Translate(StrFormat("dominance_grade_%d", grade->Id)).c_str());
                const auto found = m_gradeWidths.find(grade->Id);
                // The width is measured once for a grade and then read from the map. SetText comes
                // first because the measurement works on the text just set.
                width = found != m_gradeWidths.end()
                            ? found->second
                            : (m_gradeWidths[grade->Id] = m_gradeText->GetLineWidth(0, true));
            }
            if (knImage* back = Image("ui_bg_res_2.png")) {
                float scale = 4.0f * e;
                const float imageWidth = back->GetSrcW();
                // Enlarges the plate when the text plus a margin of 20 is wider than the image:
                // text 130 on an image 100 wide gives 150 / 100, so the scale goes from 4 * e to 6
                // * e, in height as well.
                if (imageWidth > 0.0f && width + 20.0f > imageWidth) scale *= (width + 20.0f) / imageWidth;
                DrawImage(back, entry, 0.0f, 145.0f * e, scale, 1.0f);
            }
            if (grade != nullptr) {
                m_gradeText->SetColor(kDominanceColour);
                DrawText(*m_gradeText, entry, 0.0f, 145.0f * e, 4.0f * e * textScale);
            }
        }
    }
    // Pass 6: the attitude.
    if (master != nullptr) {
        for (const SCapital& entry : m_capitals) {
            if (entry.faction == player || entry.masterDisplay == nullptr) continue;
            const bool plain = entry.faction->GetGroupId() == group || entry.faction->IsVassal();
            const int attitude = entry.masterDisplay->GetFavor();
            m_numberText->SetText(plain ? "--" : std::to_string(attitude).c_str());
            m_numberText->SetColor(0xffffffffu);
            m_numberText->SetAlpha(alpha);
            // A negative number sits 10 * e further left: at shift 70, -25 is drawn at 60 * e but
            // 25 and the dashes at 70 * e.
            DrawText(*m_numberText, entry, e * (!plain && attitude < 0 ? entry.shift - 10.0f : entry.shift),
                     5.0f * e, 3.0f * e * textScale);
        }
    }
    // Pass 7: the country's name.
    for (const SCapital& entry : m_capitals) {
        if (entry.country == nullptr) continue;
        m_nameText->SetText(Translate(StrFormat("country_%d", entry.faction->GetCountryId())).c_str());
        // The player's faction is tested first, since it also belongs to its own group. Without a
        // player group is -1; testing player as well keeps a faction whose group is -1 from
        // getting the ally colour.
        const uint32_t colour = entry.faction == player                                     ? kOwnTextColour
                                : player != nullptr && entry.faction->GetGroupId() == group ? kAllyTextColour
                                                                                            : 0xffffffffu;
        m_nameText->SetColor(colour);
        m_nameText->SetAlpha(alpha);
        DrawText(*m_nameText, entry, 0.0f, 65.0f * e, 4.0f * e * textScale);
    }
}
