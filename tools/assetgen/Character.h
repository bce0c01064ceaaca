#pragma once
#include "Ase.h"
#include "Image.h"

#include <array>
#include <string>
#include <vector>

// The playable figure: a big-headed little headbutter on a seven-bone skeleton.
namespace tessary::assetgen {

constexpr int kBoneCount = 7;
extern const char* const kBoneNames[kBoneCount];
extern const int kBoneParent[kBoneCount];  // -1 for the root

struct BonePose {
    Quat rot;  // relative to the parent, game space
    Vec3 pos;  // relative to the parent
};
using Pose = std::array<BonePose, kBoneCount>;

// The pose meant at a frame of a character's timeline (30 frames a second). Only the stance
// differs between the four figures.
Pose characterPose(int frame, int variant);
// Bone to model space of a pose (composed down the chain).
std::array<Mat, kBoneCount> composePose(const Pose& pose);

struct Motion {
    std::string name;  // code page 949 bytes
    int first, last;   // frames
};
const std::vector<Motion>& characterMotions();
int characterLastFrame();

constexpr int kCharacterCount = 4;
std::string characterName(int variant);  // "tess1" ...
AseSceneDesc characterScene(int variant);
std::string characterDescription(int variant);  // the ".txt" model description
Image characterTexture(int variant);

}  // namespace tessary::assetgen
