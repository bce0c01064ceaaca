// Model benchmarks: ASE parsing throughput, and the per-frame cost of a blended character
// (pose, skinning, projection and the toon draw with outlines).
//
//   build/bench_model
//
// The draw benchmark also counts heap allocations per frame (expected 0).

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>

#include "base/math/SineTable.h"
#include "render/View.h"
#include "model/AseScene.h"
#include "model/Model.h"
#include "render/RenderDevice.h"

namespace {

// Counted by the replacement operator new below and read before and after BM_CharacterFrame's
// timed loop. Relaxed ordering is enough because only the total is used.
std::atomic<long> allocations{0};

}  // namespace

// The allocator is replaced as a whole: the free in delete matches the malloc in new, which the
// compiler, treating new and delete as built-ins, cannot see.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    // A zero-byte request asks malloc for one byte, so new still returns a distinct pointer rather
    // than a possible null. A failed malloc throws bad_alloc, as the throwing new must.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Both forms free with std::free, the sized one ignoring its size. The default array forms forward
// to these operators, so array allocations are counted too.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

using namespace tessary;

namespace {

// Every argument is a double, so formats may use floating conversions only; integers such as
// vertex indices are passed as doubles and printed with %.0f. Unused trailing arguments are
// ignored, and output longer than 159 bytes is truncated.
void appendf(std::string& s, const char* format, double a, double b = 0, double c = 0,
             double d = 0) {
    char line[160];
    std::snprintf(line, sizeof line, format, a, b, c, d);
    s += line;
}

// A character: a tube of rings x segments vertices along a chain of bones, every vertex
// blended between the two bones nearest to its ring, with smooth normals and keys on every bone.
std::string characterAse(const char* name, int rings, int segments, int bones, int keys) {
    // 100 frames at 160 ticks each make 16000 ticks, the span the position and rotation keys below
    // are spread over.
    std::string s =
        "*SCENE {\n\t*SCENE_LASTFRAME 100\n\t*SCENE_FRAMESPEED 30\n\t*SCENE_TICKSPERFRAME 160\n}\n";
    const double height = 200.0, radius = 20.0;
    // Bone b is a helper named "<name> Bip<b>", parented to bone b - 1 to form a chain and placed
    // at height * b / bones on z. With 12 bones, bone 3 sits at 50.
    for (int b = 0; b < bones; ++b) {
        s += "*HELPEROBJECT {\n\t*NODE_NAME \"" + std::string(name) + " Bip" + std::to_string(b) +
             "\"\n";
        if (b > 0)
            s += "\t*NODE_PARENT \"" + std::string(name) + " Bip" + std::to_string(b - 1) + "\"\n";
        appendf(
            s,
            "\t*NODE_TM {\n\t\t*TM_ROW0 1.0000\t0.0000\t0.0000\n\t\t*TM_ROW1 0.0000\t1.0000\t0.0000\n"
            "\t\t*TM_ROW2 0.0000\t0.0000\t1.0000\n\t\t*TM_ROW3 0.0000\t0.0000\t%.4f\n\t}\n",
            height * b / bones);
        s += "\t*TM_ANIMATION {\n\t\t*CONTROL_POS_TRACK {\n";
        // Keys fall every 16000 / keys ticks. Bone 0's position keys are all zero and the other
        // bones' keys carry height / bones on z. Each rotation key's last value is 0 on the first
        // key and 0.0020 on the rest.
        for (int k = 0; k < keys; ++k)
            appendf(s, "\t\t\t*CONTROL_POS_SAMPLE %.0f\t0.0000\t0.0000\t%.4f\n", k * 16000.0 / keys,
                    b ? height / bones : 0.0);
        s += "\t\t}\n\t\t*CONTROL_ROT_TRACK {\n";
        for (int k = 0; k < keys; ++k)
            appendf(s, "\t\t\t*CONTROL_ROT_SAMPLE %.0f\t1.0000\t0.0000\t0.0000\t%.4f\n",
                    k * 16000.0 / keys, k ? 0.002 : 0.0);
        s += "\t\t}\n\t}\n}\n";
    }
    const int vertices = rings * segments;
    s += "*GEOMOBJECT {\n\t*NODE_NAME \"" + std::string(name) + " skin\"\n";
    s +=
        "\t*NODE_TM {\n\t\t*TM_ROW0 1 0 0\n\t\t*TM_ROW1 0 1 0\n\t\t*TM_ROW2 0 0 1\n\t\t*TM_ROW3 0 0 0\n\t}\n";
    s += "\t*MESH {\n\t\t*MESH_NUMVERTEX " + std::to_string(vertices) + "\n";
    std::vector<std::array<int, 3>> faces;
    // Two triangles per segment between each pair of neighbouring rings, with (k + 1) % segments
    // wrapping the last segment back to the first so the tube closes. For example, 40 rings of 25
    // give 2 * 25 * 39 = 1950 faces over 1000 vertices.
    for (int r = 0; r + 1 < rings; ++r)
        for (int k = 0; k < segments; ++k) {
            int a = r * segments + k, b = r * segments + (k + 1) % segments;
            faces.push_back({a, b, b + segments});
            faces.push_back({a, b + segments, a + segments});
        }
    s += "\t\t*MESH_NUMFACES " + std::to_string(faces.size()) + "\n\t\t*MESH_PHYSIQUE_LIST {\n";
    // Ring 0 maps to bone 0 and the last ring to the last bone, so rings must be at least 2. With
    // 40 rings and 12 bones, ring 20 gives along = 20 / 39 * 11 = 5.64: bones 5 and 6, weighted
    // 0.36 and 0.64. The last ring gives along = 11, bone 11 twice, with weight 0 on the second.
    for (int v = 0; v < vertices; ++v) {
        int r = v / segments, k = v % segments;
        double angle = k * 2 * M_PI / segments,
               along = static_cast<double>(r) / (rings - 1) * (bones - 1);
        int b0 = static_cast<int>(along), b1 = std::min(b0 + 1, bones - 1);
        double w1 = along - b0;
        // Positions lie on a circle of radius 20 around the z axis, at height 200 * r / (rings -
        // 1).
        appendf(s, "\t\t\t*MESH_PHYSIQUE_VERTEX %.0f\t%.4f\t%.4f\t%.4f", v,
                radius * std::cos(angle), radius * std::sin(angle), height * r / (rings - 1));
        s += " *MESH_PHY_RIGIDBLEND \"" + std::string(name) + " Bip" + std::to_string(b0) + "\" ";
        appendf(s, "%.4f \"", 1.0 - w1);
        s += std::string(name) + " Bip" + std::to_string(b1) + "\" ";
        appendf(s, "%.4f\n", w1);
    }
    s += "\t\t}\n\t\t*MESH_FACE_LIST {\n";
    for (size_t f = 0; f < faces.size(); ++f) {
        char line[200];
        std::snprintf(
            line, sizeof line,
            "\t\t\t*MESH_FACE %5zu:    A: %5d B: %5d C: %5d AB:    1 BC:    1 CA:    0\t *MESH_SMOOTHING 1 \t*MESH_MTLID 0\n",
            f, faces[f][0], faces[f][1], faces[f][2]);
        s += line;
    }
    s += "\t\t}\n\t\t*MESH_NORMALS {\n";
    // Face normals are written as zero vectors. Each corner's vertex normal points straight out
    // from the z axis and is the same for every face sharing that vertex.
    for (size_t f = 0; f < faces.size(); ++f) {
        appendf(s, "\t\t\t*MESH_FACENORMAL %.0f\t0.0000\t0.0000\t0.0000\n", static_cast<double>(f));
        for (int v : faces[f]) {
            double angle = (v % segments) * 2 * M_PI / segments;
            appendf(s, "\t\t\t\t*MESH_VERTEXNORMAL %.0f\t%.4f\t%.4f\t0.0000\n", v, std::cos(angle),
                    std::sin(angle));
        }
    }
    s += "\t\t}\n\t}\n}\n";
    return s;
}

void BM_AseParse(benchmark::State& state) {
    std::string text;
    // Eight characters named c0 to c7, so their node names do not clash, each with 200 keys per
    // bone, joined into one text. The MB counter reports its size in millions of bytes.
    for (int c = 0; c < 8; ++c)
        text += characterAse((std::string("c") + std::to_string(c)).c_str(), 40, 25, 12, 200);
    for (auto _ : state) {
        // A fresh scene each iteration, so every parse starts from empty.
        AseScene scene;
        scene.parse(text.data(), text.size(), "bench.ase");
        benchmark::DoNotOptimize(scene.nodes.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(text.size()));
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(BM_AseParse)->Unit(benchmark::kMillisecond);

// Through the stream layer, from a loose file.
void BM_AseLoadFile(benchmark::State& state) {
    std::string text;
    for (int c = 0; c < 8; ++c)
        text += characterAse((std::string("c") + std::to_string(c)).c_str(), 40, 25, 12, 200);
    const std::string path = "/tmp/bench_model_scene.ase";
    std::ofstream(path, std::ios::binary) << text;
    for (auto _ : state) {
        AseScene scene;
        benchmark::DoNotOptimize(scene.load(path.c_str()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(text.size()));
    std::remove(path.c_str());
}
BENCHMARK(BM_AseLoadFile)->Unit(benchmark::kMillisecond);

// Takes the polygons and drops them: the model's own work is what is measured.
class NullDevice : public RenderDevice {
public:
    // Counts drawPolygon calls for polygons_per_frame; every texture gets handle 0.
    long polygons = 0;
    void clear(std::uint32_t) override {}
    void beginFrame() override {}
    void endFrame() override {}
    void present() override {}
    TextureHandle createTexture(const TextureImage&) override { return 0; }
    void releaseTexture(TextureHandle) override {}
    void drawPolygon(const ScreenVertex* const*, std::uint32_t, TextureHandle) override {
        ++polygons;
    }
    void drawLine(const ScreenVertex*, const ScreenVertex*, std::uint32_t) override {}
};

void BM_CharacterFrame(benchmark::State& state) {
    const std::string path = "/tmp/bench_model_character.ase";
    std::ofstream(path, std::ios::binary) << characterAse("hero", 40, 25, 12, 60);
    Model model;
    model.load(path.c_str(), nullptr);
    std::remove(path.c_str());
    // The benchmark argument is the draw mode, DRAW_PLAIN or DRAW_TOON.
    model.setDrawMode(static_cast<int>(state.range(0)));
    model.setOutlineWidth(1.5f);

    NullDevice device;
    buildSineTable();
    View view;
    view.setViewport(0, 0, 640, 360);
    view.setFov(1.2f);
    view.setDepthRange(100.0f, 1000.0f);
    Matrix camera = Matrix::identity();
    // The camera is the identity with a translation row of y = 100 and z = -400.
    camera.m[3][1] = 100.0f;
    camera.m[3][2] = -400.0f;
    view.setTransform(camera);
    view.setDevice(&device);
    view.prepare();

    float t = 0.0f;
    // Snapshot taken so allocations_per_frame counts only allocations made during the timed
    // frames.
    long allocationsBefore = allocations.load();
    for (auto _ : state) {
        // t steps 0.016 per frame and returns to 0 once past model.length, so long runs loop over
        // the whole timeline.
        t += 0.016f;
        if (t > model.length) t = 0.0f;
        model.pose(nullptr, t, 1.0f);
        model.draw(view, 0);
    }
    long allocated = allocations.load() - allocationsBefore;
    state.counters["vertices"] = model.meshes.empty() ? 0 : model.meshes[0]->vertexCount();
    state.counters["polygons_per_frame"] =
        static_cast<double>(device.polygons) / static_cast<double>(state.iterations());
    state.counters["allocations_per_frame"] =
        static_cast<double>(allocated) / static_cast<double>(state.iterations());
    // kIsRate divides by elapsed seconds, so iterations / 1000 per second reads as characters per
    // millisecond. For example, 50000 frames in 2 s show as 25.
    state.counters["characters_per_ms"] = benchmark::Counter(
        static_cast<double>(state.iterations()) / 1000.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CharacterFrame)->Arg(DRAW_PLAIN)->Arg(DRAW_TOON)->Unit(benchmark::kMicrosecond);

}  // namespace
