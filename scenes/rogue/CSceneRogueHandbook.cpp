/*
 * Shows the relics in a grid with a detail panel for the chosen one. OnEntry drives it all: the
 * shared RogueRelicCells code sorts the relics and fills the cells, then this scene adds the
 * experience bars, picks the first relic, and draws the marks and details. Each cell's button
 * carries the relic type as its tag, and that tag links a click, the selection in m_selected and
 * the record in m_rogue. FillBars and RefreshMarks read those tags, so they must run after the
 * grid is filled.
 */
#include "rogue/CSceneRogueHandbook.h"

#include "CElement.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "builders/BuilderTools.h"
#include "builders/ItemBuilders.h"
#include "data/ExpeditionTables.h"
#include "profile/CEntityRogue.h"
#include "rogue/RogueRelicCells.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"

using namespace PublicMethod;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;
constexpr const char* kTitleFont = "font_text_3";

// The cast is unchecked, so the handlers that use it must be registered by this scene alone.
CSceneRogueHandbook* Self(CSceneBase* scene) { return static_cast<CSceneRogueHandbook*>(scene); }

// One row of the effect list: a text, an empty spacer or the separator line.
struct SEffectRow {
    std::string text;
    // 0 leaves the label's own colour, as a null font leaves its font.
    uint32_t colour = 0;
    const char* font = nullptr;
    bool line = false;
};

}  // namespace

// The fill is drawn inside a bar two units wider: 30 of 120 in a bar of 102 gives 0.25 * 100 = 25.
// A missing or zero need gives 0 instead of a division by zero. A bar width below 2 gives a
// negative result, which FillBars treats as hidden.
float CSceneRogueHandbook::BarWidth(int exp, int needExp, float barWidth) {
    if (needExp <= 0) return 0.0f;
    const float ratio = static_cast<float>(exp) / static_cast<float>(needExp);
    return ratio > 0.0f ? ratio * (barWidth - 2.0f) : 0.0f;
}

// m_rogue stays null when there is no kernel or the entity is of another type, so the methods that
// use it test it first.
bool CSceneRogueHandbook::Init(CKernel* kernel) {
    m_rogue =
        kernel != nullptr ? dynamic_cast<CEntityRogue*>(kernel->GetEntity(CEntityRogue::kName)) : nullptr;
    RegisterGuiEvent(kClick, "btn_grid", &CSceneRogueHandbook::OnGridClick);
    return true;
}

bool CSceneRogueHandbook::Exit(CKernel* /*kernel*/) { return true; }

bool CSceneRogueHandbook::OnEntry(const IVarSet& /*arguments*/) {
    if (!LoadForm(kForm, true)) return false;
    SetVisibleOf(m_form, "inner_background", false);
    const auto relics = RogueRelicCells::SortedRelics(m_rogue, false);
    // FillGrid hides the mask, bar and selection mark in every cell, so the calls that show them
    // must follow it.
    RogueRelicCells::FillGrid(m_kernel, dynamic_cast<CRepeater*>(FindElement("rpt_grids")), relics);
    FillBars();
    // m_selected is set directly because Select returns at once for an unchanged type and would
    // then skip the refreshes. SortedRelics leaves out records without a row, so the front one has
    // a row to read. Its order makes this the relic of lowest quality.
    m_selected = relics.empty() ? -1 : relics.front()->row->Type;
    RefreshMarks();
    RefreshDetails();
    CElement* count = FindElement("lbl_cur_count_info");
    const SRogueShrineSetting* shrine = m_rogue != nullptr ? m_rogue->GetShrineLevel() : nullptr;
    if (shrine != nullptr && m_kernel != nullptr) {
        // On the last shrine level there is no next row, so the text uses the current level's own
        // need as the target.
        const SRogueShrineSetting* next = shrine->Next != nullptr ? shrine->Next : shrine;
        SetRawText(count, m_kernel->FormatText("relic_count_info", m_rogue->GetTotalRelicExp(),
                                               next->NeedRelicExp, shrine->BattleRelicCount));
    } else {
        SetRawText(count, "");
    }
    return true;
}

// Adds progress to cells that FillGrid has already tagged. The record is looked up again by the
// button's tag, so the loop does not depend on the sort order.
void CSceneRogueHandbook::FillBars() {
    auto* grid = dynamic_cast<CRepeater*>(FindElement("rpt_grids"));
    if (grid == nullptr || m_rogue == nullptr) return;
    for (int i = 0; i < grid->GetItemCount(); ++i) {
        CElement* cell = grid->GetItem(i);
        const CElement* button = FindChild(cell, "btn_grid");
        // A hidden button marks an empty cell; its tag names no relic and must not be looked up.
        if (button == nullptr || !button->IsVisible()) continue;
        const CEntityRogue::SRelic* relic = m_rogue->FindRelic(button->GetTag());
        if (relic == nullptr || relic->row == nullptr) continue;
        // Relics still below level 1 are listed too, under the mask.
        SetVisibleOf(cell, "img_mask", relic->row->Level < 1);
        const SRogueRelicSetting* next = relic->row->Next;
        CElement* bar = FindChild(cell, "gbox_bar");
        CElement* label = FindChild(cell, "lbl_cur_exp");
        // A relic at its last level has nothing left to count towards, so both bar and numbers go.
        if (next == nullptr) {
            if (bar != nullptr) bar->SetVisible(false);
            SetRawText(label, "");
            continue;
        }
        if (bar != nullptr) bar->SetVisible(true);
        if (CElement* fill = FindChild(cell, "img_bar")) {
            const float width = BarWidth(relic->exp, next->NeedExp, bar != nullptr ? bar->GetWidth() : 0.0f);
            // The width is set only when positive; otherwise the fill is hidden and keeps its old
            // width.
            fill->SetVisible(width > 0.0f);
            if (width > 0.0f) fill->SetWidth(width);
        }
        SetRawText(label, Format("%d/%d", relic->exp, next->NeedExp));
    }
}

// Choosing the same relic again does nothing, which spares a rebuild of the effect list.
void CSceneRogueHandbook::Select(int type) {
    if (type == m_selected) return;
    m_selected = type;
    RefreshMarks();
    RefreshDetails();
}

// Goes over every cell, so the old mark is cleared in the same pass that sets the new one. Hidden
// buttons never match, whatever tag they hold.
void CSceneRogueHandbook::RefreshMarks() {
    auto* grid = dynamic_cast<CRepeater*>(FindElement("rpt_grids"));
    if (grid == nullptr) return;
    for (int i = 0; i < grid->GetItemCount(); ++i) {
        CElement* cell = grid->GetItem(i);
        const CElement* button = FindChild(cell, "btn_grid");
        SetVisibleOf(cell, "img_sel",
                     button != nullptr && button->IsVisible() && button->GetTag() == m_selected);
    }
}

// Rebuilds the panel from the record of m_selected and hides it when there is no such record or it
// has no row. The effect rows are gathered first, because the repeater needs their number before
// its elements can be filled.
void CSceneRogueHandbook::RefreshDetails() {
    CElement* panel = FindElement("gbox_pack_item_info");
    const CEntityRogue::SRelic* relic = m_rogue != nullptr ? m_rogue->FindRelic(m_selected) : nullptr;
    if (panel != nullptr) panel->SetVisible(relic != nullptr && relic->row != nullptr);
    if (panel == nullptr || relic == nullptr || relic->row == nullptr) return;
    const SItemSetting* item = relic->row->Item;
    SetRawText(FindChild(panel, "lbl_item_name"), GetItemName(m_kernel, item));
    SetItemPhoto(FindChild(panel, "img_sel_item_icon"), item);
    CElement* quality = FindChild(panel, "img_item_quality");
    SetImageName(quality, "ui_ico_equip_back_big_0.png");
    SetEquipBackBig(quality, item);

    std::vector<SEffectRow> rows;
    const auto buffRows = [this, &rows](const std::vector<int>& buffs, uint32_t colour) {
        for (int buff : buffs) rows.push_back({Localise(m_kernel, Format("buff_name_%d", buff)), colour});
    };
    // A relic below level 1 has no current effects, so its list starts with the next level's
    // title.
    if (relic->row->Level >= 1) {
        rows.push_back({Localise(m_kernel, "relic_cur_level_title"), kTitleColour, kTitleFont});
        buffRows(relic->row->BuffIds, kCurrentColour);
    }
    if (const SRogueRelicSetting* next = relic->row->Next) {
        // Two empty spacers and a line part the blocks, but only when there is a block above. With
        // two effects now and two at the next level the list has 3 + 3 + 3 = 9 rows; at the last
        // level only the first 3 remain.
        if (!rows.empty()) {
            rows.push_back({});
            rows.push_back({});
            rows.push_back({"", 0, nullptr, true});
        }
        rows.push_back({Localise(m_kernel, "relic_next_level_title"), kTitleColour, kTitleFont});
        buffRows(next->BuffIds, kNextColour);
    }
    auto* list = FindChild<CRepeater>(panel, "rpt_effect");
    if (list == nullptr) return;
    list->SetItemCount(static_cast<int>(rows.size()), true);
    float total = 0.0f;
    for (size_t i = 0; i < rows.size(); ++i) {
        CElement* element = list->GetItem(static_cast<int>(i));
        if (element == nullptr) continue;
        const SEffectRow& row = rows[i];
        auto* label = FindChild<CLabel>(element, "lbl_effect");
        if (label != nullptr) {
            // Spacers and the line row have no text, so their label is hidden, yet they still take
            // a full row's height below.
            label->SetVisible(!row.text.empty());
            SetRawText(label, row.text);
            if (row.colour != 0) label->SetTextColor(row.colour);
            if (row.font != nullptr) label->SetFont(row.font);
        }
        SetVisibleOf(element, "img_effect_line", row.line);
        total += list->GetItemHeight();
    }
    // The list is made exactly as tall as its rows, and the layout runs afterwards so that it
    // works with the new height.
    list->SetHeight(total);
    if (m_form != nullptr) m_form->DoLayout();
}

void CSceneRogueHandbook::OnGridClick(CKernel* /*kernel*/, CElement* sender, CSceneBase* scene) {
    if (sender != nullptr) Self(scene)->Select(sender->GetTag());
}
