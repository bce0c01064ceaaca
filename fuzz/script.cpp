// The start-up script: a fuzzed startup.txt as a loose file, its "title" section run by an
// application with real devices (software renderer, sound mixing by the frame clock) and every
// game object class registered, then a few updates and draws of what it made. The data
// directory holds a small model the script may name: m.ase, m.txt (a description of it), t.bmp.
#include <cstdint>

#include "FuzzSupport.h"
#include "app/Application.h"
#include "scene/ClassRegistry.h"

using namespace tessary;

namespace {

const char kScene[] = R"(*SCENE { *SCENE_LASTFRAME 10 *SCENE_FRAMESPEED 30 }
*MATERIAL_LIST { *MATERIAL_COUNT 1 *MATERIAL 0 { *MAP_DIFFUSE { *BITMAP "t.bmp" } } }
*HELPEROBJECT { *NODE_NAME "root" *NODE_TM { *TM_ROW0 1 0 0 *TM_ROW1 0 1 0 *TM_ROW2 0 0 1 *TM_ROW3 0 0 0 } }
*GEOMOBJECT { *NODE_NAME "box" *NODE_PARENT "root"
 *NODE_TM { *TM_ROW0 1 0 0 *TM_ROW1 0 1 0 *TM_ROW2 0 0 1 *TM_ROW3 0 0 0 }
 *MESH { *MESH_NUMVERTEX 4 *MESH_NUMFACES 4
  *MESH_VERTEX_LIST { *MESH_VERTEX 0 0 0 0 *MESH_VERTEX 1 40 0 0 *MESH_VERTEX 2 0 40 0 *MESH_VERTEX 3 0 0 40 }
  *MESH_FACE_LIST { *MESH_FACE 0: A: 0 B: 2 C: 1 *MESH_FACE 1: A: 0 B: 1 C: 3
   *MESH_FACE 2: A: 0 B: 3 C: 2 *MESH_FACE 3: A: 1 B: 2 C: 3 } }
 *MATERIAL_REF 0 }
)";

const char kDescription[] = "loadmodel m.ase\naddmotion stand 0 5\naddmotion walk 5 10\nend\n";

const std::uint8_t kTexture[] = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0,  54,  0,   0, 0,  40,
                                 0,   0,   0,  1, 0, 0, 0, 1, 0, 0,  0,   1,   0, 24, 0,
                                 0,   0,   0,  0, 0, 0, 0, 0, 0, 0,  0,   0,   0, 0,  0,
                                 0,   0,   0,  0, 0, 0, 0, 0, 0, 90, 160, 220, 0};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        fuzz::writeFile("m.ase", kScene);
        fuzz::writeFile("m.txt", kDescription);
        fuzz::writeFile("t.bmp", kTexture, sizeof kTexture);
        registerGameClasses();
        return true;
    }();
    (void)ready;
    fuzz::writeFile("startup.txt", data, size);
    Options options;
    options.renderer = Options::Renderer::Soft;
    options.headless = true;
    options.mute = true;
    options.stepMs = 20;
    Application app(options);
    if (!app.createDevices()) __builtin_trap();
    theApp = &app;
    app.runScriptSection("startup.txt", "title");
    for (int i = 0; i < 3; ++i) {
        app.updateScene(0.05f);
        app.drawScene();
    }
    return 0;  // the application's destructor clears theApp after its objects are gone
}
