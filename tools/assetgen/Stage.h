#pragma once
#include "Ase.h"
#include "Image.h"

#include <string>
#include <vector>

// The floating arena, its collision pieces, the scenery around it and their textures.
namespace tessary::assetgen {

constexpr float kArenaRadius = 150;
constexpr int kArenaSides = 24;
// The radius of a figure's collision sphere in the game. A sphere rests on a piece while its
// centre is within this of the piece's top, so the arena's collision slab is this much
// narrower than the drawn top: a figure whose centre passes the drawn rim falls.
constexpr float kFigureRadius = 5;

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
