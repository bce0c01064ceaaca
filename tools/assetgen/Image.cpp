/*
 * Helpers for building RGB pictures: colour blending and scaling, clipped rectangle fills, three
 * encoders (24-bit BMP, 8-bit palette BMP and JPEG through libjpeg), tiling value noise with a
 * fractal sum, and a built-in 5 by 7 bitmap font. Both BMP encoders start from bmpHeaders and
 * write pixel rows bottom first, each padded to a multiple of four bytes. drawText reads the font
 * through fontPixel and paints through fillRect, so text is clipped to the picture.
 */
#include "Image.h"
#include "Bytes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <jpeglib.h>

namespace tessary::assetgen {

// The difference y - x is computed in int after promotion, so fading downwards works: x=200,
// y=100, t=0.25 gives 200 - 25 = 175. Clamping t keeps the result between a and b.
Rgb mix(Rgb a, Rgb b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    auto m = [t](uint8_t x, uint8_t y) { return uint8_t(std::lround(x + (y - x) * t)); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

// Brightening saturates instead of wrapping: 200 * 1.5 = 300 is clamped to 255. A negative factor
// gives 0.
Rgb scale(Rgb a, float s) {
    auto f = [s](uint8_t x) { return uint8_t(std::clamp(std::lround(x * s), 0L, 255L)); };
    return {f(a.r), f(a.g), f(a.b)};
}

// The rectangle is half-open, [x0, x1) by [y0, y1), and clipped to the picture. A rectangle that
// is empty or wholly outside writes nothing.
void Image::fillRect(int x0, int y0, int x1, int y1, Rgb c) {
    for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(w, x1); ++x) at(x, y) = c;
}

namespace {

// Writes the 14-byte file header and a 40-byte info header. Rows are rounded up to four bytes: w=5
// at 24 bits is 15 bytes, stored as 16. The height is positive, so rows run bottom first.
// Resolution is 2835 pixels per metre on both axes. The colours-used field is 256 only when a
// palette follows.
Bytes bmpHeaders(int w, int h, int bits, uint32_t paletteBytes) {
    uint32_t row = ((w * bits / 8) + 3) & ~3u;
    uint32_t offset = 14 + 40 + paletteBytes;
    Bytes b;
    b.push_back('B');
    b.push_back('M');
    put32(b, offset + row * h);
    put32(b, 0);
    put32(b, offset);
    put32(b, 40);
    put32(b, w);
    put32(b, h);
    put16(b, 1);
    put16(b, bits);
    put32(b, 0);  // no compression
    put32(b, row * h);
    put32(b, 2835);
    put32(b, 2835);
    put32(b, paletteBytes ? 256 : 0);
    put32(b, 0);
    return b;
}

}  // namespace

Bytes encodeBmp24(const Image& img) {
    Bytes b = bmpHeaders(img.w, img.h, 24, 0);
    // Zero bytes that bring a 3*w row to a multiple of four; w=5 gives 16 - 15 = 1.
    int pad = ((img.w * 3 + 3) & ~3) - img.w * 3;
    // Last picture row first, to match the positive height written in the header.
    for (int y = img.h - 1; y >= 0; --y) {
        for (int x = 0; x < img.w; ++x) {
            const Rgb& p = img.at(x, y);
            // BMP stores each pixel as blue, green, red.
            b.push_back(p.b);
            b.push_back(p.g);
            b.push_back(p.r);
        }
        b.insert(b.end(), pad, 0);
    }
    return b;
}

Bytes encodeBmp8(const Image& img) {
    // Popularity palette over 15-bit colours (the game draws 15-bit colour anyway).
    auto key = [](Rgb p) { return (p.r >> 3) << 10 | (p.g >> 3) << 5 | (p.b >> 3); };
    // One counter for each of the 32768 possible 15-bit keys. The key keeps the top five bits of
    // each channel, red highest.
    std::vector<int> count(32768, 0);
    for (const Rgb& p : img.px) ++count[key(p)];
    std::vector<int> used;
    for (int k = 0; k < 32768; ++k)
        if (count[k]) used.push_back(k);
    // used starts in ascending key order. The stable sort by falling count keeps equal counts in
    // key order, so the palette is the same on every run.
    std::stable_sort(used.begin(), used.end(), [&](int a, int b) { return count[a] > count[b]; });
    if (used.size() > 256) used.resize(256);
    // Widens five bits to eight by repeating the top bits at the bottom: 31 becomes 255 and 16
    // becomes 128 | 4 = 132.
    auto expand = [](int v) { return uint8_t((v << 3) | (v >> 2)); };
    std::vector<Rgb> palette;
    for (int k : used) palette.push_back({expand(k >> 10), expand((k >> 5) & 31), expand(k & 31)});
    std::vector<int> map(32768, -1);
    // Memoised in map, so each distinct key is searched only once. A key that is in the palette
    // finds itself at distance 0. Other keys, those that fell outside the 256 most used, go to the
    // nearest entry.
    auto nearest = [&](int k) {
        if (map[k] >= 0) return map[k];
        int r = k >> 10, g = (k >> 5) & 31, bl = k & 31, best = 0, bestD = 1 << 30;
        for (size_t i = 0; i < used.size(); ++i) {
            int u = used[i];
            int dr = r - (u >> 10), dg = g - ((u >> 5) & 31), db = bl - (u & 31);
            // Squared distance in 5-bit space, weighted 3, 4, 2 for red, green, blue. The strict <
            // gives ties to the earlier, more used entry.
            int d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
            if (d < bestD) bestD = d, best = int(i);
        }
        return map[k] = best;
    };
    // 1024 palette bytes hold 256 entries of four bytes each.
    Bytes b = bmpHeaders(img.w, img.h, 8, 1024);
    for (int i = 0; i < 256; ++i) {
        // The table is always written in full. Slots beyond the colours found are black, and the
        // fourth byte of every entry is zero.
        Rgb c = i < int(palette.size()) ? palette[i] : Rgb{};
        b.push_back(c.b);
        b.push_back(c.g);
        b.push_back(c.r);
        b.push_back(0);
    }
    // Each row has one byte per pixel; w=5 is padded with 3 bytes to 8.
    int pad = ((img.w + 3) & ~3) - img.w;
    for (int y = img.h - 1; y >= 0; --y) {
        for (int x = 0; x < img.w; ++x) b.push_back(uint8_t(nearest(key(img.at(x, y)))));
        b.insert(b.end(), pad, 0);
    }
    return b;
}

// Compresses into a memory buffer that libjpeg allocates; mem and size hold it after
// jpeg_finish_compress. quality goes to jpeg_set_quality with baseline forced.
Bytes encodeJpeg(const Image& img, int quality) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &mem, &size);
    c.image_width = img.w;
    c.image_height = img.h;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    // jpeg_set_defaults picks its settings from in_color_space, so the size and colour fields must
    // be set first.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<uint8_t> row(size_t(img.w) * 3);
    // next_scanline also picks the picture row, so rows go in top first, one per call.
    while (c.next_scanline < c.image_height) {
        for (int x = 0; x < img.w; ++x) {
            const Rgb& p = img.at(x, int(c.next_scanline));
            row[x * 3] = p.r;
            row[x * 3 + 1] = p.g;
            row[x * 3 + 2] = p.b;
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    // The output is copied before the compressor is destroyed, and the buffer is then released
    // with free.
    Bytes out(mem, mem + size);
    jpeg_destroy_compress(&c);
    std::free(mem);
    return out;
}

namespace {

// Coordinates are wrapped into [0, period) with a double modulo, so negative ones wrap too: x=-1,
// period 4 gives (-1 + 4) % 4 = 3. The cell and seed are hashed, and the low 16 bits are scaled to
// [0, 1]. period must be positive.
float lattice(int x, int y, int period, uint32_t seed) {
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

// Smoothstep, 3t^2 - 2t^3. Its slope is zero at 0 and 1, so neighbouring cells join without
// creases.
float smooth(float t) { return t * t * (3 - 2 * t); }

}  // namespace

// Blends the four corner values bilinearly with smoothed fractions. floor sends negative inputs to
// the cell below: x=-0.5 gives xi=-1 and fx=smooth(0.5)=0.5. The picture tiles because lattice
// wraps the corners.
float valueNoise(float x, float y, int period, uint32_t seed) {
    int xi = int(std::floor(x)), yi = int(std::floor(y));
    float fx = smooth(x - xi), fy = smooth(y - yi);
    float a = lattice(xi, yi, period, seed), b = lattice(xi + 1, yi, period, seed);
    float c = lattice(xi, yi + 1, period, seed), d = lattice(xi + 1, yi + 1, period, seed);
    return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
}

// Each octave doubles the frequency and the period, so every octave repeats over the same span. It
// also halves the amplitude and uses the next seed. Dividing by the summed amplitudes keeps the
// result in [0, 1].
float fbm(float x, float y, int period, int octaves, uint32_t seed) {
    float sum = 0, amp = 0.5f, total = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * valueNoise(x, y, period, seed + o);
        total += amp;
        x *= 2;
        y *= 2;
        period *= 2;
        amp *= 0.5f;
    }
    return sum / total;
}

namespace {

// Seven rows of five characters each; '#' marks a lit pixel.
struct Glyph {
    char c;
    const char* rows[7];
};

constexpr Glyph kFont[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"}},
    {'J', {"..###", "...#.", "...#.", "...#.", "#..#.", "#..#.", ".##.."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"####.", "....#", "....#", ".###.", "....#", "....#", "####."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {".###.", "#....", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "....#", ".###."}},
    {'!', {"..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."}},
    {'-', {".....", ".....", ".....", "#####", ".....", ".....", "....."}},
    {'.', {".....", ".....", ".....", ".....", ".....", ".##..", ".##.."}},
    {':', {".....", ".##..", ".##..", ".....", ".##..", ".##..", "....."}},
    {'/', {"....#", "....#", "...#.", "..#..", ".#...", "#....", "#...."}},
    {',', {".....", ".....", ".....", ".....", ".##..", "..#..", ".#..."}},
    {'?', {".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."}},
    {'(', {"...#.", "..#..", ".#...", ".#...", ".#...", "..#..", "...#."}},
    {')', {".#...", "..#..", "...#.", "...#.", "...#.", "..#..", ".#..."}},
    {'+', {".....", "..#..", "..#..", "#####", "..#..", "..#..", "....."}},
    {'=', {".....", ".....", "#####", ".....", "#####", ".....", "....."}},
    {'<', {"...#.", "..#..", ".#...", "#....", ".#...", "..#..", "...#."}},
    {'>', {".#...", "..#..", "...#.", "....#", "...#.", "..#..", ".#..."}},
    {'\'', {"..#..", "..#..", ".#...", ".....", ".....", ".....", "....."}},
    {'"', {".#.#.", ".#.#.", ".....", ".....", ".....", ".....", "....."}},
    {'#', {".#.#.", ".#.#.", "#####", ".#.#.", "#####", ".#.#.", ".#.#."}},
    {'*', {".....", "#.#.#", ".###.", "#####", ".###.", "#.#.#", "....."}},
};

}  // namespace

// A linear search of the table. Positions outside 5 by 7 and characters not in the table, such as
// lower case or a space, are unlit, so they draw as blanks.
bool fontPixel(char c, int col, int row) {
    if (col < 0 || col > 4 || row < 0 || row > 6) return false;
    for (const auto& g : kFont)
        if (g.c == c) return g.rows[row][col] == '#';
    return false;
}

// Each character takes 6 cells, 5 for the glyph and 1 for the gap, and the gap after the last one
// is dropped: "AB" at cell 2 is 2*6*2 - 2 = 22.
int textWidth(std::string_view text, int cell) {
    return text.empty() ? 0 : int(text.size()) * 6 * cell - cell;
}

// (x, y) is the top-left corner of the first character. Each lit font pixel becomes a cell by cell
// block through fillRect, so text that runs past the edge is clipped.
void drawText(Image& img, int x, int y, std::string_view text, int cell, Rgb color) {
    for (size_t i = 0; i < text.size(); ++i)
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 5; ++col)
                if (fontPixel(text[i], col, row))
                    img.fillRect(x + (int(i) * 6 + col) * cell, y + row * cell,
                                 x + (int(i) * 6 + col + 1) * cell, y + (row + 1) * cell, color);
}

}  // namespace tessary::assetgen
