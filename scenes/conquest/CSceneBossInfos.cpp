/*
 * Turns the general ids in its arguments into cards, each backed by a general record that this
 * scene owns. OnEntry builds record and card together and tags the card's info button with the
 * record's index, which the click handler uses to pass the record on. Other screens get raw
 * pointers, so a record must stay in m_generals as long as it is lent; Exit and a new OnEntry drop
 * them.
 */
#include "conquest/CSceneBossInfos.h"

#include "CElement.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "builders/BuilderTools.h"
#include "builders/GeneralBuilders.h"
#include "builders/SkeletonBuilders.h"
#include "data/CDataSystem.h"
#include "data/TroopTables.h"
#include "ports/ISceneManager.h"
#include "profile/CBankGeneralInfo.h"
#include "util/CVarSet.h"
#include "widgets/CRepeater.h"
#include "widgets/CScrollViewer.h"
#include "widgets/CSkeletonAnimation.h"

using namespace PublicMethod;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;
constexpr int kMaxNarrowCards = 3;

}  // namespace

CSceneBossInfos::CSceneBossInfos() { m_name = kName; }

// Defined here because the header only declares CBankGeneralInfo, and unique_ptr needs the full
// type to delete it.
CSceneBossInfos::~CSceneBossInfos() = default;

bool CSceneBossInfos::Init(CKernel* /*kernel*/) {
    RegisterGuiEvent(kClick, "btn_general_info", &CSceneBossInfos::OnGeneralInfoClick);
    return true;
}

bool CSceneBossInfos::Exit(CKernel* /*kernel*/) {
    m_generals.clear();
    return true;
}

bool CSceneBossInfos::OnEntry(const IVarSet& arguments) {
    if (!LoadForm(kForm, true)) return false;
    if (m_form != nullptr) {
        SGuiEdges margin = m_form->GetMarginRect();
        margin.top = 6.0f;
        m_form->SetMargin(margin);
    }
    auto* cards = dynamic_cast<CRepeater*>(FindElement("rpt_generals"));
    if (cards != nullptr) cards->SetItemCount(0, true);
    m_generals.clear();
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (data == nullptr || cards == nullptr) return true;
    const auto& generals = GetDataTable<SGeneralTable>(*data).Map;
    for (int i = 0; i < arguments.GetCount(); ++i) {
        const auto row = generals.find(arguments.GetInt(i));
        // An id without a table row is skipped, so there can be fewer cards than arguments.
        if (row == generals.end()) continue;
        const SGeneralSetting& setting = *row->second;
        auto general = std::make_unique<CBankGeneralInfo>(*data, setting.Id);
        // The troops are added before UpdateProperties, so that its calculation runs with them in
        // place.
        for (int troop : setting.JoinTroopIds) general->AddTroop(troop);
        general->UpdateProperties();
        CElement* card = cards->AddItems(1);
        if (card == nullptr) continue;
        SetImageOf(card, "img_general_quality", Format("ui_bg_general_quality_%d.png", setting.Quality));
        SetGeneralNameLabel(FindChild<CElement>(card, "lbl_name"), general.get());
        ShowGeneralBody(m_kernel, card, general.get(), nullptr);
        const std::vector<int>& troops = general->GetTroopIds();
        // The card has two troop boxes. A slot past the general's troop list takes the map's end
        // iterator, just like an unknown troop id, and its box is hidden.
        for (size_t slot = 0; slot < 2; ++slot) {
            CElement* box = FindChild<CElement>(card, Format("gbox_troop_card_%zu", slot).c_str());
            const auto troop = slot < troops.size() ? GetDataTable<STroopTable>(*data).Map.find(troops[slot])
                                                    : GetDataTable<STroopTable>(*data).Map.end();
            const bool shown = troop != GetDataTable<STroopTable>(*data).Map.end();
            if (box != nullptr) box->SetVisible(shown);
            auto* skeleton = box != nullptr ? FindChild<CSkeletonAnimation>(box, "skel_troop") : nullptr;
            if (shown && skeleton != nullptr)
                LoadTroopSkeleton(m_kernel, skeleton, troop->second, "", 0, nullptr, 1.0f);
        }
        // The tag is the index the record is about to get, so it must be set before push_back: the
        // third card gets 2. A card that could not be added is left out before this point, which
        // keeps tags and records in step.
        if (CElement* button = FindChild<CElement>(card, "btn_general_info"))
            button->SetTag(static_cast<int>(m_generals.size()));
        m_generals.push_back(std::move(general));
    }
    // Up to three cards narrow the viewer to their total width: two cards of 200 make it 400. With
    // more cards the form's own width stays and the list scrolls.
    if (m_generals.size() <= kMaxNarrowCards) {
        if (CElement* viewer = FindElement("sclv_generals"))
            viewer->SetWidth(cards->GetItemWidth() * static_cast<float>(m_generals.size()));
    }
    if (m_form != nullptr) m_form->DoLayout();
    return true;
}

// Compares addresses without reading through the pointer, so a caller may ask about a record that
// no longer exists and gets null.
CBankGeneralInfo* CSceneBossInfos::FindLentGeneral(const void* pointer) const {
    for (const std::unique_ptr<CBankGeneralInfo>& general : m_generals)
        if (pointer != nullptr && general.get() == pointer) return general.get();
    return nullptr;
}

void CSceneBossInfos::OnGeneralInfoClick(CKernel* /*kernel*/, CElement* sender, CSceneBase* scene) {
    auto* self = static_cast<CSceneBossInfos*>(scene);
    const int index = sender != nullptr ? sender->GetTag() : -1;
    if (index < 0 || static_cast<size_t>(index) >= self->m_generals.size()) return;
    CVarSet arguments;
    CVarSet::AddInt(arguments, 4);
    CVarSet::AddPointer(arguments, self->m_generals[static_cast<size_t>(index)].get());
    if (ISceneManager* manager = scene->GetSceneManager())
        manager->OpenScene("SceneGeneralBattleInfo", arguments);
}
