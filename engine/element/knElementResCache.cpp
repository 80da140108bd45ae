#include "element/knElementResCache.h"

#include <unordered_map>

#include "element/knElementRes.h"

namespace {

struct Cache {
    std::unordered_map<std::string, knElementRes*> map;
    Cache() { map.max_load_factor(1.0f); }
};

Cache g_cache;

}  // namespace

knElementRes* knElementResCache::GetOrLoad(const std::string& name, const char* atlasName) {
    const auto found = g_cache.map.find(name);
    if (found != g_cache.map.end()) {
        found->second->Retain();
        return found->second;
    }
    auto* resource = new knElementRes();
    if (!resource->Load(name, atlasName)) {
        resource->Release();
        return nullptr;
    }
    g_cache.map.emplace(name, resource);
    return resource;
}

void knElementResCache::Release(knElementRes* resource) {
    if (resource == nullptr) return;
    const auto found = g_cache.map.find(resource->GetName());
    if (found == g_cache.map.end() || found->second != resource) return;
    if (resource->GetRefCount() == 1) g_cache.map.erase(found);
    resource->Release();
}

knElementRes* knElementResCache::Find(const std::string& name) {
    const auto found = g_cache.map.find(name);
    return found != g_cache.map.end() ? found->second : nullptr;
}

int knElementResCache::GetCount() { return static_cast<int>(g_cache.map.size()); }
