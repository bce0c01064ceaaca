#include <gtest/gtest.h>

#include <vector>

#include "model/Mesh.h"
#include "render/View.h"
#include "support/RecordingDevice.h"

namespace tessary {
namespace {

using test::RecordingDevice;

// A plain mesh that lies wholly outside one clip plane is neither projected nor drawn; what
// reaches the device is exactly what drawing it would give (the clipper rejects each of its
// triangles), for meshes inside, straddling and outside the view on every side.
TEST(MeshCull, PlainMeshesOutsideTheViewDrawWhatTheClipperWouldLeave) {
    struct Case {
        const char* name;
        Vector shift;
        bool seen;
    } cases[] = {
        {"inside", {0, 0, 0}, true},          {"straddling the right edge", {300, 0, 0}, true},
        {"far right", {5000, 0, 0}, false},   {"far left", {-5000, 0, 0}, false},
        {"far above", {0, -5000, 0}, false},  {"far below", {0, 5000, 0}, false},
        {"behind", {0, 0, -10}, false},       {"beyond the far plane", {0, 0, 1e6f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bone bone;
        bone.composed = Matrix::identity();
        auto data = std::make_shared<MeshData>();
        // Two triangles laid out directly in scaled view space.
        for (Vector p : {Vector{0, -100, 2}, Vector{-100, 100, 2}, Vector{100, 100, 2},
                         Vector{120, -80, 3}})
            data->positions.push_back(p + c.shift);
        data->normals = {{0, 0, -1}};
        data->corners = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
        data->faceCorners = {0, 1, 2, 0, 2, 3};
        data->faceCount = 2;
        data->influences.assign(data->positions.size(), 0);
        data->offsets = {Matrix::identity()};
        data->groups = {FaceGroup{0, data->faceCount, {}}};

        std::vector<RecordingDevice::Polygon> drawn[2];
        for (bool plain : {false, true}) {
            RecordingDevice device;
            View view;
            view.setViewport(0, 0, 640, 360);
            view.setDepthRange(100.0f, 1000.0f);
            view.setDevice(&device);
            Mesh mesh(data, {&bone});
            const std::uint32_t flags = mesh.prepare(view, 0, plain);
            mesh.draw(view, flags, DRAW_PLAIN);
            drawn[plain] = device.polygons;
        }
        EXPECT_EQ(!drawn[true].empty(), c.seen);
        ASSERT_EQ(drawn[true].size(), drawn[false].size());
        for (std::size_t i = 0; i < drawn[true].size(); ++i) {
            ASSERT_EQ(drawn[true][i].vertices.size(), drawn[false][i].vertices.size());
            for (std::size_t k = 0; k < drawn[true][i].vertices.size(); ++k) {
                EXPECT_EQ(drawn[true][i].vertices[k].x, drawn[false][i].vertices[k].x);
                EXPECT_EQ(drawn[true][i].vertices[k].y, drawn[false][i].vertices[k].y);
                EXPECT_EQ(drawn[true][i].vertices[k].z, drawn[false][i].vertices[k].z);
            }
        }
    }
}

}  // namespace
}  // namespace tessary
