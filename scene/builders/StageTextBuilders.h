#pragma once

#include <string>

namespace Game::ProtoBuf {
class ConquestLogArgs;
}

class CElement;
class CKernel;
class CSceneBase;
struct SChapterSetting;

// Names, titles and dates from the stage, chapter and conquest tables and
// the "Stage" entity: battle titles, campaign names, chapter lock panels and
// the date lines of conquest reports.
namespace PublicMethod {

int GetStageCampaignId(CKernel* kernel, int chapterId);
int GetStageBaseId(CKernel* kernel, int stageId);
void SetStageNameTitle(CKernel* kernel, int stageId, CSceneBase* scene);
bool IsChapterOpen(CKernel* kernel, int chapterId);
// From 0 among the chapters of the same Type and Difficulty; 0 when unknown.
int GetChapterIndexInType(CKernel* kernel, int chapterId);
std::string GetChapterUnlockText(CKernel* kernel, const SChapterSetting* chapter);
void FillChapterLockPanel(CKernel* kernel, CElement* card, const SChapterSetting* chapter);
inline void ShowChapterUnlockPanel(CKernel* kernel, CElement* card, const SChapterSetting* chapter) {
    FillChapterLockPanel(kernel, card, chapter);
}
// "" for an unknown conquest, a round below 1 or an unknown months-per-round.
std::string FormatConquestRoundTime(CKernel* kernel, int conquestId, int round);
// Rebuilds "rpt_content_items": one row per log item; returns the list's height.
float FillConquestReportItems(CKernel* kernel, const Game::ProtoBuf::ConquestLogArgs* log, CElement* panel);

}  // namespace PublicMethod
