#include "scene/ClassRegistry.h"

namespace tessary {

// The game object classes register here, one static prototype each, in the order ground,
// camera, menu, npc, player, decoration.
void registerGameClasses() {}

}  // namespace tessary
