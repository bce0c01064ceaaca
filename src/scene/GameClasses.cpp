#include "scene/Camera.h"
#include "scene/ClassRegistry.h"
#include "scene/Menu.h"

namespace tessary {

void registerGameClasses() {
    // One prototype per class; prototypes are never configured and never join a scene.
    static Camera camera;
    static Menu menu;
    registerPrototype("camera", &camera);
    registerPrototype("menu", &menu);
}

}  // namespace tessary
