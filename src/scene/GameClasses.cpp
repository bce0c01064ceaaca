/*
 * Builds one static prototype for each game object class and enters it in the class registry under
 * a lowercase keyword, so that a prototype's create can make configured instances.
 */
#include "scene/Camera.h"
#include "scene/ClassRegistry.h"
#include "scene/Ground.h"
#include "scene/JoinScreen.h"
#include "scene/Menu.h"
#include "scene/Player.h"
#include "scene/Round.h"
#include "scene/TitleMenu.h"

namespace tessary {

// Function-local statics are built on the first call only, and each takes the next object serial.
// A later call registers the same addresses again, replacing each entry with itself, so the
// registry stays unchanged.
void registerGameClasses() {
    // One prototype per class; prototypes are never configured and never join a scene.
    static Ground ground;
    static Camera camera;
    static Menu menu;
    static Npc npc;
    static Player player;
    static Decoration decoration;
    static Round round;
    static JoinScreen joinScreen;
    static TitleMenu titleMenu;
    // Keywords are case-sensitive. A keyword that is registered twice keeps only the later
    // prototype.
    registerPrototype("ground", &ground);
    registerPrototype("camera", &camera);
    registerPrototype("menu", &menu);
    registerPrototype("npc", &npc);
    registerPrototype("player", &player);
    registerPrototype("decoration", &decoration);
    registerPrototype("round", &round);
    registerPrototype("joinscreen", &joinScreen);
    registerPrototype("titlemenu", &titleMenu);
}

}  // namespace tessary
