#pragma once
#include "Ase.h"
#include "Stage.h"

// The title screen's 3D logo and its "press space" sign.
namespace tessary::assetgen {

constexpr const char* kLogoText = "TESSARY";
constexpr const char* kSignText = "JOIN IN!";
constexpr float kLogoCell = 3.4f;  // world units per font pixel

AseSceneDesc logoScene();
AseSceneDesc signScene();
std::vector<NamedImage> propTextures();

}  // namespace tessary::assetgen
