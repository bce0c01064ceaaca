/*
 * Caches parsed scenes and descriptions by file name, and built scenes by scene sequence. Each
 * lookup resets its entry's idle count, and retire ages every entry, dropping those left unused
 * for more than grace calls. A file that fails to load is cached as null, so it is not read again
 * until that entry ages out. Only scenes and descriptions are loaded on a miss; built scenes come
 * solely from keepBuiltScene.
 */
#include "model/ModelFileCache.h"

namespace tessary {

template <class T>
std::shared_ptr<const T> ModelFileCache::get(std::map<std::string, Entry<T>, std::less<>>& entries,
                                             std::string_view name) {
    if (auto found = entries.find(name); found != entries.end()) {
        found->second.idle = 0;
        return found->second.value;
    }
    auto parsed = std::make_shared<T>();
    // filesRead_ counts load attempts, failed ones included.
    ++filesRead_;
    const std::string key(name);
    std::shared_ptr<const T> value;
    if (parsed->load(key.c_str())) value = std::move(parsed);
    entries.emplace(key, Entry<T>{value, 0});
    return value;
}

template <class T>
void ModelFileCache::age(std::map<std::string, Entry<T>, std::less<>>& entries,
                         std::int32_t grace) {
    for (auto it = entries.begin(); it != entries.end();) {
        // Example: with grace 2, an unused entry survives two retire calls and is erased on the
        // third.
        if (++it->second.idle > grace)
            it = entries.erase(it);
        else
            ++it;
    }
}

std::shared_ptr<const AseScene> ModelFileCache::scene(std::string_view name) {
    return get(scenes_, name);
}

std::shared_ptr<const ModelDescription> ModelFileCache::description(std::string_view name) {
    return get(descriptions_, name);
}

std::shared_ptr<const BuiltScene> ModelFileCache::builtScene(std::string_view scenes) {
    auto found = built_.find(scenes);
    if (found == built_.end()) return nullptr;
    found->second.idle = 0;
    return found->second.value;
}

void ModelFileCache::keepBuiltScene(std::string_view scenes,
                                    std::shared_ptr<const BuiltScene> built) {
    ++scenesBuilt_;
    // An entry already kept under the same key is replaced, and its idle count starts again at 0.
    built_.insert_or_assign(std::string(scenes), Entry<BuiltScene>{std::move(built), 0});
}

void ModelFileCache::retire(std::int32_t grace) {
    age(scenes_, grace);
    age(descriptions_, grace);
    age(built_, grace);
}

}  // namespace tessary
