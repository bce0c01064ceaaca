// Saving and restoring the scene between updates: for rollback and the sync test.
#include "app/Application.h"

#include <algorithm>

#include "scene/StateIo.h"

namespace tessary {

namespace {

std::int32_t indexIn(const std::vector<GameObject*>& objects, const GameObject* object) {
    const auto it = std::find(objects.begin(), objects.end(), object);
    return it == objects.end() ? -1 : static_cast<std::int32_t>(it - objects.begin());
}

}  // namespace

bool Application::sceneSettled() const {
    return pendingAdd_.empty() && pendingRemove_.empty() && !sectionRan_;
}

void Application::saveState(Snapshot& out) {
    out.layout.clear();
    out.bytes.clear();
    out.positionKeys.clear();
    // The layout: every object and its flags, then each list as places in the object list.
    for (GameObject* object : objects_) {
        out.layout.push_back(object->serial());
        out.layout.push_back(object->flags());
    }
    for (const auto* list : {&updateList_, &drawList_, &flag4List_, &solidList_}) {
        out.layout.push_back(list->size());
        for (GameObject* object : *list)
            out.layout.push_back(static_cast<std::uint64_t>(indexIn(objects_, object)));
    }
    out.layout.push_back(pauseKeeper_ ? static_cast<std::uint64_t>(indexIn(objects_, pauseKeeper_))
                                      : ~std::uint64_t{0});

    StateIo io = StateIo::writer(out.bytes);
    io.value(updatesRun_);
    io.value(sceneClock_);
    bool decided = roster_.decided();
    unsigned mask = roster_.mask();
    io.value(decided);
    io.value(mask);
    // Position tables: front first; objects that left are written as -1.
    for (const PositionTable* table :
         {frontPositions_, frontPositions_ == &positionsA_ ? &positionsB_ : &positionsA_}) {
        auto count = static_cast<std::uint32_t>(table->size());
        io.value(count);
        for (const auto& [key, position] : *table) {
            out.positionKeys.push_back(key);
            std::int32_t index = indexIn(objects_, key.object);
            Vector p = position;
            io.value(index);
            io.value(p);
        }
    }
    for (GameObject* object : objects_) object->exchangeState(io);
}

bool Application::restoreState(const Snapshot& snapshot) {
    // The layout is compared without a copy: saving it again into a scratch snapshot would
    // allocate on every rollback.
    std::size_t at = 0;
    const auto matches = [&](std::uint64_t value) {
        return at < snapshot.layout.size() && snapshot.layout[at++] == value;
    };
    for (GameObject* object : objects_)
        if (!matches(object->serial()) || !matches(object->flags())) return false;
    for (const auto* list : {&updateList_, &drawList_, &flag4List_, &solidList_}) {
        if (!matches(list->size())) return false;
        for (GameObject* object : *list)
            if (!matches(static_cast<std::uint64_t>(indexIn(objects_, object)))) return false;
    }
    // The keeper is restored below; only the list layout has to match.
    if (at + 1 != snapshot.layout.size()) return false;

    // What waits to join was made after the snapshot: it goes.
    for (GameObject* object : pendingAdd_) delete object;
    pendingAdd_.clear();
    pendingRemove_.clear();
    sectionRan_ = false;
    const std::uint64_t keeper = snapshot.layout.back();
    pauseKeeper_ = keeper < objects_.size() ? objects_[keeper] : nullptr;

    StateIo io = StateIo::reader(snapshot.bytes);
    io.value(updatesRun_);
    io.value(sceneClock_);
    bool decided = false;
    unsigned mask = 0;
    io.value(decided);
    io.value(mask);
    roster_.restore(decided, mask);
    positionsA_.clear();
    positionsB_.clear();
    frontPositions_ = &positionsA_;
    std::size_t key = 0;
    for (PositionTable* table : {&positionsA_, &positionsB_}) {
        std::uint32_t count = 0;
        io.value(count);
        for (std::uint32_t i = 0; i < count && key < snapshot.positionKeys.size(); ++i, ++key) {
            std::int32_t index = -1;
            Vector p;
            io.value(index);
            io.value(p);
            table->insert_or_assign(snapshot.positionKeys[key], p);
        }
    }
    for (GameObject* object : objects_) object->exchangeState(io);
    return !io.failed();
}

}  // namespace tessary
