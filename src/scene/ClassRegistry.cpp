#include "scene/ClassRegistry.h"

#include <map>
#include <string>

namespace tessary {
namespace {

// Built on first use, so registration works from any point of static initialisation.
std::map<std::string, GameObject*, std::less<>>& registry() {
    static std::map<std::string, GameObject*, std::less<>> prototypes;
    return prototypes;
}

}  // namespace

void registerPrototype(std::string_view keyword, GameObject* prototype) {
    registry().insert_or_assign(std::string(keyword), prototype);
}

GameObject* findPrototype(std::string_view keyword) {
    auto& prototypes = registry();
    const auto it = prototypes.find(keyword);
    return it == prototypes.end() ? nullptr : it->second;
}

}  // namespace tessary
