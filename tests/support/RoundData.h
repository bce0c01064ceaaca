#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/math/Vector.h"
#include "scene/GameObject.h"

namespace tessary::test {

// An ASE geometry node holding an axis-aligned box from lo to hi, given in the file's own
// z-up space (the game reads it with y and z exchanged). Its twelve faces are wound as the
// collision reader expects, so every plane it builds faces out of the box.
inline std::string aseBox(const char* name, const Vector& lo, const Vector& hi) {
    std::string s = std::string("*GEOMOBJECT {\n*NODE_NAME \"") + name +
                    "\"\n*MESH {\n*MESH_NUMVERTEX 8\n*MESH_NUMFACES 12\n*MESH_VERTEX_LIST {\n";
    for (int i = 0; i < 8; ++i)
        s += "*MESH_VERTEX " + std::to_string(i) + " " + std::to_string(i & 1 ? hi.x : lo.x) + " " +
             std::to_string(i & 2 ? hi.y : lo.y) + " " + std::to_string(i & 4 ? hi.z : lo.z) + "\n";
    s += "}\n*MESH_FACE_LIST {\n";
    const int faces[12][3] = {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}, {0, 1, 5}, {0, 5, 4},
                              {2, 6, 7}, {2, 7, 3}, {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};
    for (int i = 0; i < 12; ++i)
        s += "*MESH_FACE " + std::to_string(i) + ": A: " + std::to_string(faces[i][0]) +
             " B: " + std::to_string(faces[i][1]) + " C: " + std::to_string(faces[i][2]) + "\n";
    return s + "}\n}\n}\n";
}

// A figure of an empty model with the motion ranges by their code-page-949 names: the
// headbutt lasts 0.4 s, being struck 0.5 s.
inline constexpr char kFigure[] =
    "loadmodel figure.ase\n"
    "addmotion \xB1\xE2\xBA\xBB 0 30\n"
    "addmotion \xB1\xE2\xBA\xBB"
    "1 0 30\n"
    "addmotion \xB0\xC8\xB1\xE2 0 30\n"
    "addmotion \xB9\xDA\xC4\xA1\xB1\xE2 0 12\n"
    "addmotion \xB9\xDA\xC4\xA1\xB1\xE2- 0 6\n"
    "addmotion \xB8\xC2\xB1\xE2 0 15\n"
    "addmotion \xB6\xB3\xBE\xEE\xC1\xF6\xB1\xE2 0 30\n"
    "end\n";

// Writes a round's data into dir: the startup script, the figure "figure.txt" and the stage
// "stage.ase", a 300 x 300 box whose top is at height 0.
inline void writeRoundData(const std::filesystem::path& dir, const char* script) {
    std::ofstream(dir / "startup.txt") << script;
    std::ofstream(dir / "figure.txt") << kFigure;
    std::ofstream(dir / "figure.ase") << "*SCENE {\n*SCENE_FRAMESPEED 30\n}\n";
    std::ofstream(dir / "stage.ase") << aseBox("stage", {-150, -150, -30}, {150, 150, 0});
}

// The objects of class T among objects, in their order.
template <class T>
std::vector<T*> objectsOf(const std::vector<GameObject*>& objects) {
    std::vector<T*> out;
    for (GameObject* o : objects)
        if (auto* t = dynamic_cast<T*>(o)) out.push_back(t);
    return out;
}

}  // namespace tessary::test
