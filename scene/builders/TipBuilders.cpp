/*
 * Answers touches on items, generals, troops, elements and skills by opening a tip or an
 * information scene for them. The handlers read an id from the touched element's tag, look up its
 * row or text key, and call OpenTipScene or the scene manager. ShowItemTip chooses by item
 * category and hands over to the more specific functions. Those that fill their own form load it
 * first, set the texts, lay it out, size it from what was measured, and only then place it near
 * the element. The fetter functions work on a list inside the calling scene instead of on a tip.
 */
#include "builders/TipBuilders.h"

#include <algorithm>
#include <vector>

#include "CKernel.h"
#include "CSceneBase.h"
#include "builders/BuilderTools.h"
#include "builders/EquipInfoBuilders.h"
#include "builders/GeneralBuilders.h"
#include "builders/InfoRowBuilders.h"
#include "builders/ItemBuilders.h"
#include "builders/LocalText.h"
#include "builders/TroopBuilders.h"
#include "controls/CGroupRepeater.h"
#include "data/ItemTables.h"
#include "data/TroopTables.h"
#include "dialogs/CSceneTip.h"
#include "ports/IPlayerItems.h"
#include "ports/ISceneManager.h"
#include "profile/CBankGeneralInfo.h"
#include "profile/CGeneralBank.h"
#include "util/CVarSet.h"
#include "util/StringUtils.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"

namespace PublicMethod {

namespace {

constexpr int kCategoryEquipment = 1;
constexpr int kCategoryTroop = 2;
constexpr int kCategoryGeneral = 3;
constexpr int kCategoryBlueprint = 4;
constexpr int kCategoryRelic = 5;
// The equipment Pos value that makes ShowItemTip choose the rune form over the equipment form.
constexpr int kRunePos = 4;
constexpr uint32_t kTipTextColour = 0xffffffffu;
// Opening half of an inline colour code. ShowLockedSkillTip passes it with "]" as the closing
// half, so the skill text can put both around the part to be coloured.
constexpr const char* kSkillCode = "[#04D013#";

// Middle of the element in design units, the x that tips are centred on. Neither this nor TopOf
// tests for null, so callers must do so first.
float CentreOf(const CElement* element) {
    const SGuiRect bounds = element->GetDesignBounds();
    return bounds.x + bounds.w * 0.5f;
}

float TopOf(const CElement* element) { return element->GetDesignBounds().y; }

// A null element or one that is not a label counts as 0 wide, which lets WidestRow pass lookups
// straight in.
float TextWidth(const CElement* label) {
    const auto* typed = dynamic_cast<const CLabel*>(label);
    return typed != nullptr ? typed->GetTextWidth(true) : 0.0f;
}

float TextHeight(const CElement* label) {
    const auto* typed = dynamic_cast<const CLabel*>(label);
    return typed != nullptr ? typed->GetTextHeight() : 0.0f;
}

CDataSystem* DataOf(CKernel* kernel) { return kernel != nullptr ? kernel->GetDataSystem() : nullptr; }

const SGeneralSetting* GeneralRow(CKernel* kernel, int id) {
    CDataSystem* data = DataOf(kernel);
    if (data == nullptr) return nullptr;
    const auto& map = GetDataTable<SGeneralTable>(*data).Map;
    const auto found = map.find(id);
    return found != map.end() ? found->second : nullptr;
}

// Ids of 0 or below mean no item and never reach the table.
const SItemSetting* ItemRow(CKernel* kernel, int id) {
    CDataSystem* data = DataOf(kernel);
    return data != nullptr && id > 0 ? GetItemSetting(*data, id) : nullptr;
}

// Localises first and then fills the placeholders, so the values must already be finished text in
// the player's language.
std::string Fill(CKernel* kernel, const std::string& key, const std::vector<std::string>& values) {
    return ReplacePlaceholders(Localise(kernel, key).c_str(), values);
}

CKernel* KernelOf(const CSceneBase* scene) { return scene != nullptr ? scene->GetKernel() : nullptr; }

// ShowItemTip asks this only for items that its category switch has not dealt with.
bool IsCurrency(int id) {
    static const int kCurrencies[] = {1001, 1002, 1004, 203, 101};
    return std::find(std::begin(kCurrencies), std::end(kCurrencies), id) != std::end(kCurrencies);
}

// The widest text of the tip's rows.
float WidestRow(const CElement* list) {
    float widest = 0.0f;
    const auto* rows = dynamic_cast<const CVGroupRepeater*>(list);
    if (rows == nullptr) return widest;
    for (const CGroupRepeaterItem* row : rows->GetItems()) {
        for (const char* name : {"lbl_effect_desc", "lbl_extra_desc"}) {
            const CElement* label = row->FindElement(name);
            // Hidden labels are left out, since a row may hold a text that it does not show.
            if (label != nullptr && label->IsVisible()) widest = std::max(widest, TextWidth(label));
        }
        const CElement* prop = row->FindElement("gbox_prop");
        if (prop != nullptr && prop->IsVisible()) {
            const CElement* value = row->FindElement("lbl_prop_value");
            // The name counts by its text and the value by its whole box, plus 70 for the rest of
            // the row. A name of 80 and a box of 50 need 200.
            widest = std::max(widest, TextWidth(row->FindElement("lbl_prop_name")) +
                                          (value != nullptr ? value->GetWidth() : 0.0f) + 70.0f);
        }
    }
    return widest;
}

void EmptyRows(CElement* list) {
    if (auto* rows = dynamic_cast<CVGroupRepeater*>(list)) rows->ClearItems();
}

}  // namespace

CSceneTip* OpenTipScene(CKernel* kernel) {
    // Null when there is no kernel or manager, or when the opened scene is not a CSceneTip.
    // Callers either test the result or pass it to a function that returns on a null tip.
    ISceneManager* manager = kernel != nullptr ? kernel->GetSceneManager() : nullptr;
    return manager != nullptr ? dynamic_cast<CSceneTip*>(manager->OpenScene(CSceneTip::kName, CVarSet()))
                              : nullptr;
}

void ShowItemTip(CKernel* kernel, CElement* element, const SItemSetting* item) {
    if (kernel == nullptr || element == nullptr || item == nullptr) return;
    switch (item->Category) {
        case kCategoryEquipment: {
            const SEquipmentSetting* equipment = FindEquipmentSetting(kernel, item->Id);
            // Equipment without a row in its own table leaves the switch and gets the currency or
            // plain description tip below.
            if (equipment == nullptr) break;
            CSceneTip* tip = OpenTipScene(kernel);
            if (equipment->Pos == kRunePos) {
                ShowRuneTip(tip, element, equipment);
            } else {
                ShowEquipmentTip(tip, element, equipment);
            }
            return;
        }
        case kCategoryTroop: {
            CVarSet arguments;
            // The values are added one after another, so their order is what the troop scene
            // receives; the item id, which is also the troop's id, has to stay second.
            for (int value : {0, item->Id, 1, 0}) CVarSet::AddInt(arguments, value);
            if (ISceneManager* manager = kernel->GetSceneManager())
                manager->OpenScene("SceneTroopInfo", arguments);
            return;
        }
        case kCategoryGeneral:
            // For an item of this category the item id is also the general's id. An unknown one
            // gives null, and nothing opens.
            OpenGeneralBattleInfo(kernel, GeneralRow(kernel, item->Id));
            return;
        case kCategoryBlueprint:
            if (CSceneTip* tip = OpenTipScene(kernel)) {
                // NextId leads to the item whose name goes into the blueprint's description.
                const std::string made = GetItemDisplayName(kernel, ItemRow(kernel, item->NextId));
                tip->ShowNameDescTip(GetItemDisplayName(kernel, item),
                                     Fill(kernel, "item_blueprint_desc", {made}), CentreOf(element),
                                     TopOf(element), false, false, 0.0f, 0.0f);
            }
            return;
        case kCategoryRelic:
            if (CSceneTip* tip = OpenTipScene(kernel))
                tip->ShowNameTip(GetItemName(kernel, item), CentreOf(element), TopOf(element), false, 0.0f,
                                 0.0f, kTipTextColour);
            return;
        default:
            break;
    }
    // Reached by other categories and by equipment without a row. The text key uses the item's own
    // Id, and no held count is shown, unlike in ShowItemDescTip.
    if (IsCurrency(item->Id)) {
        if (CSceneTip* tip = OpenTipScene(kernel))
            tip->ShowNameDescTip(GetItemDisplayName(kernel, item),
                                 Localise(kernel, Format("item_desc_%d", item->Id)), CentreOf(element),
                                 TopOf(element), false, false, 0.0f, 0.0f);
        return;
    }
    ShowItemDescTip(OpenTipScene(kernel), element, item);
}

void ShowEquipmentTip(CSceneTip* tip, CElement* element, const SEquipmentSetting* equipment) {
    CKernel* kernel = KernelOf(tip);
    // LoadForm stands last, so the tip's form is only loaded once the arguments are known to be
    // usable.
    if (tip == nullptr || element == nullptr || equipment == nullptr ||
        !tip->LoadForm("form_tip_equip", false))
        return;
    CElement* form = tip->GetForm();
    const SItemSetting* item = ItemRow(kernel, equipment->Id);
    SetRawText(FindChild(form, "lbl_name"), GetItemDisplayName(kernel, item));
    SetItemIcon(FindChild(form, "img_icon"), item);
    SetEquipBack(FindChild(form, "img_quality"), item);
    CElement* list = FindChild(form, "rpt_prop");
    // The running height starts with the property rows; each row added later must add its returned
    // height, or the form ends up too short.
    float height = FillEquipmentPropRows(kernel, form, form, equipment->RiseAbilities,
                                         equipment->PlusAbilities, equipment->BuffIds);
    // Only equipment of a team gets the divider and the bonus rows.
    if (equipment->TeamId > 0 && DataOf(kernel) != nullptr && list != nullptr) {
        std::vector<int> owned;
        CollectOwnedEquipTeamPieces(kernel, equipment->TeamId, owned);
        std::vector<const SEquipmentTeamSetting*> bonuses;
        GetEquipmentTeamBonuses(*DataOf(kernel), equipment->TeamId, bonuses);
        height += AddLineRow(list);
        for (const SEquipmentTeamSetting* bonus : bonuses) {
            // With three pieces owned, a bonus that needs 2 is highlighted and one that needs 4 is
            // drawn as inactive.
            const bool active = static_cast<int>(owned.size()) >= bonus->NeedCount;
            const std::string code = active ? SEffectCodes{}.highlight : SEffectCodes{}.inactive;
            height +=
                AddEffectRow(form, list,
                             Fill(kernel, "equip_team_effect",
                                  {std::to_string(bonus->NeedCount), JoinBuffNames(kernel, bonus->BuffIds)}),
                             code, code, false, false);
        }
        // The list now holds more rows than the property fill counted, so its height is set again
        // to the whole sum.
        list->SetHeight(height);
    }
    const CElement* header = FindChild(form, "gbox_header");
    // Rows, header and 20 to spare make up the form; it is laid out again before its size is used
    // for placing.
    form->SetHeight(height + (header != nullptr ? header->GetHeight() : 0.0f) + 20.0f);
    form->DoLayout();
    // Centres the form on the element with its bottom edge on the element's top. A centre of 320
    // and a width of 200 ask for a left edge of 220, which the tip may shift to stay on screen.
    tip->PlaceInsideScreen(CentreOf(element) - form->GetWidth() * 0.5f, TopOf(element) - form->GetHeight());
}

void ShowRuneTip(CSceneTip* tip, CElement* element, const SEquipmentSetting* rune) {
    CKernel* kernel = KernelOf(tip);
    if (tip == nullptr || element == nullptr || !tip->LoadForm("form_tip_rune", false)) return;
    // Both the name and the icon row depend on the item table, so a rune without an item row stops
    // here.
    const SItemSetting* item = rune != nullptr ? ItemRow(kernel, rune->Id) : nullptr;
    if (item == nullptr) return;
    CElement* form = tip->GetForm();
    CElement* name = FindChild(form, "lbl_name");
    SetRawText(name, GetItemDisplayName(kernel, item));
    // The name is laid out first because its text height starts the sum below.
    form->DoLayout();
    float height = TextHeight(name) + 10.0f;
    CElement* list = FindChild(form, "rpt_prop");
    // The rows below are appended, so any left in the list would be shown again but not counted in
    // the height.
    EmptyRows(list);
    for (int buffId : rune->BuffIds) {
        const std::string text = Localise(kernel, Format("buff_name_%d", buffId));
        int elementType = 0;
        // A buff tied to an element gets a row that takes the element type; the others get a plain
        // effect row.
        if (GetBuffElementType(kernel, buffId, elementType)) {
            height += AddElementEffectRow(form, list, text, elementType, kRuneRowCode, kRuneRowCode, false);
        } else {
            height += AddEffectRow(form, list, text, kRuneRowCode, kRuneRowCode, false, false);
        }
    }
    // An infusion type above 0 adds a divider, a title and a hint, in that order.
    if (rune->InfusionType > 0) {
        height += AddLineRow(list);
        height += AddEffectRow(form, list, Localise(kernel, "rune_infusion_title"), kInfusionTitleCode,
                               kRuneRowCode, false, false);
        height += AddEffectRow(form, list, Localise(kernel, "rune_infusion_tips"), kRuneRowCode, kRuneRowCode,
                               false, false);
    }
    form->SetHeight(height);
    const float widest = std::max(TextWidth(name), WidestRow(list));
    // A tip with short texts shrinks to its widest row: 180 gives a list of 180 and a form of 220.
    // At or above the limit the form keeps its width.
    if (widest < kRuneTipMaxWidth) {
        if (list != nullptr) list->SetWidth(widest);
        form->SetWidth(widest + 40.0f);
    }
    // Needed after the new width and height, since the placing below reads the form's width.
    form->DoLayout();
    tip->PlaceInsideScreen(CentreOf(element) - form->GetWidth() * 0.5f, TopOf(element) - height);
}

void OpenGeneralBattleInfo(CKernel* kernel, const SGeneralSetting* general) {
    ISceneManager* manager = kernel != nullptr ? kernel->GetSceneManager() : nullptr;
    if (manager == nullptr || general == nullptr) return;
    // The bank is asked for the base general, so a skin row finds the general it belongs to. A
    // BaseId of 0 means the row's own id is used.
    const CGeneralBank* bank = GetGeneralBank(kernel);
    CBankGeneralInfo* owned =
        bank != nullptr ? bank->GetGeneral(general->BaseId > 0 ? general->BaseId : general->Id) : nullptr;
    CVarSet arguments;
    // The first argument tells what the untyped pointer after it is: 2 for the player's own
    // general, 0 for the table row. The two must change together, or the scene would read one type
    // as the other. A locked general is shown from the table.
    if (owned != nullptr && !owned->IsLocked()) {
        CVarSet::AddInt(arguments, 2);
        CVarSet::AddPointer(arguments, owned);
    } else {
        CVarSet::AddInt(arguments, 0);
        // The cast only fits the pointer to AddPointer; it still points at the table's own row,
        // not at a copy.
        CVarSet::AddPointer(arguments, const_cast<SGeneralSetting*>(general));
    }
    manager->OpenScene("SceneGeneralBattleInfo", arguments);
}

void ShowItemDescTip(CSceneTip* tip, CElement* element, const SItemSetting* item) {
    CKernel* kernel = KernelOf(tip);
    if (tip == nullptr || element == nullptr || item == nullptr) return;
    const auto* bag =
        kernel != nullptr ? dynamic_cast<const IPlayerItems*>(kernel->GetEntity("Multiplayer")) : nullptr;
    // Without the player's items the tip still opens and shows a count of 0.
    const int held = bag != nullptr ? bag->GetItemCount(item->Id) : 0;
    // Items with a BaseId share its description: item 5012 with BaseId 12 uses "item_desc_12", and
    // with BaseId 0 "item_desc_5012". The count above stays that of the item's own Id.
    tip->ShowTitledTip(GetItemDisplayName(kernel, item),
                       Localise(kernel, Format("item_desc_%d", item->BaseId >= 1 ? item->BaseId : item->Id)),
                       FormatLocal(kernel, "item_has", {held}), CentreOf(element), TopOf(element),
                       false, false, false, 0.0f, 0.0f);
}

void OnTroopAdvantageTipTouched(CKernel* kernel, CElement* element) {
    if (element == nullptr) return;
    CSceneTip* tip = OpenTipScene(kernel);
    if (tip == nullptr) return;
    // Passes the text key itself with true, where the other name tips here pass finished text with
    // false.
    tip->ShowNameTip(Format("troop_advantage_type_%d_desc", element->GetTag()), CentreOf(element),
                     TopOf(element), true, 0.0f, 0.0f, kTipTextColour);
    const CElement* form = tip->GetForm();
    if (form != nullptr) {
        const SGuiRect bounds = element->GetDesignBounds();
        // Done after ShowNameTip, which would otherwise decide the height on screen. The form's
        // middle moves level with the element's: an element at y 300, 60 high, and a form of 100
        // give y 280.
        SetTipFormY(tip, bounds.y + bounds.h * 0.5f - form->GetHeight() * 0.5f);
    }
}

void SetTipFormY(CSceneBase* scene, float y) {
    CElement* form = scene != nullptr ? scene->GetForm() : nullptr;
    // Only y changes; the x that the tip chose is kept.
    if (form != nullptr) form->SetPosition(form->GetX(), y);
}

void OnFitTroopTipTouched(CKernel* kernel, CElement* element) {
    // A tag of 0 or below means no troop is set, and the tip scene is not opened at all.
    if (element == nullptr || element->GetTag() <= 0) return;
    if (CSceneTip* tip = OpenTipScene(kernel)) {
        const std::string troop = Localise(kernel, Format("troop_name_%d", element->GetTag()));
        tip->ShowNameTip(Fill(kernel, "general_fit_troop", {troop}), CentreOf(element), TopOf(element), false,
                         240.0f, 0.0f, kTipTextColour);
    }
}

void ShowGeneralNameTip(CKernel* kernel, CElement* element, CElement* panel) {
    if (element == nullptr) return;
    const SGeneralSetting* general = GeneralRow(kernel, element->GetTag());
    // The general comes from the touched element's tag, but the tip is attached to the name label
    // of the panel.
    const CElement* name = FindChild(panel, "lbl_general_name");
    if (general == nullptr || name == nullptr) return;
    const std::string text = GetGeneralDescText(kernel, general);
    // Leaving before OpenTipScene avoids an empty tip for a general without a description.
    if (text.empty()) return;
    if (CSceneTip* tip = OpenTipScene(kernel))
        tip->ShowNameTip(text, CentreOf(name), TopOf(name), false, 360.0f, 0.0f, kTipTextColour);
}

void OnElementTipTouched(CKernel* kernel, CElement* element) {
    if (element == nullptr || element->GetTag() <= 0) return;
    // The text is already localised, hence false for isKey, and the fixed width of 240 skips the
    // fitting to the text.
    ShowElementTip(OpenTipScene(kernel), Localise(kernel, Format("element_tips_%d", element->GetTag())),
                   element, false, 240.0f);
}

void ShowElementTip(CSceneTip* tip, const std::string& text, CElement* element, bool isKey, float width) {
    if (tip == nullptr || element == nullptr || !tip->LoadForm("form_element_tip", false)) return;
    CElement* form = tip->GetForm();
    CElement* name = FindChild(form, "lbl_name");
    if (isKey) {
        SetTextKey(name, text);
    } else {
        SetRawText(name, text);
    }
    // First layout, so that the text and margins can be measured for the width.
    form->DoLayout();
    // A width of 0 asks for a fit to the text: 150 with margins of 5 on both sides and 40 more
    // gives 200, unless the minimum is larger.
    if (width == 0.0f && name != nullptr) {
        const SGuiEdges margin = name->GetMarginRect();
        width = std::max(kElementTipMinWidth, TextWidth(name) + margin.left + margin.right + 40.0f);
    }
    // The label stays 10 narrower than the form. The layout after this wraps the text at its final
    // width, which the height below depends on.
    if (name != nullptr) name->SetWidth(width - 10.0f);
    form->SetWidth(width);
    form->DoLayout();
    const SGuiEdges margin = name != nullptr ? name->GetMarginRect() : SGuiEdges{};
    const CElement* picture = FindChild(form, "img_ele_info");
    form->SetHeight(TextHeight(name) + margin.top + margin.bottom +
                    (picture != nullptr ? picture->GetHeight() : 0.0f) + 30.0f);
    form->DoLayout();
    const SGuiRect bounds = element->GetDesignBounds();
    // This tip goes below the element, overlapping it by 10: for an element at y 200, 50 high, the
    // top edge is asked for at 240.
    tip->PlaceInsideScreen(CentreOf(element) - width * 0.5f, bounds.y + bounds.h - 10.0f);
}

void OnFetterListTouched(CKernel* kernel, CElement* element, CSceneBase* scene) {
    if (scene == nullptr) return;
    CElement* skins = scene->FindElement("gbox_skin_content_border");
    // While the skin panel is open, a touch only closes it; the fetter list needs another touch.
    if (skins != nullptr && skins->IsVisible()) {
        skins->SetVisible(false);
        return;
    }
    if (CElement* border = scene->FindElement("gbox_fetter_content_border")) border->SetVisible(true);
    auto* rows = dynamic_cast<CRepeater*>(scene->FindElement("rpt_fetter"));
    if (rows == nullptr) return;
    // Rows of the general shown before are dropped first, so a missing general or missing tables
    // leave the list empty.
    rows->SetItemCount(0, true);
    const int generalId = element != nullptr ? element->GetTag() : 0;
    CDataSystem* data = DataOf(kernel);
    if (generalId > 0 && data != nullptr) {
        std::vector<const SFetterSetting*> fetters;
        GetFettersOfGeneral(*data, generalId, fetters);
        for (const SFetterSetting* fetter : fetters) {
            CElement* row = rows->AddItems(1);
            if (row == nullptr) continue;
            // The button carries the fetter's id in its tag, the place where OpenFetterScene reads
            // it from.
            if (CElement* button = FindChild(row, "btn_fetter_item")) button->SetTag(fetter->Id);
            SetRawText(FindChild(row, "lbl_fetter_name"), Localise(kernel, Format("fetters_%d", fetter->Id)));
        }
    }
    // Three rows with a pitch of 40 make the content 140 high, and an empty list 20.
    if (CElement* content = scene->FindElement("gbox_fetter_content")) {
        // The repeater's pitch: a row just added has no laid-out height yet.
        content->SetHeight(static_cast<float>(rows->GetItemCount()) * rows->GetItemHeight() + 20.0f);
    }
    if (CElement* form = scene->GetForm()) form->DoLayout();
}

void OpenFetterScene(CKernel* /*kernel*/, CElement* element, CSceneBase* scene) {
    // A tag of 0 is accepted here, unlike in the tip handlers, which need one above 0.
    if (element == nullptr || element->GetTag() < 0 || scene == nullptr) return;
    ISceneManager* manager = scene->GetSceneManager();
    if (manager == nullptr) return;
    // An open fetter scene is removed first, so the new one starts with the new id and two are not
    // stacked.
    if (manager->FindScene("SceneFetters") != nullptr) manager->RemoveScene("SceneFetters");
    CVarSet arguments;
    CVarSet::AddInt(arguments, element->GetTag());
    manager->OpenScene("SceneFetters", arguments);
    HideFetterList(scene);
}

void HideFetterList(CSceneBase* scene) {
    if (CElement* border = scene != nullptr ? scene->FindElement("gbox_fetter_content_border") : nullptr)
        border->SetVisible(false);
}

void IgnoreTouch() {}

void ShowItemTipById(CKernel* kernel, CElement* element) {
    if (element == nullptr || element->GetTag() <= 0) return;
    // An id without an item row becomes null, which ShowItemTip ignores.
    ShowItemTip(kernel, element, ItemRow(kernel, element->GetTag()));
}

void OnItemCellTipTouched(CKernel* kernel, CElement* element) { ShowItemTipById(kernel, element); }

void OnGeneralSkinTipTouched(CKernel* kernel, CElement* element) {
    const SGeneralSetting* general = element != nullptr ? GeneralRow(kernel, element->GetTag()) : nullptr;
    if (general == nullptr) return;
    // A row that is its own base is the general itself and opens the full information scene. One
    // with another BaseId is a skin and only gets a text tip.
    if (general->BaseId == general->Id) {
        OpenGeneralBattleInfo(kernel, general);
        return;
    }
    // A skin without a text of its own is titled with the general's Text.
    const std::string key = !general->SkinText.empty() ? general->SkinText : general->Text;
    if (CSceneTip* tip = OpenTipScene(kernel))
        tip->ShowTextTip(Fill(kernel, "general_skin_title", {Localise(kernel, key)}), CentreOf(element),
                         TopOf(element), false, 1, 2);
}

void OnTroopAttributeTipTouched(CKernel* kernel, CElement* element) {
    // The tag is the attribute number, counted from 1; below that no tip opens.
    if (element == nullptr || element->GetTag() < 1) return;
    if (CSceneTip* tip = OpenTipScene(kernel))
        tip->ShowNameTip(GetAttributeDescText(kernel, element->GetTag()), CentreOf(element), TopOf(element),
                         false, 300.0f, 0.0f, kTipTextColour);
}

// The kernel is passed in here, not taken from the tip as in the equipment and rune tips.
void ShowLockedSkillTip(CSceneTip* tip, CKernel* kernel, CElement* anchor, int skillId, int titleLevel) {
    if (tip == nullptr || anchor == nullptr || !tip->LoadForm("form_lock_skill_tip", false)) return;
    CElement* form = tip->GetForm();
    SetRawText(FindChild(form, "lbl_name"), GetSkillNameById(kernel, skillId));
    SetRawText(FindChild(form, "lbl_desc"),
               Fill(kernel, Format("skill_desc_%d", skillId), {kSkillCode, "]"}));
    // The title level picks the text key of the title, whose localised name then goes into the
    // unlock line.
    const std::string title = Localise(kernel, Format("general_title_%d", titleLevel));
    SetRawText(FindChild(form, "lbl_lock"), Fill(kernel, "unlock_need_title", {title}));
    // The texts change the form's size, so it is laid out before its width and height are used to
    // set it above the anchor.
    form->DoLayout();
    tip->PlaceInsideScreen(CentreOf(anchor) - form->GetWidth() * 0.5f, TopOf(anchor) - form->GetHeight());
}

}  // namespace PublicMethod
