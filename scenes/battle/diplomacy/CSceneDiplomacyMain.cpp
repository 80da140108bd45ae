/*
 * Shows the relation between the player's faction and a selected one and starts the diplomatic
 * actions open to the pair. Refresh first reads the relation into m_agreement, m_favour and
 * m_favourChange, from which the relation box, the faction boxes and the function buttons are then
 * drawn. A function tap goes to RunFunction, which opens another scene, the gift box or a
 * confirmation that comes back through OnConfirmed as a pushed command. Finished commands,
 * relation events and closed child scenes lead back to Refresh. Slide moves the panel in and out,
 * and m_sliding blocks a second slide meanwhile.
 */
#include "battle/diplomacy/CSceneDiplomacyMain.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "CElement.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "anim/CGUIActionManager.h"
#include "anim/CUIAction.h"
#include "battle/BattleDialogTools.h"
#include "battle/diplomacy/DiplomacyQueries.h"
#include "builders/BuilderTools.h"
#include "builders/DiplomacyBuilders.h"
#include "builders/LocalText.h"
#include "builders/SaveInfoBuilders.h"
#include "command/BattleDiplomacyCommands.h"
#include "command/BattleStateCommands.h"
#include "controller/CBattleDiplomacyRules.h"
#include "controller/CBattleGameController.h"
#include "controller/EBattleEvent.h"
#include "data/ConquestTables.h"
#include "data/MapTables.h"
#include "dialogs/CSceneMessageBox.h"
#include "dialogs/CSceneTip.h"
#include "model/CBattleInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/faction/SBattleRelation.h"
#include "util/CVarSet.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"

using namespace BattleDialogs;
using PublicMethod::FindChild;
using PublicMethod::Format;
using PublicMethod::FormatLocal;
using PublicMethod::Localise;

namespace {

// In this domain the faction boxes leave out power, credit, attitude and idea.
constexpr int kDomainTradeOnly = 1;
// Indexed by agreement, so the order must stay 0 war, 1 peace, 2 passage, 3 alliance.
const char* const kAgreementKeys[] = {"war", "peace", "passage", "alliance"};

// Widths of the grade's badge by grade id 1..6; 28 for any other.
float GradeBadgeWidth(int gradeId) {
    static const float kWidths[] = {10, 16, 22, 26, 20, 26};
    return gradeId >= 1 && gradeId <= 6 ? kWidths[gradeId - 1] : 28.0f;
}

// Gives null for a scene of another type, which the click handlers take as a reason to do nothing.
CSceneDiplomacyMain* PanelOf(CSceneBase* scene) { return dynamic_cast<CSceneDiplomacyMain*>(scene); }

}  // namespace

CSceneDiplomacyMain::CSceneDiplomacyMain() { m_name = kName; }

// Unregisters only if the observed controller is still the current one, so a stale pointer is
// compared but not called through. After Exit, m_observed is null and nothing is left to do here.
CSceneDiplomacyMain::~CSceneDiplomacyMain() {
    if (m_observed != nullptr && m_observed == GetController()) m_observed->RemoveObserver(this);
}

CBattleGameController* CSceneDiplomacyMain::GetController() const { return Controller(GetKernel()); }

// Registers as an observer and binds the clicks by element name. m_observed remembers which
// controller was joined, so that Exit and the destructor can leave the same one.
bool CSceneDiplomacyMain::Init(CKernel* kernel) {
    if (CBattleGameController* controller = Controller(kernel)) {
        controller->AddObserver(this);
        m_observed = controller;
    }
    // May be null: Slide then does nothing, and the return button closes the panel at once.
    m_actions = CGUIActionManager::GetCurrent();
    // Pairs an element name with its handler; the two return buttons share one.
    struct SRow {
        const char* name;
        GuiEventCallback handler;
    };
    const SRow rows[] = {
        {"btn_return", &GuiEvent_OnBtnReturnClick},
        {"btn_return_2", &GuiEvent_OnBtnReturnClick},
        {"btn_diplomacy_trend_tip", &GuiEvent_OnBtnTrendTipClick},
        {"btn_protocol", &GuiEvent_OnBtnProtocolClick},
        {"btn_send_gift", &GuiEvent_OnBtnSendGiftClick},
        {"btn_close_send_gift", &GuiEvent_OnBtnCloseGiftClick},
        {"btn_gift", &GuiEvent_OnBtnGiftClick},
        {"btn_flag", &GuiEvent_OnBtnFlagClick},
        {"btn_diplomacy_type", &GuiEvent_OnBtnTypeClick},
        {"btn_attitude", &GuiEvent_OnBtnAttitudeClick},
        {"btn_idea", &GuiEvent_OnBtnIdeaClick},
        {"btn_credit", &GuiEvent_OnBtnCreditClick},
        {"btn_power", &GuiEvent_OnBtnPowerClick},
    };
    for (const SRow& row : rows) RegisterGuiEvent(SGuiEventRecord::kEventClick, row.name, row.handler);
    // The four numbered type buttons use the same handler as the type button heading each flag
    // list; the tag tells them apart.
    for (int i = 0; i < 4; ++i)
        RegisterGuiEvent(SGuiEventRecord::kEventClick, Format("btn_diplomacy_type_%d", i),
                         &GuiEvent_OnBtnTypeClick);
    for (int i = 0; i < kFunctionCount; ++i)
        RegisterGuiEvent(SGuiEventRecord::kEventClick, Format("btn_diplomacy_func_%d", i),
                         &GuiEvent_OnBtnFuncClick);
    // A finished command may have changed the relation, so the panel is redrawn. The cast from
    // void* is unchecked: the user data must be this panel.
    SubscribeSceneEvent("FinishCommand", [](CKernel*, const char*, void*, void* userData) {
        if (auto* panel = static_cast<CSceneDiplomacyMain*>(userData)) panel->Refresh();
    });
    // The OK answer of a message box arrives as an event named by its answer number. Which
    // question was answered is read later from the settings.
    RegisterGuiEvent(CSceneMessageBox::kAnswerKind, std::to_string(CSceneMessageBox::kAnswerOk),
                     &GuiEvent_OnMsgBoxOk);
    return true;
}

// Clearing m_observed keeps the destructor from removing the observer a second time.
bool CSceneDiplomacyMain::Exit(CKernel* /*kernel*/) {
    if (m_observed != nullptr && m_observed == GetController()) m_observed->RemoveObserver(this);
    m_observed = nullptr;
    return true;
}

// Without arguments the form stays unfilled: m_player and m_selected are null, and Refresh returns
// early in that case. Otherwise the factions and cached elements must be set before Refresh, and
// the panel is filled before it slides in.
bool CSceneDiplomacyMain::OnEntry(const IVarSet& arguments) {
    if (!LoadForm(kForm, true)) return false;
    if (arguments.GetCount() == 0) return true;
    m_selected = static_cast<CBattleFactionInfo*>(PointerItem(arguments, 0));
    CBattleInfo* battle = Battle(GetKernel());
    m_player = battle != nullptr ? battle->GetPlayerFaction() : nullptr;
    SetShown(FindElement("inner_background"), false);
    SetShown(FindElement("inner_win_title"), false);
    // The index becomes the tag, which RunFunction later takes as the function id. The pointers
    // are cached so RefreshFunctions need not search the form; a missing button is stored as null.
    for (int i = 0; i < kFunctionCount; ++i) {
        CElement* button = FindElement(Format("btn_diplomacy_func_%d", i));
        if (button != nullptr) button->SetTag(i);
        m_functions[static_cast<size_t>(i)] = button;
    }
    m_giftBox = FindElement("gbox_send_gift");
    for (int i = 0; i < 4; ++i) {
        if (CElement* type = FindElement(Format("btn_diplomacy_type_%d", i))) type->SetTag(i);
    }
    // The layout is brought up to date before Refresh reads heights and Slide reads widths.
    if (m_form != nullptr) m_form->DoLayout();
    Refresh();
    Slide(true, nullptr);
    return true;
}

// Whichever child closed, it may have changed the relation or the stocks.
void CSceneDiplomacyMain::OnChildSceneClosed(const std::string& /*name*/) { Refresh(); }

// Other battle events are ignored, since they reach the panel through finished commands or not at
// all.
void CSceneDiplomacyMain::OnNotify(int eventId, void* /*data*/) {
    if (eventId == BattleEvent::kRelationChanged) Refresh();
}

// ---- Shown pair ----

void CSceneDiplomacyMain::ReadShownPair() {
    // Chooses whose relation is shown. Two vassals of different masters show the relation of those
    // masters, because that is the one that binds them. If one of the pair is the other's master,
    // or both have the same leader, the direct relation is used.
    CBattleInfo* battle = Battle(GetKernel());
    if (battle == nullptr || m_player == nullptr || m_selected == nullptr) return;
    CBattleFactionInfo* a = m_player->GetMasterFaction();
    CBattleFactionInfo* b = m_selected->GetMasterFaction();
    SBattleRelation* relation = nullptr;
    if (m_player != b && m_selected != a && a != b && a != nullptr && b != nullptr) {
        relation = battle->GetRelation(a->GetId(), b->GetId());
    } else {
        // The pair a and b is changed along with the relation, so the favour change below is
        // computed for the same two factions.
        relation = battle->GetRelation(m_player->GetId(), m_selected->GetId());
        a = m_player;
        b = m_selected;
    }
    // Without a relation the values read earlier stay as they are. Likewise the favour change is
    // only updated when the relation has a setting and a controller exists.
    if (relation != nullptr) {
        m_agreement = relation->Agreement;
        m_favour = relation->Favor;
        if (relation->Setting != nullptr && GetController() != nullptr)
            m_favourChange = CBattleDiplomacyRules(*GetController()).GetFavorChange(*a, *b, relation, true);
    }
    // Favour values of the scale's marks, in the order war, peace, passage, alliance.
    m_marks = {-100, 0, 50, 150};
}

// The shown pair must be read first, as m_agreement decides the state picture, the right box's
// name background and the function list. The gift preview is left alone, so an open gift box keeps
// its effect on the shown favour.
void CSceneDiplomacyMain::Refresh() {
    if (m_form == nullptr || m_player == nullptr || m_selected == nullptr) return;
    ReadShownPair();
    RefreshRelationBox();
    RefreshFactionBox(FindElement("gbox_left"), m_player, true);
    RefreshFactionBox(FindElement("gbox_right"), m_selected, false);
    RefreshFunctions();
}

// Draws favour, agreement and any vassal bond. It can run alone, as the gift box does to update
// the preview without rebuilding the faction boxes.
void CSceneDiplomacyMain::RefreshRelationBox() {
    CElement* top = FindElement("gbox_top");
    if (top == nullptr || m_player == nullptr || m_selected == nullptr) return;
    PublicMethod::ShowFavourTrendIcon(FindChild(top, "img_diplomacy_trend"), m_favourChange);
    // The preview is added for display only: favour 40 with a gift worth 15 shows 55 while
    // m_favour stays 40.
    const int shown = m_favour + m_giftPreview;
    SetLabelText(FindChild(top, "lbl_cur_diplomacy"), Format("%d", shown));
    auto* protocols = FindChild<CRepeater>(top, "rpt_protocol");
    // Emptied first, because addProtocol appends and a redraw would otherwise repeat the icons.
    if (protocols != nullptr) protocols->SetItemCount(0, true);
    CElement* info = FindChild(top, "gbox_diplomacy_info");
    SetShown(info, true);
    CElement* tips = FindChild(top, "lbl_diplomacy_tips");
    SetLabelText(tips, "");
    // Appends one icon; the tag carries the type to the protocol click, which picks the tip by it.
    auto addProtocol = [&](int type) {
        CElement* row = protocols != nullptr ? protocols->AddItems(1) : nullptr;
        CElement* button = FindChild(row, "btn_protocol");
        SetImage(FindChild(row, "img_protocol"), Format("ui_ico_diplomacy_type_%d.png", type));
        if (button != nullptr) button->SetTag(type);
    };
    CBattleInfo* battle = Battle(GetKernel());
    // The bond is looked up between the two factions themselves. The pair from ReadShownPair may
    // be their masters, whose relation says nothing of this link.
    const SBattleRelation* own =
        battle != nullptr ? battle->GetRelation(m_player->GetId(), m_selected->GetId()) : nullptr;
    const int link = own != nullptr ? own->Link : 0;
    // Link 1 means the selected faction is the player's vassal (icon 12), link 2 that it is the
    // player's master (icon 11). The bond takes the place of the agreement, so the info box gives
    // way to a line of text.
    if (link == 1 || link == 2) {
        addProtocol(link == 1 ? 12 : 11);
        SetImage(FindChild(top, "img_cur_diplomacy_state"), "ui_bg_diplomacy_state_3.png");
        SetShown(info, false);
        SetLabelKey(tips, link == 1 ? "diplomacy_is_my_slave" : "diplomacy_is_my_master");
    } else {
        // War, agreement 0, is no treaty and so gets no protocol icon, only the state picture and
        // name below.
        if (m_agreement >= 1 && m_agreement <= 3) addProtocol(m_agreement);
        SetImage(FindChild(top, "img_cur_diplomacy_state"),
                 Format("ui_bg_diplomacy_state_%d.png", m_agreement));
        // The range test protects the index into kAgreementKeys.
        if (m_agreement >= 0 && m_agreement <= 3)
            SetLabelKey(FindChild(top, "lbl_cur_diplomacy_state"), kAgreementKeys[m_agreement]);
        // A vassal of another master has no standing of its own to show, so the scale is hidden
        // and a tip says whether it serves the same leader as the player.
        if (m_selected->IsVassal()) {
            SetShown(info, false);
            const bool sameLeader =
                m_player->IsVassal() && m_player->GetMasterFaction() == m_selected->GetMasterFaction();
            SetLabelKey(tips, sameLeader ? "diplomacy_is_slave_friend" : "diplomacy_is_other_slave");
        }
    }
    // The current favour and the four marks go through the same scale and unit, so their positions
    // can be compared directly.
    const std::pair<const char*, int> arrows[] = {{"gbox_sign_cur", shown},
                                                  {"gbox_sign_enemy", m_marks[0]},
                                                  {"gbox_sign_peace", m_marks[1]},
                                                  {"gbox_sign_passage", m_marks[2]},
                                                  {"gbox_sign_alliance", m_marks[3]}};
    for (const auto& arrow : arrows)
        PublicMethod::PlaceFavourArrow(FindChild(top, arrow.first), arrow.second, kFavourScale, kFavourUnit);
    FillFavourScale(top);
}

// ---- Faction boxes ----

void CSceneDiplomacyMain::FillFlagList(CElement* list, int type, const std::vector<int>& countries) {
    // Builds one strip: a heading cell with the type icon, then one flag per country. Both kinds
    // use the same row template, so each cell hides the parts of the other kind.
    auto* flags = FindChild<CRepeater>(list, "rpt_flags");
    if (flags == nullptr) return;
    flags->SetItemCount(0, true);
    CElement* head = flags->AddItems(1);
    SetShown(FindChild(head, "btn_flag"), false);
    SetShown(FindChild(head, "img_flag"), false);
    if (CElement* typeButton = FindChild(head, "btn_diplomacy_type")) {
        typeButton->SetVisible(true);
        typeButton->SetTag(type);
        SetImage(FindChild(head, "img_diplomacy_type"), Format("ui_ico_diplomacy_type_%d.png", type));
    }
    CDataSystem* data = GetKernel() != nullptr ? GetKernel()->GetDataSystem() : nullptr;
    for (int countryId : countries) {
        CElement* row = flags->AddItems(1);
        // Flag 0 is used when the country is not in the table.
        int flag = 0;
        if (data != nullptr) {
            const auto& map = GetDataTable<SCountryTable>(*data).Map;
            const auto found = map.find(countryId);
            if (found != map.end() && found->second != nullptr) flag = found->second->Flag;
        }
        PublicMethod::SetCountryFlagImage(FindChild(row, "img_flag"), flag, true);
        // The flag click turns this country id into the name shown in its tip.
        if (CElement* button = FindChild(row, "btn_flag")) button->SetTag(countryId);
        SetShown(FindChild(row, "btn_diplomacy_type"), false);
    }
    // Rounds up to rows of five, the heading included: 7 flags and the heading make 8 cells, and
    // (8 + 4) / 5 gives 2 rows. An empty list still has its heading, so it takes one row.
    const int rows = (flags->GetItemCount() + 4) / 5;
    // The repeater's row height: a row itself sizes by its content.
    const float height = flags->GetItemHeight() * static_cast<float>(rows);
    if (CElement* box = FindChild(list, "gbox_flags")) box->SetHeight(height);
    list->SetHeight(height);
}

// Fills one side and then sizes its background from the parts that are visible. The flag lists are
// filled before any height is added up, since FillFlagList sets their heights.
void CSceneDiplomacyMain::RefreshFactionBox(CElement* box, CBattleFactionInfo* faction, bool own) {
    CBattleInfo* battle = Battle(GetKernel());
    if (box == nullptr || faction == nullptr || battle == nullptr) return;
    CKernel* kernel = GetKernel();
    PublicMethod::ShowCountryNameAndFlag(box, faction, true);
    ShowLeaderGeneral(kernel, box, faction->GetLeaderId());
    // The leader's picture only: no tap of it does anything.
    if (CElement* leader = FindChild(box, "btn_general_leader")) {
        leader->SetTag(faction->GetLeaderId());
        leader->SetEnable(false);
    }
    const bool domainOne = battle->GetDomain() == kDomainTradeOnly;
    CElement* power = FindChild(box, "gbox_power");
    if (domainOne) {
        if (CElement* back = FindChild(box, "img_info_back")) back->SetMargin({0, 0, 0, -800});
        SetShown(power, false);
    } else {
        SetShown(power, true);
        SetLabelText(FindChild(box, "lbl_power_value"), Format("(%d)", faction->GetPower()));
        // A faction without a dominance grade keeps whatever badge and grade name the form already
        // has; only the power number is updated.
        if (const SDominanceGradeSetting* grade = faction->GetDominanceGrade()) {
            SetImage(FindChild(box, "img_power_icon_back"),
                     Format("ui_ico_diplomacy_power_back_%d.png", grade->Id));
            SetLabelKey(FindChild(box, "lbl_power"), Format("dominance_grade_%d", grade->Id));
            SetImage(FindChild(box, "img_power"), Format("ui_ico_vesk_%d.png", grade->Id));
            if (CElement* icon = FindChild(box, "gbox_power_icon"))
                icon->SetWidth(GradeBadgeWidth(grade->Id));
        }
    }
    // Keeps the order of the factions; the list must hold no null entries.
    auto countriesOf = [](const std::vector<CBattleFactionInfo*>& factions) {
        std::vector<int> ids;
        for (const CBattleFactionInfo* other : factions) ids.push_back(other->GetCountryId());
        return ids;
    };
    std::vector<CBattleFactionInfo*> allies;
    std::vector<CBattleFactionInfo*> partners;
    // Agreement 3 is alliance and 2 is passage.
    diplomacyquery::GetAliveFactionsByAgreement(*faction, 3, allies);
    diplomacyquery::GetAliveFactionsByAgreement(*faction, 2, partners);
    std::vector<CBattleFactionInfo*> enemies;
    faction->GetAliveEnemyFactions(&enemies);
    std::vector<CBattleFactionInfo*> group;
    // The last list has two uses: for a vassal it holds its master under icon 11, for a free
    // faction its living vassals under icon 12.
    int groupType = 12;
    if (faction->IsVassal()) {
        groupType = 11;
        if (CBattleFactionInfo* master = faction->GetMasterFaction()) group.push_back(master);
    } else {
        faction->GetAliveSlaveFactions(&group);
    }
    // The type picks both the heading icon and, through its tag, the text of the tip: 0 war, 2
    // passage, 3 alliance, 9 conquest, 11 master, 12 slave.
    struct SList {
        const char* name;
        int type;
        std::vector<int> countries;
    };
    const SList lists[] = {{"gbox_alliance_countrys", 3, countriesOf(allies)},
                           {"gbox_protocol_countrys", 2, countriesOf(partners)},
                           {"gbox_enemy_countrys", 0, countriesOf(enemies)},
                           {"gbox_defeat_countrys", 9, faction->GetConquerCountryIds()},
                           {"gbox_master_or_slave_countrys", groupType, countriesOf(group)}};
    float listHeight = 0.0f;
    for (const SList& list : lists) {
        CElement* element = FindChild(box, list.name);
        FillFlagList(element, list.type, list.countries);
        // Read after filling, so the height already follows the number of flag rows.
        if (element != nullptr) listHeight += element->GetHeight();
    }
    // Laid out again so that the heights of the other boxes are up to date when they are added to
    // extra.
    if (m_form != nullptr) m_form->DoLayout();
    // A hidden box must not add height, so the power box counts only outside domain 1. The boxes
    // below follow the same rule.
    float extra = domainOne || power == nullptr ? 0.0f : power->GetHeight();
    // The player's credit on the own side only; the computer's attitude and idea on the other.
    CElement* attitudeBox = FindChild(box, "gbox_ai_attitude");
    CElement* ideaBox = FindChild(box, "gbox_ai_idea");
    if (own) {
        SetShown(attitudeBox, false);
        SetShown(ideaBox, false);
        SetImage(FindChild(box, "img_bg_name"), "ui_bg_diplomacy_name_self.png");
        CElement* credit = FindChild(box, "gbox_player_credit");
        SetShown(credit, !domainOne);
        if (!domainOne) {
            // Level 0 stands when no row fits or no data is loaded.
            int level = 0;
            if (CDataSystem* data = kernel != nullptr ? kernel->GetDataSystem() : nullptr) {
                const auto& rows = GetDataTable<SCreditTable>(*data).List;
                // Searches from the end for the first row whose need is met, which relies on the
                // rows rising by NeedValue. If the needs were 0, 50 and 100, a credit of 70 would
                // fail at 100 and stop at 50.
                for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
                    if (*row != nullptr && faction->GetCredit() >= (*row)->NeedValue) {
                        level = (*row)->Id;
                        break;
                    }
                }
            }
            SetLabelText(FindChild(box, "lbl_player_credit"),
                         FormatLocal(kernel, "credit_info",
                                     {Localise(kernel, Format("credit_%d", level)), faction->GetCredit()}));
            if (credit != nullptr) extra += credit->GetHeight();
        }
    } else {
        // As in the relation box, the bond is read from the direct relation, while m_agreement may
        // come from the masters.
        const SBattleRelation* own = battle->GetRelation(m_player->GetId(), faction->GetId());
        const int link = own != nullptr ? own->Link : 0;
        // A master or vassal of the player gets the alliance background whatever the agreement
        // says.
        SetImage(FindChild(box, "img_bg_name"), link == 1 || link == 2
                                                    ? std::string("ui_bg_diplomacy_name_3.png")
                                                    : Format("ui_bg_diplomacy_name_%d.png", m_agreement));
        SetShown(FindChild(box, "gbox_player_credit"), false);
        const SIdeaSetting* idea = domainOne ? nullptr : faction->GetIdea();
        SetShown(attitudeBox, !domainOne);
        // No idea yet: no empty idea box.
        SetShown(ideaBox, idea != nullptr);
        if (!domainOne) {
            // The attitude is the computer faction's towards the player, so the order of the
            // arguments matters. The tag passes it to the attitude tip.
            const int attitude = diplomacyquery::GetAttitude(*faction, *m_player);
            SetLabelKey(FindChild(box, "lbl_ai_attitude"), Format("attitude_%d", attitude));
            SetImage(FindChild(box, "img_attitude"), Format("ui_ico_diplomacy_attitude_%d.png", attitude));
            if (CElement* button = FindChild(box, "btn_attitude")) button->SetTag(attitude);
            auto* ideaRows = FindChild<CRepeater>(box, "rpt_idea");
            if (ideaRows != nullptr) ideaRows->SetItemCount(0, true);
            if (idea != nullptr) {
                if (CElement* button = FindChild(box, "btn_idea")) button->SetTag(idea->Id);
                // An idea made of several parts is listed by its parts, a simple one by its own
                // id. ShowIdeaTip splits it the same way, so the list and the tip match.
                std::vector<int> ids = idea->SubIds.empty() ? std::vector<int>{idea->Id} : idea->SubIds;
                for (int id : ids) {
                    CElement* row = ideaRows != nullptr ? ideaRows->AddItems(1) : nullptr;
                    SetLabelKey(FindChild(row, "lbl_ai_idea"), Format("idea_%d", id));
                }
            }
            if (attitudeBox != nullptr) extra += attitudeBox->GetHeight();
            if (ideaBox != nullptr && idea != nullptr) extra += ideaBox->GetHeight();
        }
    }
    // Background and border get the same height: lists of 200 with 60 of visible boxes give 260.
    for (const char* name : {"gbox_content", "gbox_content_border"}) {
        if (CElement* content = FindChild(box, name)) content->SetHeight(listHeight + extra);
    }
}

// ---- Function list ----

std::vector<int> CSceneDiplomacyMain::ListFunctions() const {
    // Passes on the agreement last read by ReadShownPair, so the buttons offered fit the relation
    // on screen. Without a battle or either faction the list is empty and no button is shown.
    CBattleInfo* battle = Battle(GetKernel());
    if (battle == nullptr || m_player == nullptr || m_selected == nullptr) return {};
    return diplomacyquery::ListFunctions(*battle, *m_player, *m_selected, m_agreement);
}

void CSceneDiplomacyMain::RefreshFunctions() {
    // All buttons are hidden first, so a function that is no longer allowed disappears without
    // being named.
    for (CElement* button : m_functions) SetShown(button, false);
    for (int id : ListFunctions()) {
        // Ids outside the button array are skipped, which guards the index.
        if (id >= 0 && id < kFunctionCount) SetShown(m_functions[static_cast<size_t>(id)], true);
    }
    // Orders 0, 1 and 2 belong to functions 10, 11 and 12: order 1 puts the tick on button 11.
    // With -1 no button is ticked.
    const int order = m_selected != nullptr ? m_selected->GetSlaveOrder() : -1;
    for (int id = 10; id <= 12; ++id)
        SetShown(FindChild(m_functions[static_cast<size_t>(id)], "img_ok"), order == id - 10);
}

// Starts the function whose id is the button's tag. Nothing starts while the controller blocks
// input. The actions that break or change a bond here only ask; the command itself is made in
// OnConfirmed after the player agrees.
void CSceneDiplomacyMain::RunFunction(int id) {
    CBattleGameController* controller = GetController();
    CKernel* kernel = GetKernel();
    if (controller == nullptr || kernel == nullptr || m_player == nullptr || m_selected == nullptr) return;
    if (controller->IsInputBlocked()) return;
    if (m_selected->GetCountry() == nullptr) return;
    // The name is fetched only after the country is known to exist; the confirmation texts need
    // it.
    const std::string country = CountryName(kernel, m_selected);
    CVarSet items;
    switch (id) {
        case 0:
        case 2:
        case 4:
        case 7:
            // These four functions share one scene, which tells them apart by the first item; the
            // player's faction comes before the selected one.
            CVarSet::AddInt(items, id);
            CVarSet::AddPointer(items, m_player);
            CVarSet::AddPointer(items, m_selected);
            OpenOver(this, "SceneDiplomacyOperation", items);
            break;
        case 1:
        case 3: {
            // Built only to learn what breaking the agreement would cost, and dropped at the end
            // of the case. The braces are needed because a case label may not jump past its
            // construction.
            CBattleTearAgreementCommand tear(*controller, m_selected);
            // A credit loss of at least 1 selects the text variant with an extra value; otherwise
            // only the favour loss is named.
            const std::string text = tear.GetCreditLoss() >= 1
                                         ? FormatLocal(kernel, Format("diplomacy_func_confirm_%d_2", id),
                                                       {country, tear.GetFavorLoss(), tear.GetCreditLoss()})
                                         : FormatLocal(kernel, Format("diplomacy_func_confirm_%d", id),
                                                       {country, tear.GetFavorLoss()});
            ShowMessageBoxText(this, id == 1 ? kBoxTearAlliance : kBoxTearPassage, "remind", text, false,
                               true);
            break;
        }
        case 5: {
            // Queried for its credit loss in the same way, and not pushed from here.
            CBattleDeclareWarCommand war(*controller, m_selected);
            const std::string text =
                war.GetCreditLoss() > 0
                    ? FormatLocal(kernel, "diplomacy_func_confirm_5_2", {country, war.GetCreditLoss()})
                    : FormatLocal(kernel, "diplomacy_func_confirm_5", {country});
            ShowMessageBoxText(this, kBoxDeclareWar, "remind", text, false, true);
            break;
        }
        case 6:
            kernel->PlaySound("sfx_pop2.wav");
            // The gift box is part of this form, so no child scene is opened.
            OpenGiftBox();
            break;
        case 9: {
            std::vector<CBattleFactionInfo*> targets;
            // The targets are gathered only to see whether any exist. With none, a tip at the
            // button takes the place of an empty invitation.
            if (diplomacyquery::GetUniteAllianceTargets(*m_player, *m_selected, targets)) {
                CVarSet::AddPointer(items, m_selected);
                OpenOver(this, "SceneDiplomacyInvite", items);
            } else {
                ShowNameTipAt(m_functions[9], "diplomacy_invite_alliance", 0.0f);
            }
            break;
        }
        case 10:
            // Asking again for the order already in force would change nothing, so the tap is
            // ignored. Function 11 does the same with order 1.
            if (m_selected->GetSlaveOrder() != 0)
                ShowMessageBox(this, kBoxSendResources, "ask_for_res", "ask_for_res_desc", false, true);
            break;
        case 11:
            if (m_selected->GetSlaveOrder() != 1)
                ShowMessageBox(this, kBoxActFreely, "slave_diy", "slave_diy_desc", false, true);
            break;
        case 12:
            // This order gets a scene of its own, which receives the vassal, instead of a yes or
            // no question.
            CVarSet::AddPointer(items, m_selected);
            OpenOver(this, "SceneDiplomacySlaveOrderAttackEnemy", items);
            break;
        case 13:
            // The panel slides out first; the callback at the end of the slide then asks for the
            // master's faction to be shown.
            if (m_selected->IsVassal()) Slide(false, m_selected->GetMasterFaction());
            break;
        case 14:
            OpenOver(this, "SceneBattleTrade", items);
            break;
        default:
            break;
    }
}

// Carries out what the message box asked about. The commands are built anew from the faction
// selected now, not kept from the question. An unknown box id does nothing, which matters because
// the ids come from a shared setting.
void CSceneDiplomacyMain::OnConfirmed(int boxId) {
    CBattleGameController* controller = GetController();
    if (controller == nullptr || m_selected == nullptr) return;
    switch (boxId) {
        case kBoxTearAlliance:
        case kBoxTearPassage:
            // Both kinds of treaty are ended by the same command; the separate ids belong to the
            // questions.
            controller->PushCommand(std::make_unique<CBattleTearAgreementCommand>(*controller, m_selected));
            break;
        case kBoxDeclareWar:
            controller->PushCommand(std::make_unique<CBattleDeclareWarCommand>(*controller, m_selected));
            break;
        case kBoxSendResources:
            // The last argument is the order number: 0 sends resources, 1 acts freely, matching
            // GetSlaveOrder.
            controller->PushCommand(std::make_unique<CBattleIssueOrderCommand>(*controller, m_selected, 0));
            break;
        case kBoxActFreely:
            controller->PushCommand(std::make_unique<CBattleIssueOrderCommand>(*controller, m_selected, 1));
            break;
        default:
            break;
    }
}

// ---- Gift box ----

void CSceneDiplomacyMain::OpenGiftBox() {
    // Opens with nothing chosen: ChooseGift(-1) clears the marks and the preview and disables
    // sending. The rows are filled first, since the marks are set on them.
    m_giftOption = -1;
    FillGiftBox();
    ChooseGift(-1);
    SetShown(m_giftBox, true);
    if (m_form != nullptr) m_form->DoLayout();
    RefreshRelationBox();
}

void CSceneDiplomacyMain::CloseGiftBox() {
    m_giftOption = -1;
    // The preview must be zero before the relation box is redrawn, or the favour would still show
    // a gift that was not sent.
    m_giftPreview = 0;
    SetShown(m_giftBox, false);
    RefreshRelationBox();
}

// Lists gifts 0 to 2 with their favour gain and price. Both the row and its button carry the index
// as tag; the gift click reads the button's.
void CSceneDiplomacyMain::FillGiftBox() {
    auto* rows = FindChild<CRepeater>(m_giftBox, "rpt_gift");
    CBattleGameController* controller = GetController();
    if (rows == nullptr) return;
    rows->SetItemCount(3, true);
    for (int i = 0; i < 3; ++i) {
        CElement* row = rows->GetItem(i);
        if (row == nullptr) continue;
        row->SetTag(i);
        if (CElement* button = FindChild(row, "btn_gift")) button->SetTag(i);
        if (controller == nullptr || m_player == nullptr) continue;
        // A throwaway command supplies the figures, so the list shows the same numbers that
        // sending will use.
        CBattleSendGiftCommand gift(*controller, m_selected, i);
        SetLabelText(FindChild(row, "lbl_add_diplomacy_value"), Format("+%d", gift.GetFavorGain()));
        auto* costs = FindChild<CRepeater>(row, "rpt_cost");
        if (costs == nullptr) continue;
        costs->SetItemCount(0, true);
        // Each entry holds an icon, then the price and the player's stock of the same good.
        const std::pair<const char*, std::pair<int, int>> entries[] = {
            {"ui_ico_coin.png", {gift.GetCoin(), m_player->GetCoin()}},
            {"ui_ico_tech.png", {gift.GetTech(), m_player->GetTech()}},
            {"ui_ico_food.png", {gift.GetFood(), m_player->GetFood()}}};
        for (const auto& entry : entries) {
            // Goods the gift does not cost get no cell.
            if (entry.second.first <= 0) continue;
            CElement* cost = costs->AddItems(1);
            SetImage(FindChild(cost, "img_cost_icon"), entry.first);
            CElement* value = FindChild(cost, "lbl_cost_value");
            SetLabelText(value, Format("%d", entry.second.first));
            // Red marks a price above the stock: 120 asked with 100 in hand is red, 100 asked is
            // not.
            SetLabelColour(value, entry.second.second < entry.second.first ? kShortRed : kBlack);
        }
    }
}

// Marks the row, works out whether the gift can be paid for and previews its favour. An option
// outside 0 to 2, such as -1, leaves nothing marked, a preview of 0 and sending disabled.
void CSceneDiplomacyMain::ChooseGift(int option) {
    m_giftOption = option;
    auto* rows = FindChild<CRepeater>(m_giftBox, "rpt_gift");
    for (int i = 0; rows != nullptr && i < rows->GetItemCount(); ++i)
        SetShown(FindChild(rows->GetItem(i), "img_sel"), i == option);
    bool affordable = false;
    m_giftPreview = 0;
    CBattleGameController* controller = GetController();
    if (option >= 0 && option <= 2 && controller != nullptr && m_player != nullptr) {
        CBattleSendGiftCommand gift(*controller, m_selected, option);
        // A gift that costs nothing in all three goods cannot be sent, although its price would
        // pass the comparisons below.
        const bool positive = gift.GetCoin() > 0 || gift.GetTech() > 0 || gift.GetFood() > 0;
        affordable = positive && gift.GetCoin() <= m_player->GetCoin() &&
                     gift.GetTech() <= m_player->GetTech() && gift.GetFood() <= m_player->GetFood();
        // The preview stops at the favour limit: with 10 points left below it, a gain of 30
        // previews as 10. The outer max keeps it from going negative.
        m_giftPreview = std::max(0, std::min(gift.GetFavorGain(), SBattleRelation::kMaxFavor - m_favour));
    }
    if (CElement* send = FindChild(m_giftBox, "btn_send_gift")) send->SetEnable(affordable);
    RefreshRelationBox();
}

// The command must be pushed before the box is closed, because CloseGiftBox sets m_giftOption back
// to -1.
void CSceneDiplomacyMain::SendGift() {
    CBattleGameController* controller = GetController();
    if (controller == nullptr || m_selected == nullptr || m_giftOption < 0 || m_giftOption > 2) return;
    controller->PushCommand(std::make_unique<CBattleSendGiftCommand>(*controller, m_selected, m_giftOption));
    CloseGiftBox();
}

// ---- Slides ----

void CSceneDiplomacyMain::Slide(bool in, CBattleFactionInfo* next) {
    // Moves the top, left and right boxes in or out together. A slide that is still running blocks
    // a new one, so the closing callback cannot be started twice. When sliding out, next is the
    // faction to show afterwards, or null for none.
    if (m_actions == nullptr || m_sliding || m_form == nullptr) return;
    m_sliding = true;
    // Prepares a move along one axis but leaves starting it to the caller, as the top box runs
    // inside a sequence. Sliding out swaps the start and the end.
    auto move = [this](CElement* element, bool vertical, float hidden, float shown, bool in) -> CUIMove* {
        if (element == nullptr) return nullptr;
        // An older action on the same element would otherwise go on changing its position.
        m_actions->StopActionsOf(element);
        // The cast is unchecked, so the number given to CreateAction must stand for a CUIMove; the
        // same goes for the CUICallFunc below.
        auto* action = static_cast<CUIMove*>(m_actions->CreateAction(2));
        action->Prepare(kSlideTime);
        const float from = in ? hidden : shown;
        const float to = in ? shown : hidden;
        action->fromX = element->GetX();
        action->fromY = element->GetY();
        if (vertical) {
            action->fromY = from;
            // The move is given as a start and a distance: a top box 100 high slides in from -100
            // to 0 with a delta of 100.
            action->deltaY = to - from;
            action->lockX = true;
            // Placed at the start at once, so the box is not seen at its old position before the
            // action's first step.
            element->SetY(from);
        } else {
            action->fromX = from;
            action->deltaX = to - from;
            action->lockY = true;
            element->SetX(from);
        }
        return action;
    };
    CElement* top = FindElement("gbox_top");
    CElement* left = FindElement("gbox_left");
    CElement* right = FindElement("gbox_right");
    if (CUIMove* action = move(left, false, left != nullptr ? -left->GetWidth() : 0.0f, 0.0f, in))
        action->Run(left);
    if (right != nullptr) {
        // The right box hides just past the parent's right edge: with a parent 1000 wide and a box
        // of 300 it slides in from 1000 to 700.
        const float parentWidth = right->GetParent() != nullptr ? right->GetParent()->GetWidth() : 0.0f;
        if (CUIMove* action = move(right, false, parentWidth, parentWidth - right->GetWidth(), in))
            action->Run(right);
    }
    auto* done = static_cast<CUICallFunc*>(m_actions->CreateAction(36));
    // The panel may be gone when the action ends, so the callback holds an alive handle and not
    // this. It frees m_sliding in both directions, but closes only after sliding out.
    done->callback = [alive = GetAliveHandle(), in, next] {
        auto* panel = PanelOf(alive.Get());
        if (panel == nullptr) return;
        panel->m_sliding = false;
        if (in) return;
        CloseSelf(panel);
        // Raised after the panel has been told to close, so the request for the next faction
        // follows the end of this one.
        if (next != nullptr) RaiseSceneEvent("SceneEvent_GoToFaction", next);
    };
    CUIMove* topMove = move(top, true, top != nullptr ? -top->GetHeight() : 0.0f, 0.0f, in);
    // Without a top box the callback runs on the form, so m_sliding is still cleared and a closing
    // panel still closes.
    if (topMove == nullptr) {
        done->Run(m_form);
        return;
    }
    // The callback waits for the top move. The side boxes run alongside with the same kSlideTime,
    // so they end at about the same moment.
    CVarSet steps;
    CVarSet::AddPointer(steps, topMove);
    CVarSet::AddPointer(steps, done);
    if (CUIAction* sequence = m_actions->CreateSequence(steps)) sequence->Run(top);
}

// ---- Tips ----

void CSceneDiplomacyMain::ShowNameTipAt(CElement* anchor, const std::string& key, float dy) {
    // Opens a tip centred over the anchor's width; dy moves it down from the anchor's top edge.
    // Without an anchor no tip scene is opened.
    if (anchor == nullptr) return;
    auto* tip = dynamic_cast<CSceneTip*>(OpenOver(this, CSceneTip::kName, CVarSet()));
    if (tip == nullptr) return;
    const knVec2 at = anchor->GetWorldPosition();
    tip->ShowNameTip(key, at.x + anchor->GetWidth() / 2.0f, at.y + dy, true, 0.0f, 0.0f, 0);
}

// Explains the favour trend: the current value, the change and the modifiers behind it, or a
// single notice when the faction is far away. It looks at the player's leader against the selected
// faction, and sizes the form before placing it.
void CSceneDiplomacyMain::ShowTrendTip(CElement* button) {
    CBattleInfo* battle = Battle(GetKernel());
    if (button == nullptr || battle == nullptr || m_player == nullptr || m_selected == nullptr) return;
    auto* tip = dynamic_cast<CSceneTip*>(OpenOver(this, CSceneTip::kName, CVarSet()));
    if (tip == nullptr || !tip->LoadForm("form_tip_diplomacy", false)) return;
    CBattleFactionInfo* leader = m_player->GetMasterFaction();
    const SBattleRelation* relation =
        leader != nullptr ? battle->GetRelation(leader->GetId(), m_selected->GetId()) : nullptr;
    if (relation == nullptr) return;
    int history = 0;
    int rounds = 0;
    bool far = false;
    if (const SConquestRelationSetting* setting = relation->Setting) {
        history = setting->RoundPlusFavor;
        // The current round counts too: ending in round 12, seen in round 10, leaves 12 - 10 + 1 =
        // 3 rounds. Once the end has passed, 0 remain and the history row is dropped.
        rounds = setting->EndRound >= battle->GetCurrentRound()
                     ? setting->EndRound - battle->GetCurrentRound() + 1
                     : 0;
        far = leader->GetDistanceTo(*m_selected) > battle->GetShortRange();
    }
    CElement* favour = tip->FindElement("lbl_cur_diplomacy");
    SetLabelText(favour, Format("%d", relation->Favor));
    SetLabelColour(favour, relation->Favor >= 0 ? Rgb(4, 208, 19) : Rgb(213, 61, 25));
    CKernel* kernel = GetKernel();
    if (relation->Setting != nullptr && GetController() != nullptr) {
        // The sign selects one of three texts. No change has a text of its own but shares the
        // green of a rise.
        const int change =
            CBattleDiplomacyRules(*GetController()).GetFavorChange(*leader, *m_selected, relation, true);
        CElement* trend = tip->FindElement("lbl_diplomacy_trend");
        if (change > 0)
            SetLabelText(trend, FormatLocal(kernel, "diplomacy_trend_1", {change}));
        else if (change == 0)
            SetLabelText(trend, Localise(kernel, "diplomacy_trend_2"));
        else
            SetLabelText(trend, FormatLocal(kernel, "diplomacy_trend_3", {change}));
        SetLabelColour(trend, change >= 0 ? Rgb(4, 208, 19) : Rgb(213, 61, 25));
    }
    std::vector<diplomacyquery::SFavourModifier> gains;
    std::vector<diplomacyquery::SFavourModifier> losses;
    diplomacyquery::CollectFavourModifiers(*leader, *m_selected, gains, losses);
    auto* items = dynamic_cast<CRepeater*>(tip->FindElement("rpt_item"));
    // Cleared before the branch, so a distant faction shows no rows either.
    if (items != nullptr) items->SetItemCount(0, true);
    CElement* form = tip->GetForm();
    // Distance replaces the whole list of modifiers by one label, and the form's height then
    // follows that text.
    if (far) {
        SetShown(tip->FindElement("gbox_diplomacy_item_title"), false);
        auto* label = dynamic_cast<CLabel*>(tip->FindElement("lbl_faraway"));
        SetShown(label, true);
        if (form != nullptr && label != nullptr) form->SetHeight(label->GetTextHeight() + 130.0f);
    } else if (items != nullptr) {
        // Appends a row with all three labels in one colour, so gains and losses differ at a
        // glance.
        auto addRow = [&](const std::string& name, const std::string& value, const std::string& round,
                          uint32_t colour) {
            CElement* row = items->AddItems(1);
            for (const char* id : {"lbl_item_name", "lbl_item_value", "lbl_item_round"})
                SetLabelColour(FindChild(row, id), colour);
            SetLabelText(FindChild(row, "lbl_item_name"), name);
            SetLabelText(FindChild(row, "lbl_item_value"), value);
            SetLabelText(FindChild(row, "lbl_item_round"), round);
        };
        auto addTitle = [&](const char* key) {
            SetLabelKey(FindChild(items->AddItems(1), "lbl_item_title"), key);
        };
        const uint32_t green = Rgb(4, 208, 19);
        const uint32_t red = Rgb(213, 61, 25);
        // The title is added only if at least one row will follow it. The history needs both a
        // positive value and rounds left; the loss block below mirrors this with a negative value.
        if (!gains.empty() || (history > 0 && rounds > 0)) {
            addTitle("diplomacy_item_buff");
            if (history > 0 && rounds > 0)
                addRow(Localise(kernel, "diplomacy_item_history"), Format("%d", history),
                       Format("%d", rounds), green);
            for (const auto& gain : gains)
                addRow(Localise(kernel, Format("buff_%d", gain.buffId)), Format("%d", gain.amount),
                       gain.rounds != 0 ? Format("%d", gain.rounds) : std::string(), green);
        }
        if (!losses.empty() || (history < 0 && rounds > 0)) {
            addTitle("diplomacy_item_debuff");
            if (history < 0 && rounds > 0)
                addRow(Localise(kernel, "diplomacy_item_history"), Format("%d", history),
                       Format("%d", rounds), red);
            for (const auto& loss : losses)
                addRow(Localise(kernel, Format("buff_%d", loss.buffId)), Format("%d", loss.amount),
                       loss.rounds != 0 ? Format("%d", loss.rounds) : std::string(), red);
        }
        // The first row's height is taken for all, titles included, with 30 when there is none.
        // Four rows of 30 make the form 4 * 30 + 150 = 270 high.
        const float rowHeight = items->GetItemCount() > 0 && items->GetItem(0) != nullptr
                                    ? items->GetItem(0)->GetHeight()
                                    : 30.0f;
        if (form != nullptr) form->SetHeight(static_cast<float>(items->GetItemCount()) * rowHeight + 150.0f);
    }
    const knVec2 at = button->GetWorldPosition();
    // Placed last, because fitting the tip inside the screen depends on its final size.
    tip->PlaceInsideScreen(at.x - 23.0f, at.y + button->GetHeight());
}

// Describes the idea whose id is the button's tag, one paragraph for each part. An id that is not
// in the table leaves an empty tip of the base height.
void CSceneDiplomacyMain::ShowIdeaTip(CElement* button) {
    CKernel* kernel = GetKernel();
    if (button == nullptr || kernel == nullptr || kernel->GetDataSystem() == nullptr) return;
    auto* tip = dynamic_cast<CSceneTip*>(OpenOver(this, CSceneTip::kName, CVarSet()));
    if (tip == nullptr || !tip->LoadForm("form_ai_idea_tip", false)) return;
    auto* rows = dynamic_cast<CRepeater*>(tip->FindElement("rpt_desc"));
    if (rows != nullptr) rows->SetItemCount(0, true);
    // Starts at the height without any text; two descriptions of 20 and 30 bring it to 95.
    float height = 45.0f;
    const auto& ideas = GetDataTable<SIdeaTable>(*kernel->GetDataSystem()).Map;
    const auto found = ideas.find(button->GetTag());
    if (found != ideas.end() && found->second != nullptr && rows != nullptr) {
        const SIdeaSetting& idea = *found->second;
        const std::vector<int> ids = idea.SubIds.empty() ? std::vector<int>{idea.Id} : idea.SubIds;
        for (int id : ids) {
            auto* label = dynamic_cast<CLabel*>(FindChild(rows->AddItems(1), "lbl_desc"));
            SetLabelKey(label, Format("idea_desc_%d", id));
            // Each text is laid out before its height is read, since the height depends on how it
            // wraps.
            if (tip->GetForm() != nullptr) tip->GetForm()->DoLayout();
            if (label != nullptr) {
                label->SetHeight(label->GetTextHeight());
                height += label->GetTextHeight();
            }
        }
    }
    CElement* form = tip->GetForm();
    if (form == nullptr) return;
    form->SetHeight(height);
    const knVec2 at = button->GetWorldPosition();
    // Centred on the button and raised by the full height, so the tip's lower edge meets the
    // button's top.
    tip->PlaceInsideScreen(at.x + button->GetWidth() / 2.0f - form->GetWidth() / 2.0f, at.y - height);
}

// ---- Callbacks ----

void CSceneDiplomacyMain::GuiEvent_OnBtnReturnClick(CKernel*, CElement*, CSceneBase* scene) {
    // Ignored during a slide. With no action manager there is nothing to animate, so the panel
    // closes directly.
    if (CSceneDiplomacyMain* panel = PanelOf(scene); panel != nullptr && !panel->m_sliding) {
        if (panel->m_actions == nullptr) {
            CloseSelf(panel);
            return;
        }
        panel->Slide(false, nullptr);
    }
}

// The tag was set to the function id in OnEntry.
void CSceneDiplomacyMain::GuiEvent_OnBtnFuncClick(CKernel*, CElement* sender, CSceneBase* scene) {
    if (CSceneDiplomacyMain* panel = PanelOf(scene); panel != nullptr && sender != nullptr)
        panel->RunFunction(sender->GetTag());
}

// The tag is the gift's index from FillGiftBox; this only chooses the gift, and sending needs a
// second button.
void CSceneDiplomacyMain::GuiEvent_OnBtnGiftClick(CKernel*, CElement* sender, CSceneBase* scene) {
    if (CSceneDiplomacyMain* panel = PanelOf(scene); panel != nullptr && sender != nullptr)
        panel->ChooseGift(sender->GetTag());
}

void CSceneDiplomacyMain::GuiEvent_OnBtnSendGiftClick(CKernel*, CElement*, CSceneBase* scene) {
    if (CSceneDiplomacyMain* panel = PanelOf(scene)) panel->SendGift();
}

void CSceneDiplomacyMain::GuiEvent_OnBtnCloseGiftClick(CKernel*, CElement*, CSceneBase* scene) {
    if (CSceneDiplomacyMain* panel = PanelOf(scene)) panel->CloseGiftBox();
}

void CSceneDiplomacyMain::GuiEvent_OnBtnTrendTipClick(CKernel*, CElement* sender, CSceneBase* scene) {
    if (CSceneDiplomacyMain* panel = PanelOf(scene)) panel->ShowTrendTip(sender);
}

// Finds the tip by the icon's type; a type missing from the table shows none. The offset of 100
// puts the tip below the top of the icon.
void CSceneDiplomacyMain::GuiEvent_OnBtnProtocolClick(CKernel*, CElement* sender, CSceneBase* scene) {
    CSceneDiplomacyMain* panel = PanelOf(scene);
    if (panel == nullptr || sender == nullptr) return;
    static const std::pair<int, const char*> kKeys[] = {
        {1, "armistice"}, {2, "passage"}, {3, "alliance"}, {11, "master"}, {12, "slave"}};
    for (const auto& key : kKeys) {
        if (key.first == sender->GetTag()) panel->ShowNameTipAt(sender, key.second, 100.0f);
    }
}

// The tag holds a country id, which forms the text key of the country's name.
void CSceneDiplomacyMain::GuiEvent_OnBtnFlagClick(CKernel*, CElement* sender, CSceneBase* scene) {
    if (CSceneDiplomacyMain* panel = PanelOf(scene); panel != nullptr && sender != nullptr)
        panel->ShowNameTipAt(sender, Format("country_%d", sender->GetTag()), 0.0f);
}

// Has more entries than the protocol table, because the flag lists also have headings for war (0)
// and conquest (9).
void CSceneDiplomacyMain::GuiEvent_OnBtnTypeClick(CKernel*, CElement* sender, CSceneBase* scene) {
    CSceneDiplomacyMain* panel = PanelOf(scene);
    if (panel == nullptr || sender == nullptr) return;
    static const std::pair<int, const char*> kKeys[] = {{0, "war"},      {1, "armistice"}, {2, "passage"},
                                                        {3, "alliance"}, {9, "conquest"},  {11, "master"},
                                                        {12, "slave"}};
    for (const auto& key : kKeys) {
        if (key.first == sender->GetTag()) panel->ShowNameTipAt(sender, key.second, 0.0f);
    }
}

// The tag is the attitude last drawn in the faction box, so the description fits the icon on
// screen.
void CSceneDiplomacyMain::GuiEvent_OnBtnAttitudeClick(CKernel*, CElement* sender, CSceneBase* scene) {
    CSceneDiplomacyMain* panel = PanelOf(scene);
    if (panel == nullptr || sender == nullptr) return;
    auto* tip = dynamic_cast<CSceneTip*>(OpenOver(panel, CSceneTip::kName, CVarSet()));
    if (tip == nullptr) return;
    const knVec2 at = sender->GetWorldPosition();
    tip->ShowNameDescTip("attitude", Format("attitude_desc_%d", sender->GetTag()),
                         at.x + sender->GetWidth() / 2.0f, at.y, true, true, 0.0f, 0.0f);
}

void CSceneDiplomacyMain::GuiEvent_OnBtnIdeaClick(CKernel*, CElement* sender, CSceneBase* scene) {
    if (CSceneDiplomacyMain* panel = PanelOf(scene)) panel->ShowIdeaTip(sender);
}

// The tip is anchored to the credit icon, not to the button that was tapped.
void CSceneDiplomacyMain::GuiEvent_OnBtnCreditClick(CKernel*, CElement*, CSceneBase* scene) {
    if (CSceneDiplomacyMain* panel = PanelOf(scene))
        panel->ShowNameTipAt(panel->FindElement("img_credit_icon"), "credit", 0.0f);
}

void CSceneDiplomacyMain::GuiEvent_OnBtnPowerClick(CKernel*, CElement* sender, CSceneBase* scene) {
    CSceneDiplomacyMain* panel = PanelOf(scene);
    if (panel == nullptr || sender == nullptr) return;
    CElement* box = sender->GetParent();
    // Searched from the button's own parent, because both faction boxes have an icon of this name
    // and a search of the form could find the other side's. Failing that, the button itself is the
    // anchor.
    CElement* icon = box != nullptr ? box->FindElement("img_power_icon_back") : nullptr;
    panel->ShowNameTipAt(icon != nullptr ? icon : sender, "dominance_grade_tip", 0.0f);
}

// The id of the answered box is read from the settings and tells OnConfirmed which question was
// accepted.
void CSceneDiplomacyMain::GuiEvent_OnMsgBoxOk(CKernel* kernel, CElement*, CSceneBase* scene) {
    if (CSceneDiplomacyMain* panel = PanelOf(scene); panel != nullptr && kernel != nullptr)
        panel->OnConfirmed(kernel->GetSettings().GetInt("MsgBoxId"));
}
