#pragma once

#include <functional>
#include <vector>

class CDataSystem;
class CElement;
class CEntityStage;
class CKernel;
struct SChapterSetting;
struct SStageSetting;

// What the campaign screens share: their rows, the player's stage records
// and the few GUI actions they run. Main thread only.
namespace Campaign {

inline constexpr int kCampaignChapterType = 1;
inline constexpr const char* kChapterScene = "SceneCampaignChapter";
inline constexpr const char* kMainScene = "SceneCampaignMain";

const SStageSetting* FindStage(const CDataSystem* data, int stageId);
const SChapterSetting* FindChapter(const CDataSystem* data, int chapterId);
CEntityStage* StageEntity(CKernel* kernel);
// The chapter's stage rows, ascending by Id.
std::vector<const SStageSetting*> ChapterStages(const CDataSystem* data, int chapterId);
// -1 without a stage entity.
int StageStatus(const CEntityStage* stage, int stageId);
// The last of the chapter's stages that is not locked; 0 when none is open.
int LastOpenStage(const CDataSystem* data, const CEntityStage* stage, int chapterId);
// The stage to show for a requested one: the requested stage when it is
// known; otherwise the chapter's (by that id) first open stage, else its
// first stage; 0 when none.
int ResolveStage(const CDataSystem* data, const CEntityStage* stage, int requested);
// Whether the chapter counts as coming soon: a hell chapter from Id 109,
// any other whose BaseId is above 20.
bool IsComingSoon(const SChapterSetting& chapter);
// Whether a cleared stage earned every one of its star goals.
bool IsStagePerfect(const CDataSystem* data, const CEntityStage* stage, int stageId);
int ClearedStageCount(const CDataSystem* data, const CEntityStage* stage, int chapterId);

// ---- Actions (null elements and a missing action manager do nothing) ----
void MoveTo(CElement* element, float x, float y, float duration);
void SizeTo(CElement* element, float width, float height, float duration);
void FadeTo(CElement* element, int from, int to, float duration, float delay = 0.0f);
void Delay(CElement* element, float duration);
// Calls back with the progress 0..1 each step for the duration.
void Interval(CElement* element, float duration, std::function<void(float)> step);
// Whether an unfinished action runs on the element.
bool HasRunningAction(const CElement* element);

}  // namespace Campaign
