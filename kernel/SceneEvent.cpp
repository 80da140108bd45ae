/*
 * Keeps one process-wide map from event name to an ordered list of subscribers. Adding and raising
 * create the map on demand, while removing leaves a missing one alone. Freeing it drops every
 * subscription, and later use starts from an empty map.
 */
#include "SceneEvent.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "CKernel.h"

namespace {

struct SSubscriber {
    SceneEventCallback callback = nullptr;
    void* userData = nullptr;
};

using EventTable = std::unordered_map<std::string, std::vector<SSubscriber>>;

std::unique_ptr<EventTable> g_table;

EventTable& Table() {
    if (!g_table) {
        g_table = std::make_unique<EventTable>();
        g_table->max_load_factor(1.0f);
    }
    return *g_table;
}

}  // namespace

bool RaiseSceneEvent(const char* name, void* data) {
    if (name == nullptr) return false;
    // Callbacks run over a copy, so they may add or remove subscribers, or even free the table,
    // without upsetting the loop. A subscriber removed during the raise is still called in it, so
    // its user data has to outlive the raise.
    const std::vector<SSubscriber> subscribers = Table()[name];
    CKernel* kernel = CKernel::PeekInstance();
    for (const SSubscriber& subscriber : subscribers)
        subscriber.callback(kernel, name, data, subscriber.userData);
    return !subscribers.empty();
}

bool AddSceneEventSubscriber(const char* name, SceneEventCallback callback, void* userData) {
    if (name == nullptr || callback == nullptr) return false;
    std::vector<SSubscriber>& subscribers = Table()[name];
    for (const SSubscriber& subscriber : subscribers) {
        // The same callback with other user data counts as a separate subscriber.
        if (subscriber.callback == callback && subscriber.userData == userData) return false;
    }
    subscribers.push_back({callback, userData});
    return true;
}

bool RemoveSceneEventSubscriber(const char* name, SceneEventCallback callback, void* userData) {
    if (name == nullptr || !g_table) return false;
    auto it = g_table->find(name);
    if (it == g_table->end()) return false;
    std::vector<SSubscriber>& subscribers = it->second;
    for (auto s = subscribers.begin(); s != subscribers.end(); ++s) {
        if (s->callback == callback && s->userData == userData) {
            subscribers.erase(s);
            return true;
        }
    }
    return false;
}

void FreeSceneEventTable() { g_table.reset(); }
