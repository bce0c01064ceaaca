#pragma once
#include "GenMath.h"
#include <string>
#include <vector>

// Writes ASE scenes. Everything is handed over in the game's y-up space and front faces
// wound so that (B - A) x (C - A) points out of the surface; the writer converts to the
// file's z-up space (y and z exchanged) and winds the faces the way the file expects.
namespace tessary::assetgen {

struct AseWeight {
    std::string bone;
    float weight;
};

struct AseMaterialDesc {
    std::string name;
    std::string bitmap;  // texture file name; empty for none
};

struct AseFace {
    int v[3];   // vertex indices
    int t[3];   // texture-vertex indices
    Vec3 n[3];  // vertex normals of the corners
};

struct AsePosSample {
    int frame;
    Vec3 pos;  // game space
};

struct AseRotSample {
    int frame;
    Quat rot;  // game space, the node's rotation relative to its parent
};

struct AseNodeDesc {
    std::string name;
    std::string parent;
    Mat world;                                    // bind world matrix, game space
    std::vector<Vec3> vertices;                   // bind world positions, game space
    std::vector<std::vector<AseWeight>> weights;  // per vertex; empty list = none
    std::vector<std::pair<float, float>> tverts;  // u, v (v = 0 at the image's bottom)
    std::vector<AseFace> faces;
    int materialRef = 0;
    std::vector<AsePosSample> posKeys;
    std::vector<AseRotSample> rotKeys;
    bool helper = false;  // HELPEROBJECT instead of GEOMOBJECT
};

constexpr int kTicksPerFrame = 160;
constexpr int kFrameSpeed = 30;

struct AseSceneDesc {
    int lastFrame = 0;
    std::vector<AseMaterialDesc> materials;
    std::vector<AseNodeDesc> nodes;
};

std::string writeAse(const AseSceneDesc& scene);

// The rotation samples are written relative to the previous sample of the same node, as
// the reader accumulates them. The reader's accumulation is mirrored here, including the
// rounding of the printed numbers, so that the absolute rotation it rebuilds is the one
// meant and errors do not pile up along a long track. Exposed for tests.
struct AxisAngle {
    float x, y, z, angle;
};
// Returns the axis-angle samples as written (file space), first absolute, then relative.
std::vector<AxisAngle> encodeRotationSamples(const std::vector<Quat>& gameRotations);
// What the reader rebuilds from those samples, as game-space quaternions.
std::vector<Quat> decodeRotationSamples(const std::vector<AxisAngle>& samples);

// Formats a float the way the writer prints it, and reads it back.
std::string fmt(float v);

}  // namespace tessary::assetgen
