#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/Bone.h"
#include "base/math/Matrix.h"
#include "model/Mesh.h"

namespace tessary {

class ModelResources;
class View;

// A named piece of the scene's timeline, in seconds.
struct MotionRange {
    float start = 0.0f;
    float end = 0.0f;
};

// The bone tracks and meshes one scene build made, shared by every model that builds the same
// files in the same order (the bones a mesh binds to depend on the scenes built before it).
struct BuiltScene {
    std::vector<std::shared_ptr<const BoneTracks>> tracks;  // per node
    struct Piece {
        std::shared_ptr<const MeshData> data;
        // Per bone reference: the bone's index among the model's bones, counted over the bone
        // stores in order.
        std::vector<std::int32_t> boneSlots;
    };
    std::vector<Piece> meshes;
};

// An animated character or piece of scenery: the skinned meshes of one or more ASE scenes,
// the skeleton that deforms them, named motions on the scene's timeline, a model-to-world
// transform and a draw mode. Built from a model description ("loadmodel", "addmotion", "end")
// or straight from an ASE file.
class Model {
public:
    std::vector<std::unique_ptr<Mesh>> meshes;  // in build order
    std::vector<std::vector<Bone>> boneStores;  // one per scene build; never resized
    Bone* root = nullptr;                       // head of the chain of root bones
    // Motion names are byte strings, compared byte for byte.
    std::map<std::string, MotionRange, std::less<>> motions;
    float outlineWidth = 1.0f;
    Matrix transform = Matrix::identity();
    std::int32_t drawMode = DRAW_PLAIN;
    float length = 0.0f;  // timeline of the scene built last, seconds
    // Bytes of the scenes built into the model, against kBudget.
    std::size_t builtBytes = 0;
    static constexpr std::size_t kBudget = 64u << 20;
    // The scenes built so far, one name per line: with the next scene's name, the key under
    // which the hub keeps the meshes that build makes.
    std::string builtScenes;

    // 0 on success, -1 when a description cannot be opened or the model is refused for its
    // size. A path without ".txt" is an ASE scene used directly. Files come from the hub's
    // cache when a hub is given.
    int load(const char* path, ModelResources* hub);
    // Adds one scene's bones and meshes; a scene that cannot be read adds nothing (0). -1 when
    // the scene was refused for its size or would take the model past kBudget.
    int buildFromScene(const char* file, ModelResources* hub);

    void addMotion(std::string_view name, float start, float end);
    // The named motion's duration; the model's length for null or an unknown name.
    float motionLength(const char* name) const;
    // Samples the skeleton at time (relative to the named motion, absolute otherwise) and
    // blends it into the current pose with weight; weight 0 or less changes nothing.
    void pose(const char* name, float time, float weight);
    // Skins, projects and draws every mesh through the view.
    void draw(View& view, std::uint32_t flags);

    void setTransform(const Matrix& matrix) { transform = matrix; }
    void setOutlineWidth(float width);
    void setDrawMode(std::int32_t mode);

private:
    std::int32_t boneSlot(const Bone* bone) const;
    Bone* boneAt(std::int32_t slot);
};

}  // namespace tessary
