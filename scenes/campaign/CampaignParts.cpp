/*
 * Looks up campaign rows and stage records, and starts GUI actions on elements, keeping no state
 * of its own. The chapter queries walk the sorted rows from ChapterStages and ask StageStatus
 * about each one, so they agree on what locked and cleared mean. The action helpers take a
 * prepared action from Make, fill in its start, end and difference, and run it on the element.
 * Only a fade can be put off, by way of RunAfter.
 */
#include "campaign/CampaignParts.h"

#include <algorithm>

#include "CElement.h"
#include "CKernel.h"
#include "anim/CGUIActionManager.h"
#include "anim/CUIAction.h"
#include "data/StageTables.h"
#include "ports/ISceneManager.h"
#include "profile/CEntityStage.h"
#include "util/CVarSet.h"

namespace Campaign {

namespace {

constexpr int kMoveAction = 2;
constexpr int kWidthAction = 3;
constexpr int kHeightAction = 4;
constexpr int kFadeAction = 6;
constexpr int kDelayAction = 12;
constexpr int kCallIntervalAction = 37;
constexpr int kHellDifficulty = 3;
constexpr int kLastHellChapter = 108;
constexpr int kLastNormalBase = 20;
// A campaign battle's three star goals, one bit each.
constexpr int kEveryStarGoal = 0x7;

CGUIActionManager* Actions() { return CGUIActionManager::GetCurrent(); }

// The cast is unchecked, so the type number must belong to T. Gives null without a manager or when
// the action can't be created, which is why callers test the result before filling it in.
template <class T>
T* Make(int type, float duration) {
    CGUIActionManager* actions = Actions();
    auto* action = actions != nullptr ? static_cast<T*>(actions->CreateAction(type)) : nullptr;
    if (action != nullptr) action->Prepare(duration);
    return action;
}

// Runs the action after the delay (at once without one).
void RunAfter(CElement* element, CUIAction* action, float delay) {
    CGUIActionManager* actions = Actions();
    if (actions == nullptr || action == nullptr) return;
    if (delay <= 0.0f) {
        action->Run(element);
        return;
    }
    // The wait goes first in the sequence, so the action starts only once the delay is over.
    auto* wait = Make<CUIAction>(kDelayAction, delay);
    CVarSet steps;
    CVarSet::AddPointer(steps, wait);
    CVarSet::AddPointer(steps, action);
    if (CUIAction* sequence = actions->CreateSequence(steps)) sequence->Run(element);
}

}  // namespace

const SStageSetting* FindStage(const CDataSystem* data, int stageId) {
    return data != nullptr ? FindStageById(*data, stageId) : nullptr;
}

const SChapterSetting* FindChapter(const CDataSystem* data, int chapterId) {
    return data != nullptr ? FindChapterById(*data, chapterId) : nullptr;
}

// The cast also gives null when the entity found under that name is of another type.
CEntityStage* StageEntity(CKernel* kernel) {
    return kernel != nullptr ? dynamic_cast<CEntityStage*>(kernel->GetEntity(CEntityStage::kName)) : nullptr;
}

// LastOpenStage and ResolveStage depend on this ascending order to tell last from first. Without
// data the list is empty.
std::vector<const SStageSetting*> ChapterStages(const CDataSystem* data, int chapterId) {
    std::vector<const SStageSetting*> stages;
    if (data == nullptr) return stages;
    GetChapterStageSettings(*data, stages, chapterId);
    std::sort(stages.begin(), stages.end(),
              [](const SStageSetting* a, const SStageSetting* b) { return a->Id < b->Id; });
    return stages;
}

// The other functions read -1 as locked, 0 as open but not cleared, and a positive value as
// cleared with star bits. A missing entity therefore makes every stage look locked.
int StageStatus(const CEntityStage* stage, int stageId) {
    return stage != nullptr ? stage->GetStatus(stageId) : -1;
}

// The loop doesn't stop at a locked stage: statuses 7, -1, 0 give the third stage's Id.
int LastOpenStage(const CDataSystem* data, const CEntityStage* stage, int chapterId) {
    int last = 0;
    for (const SStageSetting* row : ChapterStages(data, chapterId))
        if (StageStatus(stage, row->Id) != -1) last = row->Id;
    return last;
}

// The number is tried as a stage Id first and read as a chapter Id only when no stage has it.
int ResolveStage(const CDataSystem* data, const CEntityStage* stage, int requested) {
    if (FindStage(data, requested) != nullptr) return requested;
    const std::vector<const SStageSetting*> stages = ChapterStages(data, requested);
    for (const SStageSetting* row : stages)
        if (StageStatus(stage, row->Id) != -1) return row->Id;
    return stages.empty() ? 0 : stages.front()->Id;
}

bool IsComingSoon(const SChapterSetting& chapter) {
    if (chapter.Difficulty == kHellDifficulty) return chapter.Id > kLastHellChapter;
    return chapter.BaseId > kLastNormalBase;
}

bool IsStagePerfect(const CDataSystem* /*data*/, const CEntityStage* stage, int stageId) {
    const int status = StageStatus(stage, stageId);
    // The sign test is needed because -1 has all its bits set: -1 & 7 is 7, so a locked stage
    // would otherwise pass. Status 7 passes, 5 doesn't.
    return status > 0 && (status & kEveryStarGoal) == kEveryStarGoal;
}

int ClearedStageCount(const CDataSystem* data, const CEntityStage* stage, int chapterId) {
    int cleared = 0;
    for (const SStageSetting* row : ChapterStages(data, chapterId))
        if (StageStatus(stage, row->Id) > 0) ++cleared;
    return cleared;
}

// The start is the element's position at the time of the call. Moving from x 100 to 40 gives a
// deltaX of -60.
void MoveTo(CElement* element, float x, float y, float duration) {
    auto* move = element != nullptr ? Make<CUIMove>(kMoveAction, duration) : nullptr;
    if (move == nullptr) return;
    move->fromX = element->GetX();
    move->fromY = element->GetY();
    move->toX = x;
    move->toY = y;
    move->deltaX = x - move->fromX;
    move->deltaY = y - move->fromY;
    move->Run(element);
}

// Width and height are two separate actions over the same duration; if one can't be made, the
// other still runs.
void SizeTo(CElement* element, float width, float height, float duration) {
    if (element == nullptr) return;
    if (auto* w = Make<CUIWidth>(kWidthAction, duration)) {
        w->from = element->GetWidth();
        w->to = width;
        w->delta = width - w->from;
        w->Run(element);
    }
    if (auto* h = Make<CUIHeight>(kHeightAction, duration)) {
        h->from = element->GetHeight();
        h->to = height;
        h->delta = height - h->from;
        h->Run(element);
    }
}

void FadeTo(CElement* element, int from, int to, float duration, float delay) {
    auto* fade = element != nullptr ? Make<CUIFade>(kFadeAction, duration) : nullptr;
    if (fade == nullptr) return;
    fade->from = from;
    fade->to = to;
    fade->delta = to - from;
    // From and to count 0 to 255 while SetAlpha takes a fraction, so 51 becomes 0.2. With a delay
    // the element isn't touched here and keeps its present alpha during the wait.
    if (delay <= 0.0f) element->SetAlpha(static_cast<float>(from) / 255.0f);
    RunAfter(element, fade, delay);
}

void Delay(CElement* element, float duration) {
    if (element == nullptr) return;
    if (auto* wait = Make<CUIAction>(kDelayAction, duration)) wait->Run(element);
}

void Interval(CElement* element, float duration, std::function<void(float)> step) {
    auto* call = element != nullptr ? Make<CUICallFuncInterval>(kCallIntervalAction, duration) : nullptr;
    if (call == nullptr) return;
    call->callback = std::move(step);
    call->Run(element);
}

// An action also counts when it merely refers to the element without targeting it. Actions that
// are done but still listed are passed over.
bool HasRunningAction(const CElement* element) {
    CGUIActionManager* actions = Actions();
    if (actions == nullptr || element == nullptr) return false;
    for (const auto& action : actions->GetRunning())
        if (action->state == CUIAction::kRunning &&
            (action->target == element || action->RefersTo(element)) && !action->IsDone())
            return true;
    return false;
}

}  // namespace Campaign
