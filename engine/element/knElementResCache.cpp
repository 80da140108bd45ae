/*
 * Hands out loaded element libraries by name from one process-wide map of plain pointers, so
 * holders that ask for the same name share one resource. A library is entered only after its load
 * has succeeded.
 */
#include "element/knElementResCache.h"

#include <unordered_map>

#include "element/knElementRes.h"

namespace {

struct Cache {
    std::unordered_map<std::string, knElementRes*> map;
    Cache() { map.max_load_factor(1.0f); }
};

// Never destroyed: a library may outlive the program's statics with its holder.
Cache& TheCache() {
    static auto* cache = new Cache();
    return *cache;
}

}  // namespace

knRefPtr<knElementRes> knElementResCache::GetOrLoad(const std::string& name, const char* atlasName) {
    auto& map = TheCache().map;
    const auto found = map.find(name);
    // A hit ignores atlasName: the atlas chosen by the first load stays in use for that name.
    if (found != map.end()) return knRefPtr<knElementRes>(found->second);
    knRefPtr<knElementRes> resource = knRefPtr<knElementRes>::Adopt(new knElementRes());
    if (!resource->Load(name, atlasName)) return nullptr;
    map.emplace(name, resource.Get());
    return resource;
}

void knElementResCache::Forget(const knElementRes* resource) {
    auto& map = TheCache().map;
    const auto found = map.find(resource->GetName());
    // The pointer is compared as well as the name, so a resource that was never entered cannot
    // remove another one listed under its name.
    if (found != map.end() && found->second == resource) map.erase(found);
}

knElementRes* knElementResCache::Find(const std::string& name) {
    auto& map = TheCache().map;
    const auto found = map.find(name);
    return found != map.end() ? found->second : nullptr;
}

int knElementResCache::GetCount() { return static_cast<int>(TheCache().map.size()); }
