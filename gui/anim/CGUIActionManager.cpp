/*
 * Makes, steps, recycles and reverses the GUI's tween actions. A table indexed by type id says how
 * each kind is created, reset and reversed; CreateAction takes an object from the free list or
 * makes one, and puts it at the end of the running list. Composites point at inner actions that
 * sit in that same list, and the manager owns them all, so callers hold plain pointers. Update
 * steps the running actions and moves released ones back to the free list, while a saved walk
 * position lets actions be stopped in the middle of a pass.
 */
#include "anim/CGUIActionManager.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "CElement.h"
#include "util/IVarSet.h"

namespace {

// The live managers, newest last; the newest is the current one.
// Never destroyed: elements that go in the static teardown after it (the
// global GUI manager's tree) still ask for the current manager.
std::vector<CGUIActionManager*>& LiveManagers() {
    static auto* managers = new std::vector<CGUIActionManager*>();
    return *managers;
}

using Creator = std::unique_ptr<CUIAction> (*)();
using Resetter = void (*)(CUIAction*);
using Reverser = CUIAction* (*)(CGUIActionManager&, const CUIAction&);

template <class T>
std::unique_ptr<CUIAction> Make() {
    return std::make_unique<T>();
}

// Back to the values of a new object (the type id is set by the caller).
template <class T>
void ResetTo(CUIAction* action) {
    *static_cast<T*>(action) = T();
}

// The type id must be in range and be the row of T in kKinds: CreateAction gives null for an id
// out of range, and the cast is not checked.
template <class T>
T* New(CGUIActionManager& manager, int32_t typeId, float duration) {
    auto* action = static_cast<T*>(manager.CreateAction(typeId));
    action->Prepare(duration);
    return action;
}

// ---- Reverses, one per kind ----

CUIAction* ReverseNone(CGUIActionManager&, const CUIAction&) { return nullptr; }

// For kinds that play the same in both directions. All fields are copied from the source, then
// those that belong to the new object are put right.
template <class T>
CUIAction* ReverseCopy(CGUIActionManager& manager, const CUIAction& given) {
    T* made = New<T>(manager, given.typeId, given.duration);
    const int32_t typeId = made->typeId;
    *made = static_cast<const T&>(given);
    made->typeId = typeId;
    // The assignment brought the source's target along and overwrote what New had prepared, so the
    // target is cleared and Prepare runs again.
    made->target = nullptr;
    made->Prepare(given.duration);
    return made;
}

CUIAction* ReverseExtra(CGUIActionManager& manager, const CUIAction&) { return manager.CreateAction(0); }

// Reverses the inner action first and wraps the result; with no inner action, or one that cannot
// be reversed, there is no reverse at all. The other wrappers below follow the same rule.
CUIAction* ReverseTargeted(CGUIActionManager& manager, const CUIAction& given) {
    const auto& source = static_cast<const CUITargeted&>(given);
    CUIAction* inner = source.inner != nullptr ? manager.Reverse(source.inner) : nullptr;
    if (inner == nullptr) return nullptr;
    auto* made = New<CUITargeted>(manager, 1, inner->duration);
    made->forcedTarget = source.forcedTarget;
    made->inner = inner;
    return made;
}

// Swaps the ends and works the deltas out again: a move from (10, 0) to (50, 20) becomes one from
// (50, 20) to (10, 0) with deltas -40 and -20. Locked axes stay locked.
CUIAction* ReverseMove(CGUIActionManager& manager, const CUIAction& given) {
    const auto& source = static_cast<const CUIMove&>(given);
    auto* made = New<CUIMove>(manager, 2, given.duration);
    made->fromX = source.toX;
    made->fromY = source.toY;
    made->toX = source.fromX;
    made->toY = source.fromY;
    made->deltaX = made->toX - made->fromX;
    made->deltaY = made->toY - made->fromY;
    made->lockX = source.lockX;
    made->lockY = source.lockY;
    return made;
}

// Serves the kinds with a single from, to and delta (width, height, rotation). The reverse keeps
// the given type id, so T must be the class of that row.
template <class T>
CUIAction* ReverseRange(CGUIActionManager& manager, const CUIAction& given) {
    const auto& source = static_cast<const T&>(given);
    auto* made = New<T>(manager, given.typeId, given.duration);
    made->from = source.to;
    made->to = source.from;
    made->delta = made->to - made->from;
    return made;
}

CUIAction* ReverseParabolic(CGUIActionManager& manager, const CUIAction& given) {
    const auto& source = static_cast<const CUIParabolicMove&>(given);
    auto* made = New<CUIParabolicMove>(manager, 5, given.duration);
    made->fromX = source.toX;
    made->fromY = source.toY;
    made->toX = source.fromX;
    made->toY = source.fromY;
    made->deltaX = made->toX - made->fromX;
    made->deltaY = made->toY - made->fromY;
    made->gravity = source.gravity;
    const float d = made->duration;
    // Gravity alone covers 0.5 * gravity * d * d over the whole duration, and vertical is the
    // remaining distance. With a height difference of 100, gravity 400 and 1 second it is 100 -
    // 200 = -100. It has to be worked out again because the height difference changes sign while
    // gravity does not.
    made->vertical = (made->toY - made->fromY) - 0.5f * made->gravity * d * d;
    return made;
}

CUIAction* ReverseFade(CGUIActionManager& manager, const CUIAction& given) {
    const auto& source = static_cast<const CUIFade&>(given);
    auto* made = New<CUIFade>(manager, 6, given.duration);
    // Clamped before the delta is taken, so that the two agree: a source fading from 0 to 300
    // reverses to 255 down to 0 with delta -255.
    made->from = std::clamp(source.to, 0, 255);
    made->to = std::clamp(source.from, 0, 255);
    made->delta = made->to - made->from;
    made->hideAtZero = source.hideAtZero;
    return made;
}

CUIAction* ReverseDiscolor(CGUIActionManager& manager, const CUIAction& given) {
    const auto& source = static_cast<const CUIDiscolor&>(given);
    auto* made = New<CUIDiscolor>(manager, 7, given.duration);
    made->from = source.to;
    made->to = source.from;
    // In byte order from the lowest, so that index i matches a shift of i * 8. Each channel is
    // widened to a signed number before subtracting: red going from 255 to 0 gives -255, whereas
    // subtracting whole packed colours would borrow from the neighbouring channel.
    int32_t* deltas[4] = {&made->deltaR, &made->deltaG, &made->deltaB, &made->deltaA};
    for (int i = 0; i < 4; ++i) {
        *deltas[i] = static_cast<int32_t>((made->to >> (i * 8)) & 0xFFu) -
                     static_cast<int32_t>((made->from >> (i * 8)) & 0xFFu);
    }
    made->recursive = source.recursive;
    return made;
}

CUIAction* ReverseScale(CGUIActionManager& manager, const CUIAction& given) {
    const auto& source = static_cast<const CUIScale&>(given);
    auto* made = New<CUIScale>(manager, 8, given.duration);
    made->fromX = source.toX;
    made->fromY = source.toY;
    made->toX = source.fromX;
    made->toY = source.fromY;
    made->deltaX = made->toX - made->fromX;
    made->deltaY = made->toY - made->fromY;
    return made;
}

CUIAction* ReverseRepeat(CGUIActionManager& manager, const CUIAction& given) {
    const auto& source = static_cast<const CUIRepeat&>(given);
    CUIAction* inner = source.inner != nullptr ? manager.Reverse(source.inner) : nullptr;
    if (inner == nullptr) return nullptr;
    // The total covers all rounds: an inner action of 0.5 seconds repeated 3 times lasts 1.5.
    auto* made = New<CUIRepeat>(manager, 13, inner->duration * static_cast<float>(source.times));
    made->times = source.times;
    made->inner = inner;
    return made;
}

CUIAction* ReverseRepeatForever(CGUIActionManager& manager, const CUIAction& given) {
    const auto& source = static_cast<const CUIRepeatForever&>(given);
    CUIAction* inner = source.inner != nullptr ? manager.Reverse(source.inner) : nullptr;
    if (inner == nullptr) return nullptr;
    // There is no total to give, so the duration is that of one round.
    auto* made = New<CUIRepeatForever>(manager, 14, inner->duration);
    made->inner = inner;
    return made;
}

// Reverses both halves and swaps them, so that "A then B" becomes "B reversed, then A reversed".
// Both halves must be reversible, or the result is null.
template <class T, int32_t kId>
CUIAction* ReversePair(CGUIActionManager& manager, const CUIAction& given) {
    const auto& source = static_cast<const T&>(given);
    CUIAction* a = source.second != nullptr ? manager.Reverse(source.second) : nullptr;
    CUIAction* b = source.first != nullptr ? manager.Reverse(source.first) : nullptr;
    if (a == nullptr || b == nullptr) return nullptr;
    // Id 16 is the sequence, whose halves run one after the other; a spawn runs them together.
    // Halves of 0.3 and 0.5 seconds give 0.8 for the first and 0.5 for the second.
    const float duration = kId == 16 ? a->duration + b->duration : std::max(a->duration, b->duration);
    auto* made = New<T>(manager, kId, duration);
    made->first = a;
    made->second = b;
    return made;
}

// An ease of the given class over the reversed inner action.
template <class To>
CUIAction* ReverseEaseAs(CGUIActionManager& manager, const CUIAction& given, int32_t typeId) {
    const auto& source = static_cast<const CUIActionEase&>(given);
    CUIAction* inner = source.inner != nullptr ? manager.Reverse(source.inner) : nullptr;
    if (inner == nullptr) return nullptr;
    auto* made = New<To>(manager, typeId, inner->duration);
    made->inner = inner;
    // Decided at compile time because only the elastic classes have a period. The source is cast
    // to an elastic ease as well, so the table must pair elastic kinds with elastic kinds.
    if constexpr (std::is_base_of_v<CUIEaseElastic, To>) {
        made->period = static_cast<const CUIEaseElastic&>(given).period;
    }
    return made;
}

// An ease-in curve played backwards is an ease-out curve, so the table names the opposite class
// here, and the in-out kinds name themselves. To and kId must belong to the same row, since the
// object is created by id and then cast to To.
template <class To, int32_t kId>
CUIAction* ReverseEase(CGUIActionManager& manager, const CUIAction& given) {
    return ReverseEaseAs<To>(manager, given, kId);
}

// EaseIn and EaseOut keep their class with the inverse rate; EaseInOut its rate.
template <class T, int32_t kId, bool kInverse>
CUIAction* ReverseRate(CGUIActionManager& manager, const CUIAction& given) {
    CUIAction* made = ReverseEaseAs<T>(manager, given, kId);
    if (made == nullptr) return nullptr;
    const float rate = static_cast<const CUIActionEaseRate&>(given).rate;
    // A rate of 2 becomes 0.5, which bends the curve the other way without changing the class. The
    // rate must not be 0 where the inverse is taken.
    static_cast<T*>(made)->rate = kInverse ? 1.0f / rate : rate;
    return made;
}

// A call cannot be undone: the reverse fires the same callback again.
CUIAction* ReverseCallFunc(CGUIActionManager& manager, const CUIAction& given) {
    auto* made = New<CUICallFunc>(manager, 36, given.duration);
    made->callback = static_cast<const CUICallFunc&>(given).callback;
    return made;
}

CUIAction* ReversePlaySound(CGUIActionManager& manager, const CUIAction& given) {
    auto* made = New<CUIPlaySound>(manager, 38, given.duration);
    made->sound = static_cast<const CUIPlaySound&>(given).sound;
    return made;
}

// The reverse of showing is hiding, so the flag flips.
CUIAction* ReverseVisible(CGUIActionManager& manager, const CUIAction& given) {
    auto* made = New<CUIVisible>(manager, 39, given.duration);
    made->show = !static_cast<const CUIVisible&>(given).show;
    return made;
}

// The position of a row in kKinds is its type id, and nothing checks that they agree. A new kind
// needs its row at the right index, a matching kTypeCount, and a reverser that casts to the class
// of that row.
struct SKind {
    Creator create;
    Resetter reset;
    Reverser reverse;
};

template <class T>
constexpr SKind Kind(Reverser reverse) {
    return {Make<T>, ResetTo<T>, reverse};
}

// One row per type id, in id order.
const SKind kKinds[CGUIActionManager::kTypeCount] = {
    Kind<CUIActionExtra>(ReverseExtra),                               // 0
    Kind<CUITargeted>(ReverseTargeted),                               // 1
    Kind<CUIMove>(ReverseMove),                                       // 2
    Kind<CUIWidth>(ReverseRange<CUIWidth>),                           // 3
    Kind<CUIHeight>(ReverseRange<CUIHeight>),                         // 4
    Kind<CUIParabolicMove>(ReverseParabolic),                         // 5
    Kind<CUIFade>(ReverseFade),                                       // 6
    Kind<CUIDiscolor>(ReverseDiscolor),                               // 7
    Kind<CUIScale>(ReverseScale),                                     // 8
    Kind<CUIScaleTree>(ReverseNone),                                  // 9
    Kind<CUIRotate>(ReverseRange<CUIRotate>),                         // 10
    Kind<CUIShake>(ReverseCopy<CUIShake>),                            // 11
    Kind<CUIDelay>(ReverseCopy<CUIDelay>),                            // 12
    Kind<CUIRepeat>(ReverseRepeat),                                   // 13
    Kind<CUIRepeatForever>(ReverseRepeatForever),                     // 14
    Kind<CUIDynamicLabel>(ReverseNone),                               // 15
    Kind<CUISequence>(ReversePair<CUISequence, 16>),                  // 16
    Kind<CUISpawn>(ReversePair<CUISpawn, 17>),                        // 17
    Kind<CUIEaseIn>(ReverseRate<CUIEaseIn, 18, true>),                // 18
    Kind<CUIEaseOut>(ReverseRate<CUIEaseOut, 19, true>),              // 19
    Kind<CUIEaseInOut>(ReverseRate<CUIEaseInOut, 20, false>),         // 20
    Kind<CUIEaseSineIn>(ReverseEase<CUIEaseSineOut, 22>),             // 21
    Kind<CUIEaseSineOut>(ReverseEase<CUIEaseSineIn, 21>),             // 22
    Kind<CUIEaseSineInOut>(ReverseEase<CUIEaseSineInOut, 23>),        // 23
    Kind<CUIEaseBackIn>(ReverseEase<CUIEaseBackOut, 25>),             // 24
    Kind<CUIEaseBackOut>(ReverseEase<CUIEaseBackIn, 24>),             // 25
    Kind<CUIEaseBackInOut>(ReverseEase<CUIEaseBackInOut, 26>),        // 26
    Kind<CUIEaseBounceIn>(ReverseEase<CUIEaseBounceOut, 28>),         // 27
    Kind<CUIEaseBounceOut>(ReverseEase<CUIEaseBounceIn, 27>),         // 28
    Kind<CUIEaseBounceInOut>(ReverseEase<CUIEaseBounceInOut, 29>),    // 29
    Kind<CUIEaseElasticIn>(ReverseEase<CUIEaseElasticOut, 31>),       // 30
    Kind<CUIEaseElasticOut>(ReverseEase<CUIEaseElasticIn, 30>),       // 31
    Kind<CUIEaseElasticInOut>(ReverseEase<CUIEaseElasticInOut, 32>),  // 32
    Kind<CUIEaseCubicIn>(ReverseEase<CUIEaseCubicOut, 34>),           // 33
    Kind<CUIEaseCubicOut>(ReverseEase<CUIEaseCubicIn, 33>),           // 34
    Kind<CUIEaseCubicInOut>(ReverseEase<CUIEaseCubicInOut, 35>),      // 35
    Kind<CUICallFunc>(ReverseCallFunc),                               // 36
    Kind<CUICallFuncInterval>(ReverseNone),                           // 37
    Kind<CUIPlaySound>(ReversePlaySound),                             // 38
    Kind<CUIVisible>(ReverseVisible),                                 // 39
};

// Climbs the parents from the element. An element counts as part of its own tree, and a null
// element is in none, so actions without a target never match.
bool InTree(const CElement* element, const CElement* root) {
    for (const CElement* e = element; e != nullptr; e = e->GetParent()) {
        if (e == root) return true;
    }
    return false;
}

// Joins the list's actions left to right, each join with the next action;
// a lone action is joined with an empty one. Null entries after the first
// are passed over.
template <typename T, typename Join, typename MakeEmpty>
T* FoldActions(const IVarSet& list, Join join, MakeEmpty makeEmpty) {
    const int count = list.GetCount();
    // An empty list or a null first entry gives null. The casts check nothing, so each entry has
    // to be a CUIAction.
    if (count <= 0) return nullptr;
    auto* head = static_cast<CUIAction*>(list.GetPointer(0));
    if (head == nullptr) return nullptr;
    // The result has to be a pair, so a lone action gets an empty one as its second half.
    if (count == 1) return join(head, makeEmpty());
    T* joined = nullptr;
    CUIAction* folded = head;
    for (int i = 1; i < count; ++i) {
        auto* item = static_cast<CUIAction*>(list.GetPointer(i));
        if (item == nullptr) continue;
        // The pair made so far becomes the first half of the next: A, B, C folds to ((A, B), C).
        joined = join(folded, item);
        folded = joined;
    }
    return joined;
}

}  // namespace

CGUIActionManager::CGUIActionManager() {
    // Outside a walk the saved position rests at the end, so it names no entry.
    m_walkNext = m_running.end();
    LiveManagers().push_back(this);
}

CGUIActionManager::~CGUIActionManager() {
    std::vector<CGUIActionManager*>& live = LiveManagers();
    // Removed by value, since managers need not go in the reverse order of their making. If the
    // newest goes, the one made before it becomes current again.
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

CGUIActionManager* CGUIActionManager::GetCurrent() {
    const std::vector<CGUIActionManager*>& live = LiveManagers();
    return live.empty() ? nullptr : live.back();
}

CUIAction* CGUIActionManager::CreateAction(int32_t typeId) {
    if (typeId < 0 || typeId >= kTypeCount) return nullptr;
    const SKind& kind = kKinds[typeId];
    // The id tells which class a pooled object was built as, so only an object with the same id
    // may be reused.
    auto pooled = std::find_if(m_free.begin(), m_free.end(),
                               [typeId](const std::unique_ptr<CUIAction>& a) { return a->typeId == typeId; });
    if (pooled != m_free.end()) {
        // A stale callback, label or inner pointer must not outlive its use.
        kind.reset(pooled->get());
        // Splicing moves the list node itself: nothing is allocated, and the action keeps its
        // address.
        m_running.splice(m_running.end(), m_free, pooled);
    } else {
        m_running.push_back(kind.create());
    }
    CUIAction* action = m_running.back().get();
    // Set after the reset, which puts back the default id. Without it the pool search and Reverse
    // would take the action for another kind.
    action->typeId = typeId;
    return action;
}

void CGUIActionManager::MoveToFree(ActionList::iterator entry) {
    // If the entry is the one Update will visit next, the walk has to move past it before the
    // splice; otherwise it would carry on inside the free list.
    if (m_walking && entry == m_walkNext) ++m_walkNext;
    m_free.splice(m_free.end(), m_running, entry);
}

// Visits each entry once. A released action is pooled, a finished one is released, a running one
// is stepped, and an action in another state stays where it is. An action whose last step falls in
// one update is thus released in the next and pooled in the one after.
void CGUIActionManager::Update(float dt) {
    m_walking = true;
    for (auto it = m_running.begin(); it != m_running.end(); it = m_walkNext) {
        // Saved in a member before the action runs, because a step or a release may stop actions,
        // this one or the next included, and MoveToFree then corrects the position. Actions
        // created meanwhile join the end of the list and are still visited in this pass, unless
        // the walk was already on the last entry.
        m_walkNext = std::next(it);
        CUIAction* action = it->get();
        if (action->state == CUIAction::kReleased) {
            MoveToFree(it);
        } else if (action->state == CUIAction::kRunning) {
            if (action->IsDone()) {
                action->Release();
            } else {
                action->Step(dt);
            }
        }
    }
    m_walking = false;
    m_walkNext = m_running.end();
}

// Stops the actions that target the element and those that refer to it in another way. They are
// pooled at once rather than at the next Update, so that none steps on the element again. May be
// called while Update walks the list.
void CGUIActionManager::StopActionsOf(const CElement* element) {
    if (element == nullptr) return;
    for (auto it = m_running.begin(); it != m_running.end();) {
        // Fetched before the splice, after which the entry belongs to the free list and its
        // successor is no longer a running action.
        auto next = std::next(it);
        CUIAction* action = it->get();
        if (action->target == element || action->RefersTo(element)) {
            action->Release();
            MoveToFree(it);
        }
        it = next;
    }
}

// Covers the element and everything below it, but goes by the target alone; other references,
// which StopActionsOf asks for through RefersTo, are not looked at. The parent links must still be
// in place, since InTree climbs them.
void CGUIActionManager::StopActionsInTree(const CElement* element) {
    if (element == nullptr) return;
    for (auto it = m_running.begin(); it != m_running.end();) {
        auto next = std::next(it);
        CUIAction* action = it->get();
        if (InTree(action->target, element)) {
            action->Release();
            MoveToFree(it);
        }
        it = next;
    }
}

CUIRotate* CGUIActionManager::CreateRotate(float duration, float fromDegrees, float toDegrees) {
    auto* action = New<CUIRotate>(*this, 10, duration);
    constexpr double kRadians = 3.14159265358979323846 / 180.0;
    // The caller gives degrees and the action keeps radians: 90 becomes about 1.571. The delta is
    // taken from the converted ends, so it is in radians too.
    action->from = static_cast<float>(fromDegrees * kRadians);
    action->to = static_cast<float>(toDegrees * kRadians);
    action->delta = action->to - action->from;
    return action;
}

// Both actions must be non-null, as their durations are read at once. The sequence lasts as long
// as the two together.
CUISequence* CGUIActionManager::MakeSequence(CUIAction* first, CUIAction* second) {
    auto* sequence = New<CUISequence>(*this, 16, first->duration + second->duration);
    sequence->first = first;
    sequence->second = second;
    return sequence;
}

CUISequence* CGUIActionManager::CreateSequence(const IVarSet& list) {
    return FoldActions<CUISequence>(
        list, [this](CUIAction* a, CUIAction* b) { return MakeSequence(a, b); },
        [this] { return CreateAction(0); });
}

// Starts both actions together and gives both halves the same length by putting a delay after the
// shorter one. For 0.5 and 0.2 seconds the second half becomes b followed by a delay of 0.3. When
// the spawn is reversed the delay comes first, so the shorter action starts late, as a true mirror
// image needs.
CUISpawn* CGUIActionManager::CreateSpawn(CUIAction* a, CUIAction* b) {
    if (a == nullptr || b == nullptr) return nullptr;
    CUIAction* first = a;
    CUIAction* second = b;
    if (a->duration > b->duration) {
        second = MakeSequence(b, New<CUIDelay>(*this, 12, a->duration - b->duration));
    } else if (a->duration < b->duration) {
        first = MakeSequence(a, New<CUIDelay>(*this, 12, b->duration - a->duration));
    }
    auto* spawn = New<CUISpawn>(*this, 17, std::max(first->duration, second->duration));
    spawn->first = first;
    spawn->second = second;
    return spawn;
}

// Every join evens out the lengths again: actions of 0.2, 0.5 and 0.3 seconds first give a pair of
// 0.5, and the third is then padded by 0.2 to match it.
CUISpawn* CGUIActionManager::CreateSpawnList(const IVarSet& list) {
    return FoldActions<CUISpawn>(
        list, [this](CUIAction* a, CUIAction* b) { return CreateSpawn(a, b); },
        [this] { return CreateAction(0); });
}

// Builds a new action and leaves the given one as it was. Null comes back for a null action, an id
// out of range and the kinds filed with ReverseNone; one such kind inside a composite makes the
// whole composite irreversible. The reversers call this again for their inner actions.
CUIAction* CGUIActionManager::Reverse(const CUIAction* action) {
    if (action == nullptr || action->typeId < 0 || action->typeId >= kTypeCount) return nullptr;
    return kKinds[action->typeId].reverse(*this, *action);
}
