#pragma once
#include "Ase.h"
#include "Image.h"

#include <string>
#include <vector>

// The floating arena, its collision pieces, the scenery around it and their textures.
namespace tessary::assetgen {

constexpr float kArenaRadius = 150;
constexpr int kArenaSides = 24;

AseSceneDesc stageScene();
// One convex node per piece, matching what stageScene draws to stand on.
AseSceneDesc stageBoundScene();
AseSceneDesc isletScene();

struct NamedImage {
    std::string name;  // file name; the extension says how it is written
    Image image;
};
std::vector<NamedImage> stageTextures();

}  // namespace tessary::assetgen
