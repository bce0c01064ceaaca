// Model descriptions: "loadmodel", "addmotion" and "end" read from a fuzzed text. The scenes it
// may name: a.ase (a tiny valid scene), itself, and anything missing.
#include <cstdint>

#include "FuzzSupport.h"
#include "model/Model.h"

using namespace tessary;

namespace {

const char kScene[] = R"(*SCENE { *SCENE_LASTFRAME 10 *SCENE_FRAMESPEED 30 }
*HELPEROBJECT { *NODE_NAME "root" *NODE_TM { *TM_ROW0 1 0 0 *TM_ROW1 0 1 0 *TM_ROW2 0 0 1 *TM_ROW3 0 0 0 } }
*GEOMOBJECT { *NODE_NAME "tri" *NODE_PARENT "root"
 *NODE_TM { *TM_ROW0 1 0 0 *TM_ROW1 0 1 0 *TM_ROW2 0 0 1 *TM_ROW3 0 0 0 }
 *MESH { *MESH_NUMVERTEX 3 *MESH_NUMFACES 1
  *MESH_VERTEX_LIST { *MESH_VERTEX 0 0 0 0 *MESH_VERTEX 1 10 0 0 *MESH_VERTEX 2 0 10 0 }
  *MESH_FACE_LIST { *MESH_FACE 0: A: 0 B: 1 C: 2 } } }
)";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        fuzz::writeFile("a.ase", kScene);
        return true;
    }();
    (void)ready;
    fuzz::writeFile("d.txt", data, size);
    Model model;
    fuzz::WarningWatch watch;
    // The file exists: only a model refused for its size fails, and says so.
    if (model.load("d.txt", nullptr) != 0) watch.requireWarning("model");
    model.motionLength("walk");
    model.pose("walk", 0.5f, 1.0f);
    return 0;
}
