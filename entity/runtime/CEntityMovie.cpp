/*
 * Plays movies in turn and starts follow-up movies from hooks. Play sorts a movie into the current
 * slot, the queue or the concurrent list; OnUpdate ticks the current one, reports its end, pulls
 * the next from the queue and then ticks the concurrent ones. Hooks and guidance go through
 * PlayTemplate, which clones a template and hands the copy to Play. Since actions run inside the
 * tick, a stop asked for there is only noted and carried out by StopNow at the end of the update.
 */
#include "runtime/CEntityMovie.h"

#include <algorithm>

#include "CKernel.h"
#include "defs/CMovieDefinitions.h"
#include "ports/IScene.h"
#include "ports/ISceneManager.h"

namespace {

// Takes the entry out, so a second touch with the same key finds nothing. 0 means no hook, and a
// hook stored with movie id 0 is used up without playing.
template <typename Key>
int TakeHook(std::unordered_map<Key, int>& hooks, const Key& key) {
    const auto found = hooks.find(key);
    if (found == hooks.end()) return 0;
    const int movieId = found->second;
    hooks.erase(found);
    return movieId;
}

}  // namespace

CEntityMovie::CEntityMovie() = default;

CEntityMovie::~CEntityMovie() = default;

bool CEntityMovie::Init(CKernel* kernel) {
    m_kernel = kernel;
    m_paused = false;
    // A lookup set before Init is kept. The default one holds the kernel pointer, so the kernel
    // must outlive it, and asks for the data system on each call.
    if (!m_templates && kernel != nullptr) {
        m_templates = [kernel](int id) -> const CMovieInfo* {
            const CDataSystem* data = kernel->GetDataSystem();
            return data != nullptr ? GetMovieDefinitions(*data).Find(id) : nullptr;
        };
    }
    return true;
}

bool CEntityMovie::Exit(CKernel* /*kernel*/) {
    StopAll();
    return true;
}

void CEntityMovie::Play(std::unique_ptr<CMovieInfo> movie) {
    if (movie == nullptr) return;
    if (movie->IsConcurrent()) {
        m_concurrent.push_back(std::move(movie));
    } else if (m_current == nullptr) {
        m_current = std::move(movie);
    } else {
        m_queue.push_back(std::move(movie));
    }
}

void CEntityMovie::OnUpdate(CKernel* /*kernel*/, float dt) {
    m_ticking = true;
    if (m_current != nullptr && !m_current->IsFast() && !m_paused) m_current->Tick(dt, *this);
    // A fast movie is never ticked as the current one: it ends here on its first update, even
    // while paused. A pending stop skips the callback and the step to the next movie.
    if (m_current != nullptr && (m_current->IsFinished() || m_current->IsFast()) && !m_stopPending) {
        // The movie stays current while the callback runs, so a movie played
        // from it waits behind the queue.
        if (m_onFinished) m_onFinished(m_current.get());
        m_current.reset();
        if (!m_queue.empty()) {
            m_current = std::move(m_queue.front());
            m_queue.pop_front();
        }
    }
    // By index: an action may play a concurrent movie while it runs.
    for (size_t i = 0; i < m_concurrent.size() && !m_stopPending; ++i) m_concurrent[i]->Tick(dt, *this);
    // Finished movies leave only after the loop, so its indices stay valid.
    std::erase_if(m_concurrent, [](const auto& movie) { return movie->IsFinished(); });
    m_ticking = false;
    if (m_stopPending) StopNow();
}

void CEntityMovie::StopAll() {
    if (m_ticking) {
        m_stopPending = true;
        return;
    }
    StopNow();
}

void CEntityMovie::StopNow() {
    m_stopPending = false;
    m_paused = false;
    while (!m_queue.empty()) m_queue.pop_front();
    m_current.reset();
    m_concurrent.clear();
    m_factionHooks.clear();
    m_areaHooks.clear();
    m_elementHooks.clear();
    m_commandHooks.clear();
}

CMovieInfo* CEntityMovie::PlayTemplate(int movieId) {
    const CMovieInfo* source = m_templates ? m_templates(movieId) : nullptr;
    if (source == nullptr) return nullptr;
    std::unique_ptr<CMovieInfo> movie = source->Clone();
    // Read before the move. The entity owns the movie, so the pointer dies with it at its end or
    // at a stop.
    CMovieInfo* played = movie.get();
    Play(std::move(movie));
    return played;
}

CMovieInfo* CEntityMovie::FireFactionHook(int factionId) {
    const int movieId = TakeHook(m_factionHooks, factionId);
    return movieId != 0 ? PlayTemplate(movieId) : nullptr;
}

CMovieInfo* CEntityMovie::FireAreaHook(int areaId) {
    const int movieId = TakeHook(m_areaHooks, areaId);
    return movieId != 0 ? PlayTemplate(movieId) : nullptr;
}

CMovieInfo* CEntityMovie::FireElementHook(const std::string& elementName) {
    const int movieId = TakeHook(m_elementHooks, elementName);
    return movieId != 0 ? PlayTemplate(movieId) : nullptr;
}

CMovieInfo* CEntityMovie::FireCommandHook(int commandType) {
    const int movieId = TakeHook(m_commandHooks, commandType);
    return movieId != 0 ? PlayTemplate(movieId) : nullptr;
}

CMovieInfo* CEntityMovie::FireEmpireCityHook(int cityId) {
    const int movieId = TakeHook(m_empireCityHooks, cityId);
    return movieId != 0 ? PlayTemplate(movieId) : nullptr;
}

void CEntityMovie::PlayGuidance(int guidanceId) { PlayTemplate(guidanceId); }

float CEntityMovie::GetGameSpeedFactor() const { return m_speedFactor ? m_speedFactor() : 1.0f; }

bool CEntityMovie::IsSceneOpen(const std::string& name) const {
    const ISceneManager* scenes = m_kernel != nullptr ? m_kernel->GetSceneManager() : nullptr;
    if (scenes == nullptr) return false;
    const std::vector<IScene*>& stack = scenes->GetStack();
    return std::any_of(stack.begin(), stack.end(), [&name](const IScene* scene) {
        return scene != nullptr && scene->GetSceneName() == name && !scene->IsClosing();
    });
}
