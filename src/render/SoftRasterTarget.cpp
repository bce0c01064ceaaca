/*
 * Implements the memory render target: buffer allocation, depth clearing by stepping a bias,
 * conversion of images into 256-texel texture records, and drawing either at once or, with several
 * threads, recorded into commands_ and vertices_ and drawn by workers in horizontal bands. The
 * recording thread hands over a count of ready commands through published_, feedMutex_ and fed_.
 * Workers draw up to that count and return once closing_ is set and nothing new remains. Anything
 * that replaces buffers, frees or reuses a texture slot, changes the thread count or reads the
 * frame calls flush first, because recorded commands reach buffers and textures only when drawn.
 */
#include "render/SoftRasterTarget.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "render/RasterWorkers.h"

namespace tessary {
namespace {

// With kBiasFirst these give three frames per half, at biases 0xBFFF00, 0x7FFF00 and 0x3FFF00; one
// more step would go below zero, so the fourth depth clear swaps halves instead.
constexpr int kBiasStep = 0x400000;     // a quarter of the 24-bit depth range
constexpr int kBiasFirst = 0xBFFF00;    // bias of the first frame in a fresh half
// Below kBiasStep, so the first depth clear after setSize takes the swapping branch at once.
constexpr int kBiasAllocated = 0xBFFF;  // bias right after allocation

// Keeps the top five bits of each 8-bit channel; e.g. r 0xFF, g 0x80, b 0x08 gives 0x7C00 | 0x200
// | 0x01 = 0x7E01.
inline std::uint16_t texel555(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return static_cast<std::uint16_t>(((r & 0xF8) << 7) | ((g & 0xF8) << 2) | (b >> 3));
}

// Converts the image into the record's 256-texel rows. An image larger than 256 in either
// direction is reduced to fit with a box filter: each texel averages the source pixels that
// fall into it.
void convertImage(const TextureImage& image, SoftTexture& record) {
    constexpr int side = SoftTexture::kSide;
    const int w = record.width;
    const int h = record.height;
    std::uint16_t* texels = record.texels.get();
    // When neither side is clipped, y0 and x0 come out as ty and tx, so each texel takes exactly
    // one source pixel.
    const bool reduce = w != image.width || h != image.height;

    for (int ty = 0; ty < h; ++ty) {
        const std::int64_t y0 = static_cast<std::int64_t>(ty) * image.height / h;
        const std::int64_t y1 =
            reduce ? static_cast<std::int64_t>(ty + 1) * image.height / h : y0 + 1;
        for (int tx = 0; tx < w; ++tx) {
            // e.g. a source 600 wide into 256 texels: texel 0 averages columns 0..1, texel 1
            // columns 2..3, texel 2 columns 4..6; no box is empty because the source is never
            // smaller than the record.
            const std::int64_t x0 = static_cast<std::int64_t>(tx) * image.width / w;
            const std::int64_t x1 =
                reduce ? static_cast<std::int64_t>(tx + 1) * image.width / w : x0 + 1;
            std::uint64_t sb = 0, sg = 0, sr = 0;
            for (std::int64_t y = y0; y < y1; ++y) {
                // Source pixels are blue, green, red, three bytes each; the 64-bit offset keeps y
                // * pitch from overflowing.
                const std::uint8_t* p = image.pixels + y * image.pitch + 3 * x0;
                for (std::int64_t x = x0; x < x1; ++x, p += 3) {
                    sb += p[0];
                    sg += p[1];
                    sr += p[2];
                }
            }
            const std::uint64_t n = static_cast<std::uint64_t>((y1 - y0) * (x1 - x0));
            // Adding n / 2 before dividing rounds each average to nearest.
            texels[ty * side + tx] = texel555(static_cast<std::uint32_t>((sr + n / 2) / n),
                                              static_cast<std::uint32_t>((sg + n / 2) / n),
                                              static_cast<std::uint32_t>((sb + n / 2) / n));
        }
        // Columns w .. 255 repeat this row's last texel; the loop below then copies the finished
        // last row into rows h .. 255.
        std::fill(texels + ty * side + w, texels + (ty + 1) * side, texels[ty * side + w - 1]);
    }
    for (int ty = h; ty < side; ++ty)
        std::copy_n(texels + (h - 1) * side, side, texels + ty * side);
}

}  // namespace

SoftRasterTarget::SoftRasterTarget() = default;
SoftRasterTarget::~SoftRasterTarget() = default;

bool SoftRasterTarget::setSize(int width, int height) {
    // Recorded commands point into the current buffers, so they are drawn before those can be
    // replaced.
    flush();
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::unique_ptr<std::uint16_t[]> colour(new (std::nothrow)
                                                std::uint16_t[pixels + kRasterPadding]);
    std::unique_ptr<std::uint16_t[]> depth(new (std::nothrow)
                                               std::uint16_t[2 * pixels + kRasterPadding]);
    // On a failed allocation the new buffers are freed and the old buffers, size and bias stay as
    // they were.
    if (!colour || !depth) return false;
    // The span loops may read these spare pixels, so they are given a defined value.
    std::fill_n(colour.get() + pixels, kRasterPadding, 0);
    std::fill_n(depth.get() + 2 * pixels, kRasterPadding, 0);

    width_ = pitch_ = width;
    height_ = height;
    colour_ = std::move(colour);
    depth_ = std::move(depth);
    depthHalf_ = depth_.get();
    // With clearCounter_ at the full half and this bias, the first depth clear finds the other
    // half already cleared, swaps to it without a memset and sets kBiasFirst.
    depthBias_ = kBiasAllocated;
    clearCounter_ = static_cast<std::uint32_t>(pixels * 2);
    // pixels * 4 bytes covers both halves of 16-bit depths, setting each to 0xFFFF; the padding
    // keeps its zeros. At 8192 x 8192, pixels * 2 is 134217728, well within 32 bits.
    std::memset(depth_.get(), 0xFF, pixels * 4);
    return true;
}

void SoftRasterTarget::clear(std::uint32_t word) {
    if (!colour_) return;
    // Recorded draws belong before the clear, so they are drawn first.
    flush();
    if (word & CLEAR_DEPTH) clearDepthStep();
    if (word & CLEAR_COLOUR) fillColour(word);
}

// Clears the half not in use a quarter per call: with 100 x 100 pixels the half is 20000 bytes and
// a quarter 5000, so three stepping clears wipe bytes 0..15000 and the swapping clear wipes
// 15000..20000 before that half becomes current.
void SoftRasterTarget::clearDepthStep() {
    const std::size_t pixels = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    const std::uint32_t half = static_cast<std::uint32_t>(pixels * 2);
    const std::uint32_t quarter = half / 4;
    std::uint16_t* other = depthHalf_ == depth_.get() ? depth_.get() + pixels : depth_.get();
    auto* bytes = reinterpret_cast<unsigned char*>(other);

    if (depthBias_ - kBiasStep >= 0) {
        // min keeps the memset inside the half even when clearCounter_ has already passed it.
        const std::uint32_t end = std::min(clearCounter_ + quarter, half);
        if (clearCounter_ < end) std::memset(bytes + clearCounter_, 0xFF, end - clearCounter_);
        clearCounter_ += quarter;
        depthBias_ -= kBiasStep;
    } else {
        // Whatever the quarter steps left is cleared here, so the half swapped in holds only
        // 0xFFFF.
        if (clearCounter_ < half) std::memset(bytes + clearCounter_, 0xFF, half - clearCounter_);
        depthHalf_ = other;
        clearCounter_ = 0;
        depthBias_ = kBiasFirst;
    }
}

void SoftRasterTarget::fillColour(std::uint32_t word) {
    // Takes the top five bits of bits 16..23, 8..15 and 0..7 of word as red, green and blue, as
    // texel555 does; e.g. 0x00FF8008 gives 0x7E01. Only width * height pixels are filled, not the
    // padding.
    const auto pixel = static_cast<std::uint16_t>(((word >> 9) & 0x7C00) | ((word >> 6) & 0x3E0) |
                                                  ((word >> 3) & 0x1F));
    std::fill_n(colour_.get(), static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_),
                pixel);
}

TextureHandle SoftRasterTarget::createTexture(const TextureImage& image) {
    // Returns handle 0 for an empty size, no pixels, or rows shorter than three bytes per pixel.
    if (image.width <= 0 || image.height <= 0 || image.pixels == nullptr ||
        image.pitch < 3 * static_cast<std::int64_t>(image.width))
        return 0;
    flush();  // a free slot may be taken again

    auto record = std::make_unique<SoftTexture>();
    record->width = std::min(image.width, SoftTexture::kSide);
    record->height = std::min(image.height, SoftTexture::kSide);
    record->texels.reset(new (std::nothrow) std::uint16_t[SoftTexture::kSide * SoftTexture::kSide]);
    if (!record->texels) return 0;

    TextureHandle handle = 0;
    // textureCounter_ is shared by every target and hands out 1..63 once each across the process;
    // after that this target reuses its lowest empty slot, and returns 0 when all 63 are taken.
    if (textureCounter_ < kTextureSlots) {
        handle = textureCounter_++;
    } else {
        for (int i = 1; i < kTextureSlots && handle == 0; ++i)
            if (!textures_[i]) handle = i;
        if (handle == 0) return 0;
    }

    convertImage(image, *record);
    textures_[handle] = std::move(record);
    return handle;
}

void SoftRasterTarget::releaseTexture(TextureHandle handle) {
    // Recorded commands look their textures up only when drawn, so they are drawn before the
    // record goes. Handle 0 and handles of 64 or more are ignored.
    flush();
    if (handle > 0 && handle < kTextureSlots) textures_[handle].reset();
}

const SoftTexture* SoftRasterTarget::texture(TextureHandle handle) const {
    // Handle 0 and out-of-range handles give null, which the fillers take as untextured.
    return handle > 0 && handle < kTextureSlots ? textures_[handle].get() : nullptr;
}

void SoftRasterTarget::drawPolygon(const ScreenVertex* const* vertices, std::uint32_t mode,
                                   TextureHandle texture) {
    const int n = static_cast<int>(mode & PF_VERTEX_COUNT);
    if (n < 3 || vertices == nullptr || !colour_) return;
    if (mode & PF_WIREFRAME) {
        // Vertex i joins vertex i - 1 and vertex 0 joins n - 1: n edges closing the outline.
        for (int i = 0; i < n; ++i) drawLine(vertices[i], vertices[i == 0 ? n - 1 : i - 1], 0xFFFF);
        return;
    }
    if (threads_ > 1) {
        if (n > 31) return;  // more than the rasteriser fills
        // Flushes first if this command would not fit, so vertices_ never reallocates while
        // workers read it.
        makeRoom(n);
        // rowBegin starts at height_ and rowEnd at 0 so the loop narrows them to the vertices'
        // rows; e.g. y 10.7, 40.2 and -5 give rows 10, 40 and 0, so the command covers 0..40 and
        // drawBand skips bands starting at row 40 or later.
        Command command{mode, texture, static_cast<std::uint32_t>(vertices_.size()), n, height_, 0};
        for (int i = 0; i < n; ++i) {
            // Vertices are copied, so the caller's may change once the call returns.
            vertices_.push_back(*vertices[i]);
            const int row = softraster::vertexRow(vertices[i]->y, height_);
            command.rowBegin = std::min(command.rowBegin, row);
            command.rowEnd = std::max(command.rowEnd, row);
        }
        commands_.push_back(command);
        recorded();
        return;
    }
    // A handle naming no live texture draws untextured rather than reading a missing record.
    const SoftTexture* tex = this->texture(static_cast<TextureHandle>(texture & 0x7FF));
    const RasterSurface surface{colour_.get(), depthHalf_, width_, height_, pitch_, depthBias_};
    softraster::fillPolygon(surface, vertices, n, mode, tex);
}

void SoftRasterTarget::drawLine(const ScreenVertex* a, const ScreenVertex* b, std::uint32_t mode) {
    if (a == nullptr || b == nullptr || !colour_) return;
    if (threads_ > 1) {
        makeRoom(2);
        // A line is marked by count 0 and covers rows 0 to height_, so every band draws it.
        commands_.push_back({mode, 0, static_cast<std::uint32_t>(vertices_.size()), 0, 0, height_});
        vertices_.push_back(*a);
        vertices_.push_back(*b);
        recorded();
        return;
    }
    const RasterSurface surface{colour_.get(), depthHalf_, width_, height_, pitch_, depthBias_};
    softraster::drawLine(surface, *a, *b);
}

void SoftRasterTarget::setThreads(int count) {
    flush();
    threads_ = std::max(count, 1);
    workers_ = threads_ > 1 ? std::make_unique<RasterWorkers>(threads_) : nullptr;
    // Room for a busy frame; the records never grow past it (see makeRoom).
    commands_.reserve(threads_ > 1 ? kCommandRoom : 0);
    vertices_.reserve(threads_ > 1 ? kVertexRoom : 0);
}

void SoftRasterTarget::makeRoom(int count) {
    if (commands_.size() == kCommandRoom ||
        vertices_.size() + static_cast<std::size_t>(count) > kVertexRoom)
        flush();
}

// Hands the workers what is recorded every kFeedBatch commands: each hand-over may wake them,
// so not at every polygon.
void SoftRasterTarget::recorded() {
    // Waits while fewer than kFeedBatch commands are new, or while the frame is too small for
    // bands; in that case drawRecorded draws everything on this thread.
    if (commands_.size() - published_.load(std::memory_order_relaxed) < kFeedBatch || !bandsFit())
        return;
    // The release store makes the commands and vertices written before it visible to a worker that
    // reads the count with acquire.
    published_.store(commands_.size(), std::memory_order_release);
    if (!streaming_) {
        streaming_ = true;
        // The first hand-over of a batch starts the job on the workers; later ones only wake them.
        workers_->start(&SoftRasterTarget::drawStreamJob, this);
        return;
    }
    { std::lock_guard lock(feedMutex_); }  // a worker about to sleep sees the count or the call
    fed_.notify_all();
}

// Each thread owns a band of rows. The eight-pixel span loops read and write back a few
// pixels past a span's end, which at a row's end are the next row's first pixels: so the
// threads draw their bands without the last row, and the last rows, each apart from any other
// band's, are drawn after on this thread.
bool SoftRasterTarget::bandsFit() const {
    // Each band then has at least two rows, so leaving out its last still leaves one; a width of
    // at least eight keeps the overrun of up to seven pixels within the next row.
    return height_ >= 2 * workers_->count() && width_ >= kRasterPadding;
}

void SoftRasterTarget::drawRecorded() {
    const int n = workers_->count();
    if (bandsFit()) {
        // The final count is published before closing_ is set, so a worker that sees closing_ has
        // already seen every command.
        published_.store(commands_.size(), std::memory_order_release);
        {
            std::lock_guard lock(feedMutex_);
            closing_.store(true, std::memory_order_release);
        }
        if (streaming_)
            fed_.notify_all();
        else
            workers_->start(&SoftRasterTarget::drawStreamJob, this);
        // The state below is reset only after every worker has returned, so none reads it
        // half-changed.
        workers_->wait();
        streaming_ = false;
        closing_.store(false, std::memory_order_relaxed);
        published_.store(0, std::memory_order_relaxed);
        // e.g. height 100 with four workers: workers draw rows 0..23, 25..48, 50..73 and 75..99,
        // then this thread draws rows 24, 49 and 74 through every command, so each row is still
        // drawn by one thread in submission order.
        for (int i = 1; i < n; ++i) {
            const int edge = height_ * i / n;
            drawBand(edge - 1, edge, 0, commands_.size());
        }
    } else {
        drawBand(0, height_, 0, commands_.size());
    }
    // The records are emptied but keep their reserved room.
    commands_.clear();
    vertices_.clear();
}

// A worker: draws the commands handed over into its band as they come, until the last.
void SoftRasterTarget::drawStreamJob(void* target, int index) {
    auto& self = *static_cast<SoftRasterTarget*>(target);
    const int n = self.workers_->count();
    const int end = self.height_ * (index + 1) / n;
    const int rowBegin = self.height_ * index / n;
    // Every band but the last leaves out its last row, which drawRecorded draws afterwards.
    const int rowEnd = index == n - 1 ? end : end - 1;
    std::size_t done = 0;
    for (;;) {
        std::size_t ready = self.published_.load(std::memory_order_acquire);
        // Nothing new: waits for more or for the close. Waking with the count unchanged means
        // closing_ is set, and since the final count was published before it, all is drawn.
        if (ready == done) {
            std::unique_lock lock(self.feedMutex_);
            self.fed_.wait(lock, [&] {
                return self.closing_.load(std::memory_order_acquire) ||
                       self.published_.load(std::memory_order_acquire) != done;
            });
            ready = self.published_.load(std::memory_order_acquire);
            if (ready == done) return;  // the last command is drawn
        }
        self.drawBand(rowBegin, rowEnd, done, ready);
        done = ready;
    }
}

// Commands first .. last - 1 into rows rowBegin .. rowEnd - 1. The records are read by index:
// the thread recording may be adding to them meanwhile (never past their reserved room).
void SoftRasterTarget::drawBand(int rowBegin, int rowEnd, std::size_t first,
                                std::size_t last) const {
    const RasterSurface surface{colour_.get(), depthHalf_, width_,   height_,
                                pitch_,        depthBias_, rowBegin, rowEnd};
    // drawPolygon records no polygon of more than 31 vertices, so the array holds any recorded
    // command.
    std::array<const ScreenVertex*, 31> pointers;
    const Command* commands = commands_.data();
    const ScreenVertex* vertices = vertices_.data();
    for (std::size_t c = first; c < last; ++c) {
        const Command& command = commands[c];
        // Commands whose row range misses this band are skipped without reading their vertices.
        if (command.rowEnd <= rowBegin || command.rowBegin >= rowEnd) continue;
        const ScreenVertex* v = vertices + command.first;
        if (command.count == 0) {
            softraster::drawLine(surface, v[0], v[1]);
            continue;
        }
        for (int i = 0; i < command.count; ++i) pointers[i] = v + i;
        // The texture is looked up when the command is drawn, not when it was recorded.
        const SoftTexture* tex = texture(static_cast<TextureHandle>(command.texture & 0x7FF));
        softraster::fillPolygon(surface, pointers.data(), command.count, command.mode, tex);
    }
}

bool SoftRasterTarget::readFrame(std::vector<std::uint8_t>& rgb, int& width, int& height) {
    if (!colour_) return false;
    flush();
    expandToRgb(colour_.get(), width_, height_, pitch_, rgb);
    width = width_;
    height = height_;
    return true;
}

void SoftRasterTarget::expandToRgb(const std::uint16_t* pixels, int width, int height, int pitch,
                                   std::vector<std::uint8_t>& rgb) {
    // Three bytes per pixel, red first, rows packed; pitch counts pixels.
    rgb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    std::uint8_t* out = rgb.data();
    for (int y = 0; y < height; ++y) {
        const std::uint16_t* row = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
        for (int x = 0; x < width; ++x) {
            const unsigned p = row[x];
            for (const unsigned c : {(p >> 10) & 31u, (p >> 5) & 31u, p & 31u})
                *out++ = static_cast<std::uint8_t>(c << 3 | c >> 2);
        }
    }
}

}  // namespace tessary
