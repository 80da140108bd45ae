/*
 * Fills the widgets that present a general: cards, heads, name labels, detail panels, body
 * pictures and experience bars. Data comes either from a bare table row or from an owned bank
 * general, and for an owned one LookOf decides which row supplies head, body and name. Lookups by
 * id try the bank or the table first and then hand over to the matching filler. The experience bar
 * is computed in one place and then either set at once or animated. Widgets are found by name
 * under the given card or panel, and no state is kept here between calls.
 */
#include "builders/GeneralBuilders.h"

#include <vector>

#include "CKernel.h"
#include "anim/CGUIActionManager.h"
#include "anim/CUIAction.h"
#include "builders/BuilderTools.h"
#include "builders/LocalText.h"
#include "builders/SkeletonBuilders.h"
#include "builders/TroopBuilders.h"
#include "data/TroopTables.h"
#include "defs/CSkeletonDefinitions.h"
#include "defs/SSkeletonSetting.h"
#include "model/CBattleInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "profile/CBankGeneralInfo.h"
#include "profile/CGeneralBank.h"
#include "util/CVarSet.h"
#include "widgets/CImage.h"
#include "widgets/CRepeater.h"
#include "widgets/CSkeletonAnimation.h"

namespace PublicMethod {

namespace {

constexpr int kTitleStars = 6;
constexpr float kExpTweenSeconds = 0.3f;
constexpr int kWidthAction = 3;

// The display row wins over the general's own row. The result is null for a null general, and also
// when neither row is set, so callers check it or make sure of GetSetting() first.
const SGeneralSetting* LookOf(const CBankGeneralInfo* general) {
    if (general == nullptr) return nullptr;
    return general->GetDisplaySetting() != nullptr ? general->GetDisplaySetting() : general->GetSetting();
}

const SGeneralSetting* GeneralRow(CKernel* kernel, int id) {
    if (kernel == nullptr || kernel->GetDataSystem() == nullptr) return nullptr;
    const auto& map = GetDataTable<SGeneralTable>(*kernel->GetDataSystem()).Map;
    const auto found = map.find(id);
    return found != map.end() ? found->second : nullptr;
}

// A general marked as removed counts as not owned, which sends callers to the plain table row
// instead.
const CBankGeneralInfo* OwnedGeneral(CKernel* kernel, int id) {
    const CGeneralBank* bank = GetGeneralBank(kernel);
    const CBankGeneralInfo* general = bank != nullptr ? bank->GetGeneral(id) : nullptr;
    return general != nullptr && !general->IsRemoved() ? general : nullptr;
}

void SetTagOf(const CElement* root, const char* name, int tag) {
    if (CElement* element = FindChild(root, name)) element->SetTag(tag);
}

// The fitting troop button and the element badge of a detail panel.
void FillFitTroop(CKernel* kernel, CElement* panel, const SGeneralSetting* look) {
    CElement* button = FindChild(panel, "btn_general_fit_troop");
    // The button is left as the caller set it when there is no fitting troop, so both detail panel
    // fillers hide it before calling this. look must not be null here.
    if (button == nullptr || look->FitTroopId <= 0) return;
    if (const int type = GetTroopDisplayType(kernel, look->FitTroopId); type > 0)
        SetImageName(button, Format("battleres.bt15_trooptype_%d.png", type));
    button->SetTag(look->FitTroopId);
    button->SetVisible(true);
}

void FillElementBadge(CElement* panel, const SGeneralSetting* base, bool active) {
    // A RuneType of zero or below means no badge, and "btn_ele" then stays hidden as the panel
    // fillers left it. The picture is drawn in grey unless active is set.
    if (base->RuneType <= 0) return;
    if (CElement* button = FindChild(panel, "btn_ele")) {
        button->SetVisible(true);
        button->SetTag(base->RuneType);
    }
    if (auto* image = FindChild<CImage>(panel, "img_ele")) {
        image->SetImage(Format("ui_ico_element_big_%d.png", base->RuneType));
        image->SetGray(!active);
    }
}

CUIAction* WidthTween(CGUIActionManager& actions, float from, float to) {
    // The cast depends on kWidthAction making a CUIWidth, so the constant and the cast have to
    // change together. delta is the signed distance: from 200 to 310 it is 110, and from 200 down
    // to 60 it is -140.
    auto* tween = static_cast<CUIWidth*>(actions.CreateAction(kWidthAction));
    tween->Prepare(kExpTweenSeconds);
    tween->from = from;
    tween->to = to;
    tween->delta = to - from;
    return tween;
}

}  // namespace

std::string GeneralHeadFile(const std::string& icon) {
    return IsPlainName(icon) ? "image/mediumheads/" + WithPngSuffix(icon) : std::string();
}

std::string GeneralPhotoFile(const std::string& icon) {
    return IsPlainName(icon) ? "image/generalphotos/" + WithPngSuffix(icon) : std::string();
}

void ShowTitleStars(CElement* repeater, int count) {
    auto* stars = dynamic_cast<CRepeater*>(repeater);
    if (stars == nullptr) return;
    stars->SetItemCount(kTitleStars, true);
    for (int i = 0; i < kTitleStars; ++i) {
        // Star indices count from 0, so a count of 4 fills items 0 to 3. A count above six fills
        // the whole row, and zero or less fills none.
        SetImageOf(stars->GetItem(i), "img_title_star", i < count ? "ui_ico_star.png" : "ui_ico_star_1.png");
    }
}

void FillGeneralSettingCard(CKernel* /*kernel*/, CElement* card, const SGeneralSetting* general) {
    if (card == nullptr || general == nullptr) return;
    SetVisibleOf(card, "gbox_general", true);
    SetVisibleOf(card, "img_reward_item_bg", false);
    card->SetTag(general->Id);
    SetTagOf(card, "btn_general_head", general->Id);
    SetTagOf(card, "btn_general_info", general->Id);
    SetImageOf(card, "img_quality", Format("general_quality_%d.png", general->Quality));
    SetTextureOf(FindChild(card, "img_head_photo"), GeneralHeadFile(general->Icon));
    SetImageOf(card, "img_name", "general_name_bg.png");
    SetTextKey(FindChild(card, "lbl_name"), general->Text);
    SetRawText(FindChild(card, "lbl_level"), Format("%d", general->Level));
    ShowTitleStars(FindChild(card, "rpt_title"), general->TitleId);
    // A row whose Id differs from its BaseId is a skin, the same test that GetGeneralDescText
    // uses.
    if (general->Id != general->BaseId) SetVisibleOf(card, "icon_skin", true);
}

// An id that is not in the table gives a null row, which FillGeneralSettingCard ignores, so the
// card keeps its content.
void FillGeneralCardById(CKernel* kernel, CElement* card, int generalId) {
    if (generalId <= 0) return;
    FillGeneralSettingCard(kernel, card, GeneralRow(kernel, generalId));
}

void FillBankGeneralCard(CKernel* /*kernel*/, CElement* card, const CBankGeneralInfo* general) {
    if (card == nullptr || general == nullptr || general->GetSetting() == nullptr) return;
    // Ids and quality come from the general's own row, while head and name go through LookOf. A
    // worn skin therefore changes the picture and the name but not the tags, and a click handler
    // reading a tag still gets the base row's id. Level and stars come from the owned general's
    // progress, not from the row.
    const SGeneralSetting* base = general->GetSetting();
    SetVisibleOf(card, "gbox_general", true);
    SetVisibleOf(card, "img_reward_item_bg", false);
    card->SetTag(base->Id);
    SetTagOf(card, "btn_general_head", base->Id);
    SetTagOf(card, "btn_general_info", base->Id);
    SetImageOf(card, "img_quality", Format("general_quality_%d.png", base->Quality));
    SetGeneralHeadImage(FindChild(card, "img_head_photo"), general);
    SetImageOf(card, "img_name", "general_name_bg.png");
    SetGeneralNameLabel(FindChild(card, "lbl_name"), general);
    SetRawText(FindChild(card, "lbl_level"), Format("%d", general->GetLevel()));
    ShowTitleStars(FindChild(card, "rpt_title"), general->GetTitleLevel());
}

void ClearGeneralCard(CElement* card) {
    if (card == nullptr) return;
    // Tag 0 stands for no general, in line with the lookups that ignore ids of zero and below.
    // Visibility and the title stars are not touched here.
    card->SetTag(0);
    SetTagOf(card, "btn_general_head", 0);
    SetTagOf(card, "btn_general_info", 0);
    SetImageOf(card, "img_quality", "");
    SetTextureOf(FindChild(card, "img_head_photo"), "");
    SetTextKey(FindChild(card, "lbl_name"), "");
    SetRawText(FindChild(card, "lbl_level"), "");
}

void SetGeneralHeadImage(CElement* image, const CBankGeneralInfo* general) {
    const SGeneralSetting* look = LookOf(general);
    SetTextureOf(image, look != nullptr ? GeneralHeadFile(look->Icon) : std::string());
}

void SetGeneralNameLabel(CElement* label, const CBankGeneralInfo* general) {
    const SGeneralSetting* look = LookOf(general);
    if (look != nullptr) {
        // Text is a localisation key and is set as one. The empty label in the other branch goes
        // in as raw text, so no key is looked up for it.
        SetTextKey(label, look->Text);
    } else {
        SetRawText(label, "");
    }
}

std::string GetGeneralSettingName(CKernel* kernel, const SGeneralSetting* general) {
    return general != nullptr ? Localise(kernel, general->Text) : std::string();
}

std::string GetGeneralName(CKernel* kernel, const CBankGeneralInfo* general) {
    return GetGeneralSettingName(kernel, LookOf(general));
}

std::string GetGeneralDescText(CKernel* kernel, const SGeneralSetting* general) {
    if (general == nullptr) return {};
    // A base row is described under its text key, a skin under its own id. A row with Id 1205 and
    // BaseId 1200 uses "general_desc_skin_1205".
    if (general->Id == general->BaseId) return Localise(kernel, "general_desc_" + general->Text);
    return Localise(kernel, Format("general_desc_skin_%d", general->Id));
}

void SetGeneralBattleHead(CElement* image, const CBankGeneralInfo* general) {
    const SGeneralSetting* look = LookOf(general);
    SetImageName(image, look != nullptr ? "battlegen." + WithPngSuffix(look->Icon) : std::string());
}

void SetGeneralBattleHeadBySetting(CKernel* kernel, CElement* image, const SGeneralSetting* general) {
    if (image == nullptr || general == nullptr) return;
    // If the player owns the general, the worn look replaces the row's icon. The row is used as it
    // stands only when the bank has no such general.
    if (const CBankGeneralInfo* owned = OwnedGeneral(kernel, general->Id)) {
        SetGeneralBattleHead(image, owned);
    } else {
        SetImageName(image, "battlegen." + WithPngSuffix(general->Icon));
    }
}

void ShowGeneralSelectMarks(CElement* card, bool shown) {
    SetVisibleOf(card, "skel_head_sel_1", shown);
    SetVisibleOf(card, "skel_head_sel_2", shown);
}

void ShowGeneralSelectEffect(CKernel* kernel, CElement* card, bool shown) {
    // Visibility is set first and for both states, so hiding ends here and the effect is started
    // only on marks that are shown.
    ShowGeneralSelectMarks(card, shown);
    if (!shown || card == nullptr) return;
    // The skins are crossed on purpose of the table: the first mark plays "Style2" and the second
    // "Style1".
    const std::pair<const char*, const char*> marks[] = {{"skel_head_sel_1", "Style2"},
                                                         {"skel_head_sel_2", "Style1"}};
    for (const auto& [name, skin] : marks) {
        if (auto* mark = dynamic_cast<CSkeletonAnimation*>(card->FindElement(name)))
            ShowSkeletonEffect(kernel, mark, "effect_selected_head", skin, 0, nullptr);
    }
}

void CollectOtherFactions(const CBattleInfo* battle, const CBattleFactionInfo* faction,
                          std::vector<CBattleFactionInfo*>& out) {
    if (battle == nullptr) return;
    std::vector<CBattleFactionInfo*> factions;
    battle->GetFactions(factions);
    for (CBattleFactionInfo* other : factions) {
        // Factions are compared by id, not by pointer. A null faction leaves nobody out, so the
        // result is then the full list of those still in play.
        if (other != nullptr && !other->IsFailed() &&
            (faction == nullptr || other->GetId() != faction->GetId()))
            out.push_back(other);
    }
}

void FillGeneralDetailPanel(CKernel* kernel, CElement* panel, const CBankGeneralInfo* general, bool showBody,
                            const GeneralBodyReady& onReady) {
    if (panel == nullptr || general == nullptr || general->GetSetting() == nullptr) return;
    // The check above guarantees GetSetting(), so look cannot be null and is used below without a
    // test.
    const SGeneralSetting* look = LookOf(general);
    SetVisibleOf(panel, "img_level", true);
    // Both optional parts are hidden first, because the fillers below only ever show them. Without
    // this a reused panel would keep the troop button or badge of the previous general.
    SetVisibleOf(panel, "btn_general_fit_troop", false);
    SetVisibleOf(panel, "btn_ele", false);
    FillFitTroop(kernel, panel, look);
    SetTagOf(panel, "btn_general_body_photo", look->Id);
    SetGeneralNameLabel(FindChild(panel, "lbl_general_name"), general);
    ShowTitleStars(FindChild(panel, "rpt_title"), general->GetTitleLevel());
    SetRawText(FindChild(panel, "lbl_level"), Format("%d", general->GetLevel()));
    // The badge is taken from the general's own row, unlike the fitting troop and the body, which
    // follow the look.
    FillElementBadge(panel, general->GetSetting(), general->IsElementActive());
    if (showBody) ShowGeneralBody(kernel, panel, general, onReady);
}

void FillGeneralSettingDetailPanel(CKernel* kernel, CElement* panel, const SGeneralSetting* general,
                                   bool showBody, const GeneralBodyReady& onReady) {
    if (panel == nullptr || general == nullptr) return;
    SetVisibleOf(panel, "img_level", false);
    SetVisibleOf(panel, "btn_general_fit_troop", false);
    SetVisibleOf(panel, "btn_ele", false);
    SetRawText(FindChild(panel, "lbl_general_name"), "");
    SetRawText(FindChild(panel, "lbl_level"), "");
    FillFitTroop(kernel, panel, general);
    SetTagOf(panel, "btn_general_body_photo", general->Id);
    SetTextKey(FindChild(panel, "lbl_general_name"), general->Text);
    ShowTitleStars(FindChild(panel, "rpt_title"), general->TitleId);
    SetRawText(FindChild(panel, "lbl_level"), Format("%d", general->Level));
    // A bare row has no active element to ask about, so its badge is shown in grey.
    FillElementBadge(panel, general, false);
    if (showBody) ShowGeneralBodyImage(kernel, panel, general, onReady);
}

void ShowGeneralBodyImage(CKernel* kernel, CElement* panel, const SGeneralSetting* general,
                          const GeneralBodyReady& onReady) {
    if (panel == nullptr || general == nullptr) return;
    // Both kinds of body are hidden before one is chosen, so a panel that showed a skeleton for
    // the last general does not keep it behind a photo, or the other way round.
    SetVisibleOf(panel, "skel_general", false);
    SetVisibleOf(panel, "img_general_body_photo", false);
    const CDataSystem* data = kernel != nullptr ? kernel->GetDataSystem() : nullptr;
    // A skeleton found under the icon name is preferred to the photo. onReady is handed on only
    // with the skeleton; on the photo path it is not called, so callers must not wait for it.
    if (const SSkeletonSetting* skeleton =
            data != nullptr ? FindSkeletonSetting(*data, general->Icon) : nullptr) {
        SetVisibleOf(panel, "skel_general", true);
        if (auto* body = dynamic_cast<CSkeletonAnimation*>(FindChild(panel, "skel_general")))
            ShowSkeleton(body, skeleton, skeleton->Skin, onReady, 1.0f);
        return;
    }
    if (CElement* photo = FindChild(panel, "img_general_body_photo")) {
        photo->SetVisible(true);
        SetTextureOf(photo, GeneralPhotoFile(general->Icon));
    }
}

void ShowGeneralBody(CKernel* kernel, CElement* panel, const CBankGeneralInfo* general,
                     const GeneralBodyReady& onReady) {
    ShowGeneralBodyImage(kernel, panel, LookOf(general), onReady);
}

SExpBar ComputeGeneralExpBar(const CBankGeneralInfo& general) {
    SExpBar bar;
    const CDataSystem& data = general.GetData();
    const int level = general.GetLevel();
    // The top level is handled before the totals are read, which keeps level + 1 from being looked
    // up beyond the last level.
    if (level >= GetMaxGeneralLevel(data)) {
        bar.text = "Max";
        bar.width = kExpBarWidth;
        bar.top = true;
        return bar;
    }
    // Experience is stored as a running total, so the total for the current level is subtracted.
    // With totals of 1000 and 1500 for this level and the next, 1200 experience gives "200/500"
    // and a width of 200 * 310 / 500 = 124.
    const int base = GetGeneralTotalExp(data, level);
    const int cur = general.GetExperience() - base;
    const int need = GetGeneralTotalExp(data, level + 1) - base;
    bar.text = Format("%d/%d", cur, need);
    // The divisor is at least 1, so two levels with equal totals do not divide by zero. Progress
    // beyond the need is cut to the full width.
    const int divisor = need <= 1 ? 1 : need;
    bar.width =
        cur > need ? kExpBarWidth : static_cast<float>(cur) * kExpBarWidth / static_cast<float>(divisor);
    return bar;
}

void ShowGeneralExpBar(CElement* card, const CBankGeneralInfo* general) {
    if (card == nullptr || general == nullptr) return;
    const SExpBar bar = ComputeGeneralExpBar(*general);
    SetRawText(FindChild(card, "lbl_cur_exp"), bar.text);
    if (CElement* mask = FindChild(card, "gbox_exp_mask")) mask->SetWidth(bar.width);
}

void AnimateGeneralExpBar(CKernel* kernel, CElement* card, int levelsGained,
                          const CBankGeneralInfo* general) {
    if (card == nullptr || general == nullptr) return;
    CGUIActionManager* actions = CGUIActionManager::GetCurrent();
    CElement* mask = FindChild(card, "gbox_exp_mask");
    // Without an action manager or a mask there is nothing to animate, so the panel is refilled
    // and the bar put straight to its final state. The animated path below changes only the text
    // and the bar.
    if (actions == nullptr || mask == nullptr) {
        FillGeneralDetailPanel(kernel, card, general, true, nullptr);
        ShowGeneralExpBar(card, general);
        return;
    }
    const SExpBar bar = ComputeGeneralExpBar(*general);
    SetRawText(FindChild(card, "lbl_cur_exp"), bar.text);
    // The running tween is stopped before the width is read, so the new one starts from where the
    // bar stands now and two tweens do not pull on the same mask.
    actions->StopActionsOf(mask);
    // A width that differs from itself is NaN; the tween then starts from 0 instead of carrying
    // NaN into each step.
    const float from = mask->GetWidth() == mask->GetWidth() ? mask->GetWidth() : 0.0f;
    CUIAction* run = nullptr;
    if (bar.top) {
        // At the top level the bar just runs to full and stays there, with no restart from zero.
        run = WidthTween(*actions, from, kExpBarWidth);
    } else if (from > bar.width || levelsGained > 0) {
        // After a level gain the bar fills up and then starts again from empty: from 200 to a new
        // width of 60 it runs 200 to 310, then 0 to 60. levelsGained covers a gain that ends
        // further right than before, such as 100 to 150, which the widths alone would not reveal.
        // Several levels still make one such wrap.
        CVarSet steps;
        CVarSet::AddPointer(steps, WidthTween(*actions, from, kExpBarWidth));
        CVarSet::AddPointer(steps, WidthTween(*actions, 0.0f, bar.width));
        run = actions->CreateSequence(steps);
    } else {
        run = WidthTween(*actions, from, bar.width);
    }
    if (run != nullptr) run->Run(mask);
}

void FillGeneralCardByGeneralId(CKernel* kernel, CElement* card, int generalId) {
    // The owned general is tried first so that its level, titles and look are shown; the table row
    // is the fallback.
    if (const CBankGeneralInfo* owned = OwnedGeneral(kernel, generalId)) {
        FillBankGeneralCard(kernel, card, owned);
    } else if (const SGeneralSetting* row = GeneralRow(kernel, generalId)) {
        FillGeneralSettingCard(kernel, card, row);
    }
}

void FormatFetterStageText(CKernel* kernel, int threshold, int buffId, std::string& out) {
    // The two texts are joined with nothing between them, so any space or bracket has to come from
    // "need_total_title_lv". The old content of out is replaced.
    out = Localise(kernel, Format("buff_name_%d", buffId)) + FormatLocal(kernel, "need_total_title_lv", {threshold});
}

}  // namespace PublicMethod
