/*
 * Answers scene lookups from the queue and stack the subclass supplies; a queued open counts as
 * the top before it is stacked.
 */
#include "ports/ISceneManager.h"

#include "ports/IScene.h"

IScene* ISceneManager::GetQueuedOpenScene() const {
    const std::vector<SceneRequest>& requests = GetRequests();
    for (auto it = requests.rbegin(); it != requests.rend(); ++it) {
        // Closes and removes carry no scene and are skipped, so a close queued after an open does
        // not hide it.
        if (it->operation == SceneRequest::kOpen && it->scene != nullptr) return it->scene;
    }
    return nullptr;
}

IScene* ISceneManager::GetTopScene() const {
    if (IScene* queued = GetQueuedOpenScene()) return queued;
    const std::vector<IScene*>& stack = GetStack();
    return stack.empty() ? nullptr : stack.back();
}

IScene* ISceneManager::FindScene(const std::string& name) const {
    const std::vector<IScene*>& stack = GetStack();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        if (*it != nullptr && (*it)->GetSceneName() == name) return *it;
    }
    return nullptr;
}
