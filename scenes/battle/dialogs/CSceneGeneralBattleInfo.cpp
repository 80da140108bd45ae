/*
 * Shows one general on a tabbed screen: panel, skills, troops, equipment and ranks. TakeArguments
 * turns the opening mode and pointer into one source, which is a battle general, an expedition
 * general, a record or a bare table row. GetGeneral and GetShownSetting hide that choice from most
 * of the fill methods. OnEntry takes the arguments before filling anything; later, tab clicks, a
 * skin event and finished equipment commands redraw parts of the screen. Buttons carry ids and
 * slots in their tags, so a fill method and its click handler must agree on them.
 */
#include "battle/dialogs/CSceneGeneralBattleInfo.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "CElement.h"
#include "CKernel.h"
#include "IGeneralRecordLender.h"
#include "SGuiEventRecord.h"
#include "SceneEvent.h"
#include "base/knLog.h"
#include "battle/BattleDialogTools.h"
#include "battle/dialogs/BattleGeneralRecords.h"
#include "builders/BuilderTools.h"
#include "builders/FontBuilders.h"
#include "builders/GeneralBuilders.h"
#include "builders/GeneralDetailBuilders.h"
#include "builders/ItemBuilders.h"
#include "builders/LocalText.h"
#include "builders/TipBuilders.h"
#include "builders/TroopBuilders.h"
#include "command/BattleGeneralCommands.h"
#include "command/BattleRogueCommands.h"
#include "controller/CBattleGameController.h"
#include "corps/CCorps.h"
#include "data/CDataSystem.h"
#include "data/ItemTables.h"
#include "data/TroopTables.h"
#include "dialogs/CSceneTip.h"
#include "expedition/CEntityExpedition.h"
#include "expedition/CExpedition.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/faction/SFactionGeneral.h"
#include "model/legion/CBattleGeneralInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "model/legion/CBattleTroopInfo.h"
#include "player/CEntityMultiplayer.h"
#include "ports/ISceneManager.h"
#include "profile/CBankGeneralInfo.h"
#include "profile/CTroopBank.h"
#include "save/BattleSaveNames.h"
#include "util/CVarSet.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"
#include "widgets/CScrollViewer.h"

using PublicMethod::FindChild;
using PublicMethod::Format;
using PublicMethod::SetImageOf;
using PublicMethod::SetRawText;
using PublicMethod::SetTextKey;
using PublicMethod::SetVisibleOf;

namespace {

// Shortens the many click registrations in Init.
constexpr int kClick = SGuiEventRecord::kEventClick;
// Types are numbered from 1 to 6 in tags, image names and text keys, while repeater items count
// from 0.
constexpr int kTroopTypes = 6;
constexpr int kShipTroopType = 3;
// Packed like the tier colours below, as both go through SetLabelColour: (253, 253, 253) and (17,
// 14, 15).
constexpr uint32_t kTabOnColour = 0xFFFDFDFDu;
constexpr uint32_t kTabOffColour = 0xFF0F0E11u;
// Packed ABGR, lowest byte red: (205, 219, 222) and (120, 120, 120).
constexpr uint32_t kTierReachedColour = 0xFFDEDBCDu;
constexpr uint32_t kTierMissingColour = 0xFF787878u;
constexpr float kTipWidth = 260.0f;
constexpr float kBodyTipWidth = 360.0f;
constexpr float kTierTipWidth = 350.0f;
// The equipment team list is lower while the recruit button is shown; UpdateRecruitButtons picks
// between the two heights.
constexpr float kRecruitTeamHeight = 96.0f;
constexpr float kTeamHeight = 122.0f;

// An unchecked cast: it holds because the handlers that use it are registered by this class on
// itself.
CSceneGeneralBattleInfo* Self(CSceneBase* scene) { return static_cast<CSceneGeneralBattleInfo*>(scene); }

CBattleInfo* CurrentBattle(CKernel* kernel) {
    CBattleGameController* controller = BattleDialogs::GameController(kernel);
    return controller != nullptr ? controller->GetBattle() : nullptr;
}

// The data's own row at this address; null for any other pointer.
const SGeneralSetting* KnownRow(const CDataSystem* data, const void* pointer) {
    // The pointer is compared with known addresses and not read, so an address that matches no row
    // ends as null. The lookups below follow the same rule, each for its own kind of object.
    if (data == nullptr || pointer == nullptr) return nullptr;
    for (const auto& [id, row] : data->GetGeneralTable().Map)
        if (row == pointer) return row;
    return nullptr;
}

// An id without a row gives null, so callers need no check of their own before asking.
const SGeneralSetting* RowById(const CDataSystem* data, int id) {
    if (data == nullptr) return nullptr;
    const auto& rows = data->GetGeneralTable().Map;
    const auto found = rows.find(id);
    return found != rows.end() ? found->second : nullptr;
}

// A row given as an int id or as the row's own address.
const SGeneralSetting* RowArgument(const CDataSystem* data, const IVarSet& arguments, int index) {
    // An absent argument is treated like an unknown row.
    if (arguments.GetCount() <= index) return nullptr;
    if (arguments.GetType(index) == IVarSet::kTypeInt) return RowById(data, arguments.GetInt(index));
    return KnownRow(data, arguments.GetPointer(index));
}

// Walks the general lists of all factions in the battle, so a record of any side can be shown, not
// just the player's.
const CBattleFactionInfo::SGeneral* FactionRecord(CBattleInfo* battle, const void* pointer) {
    if (battle == nullptr || pointer == nullptr) return nullptr;
    std::vector<CBattleFactionInfo*> factions;
    battle->GetFactions(factions);
    for (const CBattleFactionInfo* faction : factions) {
        for (const auto& general : faction->GetGeneralList())
            if (general.get() == pointer) return general.get();
    }
    return nullptr;
}

// Generals are reached through the areas: area, then its legion, then the legion's general. A
// general whose legion stands on no area is therefore not found.
CBattleGeneralInfo* BattleGeneral(CBattleInfo* battle, const void* pointer) {
    if (battle == nullptr || pointer == nullptr) return nullptr;
    for (CBattleAreaInfo* area : battle->GetAreaList()) {
        CBattleLegionInfo* legion = area != nullptr ? area->GetLegion() : nullptr;
        CBattleGeneralInfo* general = legion != nullptr ? legion->GetGeneralInfo() : nullptr;
        if (general != nullptr && general == pointer) return general;
    }
    return nullptr;
}

// The area is later handed to the recruit command, so the argument has to match one of this
// battle's own areas.
CBattleAreaInfo* BattleArea(CBattleInfo* battle, const void* pointer) {
    if (battle == nullptr || pointer == nullptr) return nullptr;
    for (CBattleAreaInfo* area : battle->GetAreaList())
        if (area == pointer) return area;
    return nullptr;
}

// The bank fills a list of its generals and the pointer must be among them. Without a corps there
// is nothing to search and the result is null.
CBankGeneralInfo* BankGeneral(CCorps* corps, const void* pointer) {
    if (corps == nullptr || pointer == nullptr) return nullptr;
    std::vector<CBankGeneralInfo*> generals;
    corps->GetBanks().GetGeneralBank().GetGenerals(generals, true);
    for (CBankGeneralInfo* general : generals)
        if (general == pointer) return general;
    return nullptr;
}

// Null when the kernel has no "Expedition" entity or no expedition is running, which callers treat
// as an ordinary case.
CExpedition* CurrentExpedition(CKernel* kernel) {
    auto* entity =
        kernel != nullptr ? dynamic_cast<CEntityExpedition*>(kernel->GetEntity("Expedition")) : nullptr;
    return entity != nullptr ? entity->GetCurrentExpedition() : nullptr;
}

// Finds the general in the running expedition alone. The map owns the object, so the pointer
// returned is borrowed.
CExpeditionGeneral* ExpeditionGeneral(CKernel* kernel, const void* pointer) {
    CExpedition* expedition = CurrentExpedition(kernel);
    if (expedition == nullptr || pointer == nullptr) return nullptr;
    for (const auto& [id, general] : expedition->GetGenerals())
        if (general.get() == pointer) return general.get();
    return nullptr;
}

// A record that an open screen below owns and lends (the boss list's generals).
CBankGeneralInfo* LentGeneral(const ISceneManager* manager, const void* pointer) {
    if (manager == nullptr || pointer == nullptr) return nullptr;
    for (IScene* scene : manager->GetStack()) {
        // Scenes that lend no records fail this cast and are passed over. The first lender in
        // stack order that knows the pointer wins. The record stays the lender's, so that screen
        // must outlive the use of it here.
        const auto* lender = dynamic_cast<const IGeneralRecordLender*>(scene);
        if (CBankGeneralInfo* general = lender != nullptr ? lender->FindLentGeneral(pointer) : nullptr)
            return general;
    }
    return nullptr;
}

const STroopSetting* TroopRow(const CDataSystem& data, int troopId) {
    const auto& rows = data.GetTroopTable().Map;
    const auto found = rows.find(troopId);
    return found != rows.end() ? found->second : nullptr;
}

// A troop may have up to three types, and one of them being the ship type is enough.
bool IsShip(const STroopSetting* troop) {
    return troop != nullptr && (troop->TypeA == kShipTroopType || troop->TypeB == kShipTroopType ||
                                troop->TypeC == kShipTroopType);
}

// Null when the scene has no manager or when the opened scene is not a CSceneTip. Callers have to
// check before they place any text.
CSceneTip* OpenTip(CSceneBase* scene) {
    ISceneManager* manager = scene != nullptr ? scene->GetSceneManager() : nullptr;
    return manager != nullptr ? dynamic_cast<CSceneTip*>(manager->OpenScene(CSceneTip::kName, CVarSet()))
                              : nullptr;
}

void ShowTextAbove(CSceneBase* scene, CElement* anchor, const std::string& text, bool isKey, float width) {
    // The anchor is checked before the tip is opened, because a tip without an anchor would stay
    // open with nothing in it.
    CSceneTip* tip = anchor != nullptr ? OpenTip(scene) : nullptr;
    if (tip == nullptr) return;
    const SGuiRect bounds = anchor->GetDesignBounds();
    // Hands over the middle of the anchor's top edge: an anchor at x 100 with width 40 gives 120.
    // The isKey flag tells whether text is a key still to be localised or finished text.
    tip->ShowNameTip(text, bounds.x + bounds.w * 0.5f, bounds.y, isKey, width, 0.0f, 0xffffffffu);
}

void OpenWith(CSceneBase* scene, const char* name, const CVarSet& arguments) {
    if (ISceneManager* manager = scene->GetSceneManager()) manager->OpenScene(name, arguments);
}

}  // namespace

CSceneGeneralBattleInfo::CSceneGeneralBattleInfo() = default;

// The order decides which source wins if several are set: battle general, expedition general,
// record. The result is null when only a table row is known, as in modes 0 and 5, and callers then
// fall back to m_setting. The pointer is borrowed and, for an expedition, points inside
// m_expedition.
const CGeneralInfo* CSceneGeneralBattleInfo::GetGeneral() const {
    if (m_battleGeneral != nullptr) return m_battleGeneral;
    if (m_expedition != nullptr) return &m_expedition->general;
    return m_record;
}

// A general's display row goes before its own row, so a different look is shown where one is set.
// Without a general the bare row from the arguments is used, which may also be null.
const SGeneralSetting* CSceneGeneralBattleInfo::GetShownSetting() const {
    if (const CGeneralInfo* general = GetGeneral())
        return general->GetDisplaySetting() != nullptr ? general->GetDisplaySetting() : general->GetSetting();
    return m_setting;
}

bool CSceneGeneralBattleInfo::Init(CKernel* kernel) {
    // Taken before OnEntry, where TakeArguments searches the corps for mode 2. It may be null, and
    // the code that uses it checks.
    m_corps = GetCurrentCorps(kernel);
    RegisterGuiEvent(kClick, "btn_tab", [](CKernel*, CElement* sender, CSceneBase* scene) {
        if (sender != nullptr) Self(scene)->SelectTab(sender->GetTag());
    });
    // FillBaseInfo writes the troop type into the tag, so type 3 shows the text
    // "troop_advantage_type_3_desc".
    RegisterGuiEvent(kClick, "btn_advantage", [](CKernel*, CElement* sender, CSceneBase* scene) {
        if (sender != nullptr)
            ShowTextAbove(scene, sender, Format("troop_advantage_type_%d_desc", sender->GetTag()), true,
                          kTipWidth);
    });
    RegisterGuiEvent(kClick, "btn_prop", [](CKernel*, CElement* sender, CSceneBase* scene) {
        // FillEquipment gives these buttons the tags 1 to 4; a button that was never tagged falls
        // out here.
        if (sender == nullptr || sender->GetTag() <= 0) return;
        CSceneTip* tip = OpenTip(scene);
        const SGuiRect bounds = sender->GetDesignBounds();
        if (tip != nullptr)
            tip->ShowNameDescTip(Format("ability_name_%d", sender->GetTag()),
                                 Format("ability_desc_%d", sender->GetTag()), bounds.x + bounds.w * 0.5f,
                                 bounds.y, true, true, 300.0f, 0.0f);
    });
    RegisterGuiEvent(
        kClick, "btn_general_fit_troop", [](CKernel* kernel, CElement* sender, CSceneBase* scene) {
            if (sender == nullptr) return;
            // The troop name is localised first and then put into the sentence, so the tip
            // receives finished text and not a key.
            const std::string troop =
                PublicMethod::Localise(kernel, Format("troop_name_%d", sender->GetTag()));
            ShowTextAbove(scene, sender, PublicMethod::FormatLocal(kernel, "general_fit_troop", {troop}),
                          false, kTipWidth);
        });
    RegisterGuiEvent(kClick, "btn_general_body_photo",
                     [](CKernel*, CElement*, CSceneBase* scene) { Self(scene)->ShowBodyTip(); });
    RegisterGuiEvent(kClick, "btn_general_title", [](CKernel*, CElement*, CSceneBase*) {});
    RegisterGuiEvent(kClick, "btn_skill", [](CKernel* kernel, CElement* sender, CSceneBase* scene) {
        if (sender == nullptr || sender->GetTag() <= 0) return;
        const SGeneralSetting* look = Self(scene)->GetShownSetting();
        // A bank record answers with its title level. Any other general, and a bare row, uses the
        // TitleId of the shown row, and 0 is the last resort.
        const auto* record = dynamic_cast<const CBankGeneralInfo*>(Self(scene)->GetGeneral());
        const int title = record != nullptr ? record->GetTitleLevel() : look != nullptr ? look->TitleId : 0;
        PublicMethod::ShowSkillTip(kernel, sender->GetParent(), sender->GetTag(), sender, title);
    });
    RegisterGuiEvent(kClick, "btn_equip",
                     [](CKernel*, CElement* sender, CSceneBase* scene) { Self(scene)->OnEquipSlot(sender); });
    RegisterGuiEvent(kClick, "btn_equip_tier",
                     [](CKernel*, CElement* sender, CSceneBase* scene) { Self(scene)->ShowTierTip(sender); });
    RegisterGuiEvent(kClick, "btn_skin_select", [](CKernel*, CElement*, CSceneBase* scene) {
        auto* self = Self(scene);
        // Skins can be chosen only in mode 5, the same condition under which UpdateSkinBox shows
        // the box.
        if (self->m_mode != 5 || self->m_setting == nullptr) return;
        CVarSet arguments;
        CVarSet::AddInt(arguments, 1);
        CVarSet::AddPointer(arguments, const_cast<SGeneralSetting*>(self->m_setting));
        OpenWith(scene, "SceneGeneralSkinSelect", arguments);
    });
    RegisterGuiEvent(kClick, "btn_general_recruit",
                     [](CKernel*, CElement*, CSceneBase* scene) { Self(scene)->Recruit(); });
    RegisterGuiEvent(kClick, "btn_troop",
                     [](CKernel*, CElement* sender, CSceneBase* scene) { Self(scene)->OnTroop(sender); });
    RegisterGuiEvent(kClick, "btn_fetter_select",
                     [](CKernel*, CElement* sender, CSceneBase* scene) { Self(scene)->ShowFetters(sender); });
    // The id this needs is written to the button's tag by ShowFetters.
    RegisterGuiEvent(kClick, "btn_fetter_item", PublicMethod::OpenFetterScene);
    RegisterGuiEvent(kClick, "btn_fetter_content_close", [](CKernel*, CElement*, CSceneBase* scene) {
        SetVisibleOf(scene->GetForm(), "gbox_fetter_content_border", false);
    });
    RegisterGuiEvent(kClick, "btn_ele", [](CKernel*, CElement* sender, CSceneBase* scene) {
        if (sender != nullptr)
            ShowTextAbove(scene, sender, Format("element_tips_%d", sender->GetTag()), true, kTipWidth);
    });
    SubscribeSceneEvent("SceneEvent_GeneralTestSkin", [](CKernel* kernel, const char*, void* data,
                                                         void* user) {
        auto* self = static_cast<CSceneGeneralBattleInfo*>(user);
        // The event data is an untyped pointer, so it counts only if it is the address of a row in
        // the general table. Outside mode 5 the screen shows something other than a freely chosen
        // row and must not be changed.
        const SGeneralSetting* row = KnownRow(kernel != nullptr ? kernel->GetDataSystem() : nullptr, data);
        if (self->m_mode != 5 || row == nullptr || self->GetForm() == nullptr) return;
        // Set before the redraws, because all three read the new row through m_setting or
        // GetShownSetting.
        self->m_setting = row;
        self->FillPanel();
        self->FillInfoSkills();
        self->ShowInfoTab();
    });
    SubscribeSceneEvent("FinishCommand", [](CKernel*, const char*, void* data, void* user) {
        // The cast from void is right only if the event is raised with an IBattleCommand pointer
        // as its data.
        const auto* command = static_cast<const IBattleCommand*>(data);
        auto* self = static_cast<CSceneGeneralBattleInfo*>(user);
        if (command == nullptr || self->GetForm() == nullptr) return;
        // Every finished command arrives here, but only putting equipment on or taking it off
        // changes what this screen shows. Skills and the open tab are then filled again.
        if (command->GetType() != CBattleTakeOnEquipmentCommand::kType &&
            command->GetType() != CBattleTakeOffEquipmentCommand::kType)
            return;
        self->FillInfoSkills();
        self->ShowInfoTab();
    });
    return true;
}

bool CSceneGeneralBattleInfo::Exit(CKernel* /*kernel*/) { return true; }

// Reads the mode from argument 0 and the general from argument 1. Modes 0 and 5 take a table row,
// 1 a faction record with an area, 2 a bank general or faction record, 3 a battle general, 4 an
// expedition or lent general. Pointers are matched against live objects before use. It returns
// false when nothing can be shown.
bool CSceneGeneralBattleInfo::TakeArguments(const IVarSet& arguments) {
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    CBattleInfo* battle = CurrentBattle(m_kernel);
    const int count = arguments.GetCount();
    if (count < 2 || data == nullptr) return false;
    m_mode = arguments.GetType(0) == IVarSet::kTypeInt ? arguments.GetInt(0) : -1;
    // An argument of another type becomes null, which the lookups answer with null. Rows are the
    // exception: RowArgument reads argument 1 itself, since it may be an int id.
    const void* pointer = arguments.GetType(1) == IVarSet::kTypePointer ? arguments.GetPointer(1) : nullptr;
    switch (m_mode) {
        case 0:
        case 5:
            m_setting = RowArgument(data, arguments, 1);
            break;
        case 1: {
            // This mode needs a third argument, the area that the recruit command will name.
            if (count < 3) return false;
            const CBattleFactionInfo::SGeneral* record = FactionRecord(battle, pointer);
            m_area = BattleArea(
                battle, arguments.GetType(2) == IVarSet::kTypePointer ? arguments.GetPointer(2) : nullptr);
            if (record == nullptr || m_area == nullptr) {
                // Cleared so that a failed entry leaves no area behind for Recruit to use.
                m_area = nullptr;
                return false;
            }
            // A locked record counts as already placed, which hides the recruit button and stops
            // Recruit.
            m_placed = record->Locked;
            // The faction's record is not a CGeneralInfo, so m_records supplies one made from it
            // for the fill methods to read.
            m_record = m_records.Add(*data, *record);
            break;
        }
        case 2:
            m_record = BankGeneral(m_corps, pointer);
            // The player's own bank is asked first; a pointer not found there may still be a
            // faction record of this battle.
            if (m_record == nullptr) {
                if (const CBattleFactionInfo::SGeneral* record = FactionRecord(battle, pointer))
                    m_record = m_records.Add(*data, *record);
            }
            break;
        case 3:
            m_battleGeneral = BattleGeneral(battle, pointer);
            // The caller may choose the first tab. The clamp keeps the index valid, so -2 opens
            // tab 0. This is why the arguments are read before the tabs are drawn.
            if (count > 2 && arguments.GetType(2) == IVarSet::kTypeInt)
                m_tab = std::clamp(arguments.GetInt(2), 0, kTabs - 1);
            break;
        case 4:
            // An expedition general, or one of a list that lends its records.
            m_expedition = ExpeditionGeneral(m_kernel, pointer);
            if (m_expedition == nullptr) m_record = LentGeneral(GetSceneManager(), pointer);
            break;
        // An unknown mode, or a first argument that is not an int (read as -1), becomes 0 and
        // selects no general.
        default:
            m_mode = 0;
            break;
    }
    if (GetGeneral() == nullptr && m_setting == nullptr) {
        KN_LOG_WARNING("%s: mode %d names no general it can show", kName, m_mode);
        return false;
    }
    return true;
}

// Only a form that fails to load makes the entry fail. Arguments that name no general still open
// the screen, with its content hidden.
bool CSceneGeneralBattleInfo::OnEntry(const IVarSet& arguments) {
    if (!LoadForm(kForm, true)) return false;
    if (auto* tabs = dynamic_cast<CRepeater*>(FindElement("rpt_tab"))) {
        tabs->SetItemCount(kTabs, true);
        // The English captions take the smaller font.
        CVarSet fonts;
        for (const char* font : {"font_text_3", "font_text_2", "font_text_3", "font_text_3", "font_text_3"})
            CVarSet::AddString(fonts, font);
        for (int i = 0; i < kTabs; ++i) {
            CElement* item = tabs->GetItem(i);
            // The tag is the tab index that SelectTab receives from the click.
            if (CElement* button = FindChild(item, "btn_tab")) button->SetTag(i);
            CElement* label = FindChild(item, "lbl_tab");
            SetTextKey(label, Format("general_info_tab_%d", i));
            PublicMethod::ApplyLanguageFont(m_kernel, label, &fonts, nullptr, "font_text_3", 1.0f);
        }
    }
    const bool shown = TakeArguments(arguments);
    SetVisibleOf(GetForm(), "gbox_fetter_content_border", false);
    SetVisibleOf(GetForm(), "gbox_general_info", shown);
    // The bodies are hidden one by one because ShowInfoTab, which normally picks among them, is
    // skipped here. The tab buttons are still drawn.
    if (!shown) {
        for (const char* body :
             {"gbox_base_info", "gbox_extra_info", "gbox_rank_info", "btn_general_recruit"})
            SetVisibleOf(GetForm(), body, false);
        UpdateInfoTabs();
        return true;
    }
    FillPanel();
    UpdateInfoTabs();
    FillInfoSkills();
    // This and the calls after it depend on the mode, the record and the placed flag set by
    // TakeArguments, so they cannot move above it.
    UpdateSkinBox();
    ShowInfoTab();
    UpdateRecruitButtons();
    FillFetterBox();
    return true;
}

void CSceneGeneralBattleInfo::OnExit() { UnloadForm(); }

// Adds up frame time until kReadyTime is reached and then stops counting. ShowBodyTip ignores
// clicks until then.
void CSceneGeneralBattleInfo::OnUpdate(CKernel* /*kernel*/, float dt) {
    if (m_ready) return;
    m_readyTimer += dt;
    if (m_readyTimer >= kReadyTime) m_ready = true;
}

void CSceneGeneralBattleInfo::FillPanel() {
    CElement* panel = FindElement("gbox_general_info");
    const CGeneralInfo* general = GetGeneral();
    // The cast tells a bank record from the other generals and gives null for a null general too,
    // so the last branch is reached only when there is a bare row.
    if (const auto* record = dynamic_cast<const CBankGeneralInfo*>(general)) {
        PublicMethod::FillGeneralDetailPanel(m_kernel, panel, record, true, nullptr);
    } else if (general != nullptr) {
        // A battle general: its look, with its own level and title.
        PublicMethod::FillGeneralSettingDetailPanel(m_kernel, panel, GetShownSetting(), true, nullptr);
        // Written after the row has filled the panel, so the general's own level and title replace
        // what the row put there.
        SetVisibleOf(panel, "img_level", true);
        SetRawText(FindChild(panel, "lbl_level"), Format("%d", general->GetLevel()));
        PublicMethod::ShowTitleStars(FindChild(panel, "rpt_title"), general->GetTitleId());
    } else {
        PublicMethod::FillGeneralSettingDetailPanel(m_kernel, panel, m_setting, true, nullptr);
        SetVisibleOf(panel, "img_level", true);
    }
    SetVisibleOf(panel, "skel_anim_level_back", true);
}

// A click on the open tab is dropped, which saves filling it again. The index is stored before the
// two redraws, since both read m_tab.
void CSceneGeneralBattleInfo::SelectTab(int tab) {
    if (tab < 0 || tab >= kTabs || tab == m_tab) return;
    m_tab = tab;
    UpdateInfoTabs();
    ShowInfoTab();
}

void CSceneGeneralBattleInfo::UpdateInfoTabs() {
    auto* tabs = dynamic_cast<CRepeater*>(FindElement("rpt_tab"));
    if (tabs == nullptr) return;
    for (int i = 0; i < tabs->GetItemCount(); ++i) {
        CElement* item = tabs->GetItem(i);
        const bool on = i == m_tab;
        SetImageOf(item, "img_general_tab_back", on ? "ui_bg_tab_3_sel.png" : "ui_bg_tab_3.png");
        // The open tab takes the "_sel" picture: tab 1 uses "ui_ico_general_info_tab_1_sel.png"
        // when open and "ui_ico_general_info_tab_1.png" otherwise.
        SetImageOf(item, "img_general_tab_icon",
                   Format(on ? "ui_ico_general_info_tab_%d_sel.png" : "ui_ico_general_info_tab_%d.png", i));
        BattleDialogs::SetLabelColour(FindChild(item, "lbl_tab"), on ? kTabOnColour : kTabOffColour);
    }
}

void CSceneGeneralBattleInfo::FillInfoSkills() {
    CElement* skills = FindElement("rpt_skills");
    // Emptied first, because this runs again after a skin or equipment change and no button of the
    // earlier fill should remain.
    if (auto* repeater = dynamic_cast<CRepeater*>(skills)) repeater->SetItemCount(0, true);
    if (const CGeneralInfo* general = GetGeneral()) {
        PublicMethod::FillGeneralSkillButtons(m_kernel, skills, general);
    } else {
        PublicMethod::FillGeneralSettingSkillButtons(m_kernel, skills, m_setting);
    }
}

// The box appears only for a row shown in mode 5 that has at least one skin. The list of skins is
// fetched just for this test.
void CSceneGeneralBattleInfo::UpdateSkinBox() {
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    std::vector<const SGeneralSetting*> skins;
    const bool shown = m_mode == 5 && m_setting != nullptr && data != nullptr &&
                       data->GetGeneralSkins(m_setting->Id, skins) && !skins.empty();
    SetVisibleOf(GetForm(), "gbox_skin", shown);
}

void CSceneGeneralBattleInfo::UpdateRecruitButtons() {
    // All action buttons are hidden first, so whatever the form shows on loading is undone; only
    // recruiting can be switched on again.
    for (const char* name :
         {"btn_general_recruit", "btn_buy", "btn_general_draw", "btn_iap", "img_lock_back"})
        SetVisibleOf(GetForm(), name, false);
    // A general can be recruited only when opened from a faction record with an area and not yet
    // placed.
    const bool recruit = m_mode == 1 && !m_placed;
    SetVisibleOf(GetForm(), "btn_general_recruit", recruit);
    if (CElement* team = FindElement("sclv_equip_team"))
        team->SetHeight(recruit ? kRecruitTeamHeight : kTeamHeight);
}

void CSceneGeneralBattleInfo::FillFetterBox() {
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    const SGeneralSetting* look = GetShownSetting();
    const CGeneralInfo* general = GetGeneral();
    // The general's own id is preferred; a bare row gives its Id. With neither, the id is 0, no
    // fetters are fetched and the box is hidden.
    const int id = general != nullptr ? general->GetGeneralId() : look != nullptr ? look->Id : 0;
    std::vector<const SFetterSetting*> fetters;
    if (data != nullptr && id > 0) data->GetFettersOfGeneral(id, fetters);
    SetVisibleOf(GetForm(), "gbox_fetter", !fetters.empty());
    // ShowFetters reads the general's id back from this tag.
    if (CElement* button = FindElement("btn_fetter_select")) button->SetTag(id);
}

void CSceneGeneralBattleInfo::ShowFetters(CElement* sender) {
    // An open skin list uses up the click: it is closed and the fetter list is left for the next
    // click.
    if (CElement* skins = FindElement("gbox_skin_content_border"); skins != nullptr && skins->IsVisible()) {
        skins->SetVisible(false);
        return;
    }
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (sender == nullptr || data == nullptr) return;
    std::vector<const SFetterSetting*> fetters;
    data->GetFettersOfGeneral(sender->GetTag(), fetters);
    SetVisibleOf(GetForm(), "gbox_fetter_content_border", true);
    auto* list = dynamic_cast<CRepeater*>(FindElement("rpt_fetter"));
    if (list == nullptr) return;
    // Sized before the items are fetched below, one item for each fetter.
    list->SetItemCount(static_cast<int>(fetters.size()), true);
    for (size_t i = 0; i < fetters.size(); ++i) {
        CElement* item = list->GetItem(static_cast<int>(i));
        if (CElement* button = FindChild(item, "btn_fetter_item")) button->SetTag(fetters[i]->Id);
        SetTextKey(FindChild(item, "lbl_fetter_name"), Format("fetters_%d", fetters[i]->Id));
    }
    // Three fetters with items 40 high make the content 140 high, 20 of it being spare room.
    if (CElement* content = FindElement("gbox_fetter_content"))
        content->SetHeight(static_cast<float>(fetters.size()) * list->GetItemHeight() + 20.0f);
    // The new height takes effect on the surrounding elements through this layout, so it comes
    // last.
    if (CElement* form = GetForm()) form->DoLayout();
}

// Works only after the short wait counted in OnUpdate and for rows marked NeedShowDesc. The tip
// hangs above the name label, not above the clicked photo, and without that label no tip opens.
void CSceneGeneralBattleInfo::ShowBodyTip() {
    const SGeneralSetting* look = GetShownSetting();
    if (!m_ready || look == nullptr || !look->NeedShowDesc) return;
    CElement* name = FindElement("lbl_general_name");
    ShowTextAbove(this, name, PublicMethod::GetGeneralDescText(m_kernel, look), false, kBodyTipWidth);
}

// Only the visible tab is filled, and it is filled each time it is shown. A hidden tab may hold
// old data, which does no harm because opening it comes through here again.
void CSceneGeneralBattleInfo::ShowInfoTab() {
    SetVisibleOf(GetForm(), "gbox_base_info", m_tab == 0);
    SetVisibleOf(GetForm(), "gbox_extra_info", m_tab == 1);
    SetVisibleOf(GetForm(), "gbox_rank_info", m_tab == 2);
    if (m_tab == 0) FillBaseInfo();
    if (m_tab == 1) FillEquipment();
    if (m_tab == 2) FillRanks();
}

// Fills the star grades for the six troop types and then the troop cards. The grades can be drawn
// without a data system, while the cards cannot. A bare row has grades but leaves the cards empty,
// as there is no general to take troops from.
void CSceneGeneralBattleInfo::FillBaseInfo() {
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    const CGeneralInfo* general = GetGeneral();
    if (auto* advantages = dynamic_cast<CRepeater*>(FindElement("rpt_advantage"))) {
        advantages->SetItemCount(kTroopTypes, true);
        for (int type = 1; type <= kTroopTypes; ++type) {
            CElement* item = advantages->GetItem(type - 1);
            if (CElement* button = FindChild(item, "btn_advantage")) button->SetTag(type);
            SetImageOf(item, "img_troop_type", Format("ui_ico_troop_type_%d.png", type));
            auto* stars = FindChild<CRepeater>(item, "rpt_advantage_star");
            if (stars == nullptr) continue;
            stars->SetItemCount(CGeneralInfo::kMaxAdvantage, true);
            // A general answers for its own grade. A bare row reads its list, which counts from 0,
            // so type 3 uses entry 2; a short list leaves the grade at 0, and the clamp keeps it
            // within the stars available.
            int grade = 0;
            if (general != nullptr) {
                grade = general->GetAdvantage(type);
            } else if (m_setting != nullptr && static_cast<size_t>(type) <= m_setting->Advantages.size()) {
                grade = std::clamp(m_setting->Advantages[static_cast<size_t>(type - 1)], 0,
                                   CGeneralInfo::kMaxAdvantage);
            }
            // A grade of 3 fills the stars 0, 1 and 2 and leaves the rest hollow.
            for (int s = 0; s < CGeneralInfo::kMaxAdvantage; ++s)
                SetImageOf(stars->GetItem(s), "img_adv_star",
                           s < grade ? "ui_ico_star.png" : "ui_ico_star_1.png");
        }
    }
    auto* troops = dynamic_cast<CRepeater*>(FindElement("rpt_troop"));
    if (troops == nullptr || data == nullptr) return;
    troops->SetItemCount(CGeneralInfo::kMaxTroops, true);
    // Each card: the troop row, its level and what its button carries.
    struct SCard {
        const STroopSetting* troop = nullptr;
        int level = 0;
    };
    // Collected first and drawn by one loop further down, so that all sources share the same
    // drawing. A slot left untouched has a null troop and becomes an empty card.
    SCard cards[CGeneralInfo::kMaxTroops];
    const CBattleInfo* battle = CurrentBattle(m_kernel);
    if (m_battleGeneral != nullptr) {
        const CBattleLegionInfo& legion = m_battleGeneral->GetLegion();
        // In battle each troop has its own level. The loop is bounded by both the cards and the
        // legion, and a missing troop leaves its slot empty without moving the later ones forward.
        for (int slot = 0; slot < CGeneralInfo::kMaxTroops && slot < legion.GetTroopCount(); ++slot) {
            const CBattleTroopInfo* troop = legion.GetTroop(slot);
            if (troop == nullptr) continue;
            cards[slot] = {troop->GetSetting(), troop->GetLevel()};
        }
    } else if (general != nullptr) {
        const CTroopBank* bank = m_corps != nullptr ? &m_corps->GetBanks().GetTroopBank() : nullptr;
        const std::vector<int>& ids = general->GetTroopIds();
        // Outside the legion case, one level serves every card. It comes from the shown expedition
        // general, or from the running expedition in an expedition battle, or else from the corps'
        // upgrades.
        int level = 0;
        bool expedition = m_expedition != nullptr;
        if (!expedition && battle != nullptr && battle->GetMode() == EGameMode::kExpedition) {
            if (CExpedition* current = CurrentExpedition(m_kernel)) {
                // A faction record carries no expedition level, so the general is looked up by id
                // in the running expedition.
                const auto found = current->GetGenerals().find(general->GetGeneralId());
                if (found != current->GetGenerals().end()) {
                    expedition = true;
                    level = found->second->troopLevel;
                }
            }
        }
        // When the screen shows an expedition general directly, that general's level is the one
        // used.
        if (m_expedition != nullptr) level = m_expedition->troopLevel;
        if (!expedition) {
            for (int id : ids) {
                // Ships are passed over, so the first land troop sets the level for all cards. For
                // a ship followed by two land troops, the level of the second entry is taken.
                if (IsShip(TroopRow(*data, id))) continue;
                const STroopLevelSetting* row = GetUpgradedTroopSetting(*data, bank, id);
                // The search ends at this troop even when it has no level row, and the level is
                // then 0.
                level = row != nullptr ? row->Level : 0;
                break;
            }
        }
        for (size_t slot = 0; slot < ids.size() && slot < CGeneralInfo::kMaxTroops; ++slot)
            cards[slot] = {TroopRow(*data, ids[slot]), level};
    }
    for (int slot = 0; slot < CGeneralInfo::kMaxTroops; ++slot) {
        CElement* cell = troops->GetItem(slot);
        const STroopSetting* troop = cards[slot].troop;
        SetVisibleOf(cell, "gbox_troop_card", troop != nullptr);
        SetVisibleOf(cell, "lbl_troop_empty", troop == nullptr);
        if (CElement* button = FindChild(cell, "btn_troop")) {
            // A tag of 0 marks an empty card, and OnTroop ignores it.
            button->SetTag(troop != nullptr ? troop->Id : 0);
            button->SetVisible(troop != nullptr);
        }
        if (troop == nullptr) continue;
        CElement* card = FindChild(cell, "gbox_troop_card");
        // Picture numbers start at 1, so a quality of 0 still gets "general_quality_1.png".
        SetImageOf(card, "img_troop_quality", Format("general_quality_%d.png", std::max(1, troop->Quality)));
        SetImageOf(card, "img_troop_icon", troop->Icon);
        SetImageOf(
            card, "img_troop_type",
            Format("ui_ico_troop_type_%d.png", PublicMethod::GetTroopDisplayType(m_kernel, troop->Id)));
        SetTextKey(FindChild(card, "lbl_troop_name"), Format("troop_name_%d", troop->Id));
        SetRawText(FindChild(card, "lbl_troop_level"),
                   PublicMethod::FormatLocal(m_kernel, "general_troop_level", {cards[slot].level}));
    }
}

// Opens the troop screen with an argument list that depends on where the general came from.
// Arguments are read by position and type, so the order of the Add calls matters in each branch.
void CSceneGeneralBattleInfo::OnTroop(CElement* sender) {
    const int troopId = sender != nullptr ? sender->GetTag() : 0;
    if (troopId <= 0) return;
    CVarSet arguments;
    if ((m_mode == 1 || m_mode == 2) && m_record != nullptr) {
        const CDataSystem* data = m_kernel->GetDataSystem();
        const CTroopBank* bank = m_corps != nullptr ? &m_corps->GetBanks().GetTroopBank() : nullptr;
        // The level is worked out again for the clicked troop itself, so it can differ from the
        // shared level on the card.
        const STroopLevelSetting* row =
            data != nullptr ? GetUpgradedTroopSetting(*data, bank, troopId) : nullptr;
        CVarSet::AddInt(arguments, 1);
        CVarSet::AddInt(arguments, troopId);
        CVarSet::AddInt(arguments, 3);
        CVarSet::AddInt(arguments, row != nullptr ? row->Level : 0);
        CVarSet::AddPointer(arguments, m_record);
    } else if (m_mode == 3 && m_battleGeneral != nullptr) {
        // The button holds only the id, so the live troop is searched for in the legion. The first
        // match wins if the same troop stands in two slots.
        const CBattleLegionInfo& legion = m_battleGeneral->GetLegion();
        CBattleTroopInfo* troop = nullptr;
        for (int slot = 0; slot < legion.GetTroopCount() && troop == nullptr; ++slot) {
            CBattleTroopInfo* candidate = legion.GetTroop(slot);
            if (candidate != nullptr && candidate->GetSetting() != nullptr &&
                candidate->GetSetting()->Id == troopId)
                troop = candidate;
        }
        // The legion may have changed since the cards were drawn, in which case nothing opens.
        if (troop == nullptr) return;
        CVarSet::AddInt(arguments, 2);
        CVarSet::AddPointer(arguments, troop);
    } else if (m_mode == 4 && m_expedition != nullptr) {
        const std::vector<int>& ids = m_expedition->general.GetTroopIds();
        CVarSet::AddInt(arguments, 1);
        CVarSet::AddInt(arguments, troopId);
        CVarSet::AddInt(arguments, ids.size() > 0 ? ids[0] : 0);
        CVarSet::AddInt(arguments, m_expedition->troopLevel);
        CVarSet::AddPointer(arguments, &m_expedition->general);
    } else {
        // Cards of a lent general in mode 4 end here too, because that general is not an
        // expedition one.
        return;
    }
    OpenWith(this, "SceneTroopInfo", arguments);
}

void CSceneGeneralBattleInfo::FillEquipment() {
    const CGeneralInfo* general = GetGeneral();
    CElement* box = FindElement("gbox_general_attack_box");
    if (general != nullptr) PublicMethod::FillGeneralAbilities(box, general);
    SetVisibleOf(GetForm(), "gbox_general_attack_box", general != nullptr);
    for (int i = 0; i < 4; ++i) {
        // Boxes count from 0 but ability texts from 1, so box 0 carries tag 1 for
        // "ability_name_1".
        if (CElement* button = FindChild(FindChild(box, Format("gbox_prop_%d", i).c_str()), "btn_prop"))
            button->SetTag(i + 1);
    }
    const SGeneralTitleSetting* title = general != nullptr ? general->GetTitle() : nullptr;
    // The title decides how many slots are open: a count of 3 opens slots 0 to 2 and locks the
    // rest. A general without a title has none open.
    const int open = title != nullptr ? title->EquipmentCount : 0;
    for (int slot = 0; slot < PublicMethod::kEquipPositions; ++slot) {
        CElement* cell = FindElement(Format("gbox_equip_%d", slot));
        if (CElement* button = FindChild(cell, "btn_equip")) button->SetTag(slot);
        const CEquipmentInfo* piece = general != nullptr ? general->GetEquipment(slot) : nullptr;
        // A bare row shows no locks, although clicking its slots still tells which title opens
        // them.
        const bool locked = general != nullptr && slot >= open;
        SetVisibleOf(cell, "img_equip_lock", locked);
        // A piece in a locked slot is not shown, so lock and icon do not overlap.
        SetVisibleOf(cell, "img_equip_icon", piece != nullptr && !locked);
        if (piece != nullptr)
            SetImageOf(cell, "img_equip_icon", PublicMethod::GetItemIconName(piece->GetItemSetting()));
    }
    CElement* rune = FindElement("gbox_rune");
    // The rune has a slot number of its own and is not bound by the title's count.
    if (CElement* button = FindChild(rune, "btn_equip")) button->SetTag(kRuneSlot);
    const CEquipmentInfo* runePiece = general != nullptr ? general->GetEquipment(kRuneSlot) : nullptr;
    SetVisibleOf(rune, "img_rune_icon", runePiece != nullptr);
    if (runePiece != nullptr)
        SetImageOf(rune, "img_rune_icon", PublicMethod::GetItemIconName(runePiece->GetItemSetting()));
    PublicMethod::FillEquipmentTeamDesc(m_kernel, FindElement("rpt_equip_team"), general);
}

// A click has three outcomes. A slot that is locked, or belongs to a bare row, tells which title
// opens it. A slot of the player's own legion in a rogue battle opens an equipment screen. Any
// other filled slot shows a tip about its piece.
void CSceneGeneralBattleInfo::OnEquipSlot(CElement* sender) {
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (sender == nullptr || data == nullptr) return;
    const int slot = sender->GetTag();
    const CGeneralInfo* general = GetGeneral();
    const SGeneralTitleSetting* title = general != nullptr ? general->GetTitle() : nullptr;
    // These views show a general that owns no equipment here, so the unlock text is all they can
    // offer.
    const bool lockOnly = m_mode == 0 || m_mode == 5 || general == nullptr;
    if (slot != kRuneSlot && (lockOnly || title == nullptr || slot >= title->EquipmentCount)) {
        if (!lockOnly && title != nullptr && slot < title->EquipmentCount) return;
        if (slot == kRuneSlot) return;
        for (const auto& [id, row] : data->GetGeneralTitleTable().Map) {
            // Looks for the title that opens exactly this slot: slot 2 needs the title with a
            // count of 3. The first such row is used, and without one no tip appears.
            if (row->EquipmentCount != slot + 1) continue;
            const std::string name = PublicMethod::Localise(m_kernel, Format("general_title_%d", row->Id));
            ShowTextAbove(this, sender, PublicMethod::FormatLocal(m_kernel, "unlock_need_title", {name}),
                          false, 240.0f);
            return;
        }
        return;
    }
    // Only a rune click on a view without equipment gets this far, and it does nothing. From here
    // on general is not null.
    if (lockOnly) return;
    // In a rogue battle the player's own legion, while it can still act, changes its equipment here.
    const CBattleInfo* battle = CurrentBattle(m_kernel);
    if (m_mode == 3 && slot != kRuneSlot && battle != nullptr && battle->GetMode() == EGameMode::kRogue) {
        const CBattleLegionInfo& legion = m_battleGeneral->GetLegion();
        const CBattleFactionInfo* faction = legion.GetFaction();
        // All three must hold: the legion has a faction, it is the player's, and the legion can
        // still attack. Otherwise the click falls through to the plain tip.
        if (faction != nullptr && faction == battle->GetPlayerFaction() && legion.CanAttack()) {
            CVarSet arguments;
            CVarSet::AddPointer(arguments, m_battleGeneral);
            CVarSet::AddInt(arguments, slot);
            // A filled slot opens the screen about the piece, an empty one the screen to choose
            // from. A change made there returns through the FinishCommand event in Init.
            OpenWith(this, general->GetEquipment(slot) != nullptr ? "SceneEquipInfo" : "SceneEquip",
                     arguments);
            return;
        }
    }
    const CEquipmentInfo* piece = general->GetEquipment(slot);
    // Checked before the tip opens, so an empty slot leaves no blank tip on the screen.
    if (piece == nullptr || piece->GetEquipmentSetting() == nullptr) return;
    CSceneTip* tip = OpenTip(this);
    if (tip == nullptr) return;
    if (slot == kRuneSlot) {
        PublicMethod::ShowRuneTip(tip, sender, piece->GetEquipmentSetting());
    } else {
        PublicMethod::ShowEquipmentTip(tip, sender, piece->GetEquipmentSetting());
    }
}

void CSceneGeneralBattleInfo::ShowTierTip(CElement* sender) {
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    CSceneTip* tip = sender != nullptr && data != nullptr ? OpenTip(this) : nullptr;
    // The tip scene is opened first and then given the tier form in place of its usual content.
    if (tip == nullptr || !tip->LoadForm(kTierTipForm, false)) return;
    CElement* form = tip->GetForm();
    auto* rows = dynamic_cast<CRepeater*>(tip->FindElement("rpt_tier"));
    std::vector<const SEquipmentTierSetting*> tiers;
    data->GetAllEquipmentTiers(tiers);
    const CGeneralInfo* general = GetGeneral();
    // Null when there is no general or no complete suit, and every tier is then drawn as missing.
    const SEquipmentTierSetting* suit = general != nullptr ? general->GetEquipmentSuit() : nullptr;
    // The base height without rows. With five tiers 30 high, it grows to 200.
    float height = 50.0f;
    if (rows != nullptr) {
        rows->SetItemCount(static_cast<int>(tiers.size()), true);
        for (size_t i = 0; i < tiers.size(); ++i) {
            CElement* label = FindChild(rows->GetItem(static_cast<int>(i)), "lbl_desc");
            SetRawText(label, PublicMethod::FormatLocal(
                                  m_kernel, "equip_tier_desc",
                                  {tiers[i]->Level, tiers[i]->DamageDeepen, tiers[i]->DamageResist}));
            // Tiers build on each other: a suit of level 2 marks levels 1 and 2 as reached and
            // level 3 as missing.
            const bool reached = suit != nullptr && tiers[i]->Level <= suit->Level;
            BattleDialogs::SetLabelColour(label, reached ? kTierReachedColour : kTierMissingColour);
        }
        height += rows->GetItemHeight() * static_cast<float>(tiers.size());
        rows->SetHeight(rows->GetItemHeight() * static_cast<float>(tiers.size()));
    }
    if (form == nullptr) return;
    form->SetWidth(kTierTipWidth);
    form->SetHeight(height);
    // Size and layout are settled before placing, because the position below is worked out from
    // the same width and height.
    form->DoLayout();
    const SGuiRect bounds = sender->GetDesignBounds();
    // Centres the tip over the button with its lower edge on the button's top. For a button at x
    // 400, y 500 and width 60, a tip 200 high goes to 255, 300.
    tip->PlaceInsideScreen(bounds.x + bounds.w * 0.5f - kTierTipWidth * 0.5f, bounds.y - height);
}

void CSceneGeneralBattleInfo::FillRanks() {
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    const CGeneralInfo* general = GetGeneral();
    const SGeneralSetting* look = GetShownSetting();
    const SGeneralRankSetting* rank = general != nullptr ? general->GetRank() : nullptr;
    // A general without a rank, or a bare row, falls back to the rank named in the shown row.
    if (rank == nullptr && data != nullptr && look != nullptr) {
        const auto& table = data->GetGeneralRankTable().Map;
        const auto found = table.find(look->RankId);
        if (found != table.end()) rank = found->second;
    }
    auto* list = dynamic_cast<CRepeater*>(FindElement("rpt_rank"));
    if (data == nullptr || list == nullptr) return;
    std::vector<const SGeneralRankSetting*> rows;
    // Only ranks of the same type are listed. Without a rank the list stays empty, and the loop
    // that reads rank below does not run.
    if (rank != nullptr) data->GetGeneralRanksOfType(rank->Type, rows);
    list->SetItemCount(static_cast<int>(rows.size()), true);
    // Rank names differ by nation: level 2 in nation 3 uses the key "general_rank_2_3". Nation is
    // 0 when no row is known.
    const int nation = look != nullptr ? look->Nation : 0;
    int current = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        CElement* row = list->GetItem(static_cast<int>(i));
        SetImageOf(row, "img_rank_icon", Format("ui_general_rank_%d.png", rows[i]->Level));
        SetTextKey(FindChild(row, "lbl_rank_name"), Format("general_rank_%d_%d", rows[i]->Level, nation));
        SetTextKey(FindChild(row, "lbl_rank_desc"), Format("general_rank_desc%d", rows[i]->Id));
        // Ranks above the present one are masked and locked; the present one and those below are
        // left clear.
        const bool higher = rows[i]->Level > rank->Level;
        SetVisibleOf(row, "img_rank_mask", higher);
        SetVisibleOf(row, "img_rank_lock", higher);
        // Remembers the position of the present rank in the list, for scrolling to it afterwards.
        if (rows[i]->Level == rank->Level) current = static_cast<int>(i);
    }
    auto* viewer = dynamic_cast<CScrollViewer*>(FindElement("sclv_rank"));
    const CElement* border = FindElement("gbox_rank_border");
    const float top = list->GetItemHeight() * static_cast<float>(current);
    // Scrolls only when the present rank ends below the visible part. With rows 60 high and a
    // border of 200, index 2 ends at 180 and stays, while index 3 ends at 240 and is scrolled to.
    if (viewer != nullptr && border != nullptr && top + list->GetItemHeight() > border->GetHeight())
        viewer->ScrollToShow(1, top, list->GetItemHeight());
}

// Queues the assignment of the general to the area chosen on entry. The conditions match those of
// the button and also require the area and the record, so a stray click queues nothing. Both
// screens are closed even if there is no controller to take the command.
void CSceneGeneralBattleInfo::Recruit() {
    if (m_mode != 1 || m_area == nullptr || m_record == nullptr || m_placed) return;
    if (CBattleGameController* controller = BattleDialogs::GameController(m_kernel))
        controller->PushCommand(
            std::make_unique<CBattleAssignGeneralCommand>(*controller, m_area, m_record->GetGeneralId()));
    ISceneManager* manager = GetSceneManager();
    if (manager == nullptr) return;
    // The manager is held in a local and no member is read after this call, which closes the very
    // screen that is running. Code added here should keep to that.
    manager->CloseScene(kName);
    manager->CloseScene("SceneGeneralBattleSelect");
}
