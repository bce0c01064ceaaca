#include "scene/SceneHost.h"

namespace tessary {

SceneHost* theApp = nullptr;

}  // namespace tessary
