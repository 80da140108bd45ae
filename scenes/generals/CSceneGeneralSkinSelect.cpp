/*
 * Shows a strip of looks for one general and lets the player switch between them, either as a
 * preview or on an owned general. OnEntry settles which row or general the strip is about,
 * FillStrip collects the looks in m_rows and builds one cell for each, and MarkWorn shows the mark
 * on the current one. A click comes back through the cell's tag to Choose, which splits by mode.
 * Cells and m_rows share the same index, so the two must be filled together.
 */
#include "generals/CSceneGeneralSkinSelect.h"

#include "CElement.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "SceneEvent.h"
#include "builders/BuilderTools.h"
#include "builders/GeneralBuilders.h"
#include "builders/LocalText.h"
#include "builders/TipBuilders.h"
#include "corps/CCorps.h"
#include "data/CDataSystem.h"
#include "data/TableLoad.h"
#include "data/TroopTables.h"
#include "dialogs/CSceneTip.h"
#include "generals/GeneralScreens.h"
#include "ports/ISceneManager.h"
#include "profile/CBankGeneralInfo.h"
#include "util/CVarSet.h"
#include "widgets/CRepeater.h"

using PublicMethod::FindChild;
using PublicMethod::Format;
using PublicMethod::SetImageOf;
using PublicMethod::SetVisibleOf;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;

// The base a row's looks share: BaseId for a skin, else its own id.
int BaseOf(const SGeneralSetting& row) { return row.Type == 2 ? row.BaseId : row.Id; }

// Compares addresses only and never reads through the given pointer, so a pointer that matches no
// row simply yields null. The price is a walk through the whole table.
const SGeneralSetting* KnownRow(const CDataSystem* data, const void* pointer) {
    if (data == nullptr || pointer == nullptr) return nullptr;
    for (const auto& [id, row] : data->GetGeneralTable().Map)
        if (row == pointer) return row;
    return nullptr;
}

}  // namespace

bool CSceneGeneralSkinSelect::Init(CKernel* /*kernel*/) {
    RegisterGuiEvent(kClick, "btn_general_head", [](CKernel*, CElement* sender, CSceneBase* scene) {
        static_cast<CSceneGeneralSkinSelect*>(scene)->Choose(sender);
    });
    return true;
}

bool CSceneGeneralSkinSelect::Exit(CKernel* /*kernel*/) { return true; }

bool CSceneGeneralSkinSelect::OnEntry(const IVarSet& arguments) {
    if (!LoadForm(kForm, true)) return false;
    // FillStrip only appends, so rows left from an earlier entry would show up again.
    m_rows.clear();
    if (arguments.GetCount() >= 2) {
        m_mode = arguments.GetInt(0);
        const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
        if (m_mode == kPreviewMode) {
            // Only a row of the tables is trusted.
            m_previewed = KnownRow(data, arguments.GetPointer(1));
        } else {
            // Only a general of the bank is trusted; a locked one wears nothing new.
            auto* general = static_cast<CBankGeneralInfo*>(arguments.GetPointer(1));
            CCorps* corps = GeneralScreens::Corps(m_kernel);
            const CGeneralBank* bank = corps != nullptr ? &corps->GetBanks().GetGeneralBank() : nullptr;
            // The bank must hold this very object under its id; an equal copy does not count. Null
            // leaves the strip empty.
            m_general =
                general != nullptr && bank != nullptr && bank->GetGeneral(general->GetGeneralId()) == general
                    ? general
                    : nullptr;
        }
    }
    FillStrip();
    return true;
}

void CSceneGeneralSkinSelect::OnExit() { UnloadForm(); }

void CSceneGeneralSkinSelect::FillStrip() {
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (data != nullptr && m_mode == kPreviewMode && m_previewed != nullptr) {
        // Works from any look of the family: previewing a skin with BaseId 5 gives base 5, which
        // gathers row 5 and every skin whose BaseId is 5.
        const int base = BaseOf(*m_previewed);
        for (const SGeneralSetting* row : data->GetGeneralTable().List)
            if (BaseOf(*row) == base) m_rows.push_back(row);
    } else if (data != nullptr && m_general != nullptr && m_general->GetSetting() != nullptr) {
        // The general's setting takes the first cell and its skins follow.
        m_rows.push_back(m_general->GetSetting());
        std::vector<const SGeneralSetting*> skins;
        data->GetGeneralSkins(m_general->GetGeneralId(), skins);
        m_rows.insert(m_rows.end(), skins.begin(), skins.end());
    }
    auto* strip = dynamic_cast<CRepeater*>(FindElement("rpt_skin"));
    if (strip == nullptr) return;
    const int count = static_cast<int>(m_rows.size());
    strip->SetItemCount(count, true);
    for (int i = 0; i < count; ++i) {
        const SGeneralSetting& row = *m_rows[static_cast<size_t>(i)];
        CElement* cell = strip->GetItem(i);
        // The tag is the look's id, not its index; Choose hands it on as the look to wear or
        // preview.
        if (CElement* button = FindChild(cell, "btn_general_head")) button->SetTag(row.Id);
        SetImageOf(cell, "img_quality", Format("general_quality_%d.png", row.Quality));
        PublicMethod::SetTextureOf(FindChild(cell, "img_head_photo"),
                                   PublicMethod::GeneralHeadFile(row.Icon));
    }
    // The strip and its border take the same width, the item width times the count: four cells of
    // 100 give 400. The form adds side room to that, or takes a fixed width when there are few
    // cells.
    const float width = strip->GetItemWidth() * static_cast<float>(count);
    strip->SetWidth(width);
    if (CElement* border = FindElement("gbox_border")) border->SetWidth(width);
    if (CElement* form = GetForm()) form->SetWidth(count < kNarrowCells ? kNarrowWidth : width + kSideRoom);
    MarkWorn();
}

// A preview compares addresses, since m_previewed is itself a table row. For an owned general,
// skin 0 means the base look: general 12 with skin 0 marks row 12, with skin 512 it marks row 512.
bool CSceneGeneralSkinSelect::IsWorn(const SGeneralSetting& row) const {
    if (m_mode == kPreviewMode) return &row == m_previewed;
    if (m_general == nullptr) return false;
    const int skin = m_general->GetSkin();
    return skin == 0 ? row.Id == m_general->GetGeneralId() : row.Id == skin;
}

void CSceneGeneralSkinSelect::MarkWorn() {
    auto* strip = dynamic_cast<CRepeater*>(FindElement("rpt_skin"));
    if (strip == nullptr) return;
    // Bounded by both the cells and the rows, so neither is read past its end if the counts
    // differ.
    for (int i = 0; i < strip->GetItemCount() && i < static_cast<int>(m_rows.size()); ++i)
        SetVisibleOf(strip->GetItem(i), "img_skin_used", IsWorn(*m_rows[static_cast<size_t>(i)]));
}

void CSceneGeneralSkinSelect::Choose(CElement* sender) {
    // Negative tags are ignored, while 0 goes on: ChooseOwn reads it as a return to the base look.
    if (sender == nullptr || sender->GetTag() < 0) return;
    if (m_mode == kPreviewMode) {
        ChoosePreview(sender->GetTag());
    } else {
        ChooseOwn(sender, sender->GetTag());
    }
}

void CSceneGeneralSkinSelect::ChooseOwn(CElement* sender, int lookId) {
    CCorps* corps = GeneralScreens::Corps(m_kernel);
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (m_general == nullptr || corps == nullptr || data == nullptr) return;
    CGeneralBank& bank = corps->GetBanks().GetGeneralBank();
    const int own = m_general->GetGeneralId();
    // Stays 0, the value for no skin, when the player picks the general's own id or 0.
    int wear = 0;
    if (lookId != 0 && lookId != own) {
        // A skin the bank lacks is never put on; the click only explains where it comes from, and
        // the worn mark stays put.
        if (!bank.HasSkin(lookId)) {
            const SGeneralSetting* skin = FindRow(data->GetGeneralTable().Map, lookId);
            if (skin != nullptr) ShowSourceTip(sender, *skin);
            return;
        }
        wear = lookId;
    }
    // A refused change ends here, so nothing is saved, marked or announced.
    if (!bank.SetSkin(*data, own, wear)) return;
    GeneralScreens::SaveProfile(m_kernel);
    MarkWorn();
    // Raised last, so that listeners find the new skin already in the bank.
    RaiseSceneEvent("SceneEvent_BankGeneralChangedSkin", m_general);
}

void CSceneGeneralSkinSelect::ChoosePreview(int lookId) {
    const SGeneralSetting* row = nullptr;
    // Only looks on the strip can be chosen; an id found in no cell leaves the preview as it is.
    for (const SGeneralSetting* cell : m_rows)
        if (cell->Id == lookId) row = cell;
    // Clicking the look already previewed raises no event.
    if (row == nullptr || row == m_previewed) return;
    m_previewed = row;
    MarkWorn();
    // Nothing is saved in a preview; the event alone carries the choice. The cast only fits the
    // event's pointer type: listeners receive the table's shared row and must not write to it.
    RaiseSceneEvent("SceneEvent_GeneralTestSkin", const_cast<SGeneralSetting*>(row));
}

void CSceneGeneralSkinSelect::ShowSourceTip(CElement* sender, const SGeneralSetting& skin) {
    // The skin's own name key wins, with the general text key as the fallback when it is empty.
    const std::string& name = !skin.SkinText.empty() ? skin.SkinText : skin.Text;
    const std::string need =
        GeneralScreens::FormatText(m_kernel, "general_source_need", PublicMethod::Localise(m_kernel, name));
    const std::string source = PublicMethod::Localise(m_kernel, Format("general_skin_source_%d", skin.Id));
    CSceneTip* tip = PublicMethod::OpenTipScene(m_kernel);
    if (tip == nullptr) return;
    // This position holds only when there is no sender to point at.
    float x = 667.0f;
    float y = 375.0f;
    if (sender != nullptr) {
        const SGuiRect bounds = sender->GetDesignBounds();
        // Anchors the tip at the middle of the button's top edge: x 100 and width 80 give 140.
        x = bounds.x + bounds.w * 0.5f;
        y = bounds.y;
    }
    tip->ShowNameTip(Format("%s %s", need.c_str(), source.c_str()), x, y, false, kTipWidth, 0.0f,
                     0xffffffffu);
}
