/*
 * Lets the player pick challenge options for one country of a conquest, adds up their scores,
 * shows which rewards that score reaches and starts the battle with the chosen options. OnEntry
 * reads the tables, builds the option cells and makes the default options the first selection.
 * From then on m_selection, which maps a group to its chosen option id, is the state the display
 * is derived from: actions change it and then call RefreshAll. The description list is kept apart,
 * because a single tap updates one row while clearing and resetting rebuild it. The faction is
 * borrowed from whoever opened the screen, and the corps holds the recorded score.
 */
#include "conquest/CSceneChallConquestBuffSelect.h"

#include <algorithm>
#include <cmath>

#include "CElement.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "builders/BuilderTools.h"
#include "builders/RewardBuilders.h"
#include "builders/SaveInfoBuilders.h"
#include "builders/TipBuilders.h"
#include "controller/CBattleGameController.h"
#include "corps/CCorps.h"
#include "data/CDataSystem.h"
#include "data/ConquestTables.h"
#include "data/ItemTables.h"
#include "data/StageTables.h"
#include "dialogs/CSceneConfirm.h"
#include "dialogs/CSceneMessageBox.h"
#include "model/CBattleInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "player/CEntityMultiplayer.h"
#include "ports/IGuideSystem.h"
#include "ports/ISceneManager.h"
#include "util/CVarSet.h"
#include "widgets/CImage.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"
#include "widgets/CScrollViewer.h"

using namespace PublicMethod;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;
constexpr uint32_t kWhite = 0xffffffff;
constexpr uint32_t kGrey = 0xff7f7f7f;
constexpr uint32_t kScoreColour = 0xffcfe7ef;
constexpr uint32_t kChosenScoreColour = 0xff39bce7;
constexpr uint32_t kReachedColour = 0xff1dc7ff;
constexpr uint32_t kAffordColour = 0xffb0f0fc;
constexpr uint32_t kDearColour = 0xff2c40d7;

CSceneChallConquestBuffSelect* Self(CSceneBase* scene) {
    return static_cast<CSceneChallConquestBuffSelect*>(scene);
}

// Returns a controller only if it has a battle, so callers may use GetBattle() without a test of
// their own. A result also proves that the kernel is not null.
CBattleGameController* Controller(CKernel* kernel) {
    auto* controller = kernel != nullptr
                           ? dynamic_cast<CBattleGameController*>(kernel->PeekBattleGameController())
                           : nullptr;
    return controller != nullptr && controller->GetBattle() != nullptr ? controller : nullptr;
}

void SetLabelColour(CElement* element, uint32_t colour) {
    if (auto* label = dynamic_cast<CLabel*>(element)) label->SetTextColor(colour);
}

// The bag's cells in order: its generals, gold, medals, then each listed item.
std::vector<std::pair<int, int>> CellsOf(const SBag& bag) {
    // For general 7, 100 gold and three of item 12 the cells are (7, 0), (kGoldItemId, 100) and
    // (12, 3). Generals carry the count 0, and empty counters or items take no cell.
    std::vector<std::pair<int, int>> cells;
    for (int general : bag.GetIdSet(3)) cells.emplace_back(general, 0);
    if (bag.GetCounter(2) > 0) cells.emplace_back(kGoldItemId, bag.GetCounter(2));
    if (bag.GetCounter(1) > 0) cells.emplace_back(kMedalItemId, bag.GetCounter(1));
    for (const SIntTriple& item : bag.Items) {
        if (item.Count > 0) cells.emplace_back(item.Id, item.Count);
    }
    return cells;
}

}  // namespace

// ---- Pure parts ----

int CSceneChallConquestBuffSelect::Toggle(TSelection& selection, const TSelection& defaults, int group,
                                          int option) {
    // Returns what happened: 0 first choice in the group, 1 replaced, 2 back to the default, 3
    // removed. With default 10 in group 1, tapping 11 gives 1 and tapping 11 again gives 2 and
    // restores 10. In a group without a default, tapping 21 gives 0 and tapping it again gives 3.
    // ToggleOption picks the list change and the sound by this number.
    const auto chosen = selection.find(group);
    if (chosen == selection.end()) {
        selection[group] = option;
        return 0;
    }
    if (chosen->second != option) {
        chosen->second = option;
        return 1;
    }
    const auto fallback = defaults.find(group);
    if (fallback != defaults.end()) {
        chosen->second = fallback->second;
        return 2;
    }
    selection.erase(chosen);
    return 3;
}

int CSceneChallConquestBuffSelect::SumScores(const TSelection& selection,
                                             const std::vector<const SChallConquestBuffSetting*>& options) {
    // Ids missing from the options add nothing, and neither do defaults, which are the options
    // with score 0. Two chosen options of 30 and 20 give 50.
    int sum = 0;
    for (const auto& [group, id] : selection) {
        for (const SChallConquestBuffSetting* option : options) {
            if (option->Id == id) sum += option->Score;
        }
    }
    return sum;
}

bool CSceneChallConquestBuffSelect::CanChallenge(
    int score, bool battle, bool country, const std::vector<const SChallConquestRewardSetting*>& rewards) {
    // The first reward row sets the minimum score, so the rows must start with the lowest one. The
    // empty test has to come before front().
    return score > 0 && battle && country && !rewards.empty() && score >= rewards.front()->Score;
}

// ---- Life ----

bool CSceneChallConquestBuffSelect::Init(CKernel* kernel) {
    m_corps = GetCurrentCorps(kernel);
    RegisterGuiEvent(kClick, "btn_get_item",
                     [](CKernel* kernel, CElement* sender, CSceneBase*) { ShowItemTipById(kernel, sender); });
    RegisterGuiEvent(kClick, "btn_equip",
                     [](CKernel* kernel, CElement* sender, CSceneBase*) { ShowItemTipById(kernel, sender); });
    RegisterGuiEvent(kClick, "btn_buff", &CSceneChallConquestBuffSelect::OnOptionClick);
    RegisterGuiEvent(kClick, "btn_clear_select", &CSceneChallConquestBuffSelect::OnClearClick);
    RegisterGuiEvent(kClick, "btn_challenge", &CSceneChallConquestBuffSelect::OnChallengeClick);
    RegisterGuiEvent(kClick, "btn_challenge_reset", &CSceneChallConquestBuffSelect::OnResetClick);
    // Message box answers arrive under a shared kind and code, not under a box of this screen.
    // OnResetAnswer therefore checks which box was answered.
    RegisterGuiEvent(CSceneMessageBox::kAnswerKind, std::to_string(CSceneMessageBox::kAnswerOk),
                     &CSceneChallConquestBuffSelect::OnResetAnswer);
    return true;
}

bool CSceneChallConquestBuffSelect::Exit(CKernel* /*kernel*/) { return true; }

bool CSceneChallConquestBuffSelect::OnEntry(const IVarSet& arguments) {
    if (!LoadForm(kForm, true)) return false;
    // The pointer arrives untyped and the cast checks nothing, so the opener must pass a
    // CBattleFactionInfo that outlives this screen. Without it the options can still be viewed,
    // but the battle cannot be started.
    m_faction =
        arguments.GetCount() > 0 ? static_cast<CBattleFactionInfo*>(arguments.GetPointer(0)) : nullptr;
    m_countryId = m_faction != nullptr ? m_faction->GetCountryId() : 0;
    const CBattleGameController* controller = Controller(m_kernel);
    m_conquestId = controller != nullptr ? controller->GetBattle()->GetRefStageId() : 0;
    // What an earlier entry left is dropped first. m_groups holds pointers to grid cells, which
    // must not be used once the grid is emptied below.
    m_selection.clear();
    m_defaults.clear();
    m_groups.clear();
    m_options.clear();
    m_rewards.clear();
    m_country = nullptr;
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (data == nullptr) return true;
    data->GetChallConquestBuffsOfConquest(m_conquestId, m_options);
    // The country row supplies both the reward catalogue and the price of a reset. If the stage or
    // the country is not found, m_country stays null, the reward list is empty and the challenge
    // button is disabled.
    if (const SStageSetting* stage = FindStageById(*data, m_conquestId))
        m_country = FindConquestCountry(*data, stage->ConquestId, m_countryId);
    if (m_country != nullptr) GetChallConquestRewards(*data, m_country->ChallengeRewardCatalog, m_rewards);

    auto* grid = dynamic_cast<CRepeater*>(FindElement("rpt_buff"));
    auto* lines = dynamic_cast<CRepeater*>(FindElement("rpt_buff_line"));
    if (grid != nullptr) grid->SetItemCount(0, true);
    if (lines != nullptr) lines->SetItemCount(0, true);
    if (auto* rows = dynamic_cast<CRepeater*>(FindElement("rpt_buff_desc"))) rows->SetItemCount(0, true);
    int maxColumn = 0;
    int maxRow = 0;
    for (const SChallConquestBuffSetting* option : m_options) {
        // An option with score 0 is its group's default. It gets no cell, so a player returns to
        // it by tapping the chosen option again or by clearing.
        if (option->Score == 0) {
            m_defaults[option->BaseId] = option->Id;
            continue;
        }
        CElement* cell = grid != nullptr ? grid->AddItems(1) : nullptr;
        if (cell == nullptr) continue;
        cell->SetTag(option->Id);
        // Shows the one background that matches the option's level; RefreshMarks later tints just
        // the visible one.
        for (int j = 1; j <= 4; ++j)
            SetVisibleOf(cell, Format("img_level_%d", j).c_str(), j == option->BGLevel);
        m_groups[option->BaseId].push_back(cell);
        SGuiEdges margin = cell->GetMarginRect();
        // Cells are placed by their margins and not by the repeater's order: PosA is the column
        // and PosB the row, both from 0. Column 2, row 1 lies two cell widths from the left and
        // one cell height down.
        margin.left = static_cast<float>(option->PosA) * kCellWidth;
        margin.top = static_cast<float>(option->PosB) * kCellHeight;
        cell->SetMargin(margin);
        SetImageOf(cell, "img_buff_icon", Format("%s.png", option->Icon.c_str()));
        if (CElement* button = FindChild<CElement>(cell, "btn_buff")) button->SetTag(option->Id);
        SetRawText(FindChild<CElement>(cell, "lbl_buff_score"), Format("%d", option->Score));
        SetVisibleOf(cell, "img_buff_sel", false);
        // A connecting line is drawn to the right or downwards only if the same group has an
        // option in the next column or row.
        SetVisibleOf(cell, "gbox_line_hor",
                     data->FindChallConquestBuff(option->BaseId, option->PosA + 1, option->PosB) != nullptr);
        SetVisibleOf(cell, "gbox_line_ver",
                     data->FindChallConquestBuff(option->BaseId, option->PosA, option->PosB + 1) != nullptr);
        maxColumn = std::max(maxColumn, option->PosA);
        maxRow = std::max(maxRow, option->PosB);
    }
    m_selection = m_defaults;
    if (CElement* box = FindElement("gbox_buffs")) {
        const CElement* mask = FindElement("bg_mask");
        const float maskWidth = mask != nullptr ? mask->GetWidth() : 0.0f;
        // Columns count from 0, so one more cell is added: with maxColumn 3 the box holds four
        // cell widths beside the mask.
        box->SetWidth(maskWidth + static_cast<float>(maxColumn) * kCellWidth + kCellWidth);
        box->SetHeight(static_cast<float>(maxRow) * kCellHeight + kCellHeight);
    }
    // Lines stand on both sides of each column, one more than there are columns: maxColumn 3 means
    // four columns and five lines.
    if (lines != nullptr) lines->SetItemCount(maxColumn + 2, true);
    // Marks that no score has been shown yet, so that the first RefreshRewards may scroll to the
    // reached row.
    m_shownScore = -1;
    RefreshAll();
    RebuildDescriptions();
    return true;
}

// Moves the reward list towards m_scrollTarget and updates the arrows. The offset is zero at the
// start and negative further right, while ScrollBy takes the opposite sign: from -100 to -400 the
// gap is -300, and a step of 50 is passed as +50 and leads to -150.
void CSceneChallConquestBuffSelect::OnUpdate(CKernel* /*kernel*/, float dt) {
    auto* viewer = dynamic_cast<CScrollViewer*>(FindElement("sclv_rewards"));
    auto* list = dynamic_cast<CRepeater*>(FindElement("rpt_list"));
    if (viewer == nullptr || list == nullptr) return;
    const float offset = viewer->GetScrollOffset().x;
    if (m_scrolling) {
        const float gap = m_scrollTarget - offset;
        const float step = kScrollSpeed * dt;
        // Close to the target the rest is covered in one move, since a full step would overshoot
        // and swing back and forth.
        if (std::fabs(gap) <= 5.0f || std::fabs(gap) <= step) {
            viewer->ScrollBy({-gap, 0.0f}, true);
            m_scrolling = false;
        } else {
            viewer->ScrollBy({gap > 0.0f ? -step : step, 0.0f}, true);
            // An unchanged offset means that the viewer cannot go further, so the movement ends
            // even though the target was not reached.
            if (viewer->GetScrollOffset().x == offset) m_scrolling = false;
        }
    }
    const float now = viewer->GetScrollOffset().x;
    const float length = list->GetItemWidth() * static_cast<float>(list->GetItemCount());
    SetVisibleOf(m_form, "img_arrow_left", now < 0.0f);
    // The right arrow shows while the visible part ends before the last item: with ten items of
    // 100 and an offset of -200, as long as 200 + kViewWidth is below 1000.
    SetVisibleOf(m_form, "img_arrow_right", std::fabs(now) + kViewWidth < length);
}

// ---- Refreshes ----

const SChallConquestBuffSetting* CSceneChallConquestBuffSelect::FindOption(int id) const {
    for (const SChallConquestBuffSetting* option : m_options) {
        if (option->Id == id) return option;
    }
    return nullptr;
}

int CSceneChallConquestBuffSelect::GetScore() const { return SumScores(m_selection, m_options); }

// Recomputes marks, score, rewards, price and buttons from the selection and the corps. It leaves
// the description list alone, so callers that need that list changed must do it themselves.
void CSceneChallConquestBuffSelect::RefreshAll() {
    RefreshMarks();
    if (m_kernel != nullptr)
        SetRawText(FindElement("lbl_score"),
                   m_kernel->FormatText("challenge_cur_challenge_score", GetScore()));
    RefreshRewards();
    RefreshReset();
    RefreshChallengeButton();
    if (m_form != nullptr) m_form->DoLayout();
}

void CSceneChallConquestBuffSelect::RefreshMarks() {
    for (const auto& [group, cells] : m_groups) {
        const auto chosen = m_selection.find(group);
        const auto fallback = m_defaults.find(group);
        // A group counts as plain if nothing is chosen or the default is. Its cells are then drawn
        // in full colour without a mark; otherwise the chosen cell is marked and the others turn
        // grey. The test also guards chosen->second below, which must not be read at the end of
        // the map.
        const bool plain = chosen == m_selection.end() ||
                           (fallback != m_defaults.end() && fallback->second == chosen->second);
        for (CElement* cell : cells) {
            const bool selected = !plain && cell->GetTag() == chosen->second;
            SetVisibleOf(cell, "img_buff_sel", selected);
            SetLabelColour(FindChild<CElement>(cell, "lbl_buff_score"),
                           selected ? kChosenScoreColour : kScoreColour);
            const uint32_t tint = plain || selected ? kWhite : kGrey;
            if (CElement* icon = FindChild<CElement>(cell, "img_buff_icon")) icon->SetColor(tint);
            for (int j = 1; j <= 4; ++j) {
                CElement* level = FindChild<CElement>(cell, Format("img_level_%d", j).c_str());
                if (level != nullptr && level->IsVisible()) level->SetColor(tint);
            }
        }
    }
}

void CSceneChallConquestBuffSelect::RefreshRewards() {
    auto* list = dynamic_cast<CRepeater*>(FindElement("rpt_list"));
    if (list == nullptr) return;
    list->SetItemCount(static_cast<int>(m_rewards.size()), true);
    // Two scores are at work: c is what the current selection would bring and drives the numbers
    // and the progress line, while r is the corps's recorded score and decides which rewards are
    // ticked as earned.
    const int c = GetScore();
    const int r = m_corps != nullptr ? m_corps->GetChallConquestScore(m_conquestId, m_countryId) : 0;
    int reachedIndex = -1;
    float partial = 0.0f;
    for (size_t i = 0; i < m_rewards.size(); ++i) {
        const SChallConquestRewardSetting* row = m_rewards[i];
        CElement* item = list->GetItem(static_cast<int>(i));
        if (item == nullptr) continue;
        item->SetTag(row->Score);
        CElement* number = FindChild<CElement>(item, "lbl_no");
        SetRawText(number, Format("%d", row->Score));
        SetLabelColour(number, c < row->Score ? kWhite : kReachedColour);
        const std::vector<std::pair<int, int>> cells = CellsOf(row->RewardNums);
        // A row has room for three cells; further contents of the bag are not drawn.
        for (int k = 1; k <= 3; ++k) {
            CElement* cell = FindChild<CElement>(item, Format("gbox_item%d", k).c_str());
            if (cell == nullptr) continue;
            const bool used = static_cast<size_t>(k) <= cells.size();
            cell->SetVisible(used);
            if (!used) continue;
            FillRewardItemCellById(m_kernel, cell, cells[k - 1].first, cells[k - 1].second);
            const bool earned = r >= row->Score;
            if (CElement* icon = FindChild<CElement>(cell, "img_icon"))
                icon->SetColor(earned ? kGrey : kWhite);
            SetVisibleOf(cell, "img_ok", earned);
        }
        if (CElement* back = FindChild<CElement>(item, "img_item_bg")) back->SetEnable(c >= row->Score);
        const bool last = i + 1 == m_rewards.size();
        SetVisibleOf(item, "img_line", !last);
        CElement* line = FindChild<CElement>(item, "img_line");
        CElement* go = FindChild<CElement>(item, "img_go");
        if (go != nullptr) {
            go->SetVisible(!last && row->Score < c);
            if (!last && line != nullptr) {
                // Fills the line to the next row by the share of the distance covered. Between
                // rows of 100 and 200 a score of 150 gives 0.5, half the line. Equal scores count
                // as a full line, which avoids dividing by zero, and a negative share is raised to
                // 0.
                const float span = static_cast<float>(m_rewards[i + 1]->Score - row->Score);
                const float share =
                    span > 0.0f ? std::min(1.0f, static_cast<float>(c - row->Score) / span) : 1.0f;
                go->SetWidth(line->GetWidth() * std::max(share, 0.0f));
            }
        }
        // The last row that passes this test wins, so the rows must be in rising order of score.
        if (c >= row->Score) {
            reachedIndex = static_cast<int>(i);
            if (!last) {
                const float span = static_cast<float>(m_rewards[i + 1]->Score - row->Score);
                partial = span > 0.0f ? std::min(1.0f, static_cast<float>(c - row->Score) / span) : 0.0f;
            }
        }
    }
    // Keep the reached row in view: head for it when it is far from the middle.
    auto* viewer = dynamic_cast<CScrollViewer*>(FindElement("sclv_rewards"));
    // A refresh with an unchanged score, such as after a reset, does not start a scroll and leaves
    // the list where the player moved it.
    if (viewer != nullptr && reachedIndex >= 0 && c != m_shownScore) {
        const float w = list->GetItemWidth();
        // The target is the middle of the reached item plus the share of the way to the next. With
        // items 100 wide, index 2 and a share of 0.5 it is 300.
        const float target = (static_cast<float>(reachedIndex) + 0.5f + partial) * w;
        const float middle = -viewer->GetScrollOffset().x + kViewWidth / 2.0f;
        if (std::fabs(target - middle) > kScrollSlack) {
            const float direction = c >= m_shownScore ? 1.0f : -1.0f;
            // With a rising score the slack cancels out and the target goes to the middle of the
            // view. With a falling score the left edge moves back by twice the slack, which leaves
            // the target right of the middle. The edge never goes below 0, and it is stored
            // negated because offsets are negative.
            const float left =
                std::max(target - kViewWidth / 2.0f + direction * kScrollSlack - kScrollSlack, 0.0f);
            m_scrollTarget = -left;
            m_scrolling = true;
        }
    }
    m_shownScore = c;
}

void CSceneChallConquestBuffSelect::RefreshReset() {
    CElement* button = FindElement("btn_challenge_reset");
    const int r = m_corps != nullptr ? m_corps->GetChallConquestScore(m_conquestId, m_countryId) : 0;
    const SBag* cost = m_country != nullptr ? &m_country->ChallengeResetCostNums : nullptr;
    const bool affordable = cost != nullptr && m_corps != nullptr && m_corps->CanAfford(*cost);
    // A reset needs both a recorded score to remove and a corps that can pay the whole cost.
    if (button != nullptr) button->SetEnable(r > 0 && affordable);
    CElement* price = FindElement("lbl_price");
    SetLabelColour(price, affordable ? kAffordColour : kDearColour);
    if (cost == nullptr) {
        SetVisibleOf(m_form, "gbox_challenge_reset", false);
        return;
    }
    SetVisibleOf(m_form, "gbox_challenge_reset", true);
    int itemId = 0;
    int amount = 0;
    std::string icon;
    // The price shows one kind of cost: gold first, then medals, then the first item with a
    // positive count.
    if (cost->GetCounter(2) > 0) {
        itemId = kGoldItemId;
        amount = cost->GetCounter(2);
        icon = "ui_ico_gold.png";
    } else if (cost->GetCounter(1) > 0) {
        itemId = kMedalItemId;
        amount = cost->GetCounter(1);
        icon = "ui_ico_medal.png";
    } else {
        for (const SIntTriple& item : cost->Items) {
            if (item.Count <= 0) continue;
            const SItemSetting* setting =
                m_kernel != nullptr ? m_kernel->GetDataSystem()->GetItemSetting(item.Id) : nullptr;
            const std::string own = setting != nullptr ? WithPngSuffix(setting->Icon) : std::string();
            itemId = item.Id;
            amount = item.Count;
            // An item without a setting or without an existing picture gets the placeholder icon.
            icon = !own.empty() && HasImage(own) ? own : "ui_ico_item_temp.png";
            break;
        }
    }
    SetImageOf(m_form, "img_price_icon", icon);
    if (m_kernel != nullptr) SetRawText(price, m_kernel->FormatText("challenge_reward_reset_cost", amount));
    // The tag tells the item tip which item the price is about.
    if (CElement* equip = FindElement("btn_equip")) equip->SetTag(itemId);
}

void CSceneChallConquestBuffSelect::RefreshChallengeButton() {
    CElement* button = FindElement("btn_challenge");
    if (button == nullptr) return;
    button->SetEnable(
        CanChallenge(GetScore(), Controller(m_kernel) != nullptr, m_country != nullptr, m_rewards));
}

// ---- The description list ----

CElement* CSceneChallConquestBuffSelect::FindDescription(int group) const {
    // Description rows are tagged with the group and not with the option, so a row keeps its
    // identity when another option of the group is chosen.
    auto* rows = dynamic_cast<CRepeater*>(FindElement("rpt_buff_desc"));
    if (rows == nullptr) return nullptr;
    for (int i = 0; i < rows->GetItemCount(); ++i) {
        if (rows->GetItem(i)->GetTag() == group) return rows->GetItem(i);
    }
    return nullptr;
}

void CSceneChallConquestBuffSelect::SetDescription(CElement* row, const SChallConquestBuffSetting& option,
                                                   bool keepOld) {
    if (row == nullptr) return;
    CElement* text = FindChild<CElement>(row, "lbl_buff_desc");
    CElement* icon = FindChild<CElement>(row, "image_ico");
    // The current text and icon are copied to the old pair before they are overwritten below; in
    // the other order both pairs would show the new option.
    if (keepOld) {
        CElement* oldText = FindChild<CElement>(row, "lbl_buff_desc_old");
        const auto* shown = dynamic_cast<const CImage*>(icon);
        if (oldText != nullptr && text != nullptr) SetRawText(oldText, text->GetText());
        if (shown != nullptr) SetImageOf(row, "image_ico_old", shown->GetSourceName());
    }
    SetTextKey(text, Format("challenge_effect_%d", option.Id));
    SetImageName(icon, Format("%s_s.png", option.Icon.c_str()));
}

void CSceneChallConquestBuffSelect::RebuildDescriptions() {
    auto* rows = dynamic_cast<CRepeater*>(FindElement("rpt_buff_desc"));
    if (rows == nullptr) return;
    rows->SetItemCount(0, true);
    // Defaults are listed too, since they are part of the selection. An id that is not among the
    // options gets no row.
    for (const auto& [group, id] : m_selection) {
        const SChallConquestBuffSetting* option = FindOption(id);
        CElement* row = option != nullptr ? rows->AddItems(1) : nullptr;
        if (row == nullptr) continue;
        row->SetTag(group);
        SetDescription(row, *option, false);
    }
    if (auto* viewer = dynamic_cast<CScrollViewer*>(FindElement("sclv_buffs")))
        viewer->ScrollToStart(1, true);
    if (m_form != nullptr) m_form->DoLayout();
}

// ---- Actions ----

bool CSceneChallConquestBuffSelect::ToggleOption(int optionId) {
    const SChallConquestBuffSetting* option = FindOption(optionId);
    // Unknown ids and defaults are refused, so a group returns to its default only through Toggle
    // or ClearSelection.
    if (option == nullptr || option->Score == 0) return false;
    const int group = option->BaseId;
    // Must be read before Toggle changes the entry. The count test keeps operator[] from adding an
    // empty entry, which Toggle would take for an earlier choice; 0 stands for none.
    const int before = m_selection.count(group) != 0 ? m_selection[group] : 0;
    const int result = Toggle(m_selection, m_defaults, group, optionId);
    auto* rows = dynamic_cast<CRepeater*>(FindElement("rpt_buff_desc"));
    auto* viewer = dynamic_cast<CScrollViewer*>(FindElement("sclv_buffs"));
    CElement* row = FindDescription(group);
    if (result == 0 && rows != nullptr) {
        if (CElement* added = rows->AddItems(1)) {
            added->SetTag(group);
            SetDescription(added, *option, false);
        }
        if (viewer != nullptr) viewer->ScrollToStart(1, true);
        if (m_kernel != nullptr) m_kernel->PlaySound("sfx_flip.wav");
    } else if (result == 3 && rows != nullptr) {
        for (int i = 0; i < rows->GetItemCount(); ++i) {
            if (rows->GetItem(i)->GetTag() == group) rows->RemoveItem(i);
        }
        if (m_kernel != nullptr) m_kernel->PlaySound("sfx_rock.wav");
    } else {
        // A replace, or the default back: the row keeps the old option beside the new.
        const SChallConquestBuffSetting* now = FindOption(m_selection[group]);
        // If the group has no row yet, one is added and tagged here, so that later taps find it.
        if (row == nullptr && rows != nullptr) {
            row = rows->AddItems(1);
            if (row != nullptr) row->SetTag(group);
        }
        if (now != nullptr) SetDescription(row, *now, before != 0);
        if (viewer != nullptr && row != nullptr)
            viewer->ScrollToShow(1, row->GetMarginRect().top, row->GetHeight());
        if (m_kernel != nullptr) m_kernel->PlaySound("sfx_flip.wav");
    }
    // Comes last, because score, marks and rewards must reflect the changed selection.
    RefreshAll();
    return true;
}

void CSceneChallConquestBuffSelect::ClearSelection() {
    // Clearing returns to the defaults and not to an empty selection, so groups with a default
    // keep their row.
    m_selection = m_defaults;
    RefreshAll();
    RebuildDescriptions();
    if (m_kernel != nullptr) m_kernel->PlaySound("sfx_flip.wav");
}

bool CSceneChallConquestBuffSelect::ConfirmReset() {
    // Payment comes first, and a refused one leaves the recorded score as it was.
    if (m_corps == nullptr || m_country == nullptr || !m_corps->Pay(m_country->ChallengeResetCostNums))
        return false;
    m_corps->ResetChallConquestScore(m_conquestId, m_countryId);
    // Payment and reset are saved together, after both are done. The refresh then reads the
    // recorded score again for the ticks and the reset button; the chosen options stay.
    if (CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr) data->SaveAll();
    RefreshAll();
    RebuildDescriptions();
    return true;
}

// Hands over the options, selects the faction and closes the screen, in that order, so the battle
// has its options before the player's faction is set. Without a battle or a faction nothing
// happens.
void CSceneChallConquestBuffSelect::Start() {
    CBattleGameController* controller = Controller(m_kernel);
    if (controller == nullptr || m_faction == nullptr) return;
    std::vector<const SChallConquestBuffSetting*> chosen;
    for (const auto& [group, id] : m_selection) {
        if (const SChallConquestBuffSetting* option = FindOption(id)) chosen.push_back(option);
    }
    controller->GetBattle()->SetChallengeOptions(chosen);
    controller->SelectPlayerFaction(m_faction);
    // Kept in a local because the scene's own members should not be read after CloseScene.
    CKernel* kernel = m_kernel;
    if (ISceneManager* manager = GetSceneManager()) manager->CloseScene(m_name);
    if (kernel != nullptr) kernel->PlaySound("sfx_enter2.wav");
}

void CSceneChallConquestBuffSelect::OnOptionClick(CKernel* /*kernel*/, CElement* sender, CSceneBase* scene) {
    if (sender != nullptr) Self(scene)->ToggleOption(sender->GetTag());
}

void CSceneChallConquestBuffSelect::OnClearClick(CKernel* /*kernel*/, CElement* /*sender*/,
                                                 CSceneBase* scene) {
    Self(scene)->ClearSelection();
}

void CSceneChallConquestBuffSelect::OnChallengeClick(CKernel* kernel, CElement* /*sender*/,
                                                     CSceneBase* scene) {
    CSceneChallConquestBuffSelect* self = Self(scene);
    const CBattleGameController* controller = Controller(kernel);
    if (controller == nullptr || self->m_faction == nullptr) return;
    // A guide step pointing at the button lets it through a blocked controller.
    const IGuideSystem* guide = kernel->GetGuideSystem();
    if (controller->IsInputBlocked() && (guide == nullptr || !guide->HasTarget())) return;
    // If a saved battle exists for this conquest, the player is asked first and Start runs only on
    // consent; otherwise the battle starts directly.
    if (!HasBattleSaveFile(GameModeToInt(EGameMode::kConquest), self->m_conquestId)) {
        self->Start();
        return;
    }
    ISceneManager* manager = self->GetSceneManager();
    auto* confirm = manager != nullptr
                        ? dynamic_cast<CSceneConfirm*>(manager->OpenScene("SceneConfirm", CVarSet()))
                        : nullptr;
    if (confirm == nullptr) return;
    SetTextKey(confirm->GetInfoLabel(), "cover_desc");
    confirm->SetApplyAction(
        [alive = self->GetAliveHandle()] {
            if (auto* owner = alive.Get<CSceneChallConquestBuffSelect>()) owner->Start();
        },
        "");
}

void CSceneChallConquestBuffSelect::OnResetClick(CKernel* /*kernel*/, CElement* /*sender*/,
                                                 CSceneBase* scene) {
    CSceneChallConquestBuffSelect* self = Self(scene);
    // Asks only if the cost can be paid now. ConfirmReset still depends on the result of Pay,
    // because the answer comes later.
    if (self->m_corps == nullptr || self->m_country == nullptr ||
        !self->m_corps->CanAfford(self->m_country->ChallengeResetCostNums))
        return;
    ShowMessageBoxText(scene, kResetBoxId, "remind",
                       Localise(self->m_kernel, "challenge_reward_reset_notice"), false, true);
}

void CSceneChallConquestBuffSelect::OnResetAnswer(CKernel* kernel, CElement* /*sender*/, CSceneBase* scene) {
    // The settings hold the id of the message box; an answer to a different box must not trigger a
    // paid reset.
    if (kernel == nullptr || kernel->GetSettings().GetInt("MsgBoxId") != kResetBoxId) return;
    Self(scene)->ConfirmReset();
}
