#include "scene/Menu.h"

#include "scene/SceneHost.h"
#include "files/Scanner.h"

namespace tessary {

GameObject* Menu::create(const char* params) const { return createConfigured<Menu>(params); }

bool Menu::configure(const char* params) {
    readParam(params, "*target", "%s", target_);
    return true;
}

void Menu::update(float) {
    // A level, not an edge: a target that keeps the menu runs again while space stays down.
    if (target_[0] != '\0' && theApp->inputFrame().anyActive(act::Start))
        theApp->runScriptSection("startup.txt", target_);
}

}  // namespace tessary
