#pragma once
#include "GenMath.h"

#include <array>
#include <string>

namespace tessary::assetgen {

constexpr const char* kGameSection = "game";

// Where the four players start (standing on the arena) and the heading, in degrees, that
// turns each towards the centre.
std::array<Vec3, 4> playerStarts();
float headingTowardsCentre(Vec3 position);

std::string startupScript();

// The script reader keeps this many characters of a parameter text.
constexpr size_t kMaxParamText = 127;
// Empty when every command of the script fits the reader; otherwise what does not.
std::string scriptProblem(const std::string& script);

}  // namespace tessary::assetgen
