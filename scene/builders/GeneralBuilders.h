#pragma once

#include <functional>
#include <string>
#include <vector>

class CBankGeneralInfo;
class CBattleFactionInfo;
class CBattleInfo;
class CElement;
class CKernel;
class CSkeletonAnimation;
struct SGeneralSetting;

// General cards, heads, names, detail panels and experience bars, from a
// general row (owned or not) or from an owned bank general (whose skin, when
// worn, gives the look: head, body and name).
namespace PublicMethod {

using GeneralBodyReady = std::function<void(CSkeletonAnimation*)>;

inline constexpr float kExpBarWidth = 310.0f;

void FillGeneralSettingCard(CKernel* kernel, CElement* card, const SGeneralSetting* general);
void FillGeneralCardById(CKernel* kernel, CElement* card, int generalId);
void FillBankGeneralCard(CKernel* kernel, CElement* card, const CBankGeneralInfo* general);
void ClearGeneralCard(CElement* card);
// Six stars, the first count of them full.
void ShowTitleStars(CElement* repeater, int count);
void SetGeneralHeadImage(CElement* image, const CBankGeneralInfo* general);
void SetGeneralNameLabel(CElement* label, const CBankGeneralInfo* general);
std::string GetGeneralSettingName(CKernel* kernel, const SGeneralSetting* general);
std::string GetGeneralName(CKernel* kernel, const CBankGeneralInfo* general);
std::string GetGeneralDescText(CKernel* kernel, const SGeneralSetting* general);
void SetGeneralBattleHead(CElement* image, const CBankGeneralInfo* general);
void SetGeneralBattleHeadBySetting(CKernel* kernel, CElement* image, const SGeneralSetting* general);
void ShowGeneralSelectMarks(CElement* card, bool shown);
// The marks, playing the selection effect while shown.
void ShowGeneralSelectEffect(CKernel* kernel, CElement* card, bool shown);
// Appends the battle's factions that have not failed, but the given one.
void CollectOtherFactions(const CBattleInfo* battle, const CBattleFactionInfo* faction,
                          std::vector<CBattleFactionInfo*>& out);
void FillGeneralDetailPanel(CKernel* kernel, CElement* panel, const CBankGeneralInfo* general, bool showBody,
                            const GeneralBodyReady& onReady);
void FillGeneralSettingDetailPanel(CKernel* kernel, CElement* panel, const SGeneralSetting* general,
                                   bool showBody, const GeneralBodyReady& onReady);
void ShowGeneralBodyImage(CKernel* kernel, CElement* panel, const SGeneralSetting* general,
                          const GeneralBodyReady& onReady);
void ShowGeneralBody(CKernel* kernel, CElement* panel, const CBankGeneralInfo* general,
                     const GeneralBodyReady& onReady);

// The bar's text and target width of the general ("Max" and full at the top level).
struct SExpBar {
    std::string text;
    float width = 0.0f;
    bool top = false;
};
SExpBar ComputeGeneralExpBar(const CBankGeneralInfo& general);
void ShowGeneralExpBar(CElement* card, const CBankGeneralInfo* general);
void AnimateGeneralExpBar(CKernel* kernel, CElement* card, int levelsGained, const CBankGeneralInfo* general);

// The owned general of the id (not removed), else its row; the card is left
// as it is for an unknown id.
void FillGeneralCardByGeneralId(CKernel* kernel, CElement* card, int generalId);

// A fetter stage's line: the buff's name ("buff_name_%d") followed by
// "need_total_title_lv" filled with the title-level threshold.
void FormatFetterStageText(CKernel* kernel, int threshold, int buffId, std::string& out);

// "image/mediumheads/%s.png", "image/generalphotos/%s.png" of a plain icon
// name; "" for any other.
std::string GeneralHeadFile(const std::string& icon);
std::string GeneralPhotoFile(const std::string& icon);

}  // namespace PublicMethod
