#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "render/RenderDevice.h"
#include "render/SoftRaster.h"

namespace tessary {

class RasterWorkers;

// A render device that draws into memory: a 16-bit X1R5G5B5 colour buffer, a 16-bit depth
// buffer in two halves, and a table of up to 63 software textures. It shows nothing;
// SoftRenderer adds presentation.
//
// The depth buffer is never cleared in full: each frame's depths are offset by a bias that
// moves down by a quarter of the depth range per clear, so stale depths from the previous
// frames always lie behind new ones, and meanwhile the other half is cleared a quarter per
// frame. After three frames the halves swap.
class SoftRasterTarget : public RenderDevice {
public:
    static constexpr int kTextureSlots = 64;  // entry 0 is never used
    static constexpr int kMaxSide = 8192;
    // With several threads: the commands and vertices recorded before they must be drawn,
    // and how many commands the workers are handed at a time while a frame is submitted.
    static constexpr std::size_t kCommandRoom = 8192;
    static constexpr std::size_t kVertexRoom = 32768;
    static constexpr std::size_t kFeedBatch = 64;

    SoftRasterTarget();
    ~SoftRasterTarget() override;
    SoftRasterTarget(const SoftRasterTarget&) = delete;
    SoftRasterTarget& operator=(const SoftRasterTarget&) = delete;

    void clear(std::uint32_t word) override;
    void beginFrame() override {}
    void endFrame() override {}
    void present() override {}
    TextureHandle createTexture(const TextureImage& image) override;
    void releaseTexture(TextureHandle handle) override;
    std::int64_t textureBytes(int, int) const override {
        return 2 * SoftTexture::kSide * SoftTexture::kSide;
    }
    void drawPolygon(const ScreenVertex* const* vertices, std::uint32_t mode,
                     TextureHandle texture) override;
    void drawLine(const ScreenVertex* a, const ScreenVertex* b, std::uint32_t mode) override;
    std::string_view name() const override { return "soft"; }
    // The colour buffer as it stands (this target presents nothing).
    bool readFrame(std::vector<std::uint8_t>& rgb, int& width, int& height) override;

    // Draws on this many threads from now on (1: as submitted, on the caller's thread).
    void setThreads(int count);
    // Draws everything recorded; the buffers then hold the frame so far.
    void flush() {
        if (!commands_.empty()) drawRecorded();
    }

    // Allocates the colour and depth buffers (freeing earlier ones). False for a size that is
    // not positive or larger than kMaxSide.
    virtual bool setSize(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    int pitch() const { return pitch_; }
    const std::uint16_t* colourBuffer() const { return colour_.get(); }
    const std::uint16_t* depthBuffer() const { return depthHalf_; }
    const std::uint16_t* depthAllocation() const { return depth_.get(); }
    int depthBias() const { return depthBias_; }
    const SoftTexture* texture(TextureHandle handle) const;
    // The next handle the process-wide counter hands out (64 once it is used up).
    static int textureCounter() { return textureCounter_; }

    // Expands X1R5G5B5 rows to 8-bit RGB, each 5-bit channel c becoming c << 3 | c >> 2.
    static void expandToRgb(const std::uint16_t* pixels, int width, int height, int pitch,
                            std::vector<std::uint8_t>& rgb);

protected:
    // Exchanges the colour buffer with another of width * height + kRasterPadding pixels.
    void swapColourBuffer(std::unique_ptr<std::uint16_t[]>& other) { colour_.swap(other); }
    std::uint16_t* writableColourBuffer() { return colour_.get(); }

private:
    // A recorded polygon (count > 0, vertices[first .. first + count)) or line (count 0,
    // vertices first and first + 1), and the rows it can touch.
    struct Command {
        std::uint32_t mode;
        TextureHandle texture;
        std::uint32_t first;
        int count;
        int rowBegin, rowEnd;
    };

    void clearDepthStep();
    void fillColour(std::uint32_t word);
    // Room for one more command of count vertices; draws what is recorded when full, so the
    // records never move while the workers read them.
    void makeRoom(int count);
    void recorded();
    bool bandsFit() const;
    void drawRecorded();
    void drawBand(int rowBegin, int rowEnd, std::size_t first, std::size_t last) const;
    static void drawStreamJob(void* target, int index);

    int width_ = 0;
    int height_ = 0;
    int pitch_ = 0;
    std::unique_ptr<std::uint16_t[]> colour_;
    std::uint16_t* depthHalf_ = nullptr;
    std::unique_ptr<std::uint16_t[]> depth_;  // both halves
    int depthBias_ = 0;
    std::uint32_t clearCounter_ = 0;  // bytes of the other half already cleared
    std::array<std::unique_ptr<SoftTexture>, kTextureSlots> textures_;

    int threads_ = 1;
    std::unique_ptr<RasterWorkers> workers_;
    std::vector<Command> commands_;
    std::vector<ScreenVertex> vertices_;
    // The workers draw while the frame is still being submitted: the commands below
    // published_ are theirs to draw, each its own band, as they arrive; closing_ says that no
    // more will come. streaming_: the workers have this batch's job.
    std::atomic<std::size_t> published_{0};
    std::atomic<bool> closing_{false};
    bool streaming_ = false;
    std::mutex feedMutex_;
    std::condition_variable fed_;

    // Shared by every target in the process and never reset.
    static inline int textureCounter_ = 1;
};

}  // namespace tessary
