/*
 * Turns an AseSceneDesc into ASE text and converts node rotations into the relative axis-angle
 * samples the reader expects. writeAse emits the scene header and the material list, then one
 * block per node with its transform, an optional skinned mesh and optional animation tracks, all
 * through Out, which appends tab-indented lines. Vectors and matrices pass through swapYZ on the
 * way out, and face corners are reordered to keep the winding. encodeRotationSamples simulates the
 * reader through accumulate and printed, so each relative sample corrects the rounding left by
 * earlier ones; decodeRotationSamples replays the same steps.
 */
#include "Ase.h"

#include <cstdio>
#include <cstdlib>

namespace tessary::assetgen {

std::string fmt(float v) {
    char buf[32];
    // v == 0.0f also holds for -0.0f, so a negative zero is printed as 0.000000.
    std::snprintf(buf, sizeof buf, "%.6f", v == 0.0f ? 0.0f : v);  // no "-0.000000"
    return buf;
}

namespace {

// The value the reader gets back after six-decimal printing: 0.1234567f prints as 0.123457 and
// rereads as about 0.123457f.
float reread(float v) { return static_cast<float>(std::atof(fmt(v).c_str())); }

// The file's quaternion convention: (axis * sin(-angle / 2), cos(-angle / 2)).
Quat fileQuat(const AxisAngle& a) {
    // The half angle is negated, so a positive angle about a positive axis gives negative vector
    // components.
    float h = -a.angle * 0.5f;
    float s = std::sin(h);
    return {a.x * s, a.y * s, a.z * s, std::cos(h)};
}

// Inverse of fileQuat for a unit quaternion: atan2 gives the half angle h in [0, pi], and angle =
// -2h restores the file's sign. A rotation with no vector part becomes angle 0 about z, since its
// axis is undefined.
AxisAngle toAxisAngle(const Quat& q) {
    float v = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    if (v < 1e-9f) return {0, 0, 1, 0};
    float h = std::atan2(v, q.w);
    return {q.x / v, q.y / v, q.z / v, -2.0f * h};
}

AxisAngle printed(const AxisAngle& a) {
    return {reread(a.x), reread(a.y), reread(a.z), reread(a.angle)};
}

// What the reader makes of relative sample n after the absolute sample p.
AxisAngle accumulate(const AxisAngle& n, const AxisAngle& p) {
    // The relative sample comes first and the previous absolute one second, the same order
    // encodeRotationSamples divides by.
    Quat r = mul(fileQuat(n), fileQuat(p));
    // When r.w >= 1 the rotation is identity and sin(theta) would be zero; the small theta keeps
    // the divisions finite. The axis is divided by sin(theta), not by the length of the vector
    // part, so the result is exactly what the reader holds even when it is not unit length.
    float theta = r.w >= 1.0f ? 0.0001f : std::acos(r.w);
    float s = std::sin(theta);
    return {r.x / s, r.y / s, r.z / s, -2.0f * theta};
}

// Exchanges y and z, the same axis swap the writer applies to positions.
Quat gameToFile(const Quat& q) { return {q.x, q.z, q.y, q.w}; }

// How the track turns a file sample into the game's quaternion (axis swapped, normalised).
Quat trackQuat(const AxisAngle& a) {
    float h = -a.angle * 0.5f;
    float s = std::sin(h), c = std::cos(h);
    // y and z are swapped back into game space. The result is renormalised because printed
    // components need not form a unit quaternion.
    Quat q{a.x * s, a.z * s, a.y * s, c};
    float n = std::sqrt(c * c + q.x * q.x + q.y * q.y + q.z * q.z);
    return {q.x / n, q.y / n, q.z / n, q.w / n};
}

struct Out {
    std::string s;
    // One tab per indent level.
    void line(int indent, const std::string& text) {
        s.append(static_cast<size_t>(indent), '\t');
        s += text;
        s += '\n';
    }
};

std::string vec(Vec3 v) { return fmt(v.x) + " " + fmt(v.y) + " " + fmt(v.z); }

}  // namespace

std::vector<AxisAngle> encodeRotationSamples(const std::vector<Quat>& gameRotations) {
    std::vector<AxisAngle> out;
    AxisAngle prev{0, 0, 1, 0};
    for (size_t k = 0; k < gameRotations.size(); ++k) {
        // Normalised first so that toAxisAngle's atan2 sees a unit quaternion.
        Quat target = gameToFile(normalize(gameRotations[k]));
        // q and -q are the same rotation. Keeping w >= 0 limits the half angle to pi/2, so every
        // printed angle lies in [-pi, 0].
        if (target.w < 0) target = {-target.x, -target.y, -target.z, -target.w};
        if (k == 0) {
            // The first sample is absolute and is stored rounded, as the reader will see it.
            AxisAngle a = printed(toAxisAngle(target));
            out.push_back(a);
            prev = a;
            continue;
        }
        Quat p = fileQuat(prev);
        // prev comes from accumulate and need not be unit length, so the inverse is the conjugate
        // divided by the squared norm rather than the bare conjugate.
        float n2 = p.x * p.x + p.y * p.y + p.z * p.z + p.w * p.w;
        Quat inv = conjugate(p);
        inv = {inv.x / n2, inv.y / n2, inv.z / n2, inv.w / n2};
        // rel * prev = target, which matches the multiplication order in accumulate.
        AxisAngle rel = printed(toAxisAngle(mul(target, inv)));
        out.push_back(rel);
        // prev follows what the reader rebuilds from the rounded samples, not the exact target.
        // The next relative sample therefore absorbs this sample's rounding instead of letting it
        // build up along the track.
        prev = accumulate(rel, prev);
    }
    return out;
}

std::vector<Quat> decodeRotationSamples(const std::vector<AxisAngle>& samples) {
    std::vector<Quat> out;
    AxisAngle prev{0, 0, 1, 0};
    for (size_t k = 0; k < samples.size(); ++k) {
        // The first sample is absolute; each later one is folded onto the running rotation exactly
        // as the encoder assumed.
        prev = k == 0 ? samples[k] : accumulate(samples[k], prev);
        out.push_back(trackQuat(prev));
    }
    return out;
}

std::string writeAse(const AseSceneDesc& scene) {
    Out o;
    // Reserves 1 MiB up front to avoid repeated regrowth on large scenes.
    o.s.reserve(1 << 20);
    o.line(0, "*COMMENT \"Tessary game data, made by assetgen\"");
    o.line(0, "*SCENE {");
    o.line(1, "*SCENE_FIRSTFRAME 0");
    o.line(1, "*SCENE_LASTFRAME " + std::to_string(scene.lastFrame));
    o.line(1, "*SCENE_FRAMESPEED " + std::to_string(kFrameSpeed));
    o.line(1, "*SCENE_TICKSPERFRAME " + std::to_string(kTicksPerFrame));
    o.line(0, "}");

    o.line(0, "*MATERIAL_LIST {");
    // Material indices follow list order; nodes refer to them through materialRef.
    o.line(1, "*MATERIAL_COUNT " + std::to_string(scene.materials.size()));
    for (size_t i = 0; i < scene.materials.size(); ++i) {
        const auto& m = scene.materials[i];
        o.line(1, "*MATERIAL " + std::to_string(i) + " {");
        o.line(2, "*MATERIAL_NAME \"" + m.name + "\"");
        o.line(2, "*MATERIAL_DIFFUSE 1.000000 1.000000 1.000000");
        o.line(2, "*MATERIAL_TRANSPARENCY 0.000000");
        if (!m.bitmap.empty()) {
            o.line(2, "*MAP_DIFFUSE {");
            o.line(3, "*BITMAP \"data\\" + m.bitmap + "\"");
            o.line(2, "}");
            o.line(2, "*UVW_U_TILING 1.000000");
            o.line(2, "*UVW_V_TILING 1.000000");
        }
        o.line(1, "}");
    }
    o.line(0, "}");

    for (const auto& n : scene.nodes) {
        o.line(0, n.helper ? "*HELPEROBJECT {" : "*GEOMOBJECT {");
        o.line(1, "*NODE_NAME \"" + n.name + "\"");
        if (!n.parent.empty()) o.line(1, "*NODE_PARENT \"" + n.parent + "\"");
        // File matrix = S x M x S: rows 1 and 2 exchanged, y and z columns exchanged.
        o.line(1, "*NODE_TM {");
        // Example: file row 2 is game row 1, the up axis, with its y and z exchanged, so the
        // game's up lands in the file's z row and column.
        const int rowOf[4] = {0, 2, 1, 3};
        for (int r = 0; r < 4; ++r) {
            Vec3 row = swapYZ(n.world.row(rowOf[r]));
            o.line(2, "*TM_ROW" + std::to_string(r) + " " + vec(row));
        }
        o.line(1, "}");

        if (!n.vertices.empty()) {
            o.line(1, "*MESH {");
            o.line(2, "*TIMEVALUE 0");
            o.line(2, "*MESH_NUMVERTEX " + std::to_string(n.vertices.size()));
            o.line(2, "*MESH_NUMFACES " + std::to_string(n.faces.size()));
            o.line(2, "*MESH_VERTEX_LIST {");
            for (size_t i = 0; i < n.vertices.size(); ++i) {
                std::string text =
                    "*MESH_VERTEX " + std::to_string(i) + " " + vec(swapYZ(n.vertices[i]));
                // Vertices past the end of weights, or with an empty list, get no physique suffix.
                if (i < n.weights.size() && !n.weights[i].empty()) {
                    const auto& w = n.weights[i];
                    // One bone is written as rigid. Two or more are written as a blend of bone and
                    // weight pairs with four decimals, such as Bip01_Spine 0.7000.
                    if (w.size() == 1) {
                        text += " *MESH_PHY_RIGID " + w[0].bone;
                    } else {
                        text += " *MESH_PHY_RIGIDBLEND";
                        for (const auto& e : w) {
                            char buf[32];
                            std::snprintf(buf, sizeof buf, " %.4f", e.weight);
                            text += " " + e.bone + buf;
                        }
                    }
                }
                o.line(3, text);
            }
            o.line(2, "}");
            // The file's winding is the reverse of the game's once y and z are exchanged:
            // the file's corners A, B, C are the game's corners 0, 2, 1.
            auto order = [](const AseFace&, int k) { return k == 0 ? 0 : 3 - k; };
            o.line(2, "*MESH_FACE_LIST {");
            for (size_t i = 0; i < n.faces.size(); ++i) {
                const auto& f = n.faces[i];
                o.line(3, "*MESH_FACE " + std::to_string(i) +
                              ": A: " + std::to_string(f.v[order(f, 0)]) +
                              " B: " + std::to_string(f.v[order(f, 1)]) +
                              " C: " + std::to_string(f.v[order(f, 2)]) + " *MESH_MTLID 0");
            }
            o.line(2, "}");
            if (!n.tverts.empty()) {
                o.line(2, "*MESH_NUMTVERTEX " + std::to_string(n.tverts.size()));
                o.line(2, "*MESH_TVERTLIST {");
                for (size_t i = 0; i < n.tverts.size(); ++i)
                    o.line(3, "*MESH_TVERT " + std::to_string(i) + " " + fmt(n.tverts[i].first) +
                                  " " + fmt(n.tverts[i].second) + " 0.000000");
                o.line(2, "}");
                // Each geometric face has exactly one texture face.
                o.line(2, "*MESH_NUMTVFACES " + std::to_string(n.faces.size()));
                o.line(2, "*MESH_TFACELIST {");
                for (size_t i = 0; i < n.faces.size(); ++i) {
                    const auto& f = n.faces[i];
                    // Texture corners use the same order, so each UV stays with its vertex.
                    o.line(3, "*MESH_TFACE " + std::to_string(i) + " " +
                                  std::to_string(f.t[order(f, 0)]) + " " +
                                  std::to_string(f.t[order(f, 1)]) + " " +
                                  std::to_string(f.t[order(f, 2)]));
                }
                o.line(2, "}");
            }
            o.line(2, "*MESH_NORMALS {");
            for (size_t i = 0; i < n.faces.size(); ++i) {
                const auto& f = n.faces[i];
                // The face normal is computed from corners 0, 1, 2 in the game's winding, so it
                // points out of the surface before the axis swap.
                Vec3 a = n.vertices[f.v[0]], b = n.vertices[f.v[1]], c = n.vertices[f.v[2]];
                Vec3 fn = swapYZ(normalize(cross(b - a, c - a)));
                o.line(3, "*MESH_FACENORMAL " + std::to_string(i) + " " + vec(fn));
                for (int k = 0; k < 3; ++k) {
                    // Vertex normals follow the file's corner order and are keyed by vertex index.
                    int c2 = order(f, k);
                    o.line(4, "*MESH_VERTEXNORMAL " + std::to_string(f.v[c2]) + " " +
                                  vec(swapYZ(normalize(f.n[c2]))));
                }
            }
            o.line(2, "}");
            o.line(1, "}");
        }

        if (!n.posKeys.empty() || !n.rotKeys.empty()) {
            o.line(1, "*TM_ANIMATION {");
            if (!n.posKeys.empty()) {
                o.line(2, "*CONTROL_POS_TRACK {");
                // Times are in ticks: frame 3 becomes 3 * 160 = 480.
                for (const auto& k : n.posKeys)
                    o.line(3, "*CONTROL_POS_SAMPLE " + std::to_string(k.frame * kTicksPerFrame) +
                                  " " + vec(swapYZ(k.pos)));
                o.line(2, "}");
            }
            if (!n.rotKeys.empty()) {
                std::vector<Quat> q;
                for (const auto& k : n.rotKeys) q.push_back(k.rot);
                // One sample is returned per key, so samples[i] pairs with rotKeys[i].
                auto samples = encodeRotationSamples(q);
                o.line(2, "*CONTROL_ROT_TRACK {");
                for (size_t i = 0; i < samples.size(); ++i) {
                    const auto& a = samples[i];
                    o.line(3, "*CONTROL_ROT_SAMPLE " +
                                  std::to_string(n.rotKeys[i].frame * kTicksPerFrame) + " " +
                                  fmt(a.x) + " " + fmt(a.y) + " " + fmt(a.z) + " " + fmt(a.angle));
                }
                o.line(2, "}");
            }
            o.line(1, "}");
        }
        // Only mesh nodes carry a material reference.
        if (!n.vertices.empty()) o.line(1, "*MATERIAL_REF " + std::to_string(n.materialRef));
        o.line(0, "}");
    }
    return o.s;
}

}  // namespace tessary::assetgen
