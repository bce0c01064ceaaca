#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "render/RenderDevice.h"

namespace tessary::test {

// A render device that keeps a copy of every polygon it is handed (and the pointers it came
// through), so tests can check what the view and the mesh code submitted.
class RecordingDevice : public RenderDevice {
public:
    struct Polygon {
        std::vector<ScreenVertex> vertices;
        std::vector<const ScreenVertex*> pointers;
        std::uint32_t mode;
        TextureHandle texture;
    };
    std::vector<Polygon> polygons;

    void clear(std::uint32_t) override {}
    void beginFrame() override {}
    void endFrame() override {}
    void present() override {}
    TextureHandle createTexture(const TextureImage&) override { return 0; }
    void releaseTexture(TextureHandle) override {}
    void drawPolygon(const ScreenVertex* const* v, std::uint32_t mode, TextureHandle t) override {
        Polygon p{{}, {}, mode, t};
        for (std::uint32_t i = 0; i < (mode & PF_VERTEX_COUNT); ++i) {
            p.vertices.push_back(*v[i]);
            p.pointers.push_back(v[i]);
        }
        polygons.push_back(std::move(p));
    }
    void drawLine(const ScreenVertex*, const ScreenVertex*, std::uint32_t) override {}
};

}  // namespace tessary::test
