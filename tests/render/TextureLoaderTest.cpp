/*
 * Exercises the image decoders behind decodeImage, decodeBmp and loadImage, plus boxFilter, on BMP
 * files assembled byte by byte by makeBmp and JPEG files produced by libjpeg in encodeJpeg.
 * Decoded images are read through pixelAt as three bytes per pixel, top row first, with rows a
 * pitch apart that is the byte width rounded up to a multiple of 4. A refusal must return null and
 * raise the warning count by exactly one, which is why the fixture resets the file warnings before
 * each test. Large pictures are compared with boxFilter applied to the full picture, and the
 * file-loading tests point setDataDirectory at a folder under the build tree and clear it
 * afterwards.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "base/Log.h"
#include "files/Stream.h"
#include "render/D3DRenderer.h"
#include "render/TextureLoader.h"
#include "files/DataName.h"

namespace tessary {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Stores v little-endian, low byte first, at b[at] to b[at + 3]; b must already hold those bytes,
// since indexing does not grow the vector.
void put32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A BMP file: headers, an optional colour table, then `rows` (bottom row first, each
// given without padding; padding is added here).
Bytes makeBmp(int width, int height, int bits, const std::vector<Bytes>& rows,
              const std::vector<std::uint32_t>& table = {}) {
    // 54 bytes are the 14-byte file header plus the 40-byte info header, followed by 4 bytes per
    // colour-table entry.
    Bytes b(54 + 4 * table.size(), 0);
    b[0] = 'B';
    b[1] = 'M';
    // Offsets follow the standard BMP layout: 14 info-header size, 18 width, 22 height, 26 planes,
    // 28 bits per pixel, 46 colours used, 10 pixel-data offset, 2 file size.
    put32(b, 14, 40);
    put32(b, 18, static_cast<std::uint32_t>(width));
    put32(b, 22, static_cast<std::uint32_t>(height));
    b[26] = 1;
    b[28] = static_cast<std::uint8_t>(bits);
    // A 256-entry table is recorded as 0 colours used, which stands for a full table at 8 bits;
    // shorter tables give their real count, as the two-entry case needs.
    put32(b, 46, static_cast<std::uint32_t>(table.size() == 256 ? 0 : table.size()));
    for (std::size_t i = 0; i < table.size(); ++i) put32(b, 54 + 4 * i, table[i]);
    // Pixel data starts right after the headers and table, so the offset is the size reached at
    // this point.
    put32(b, 10, static_cast<std::uint32_t>(b.size()));
    // A 9-byte row gets (4 - 9 % 4) % 4 = 3 bytes of padding; a 12-byte row gets none.
    for (const Bytes& row : rows) {
        b.insert(b.end(), row.begin(), row.end());
        b.resize(b.size() + ((4 - row.size() % 4) % 4), 0xEE);  // padding must be skipped
    }
    // Written last, once every row and its padding is in place.
    put32(b, 2, static_cast<std::uint32_t>(b.size()));
    return b;
}

// Returns the pixel's three stored bytes in memory order, which the JPEG test shows to be blue,
// green, red.
Bytes pixelAt(const DecodedImage& img, int x, int y) {
    const std::uint8_t* p = img.image.pixels + y * img.image.pitch + 3 * x;
    return {p[0], p[1], p[2]};
}

class TextureLoaderTest : public ::testing::Test {
protected:
    // Resets the counter so warningCount() reflects only this test's warnings.
    void SetUp() override { resetFileWarnings(); }

    // Expects no image and exactly one warning.
    void expectRefused(const std::string& name, const Bytes& file) {
        const int before = warningCount();
        EXPECT_EQ(decodeImage(name, file), nullptr) << name;
        EXPECT_EQ(warningCount(), before + 1) << name;
    }
};

TEST_F(TextureLoaderTest, ExtensionTest) {
    struct {
        const char* name;
        const char* letters;
        bool match;
    } cases[] = {
        {"wood.bmp", "bmp", true}, {"WOOD.BMP", "bmp", true},  {"sky.jpg", "jpg", true},
        {"sky.JpG", "jpg", true},  {"sky.jpgz", "jpg", true},  {"sky.jpeg", "jpg", false},
        {"sky.jp", "jpg", false},  {"sky", "jpg", false},      {"a.jpg.bmp", "jpg", false},
        {"a.b.bmp", "bmp", true},  {"music.WAV", "wav", true}, {"sky.", "jpg", false},
    };
    // hasExtension compares the letters right after the last dot, ignoring case, and accepts
    // characters after them: 'sky.jpgz' matches jpg, but 'sky.jpeg', 'sky.jp' and 'sky.' do not,
    // and 'a.jpg.bmp' counts only as bmp.
    for (const auto& c : cases) EXPECT_EQ(hasExtension(c.name, c.letters), c.match) << c.name;

    // Names without a supported extension must be refused with one warning even though the bytes
    // are just zeros.
    const Bytes anything(100, 0);
    expectRefused("sky.jpeg", anything);
    expectRefused("sky.png", anything);
}

TEST_F(TextureLoaderTest, Bmp24SkipsRowPaddingAndFlipsRows) {
    // 3 pixels of 3 bytes: 9 bytes of pixels and 3 of padding per file row.
    const Bytes bottom = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const Bytes top = {11, 12, 13, 14, 15, 16, 17, 18, 19};
    // Width 3 at 3 bytes gives 9 bytes per row, rounded up to a pitch of 12 in both the file and
    // the decoded image.
    auto img = decodeImage("t.bmp", makeBmp(3, 2, 24, {bottom, top}));
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->image.width, 3);
    EXPECT_EQ(img->image.height, 2);
    EXPECT_EQ(img->image.pitch, 12);
    EXPECT_EQ(img->image.reserved, 0);
    EXPECT_EQ(pixelAt(*img, 0, 0), (Bytes{11, 12, 13}));
    EXPECT_EQ(pixelAt(*img, 2, 0), (Bytes{17, 18, 19}));
    EXPECT_EQ(pixelAt(*img, 0, 1), (Bytes{1, 2, 3}));  // the bottom file row is the last row
    EXPECT_EQ(pixelAt(*img, 2, 1), (Bytes{7, 8, 9}));
    EXPECT_EQ(warningCount(), 0);
}

TEST_F(TextureLoaderTest, Bmp32KeepsFirstThreeBytes) {
    // The fourth byte of each 32-bit pixel is discarded; two 3-byte pixels make 6 bytes, padded to
    // a pitch of 8.
    const Bytes row = {1, 2, 3, 255, 4, 5, 6, 255};
    auto img = decodeImage("t.BMP", makeBmp(2, 1, 32, {row}));
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->image.pitch, 8);
    EXPECT_EQ(pixelAt(*img, 0, 0), (Bytes{1, 2, 3}));
    EXPECT_EQ(pixelAt(*img, 1, 0), (Bytes{4, 5, 6}));
}

TEST_F(TextureLoaderTest, Bmp8MapsThroughColourTable) {
    std::vector<std::uint32_t> table(256);
    // Entry i holds i in bits 16-23, 255 - i in bits 8-15 and i / 2 in bits 0-7; the expected
    // pixel below is the entry's bytes from low to high.
    for (std::uint32_t i = 0; i < 256; ++i) table[i] = (i << 16) | ((255 - i) << 8) | (i / 2);
    // 4x4, indices chosen so every row differs; file rows bottom first.
    std::vector<Bytes> rows = {
        {0, 1, 2, 3}, {10, 20, 30, 40}, {100, 110, 120, 130}, {255, 254, 253, 252}};
    auto img = decodeImage("p.bmp", makeBmp(4, 4, 8, rows, table));
    ASSERT_NE(img, nullptr);
    for (int fileRow = 0; fileRow < 4; ++fileRow)
        for (int x = 0; x < 4; ++x) {
            const std::uint32_t e = table[rows[fileRow][x]];
            // File row r lands on decoded row 3 - r, because BMP rows are stored bottom first.
            EXPECT_EQ(pixelAt(*img, x, 3 - fileRow),
                      (Bytes{static_cast<std::uint8_t>(e), static_cast<std::uint8_t>(e >> 8),
                             static_cast<std::uint8_t>(e >> 16)}));
        }

    // A short table (two entries, as the header's colours-used field says) is enough.
    auto two = decodeImage("two.bmp", makeBmp(3, 1, 8, {{0, 1, 1}}, {0x00112233, 0x00445566}));
    ASSERT_NE(two, nullptr);
    // Index 0 maps to entry 0x00112233, which comes out as the bytes 0x33, 0x22, 0x11.
    EXPECT_EQ(pixelAt(*two, 0, 0), (Bytes{0x33, 0x22, 0x11}));
    EXPECT_EQ(pixelAt(*two, 2, 0), (Bytes{0x66, 0x55, 0x44}));
}

TEST_F(TextureLoaderTest, DamagedBmpGivesNoImageAndOneWarning) {
    // A valid 4 x 4 24-bit file whose 12-byte rows need no padding; each damaged variant below
    // changes one thing in it.
    const Bytes good = makeBmp(4, 4, 24, std::vector<Bytes>(4, Bytes(12, 7)));
    ASSERT_NE(decodeImage("good.bmp", good), nullptr);

    auto patched = [&](std::size_t at, std::uint32_t v) {
        Bytes b = good;
        put32(b, at, v);
        return b;
    };
    expectRefused("zero-width.bmp", patched(18, 0));
    expectRefused("zero-height.bmp", patched(22, 0));
    // -4 stored as an unsigned 32-bit value is the signed height -4.
    expectRefused("negative-height.bmp", patched(22, static_cast<std::uint32_t>(-4)));
    expectRefused("absurd-width.bmp", patched(18, 1u << 30));
    expectRefused("too-tall.bmp", patched(22, 5));  // one row more than the file holds
    expectRefused("offset-past-end.bmp", patched(10, 0x7FFFFFF0));
    // Dropping 13 bytes removes the whole last 12-byte row and one more byte, so the file holds
    // less than the four rows the header promises.
    expectRefused("truncated.bmp", Bytes(good.begin(), good.end() - 13));
    // 40 bytes ends partway through the info header.
    expectRefused("header-only.bmp", Bytes(good.begin(), good.begin() + 40));
    expectRefused("empty.bmp", Bytes{});
    Bytes depth16 = good;
    depth16[28] = 16;
    expectRefused("depth16.bmp", depth16);

    // An 8-bit file whose header promises a full table that the file does not hold.
    Bytes shortTable = makeBmp(4, 1, 8, {{0, 1, 2, 3}}, {1, 2, 3});
    // Zero colours used means a full 256-entry table of 1024 bytes, but the file is cut to the
    // headers, three 4-byte entries and one 4-byte row, with the pixel offset right after the
    // three entries.
    put32(shortTable, 46, 0);
    shortTable.resize(54 + 12 + 4);
    put32(shortTable, 10, 54 + 12);
    expectRefused("table-past-end.bmp", shortTable);
}

// Encodes an image with libjpeg (components 3: RGB; 1: grey).
Bytes encodeJpeg(int width, int height, int components, const Bytes& samples) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors;
    // err is set before jpeg_create_compress, as libjpeg requires, so errors during creation have
    // a handler.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // jpeg_mem_dest lets libjpeg allocate the output buffer and report its address and size after
    // jpeg_finish_compress; the buffer is released with std::free once it has been copied.
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    // The colour space must be set before jpeg_set_defaults, which reads it to choose its
    // defaults.
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    // Quality 100 keeps the lossy error within the few levels of tolerance the tests allow.
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    // Rows are fed one at a time; row r starts at r * width * components in the packed samples,
    // which have no padding.
    while (info.next_scanline < info.image_height) {
        JSAMPROW row =
            const_cast<JSAMPROW>(samples.data() + info.next_scanline * width * components);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes result(out, out + size);
    std::free(out);
    return result;
}

TEST_F(TextureLoaderTest, JpegRoundTripInBlueGreenRedOrder) {
    // 16x8: left half pure-ish red, right half blue, in RGB order as written.
    Bytes rgb;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool left = x < 8;
            // Samples are written red, green, blue: (220, 90, 20) in the left half and (30, 90,
            // 200) in the right.
            rgb.insert(rgb.end(), {static_cast<std::uint8_t>(left ? 220 : 30), 90,
                                   static_cast<std::uint8_t>(left ? 20 : 200)});
        }
    const Bytes file = encodeJpeg(16, 8, 3, rgb);
    // The same file under an upper-case name and a name with a trailing letter must decode the
    // same way.
    for (const char* name : {"tex.jpg", "TEX.JPG", "tex.jpgz"}) {
        auto img = decodeImage(name, file);
        ASSERT_NE(img, nullptr) << name;
        EXPECT_EQ(img->image.width, 16);
        EXPECT_EQ(img->image.height, 8);
        // 16 pixels at 3 bytes is 48, already a multiple of 4.
        EXPECT_EQ(img->image.pitch, 48);
        for (auto [x, want] :
             {std::pair{3, Bytes{20, 90, 220}}, std::pair{12, Bytes{200, 90, 30}}}) {
            const Bytes got = pixelAt(*img, x, 5);
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], want[c], 4) << name << " x " << x;
        }
    }
    EXPECT_EQ(warningCount(), 0);
}

TEST_F(TextureLoaderTest, JpegsWiderThanAnyTextureDecodeAtAReducedScale) {
    // Left half red, right half blue; 2048 wide decodes in full, 4100 wide at a quarter.
    for (auto [width, decoded] : {std::pair{2048, 2048}, std::pair{4100, 1025}}) {
        Bytes rgb;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < width; ++x) {
                const bool left = x < width / 2;
                rgb.insert(rgb.end(), {static_cast<std::uint8_t>(left ? 220 : 30), 90,
                                       static_cast<std::uint8_t>(left ? 20 : 200)});
            }
        auto img = decodeImage("wide.jpg", encodeJpeg(width, 8, 3, rgb));
        ASSERT_NE(img, nullptr);
        EXPECT_EQ(img->image.width, decoded);
        EXPECT_EQ(img->image.height, 8 * decoded / width);
        // Columns one eighth and seven eighths across lie well inside the red and blue halves,
        // away from the boundary between them.
        for (auto [x, want] : {std::pair{decoded / 8, Bytes{20, 90, 220}},
                               std::pair{decoded * 7 / 8, Bytes{200, 90, 30}}}) {
            const Bytes got = pixelAt(*img, x, 1);
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], want[c], 4) << width << " x " << x;
        }
    }
}

TEST_F(TextureLoaderTest, GreyJpegAndOddWidth) {
    // Width 3: pitch 12, three bytes of padding per row.
    Bytes grey(3 * 2);
    for (std::size_t i = 0; i < grey.size(); ++i) grey[i] = 128;
    // Grey has one component; the decoded image must hold it as three equal bytes per pixel.
    auto img = decodeImage("g.jpg", encodeJpeg(3, 2, 1, grey));
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->image.pitch, 12);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            const Bytes p = pixelAt(*img, x, y);
            EXPECT_NEAR(p[0], 128, 2);
            EXPECT_EQ(p[0], p[1]);
            EXPECT_EQ(p[1], p[2]);
        }
}

TEST_F(TextureLoaderTest, DamagedJpegGivesNoImageAndOneWarning) {
    Bytes rgb(32 * 32 * 3);
    for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<std::uint8_t>(i * 7);
    const Bytes good = encodeJpeg(32, 32, 3, rgb);
    ASSERT_NE(decodeImage("good.jpg", good), nullptr);

    // Half the file, the first 20 bytes, no bytes, 500 bytes of one value, and a good file with 40
    // bytes overwritten by 0xFF in its middle must each give null and one warning.
    expectRefused("truncated.jpg", Bytes(good.begin(), good.begin() + good.size() / 2));
    expectRefused("header-only.jpg", Bytes(good.begin(), good.begin() + 20));
    expectRefused("empty.jpg", Bytes{});
    expectRefused("garbage.jpg", Bytes(500, 0x5A));
    Bytes corrupt = good;
    for (std::size_t i = good.size() / 2; i < good.size() / 2 + 40; ++i) corrupt[i] = 0xFF;
    expectRefused("corrupt.jpg", corrupt);
    // The decoder is still usable afterwards.
    EXPECT_NE(decodeImage("good-again.jpg", good), nullptr);
}

TEST_F(TextureLoaderTest, BoxFilterAveragesWhatEachTexelCovers) {
    // 5 x 2 down to at most 2 a side: columns [0, 2) and [2, 5), rows as they are.
    DecodedImagePtr image = makeImage(5, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x)
            for (int c = 0; c < 3; ++c)
                image->pixels[y * image->image.pitch + 3 * x + c] =
                    static_cast<std::uint8_t>(10 * x + 100 * y + c);
    DecodedImagePtr small = boxFilter(image->image, 2);
    ASSERT_EQ(small->image.width, 2);
    ASSERT_EQ(small->image.height, 2);
    // Two texels of 3 bytes is 6, rounded up to a pitch of 8.
    EXPECT_EQ(small->image.pitch, 8);
    const std::uint8_t* row1 = small->pixels.data() + small->image.pitch;
    EXPECT_EQ(small->pixels[0], 5);   // (0 + 10) / 2
    EXPECT_EQ(small->pixels[3], 30);  // (20 + 30 + 40) / 3
    // Channel 2 of texel 1: (22 + 32 + 42) / 3 = 32.
    EXPECT_EQ(small->pixels[5], 32);
    // Row 1, texel 0, channel 0: (100 + 110) / 2 = 105.
    EXPECT_EQ(row1[0], 105);
    // Row 1, texel 1, channel 1: (121 + 131 + 141) / 3 = 131.
    EXPECT_EQ(row1[4], 131);
    // The gl renderer keeps at most 2048 a side; its budget counts what it keeps.
    D3DRenderer gl;
    // A width of 8192 is counted as the 2048 kept, at 2 bytes per texel: 2048 * 100 * 2.
    EXPECT_EQ(gl.textureBytes(8192, 100), std::int64_t{2048} * 100 * 2);
    EXPECT_EQ(gl.textureBytes(256, 256), 256 * 256 * 2);
}

// A BMP wider or taller than any renderer keeps comes out box-filtered to at most
// MAX_DECODED_SIDE a side, as the full picture filtered down would be, for every bit depth;
// one that fits decodes in full.
TEST_F(TextureLoaderTest, LargeBmpsDecodeFilteredDown) {
    // Width over the limit by 53, height over by 1, an 8-bit width of more than twice the limit,
    // and a width exactly at the limit, which must not be filtered.
    struct Case {
        int width, height, bits;
    } cases[] = {{MAX_DECODED_SIDE + 53, 3, 24},
                 {5, MAX_DECODED_SIDE + 1, 32},
                 {MAX_DECODED_SIDE * 2 + 7, 2, 8},
                 {MAX_DECODED_SIDE, 2, 24}};
    const auto channel = [](int x, int y, int c) {
        return static_cast<std::uint8_t>((x * 7 + y * 131 + c * 50) ^ (x >> 3));
    };
    std::vector<std::uint32_t> greys(256);
    // Grey table: entry i has all three bytes equal to i, so an 8-bit pixel decodes to its index
    // three times, matching what is written into full.
    for (std::uint32_t i = 0; i < 256; ++i) greys[i] = i * 0x010101u;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        DecodedImagePtr full = makeImage(c.width, c.height);
        std::vector<Bytes> rows;
        // BMP rows go bottom first, so rows are built from y = height - 1 downward while full is
        // filled at the same y.
        for (int y = c.height - 1; y >= 0; --y) {
            Bytes row;
            for (int x = 0; x < c.width; ++x) {
                std::uint8_t* p = full->pixels.data() + y * full->image.pitch + 3 * x;
                if (c.bits == 8) {
                    row.push_back(channel(x, y, 0));
                    p[0] = p[1] = p[2] = channel(x, y, 0);
                } else {
                    for (int k = 0; k < 3; ++k) row.push_back(p[k] = channel(x, y, k));
                    // The fourth byte of a 32-bit pixel is filler that the decoder must drop.
                    if (c.bits == 32) row.push_back(0x77);
                }
            }
            rows.push_back(row);
        }
        const Bytes file = makeBmp(c.width, c.height, c.bits, rows,
                                   c.bits == 8 ? greys : std::vector<std::uint32_t>{});
        const DecodedImagePtr decoded = decodeBmp("large.bmp", file);
        ASSERT_NE(decoded, nullptr);
        // Only pictures past the limit on a side are filtered; the one exactly at the limit must
        // come out whole, and full is moved since this iteration has no further use for it.
        const DecodedImagePtr expected = c.width > MAX_DECODED_SIDE || c.height > MAX_DECODED_SIDE
                                             ? boxFilter(full->image, MAX_DECODED_SIDE)
                                             : std::move(full);
        EXPECT_EQ(decoded->image.width, std::min(c.width, MAX_DECODED_SIDE));
        EXPECT_EQ(decoded->image.height, std::min(c.height, MAX_DECODED_SIDE));
        EXPECT_EQ(decoded->image.width, expected->image.width);
        EXPECT_EQ(decoded->image.height, expected->image.height);
        EXPECT_EQ(decoded->pixels, expected->pixels);

        // Loaded from a file, a picture this large is read a row at a time: the same result.
        const auto dir = std::filesystem::path(TESSARY_BINARY_DIR) / "texture-loader-large";
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "large.bmp", std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()),
                   static_cast<std::streamsize>(file.size()));
        // loadImage finds names in the data directory, which is cleared again right after so later
        // tests start without one.
        setDataDirectory(dir.string());
        const DecodedImagePtr loaded = loadImage("large.bmp");
        setDataDirectory({});
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->pixels, expected->pixels);
    }
    EXPECT_EQ(warningCount(), 0);
    // A large picture whose rows end early is refused with one warning.
    std::vector<Bytes> rows(2, Bytes(3 * (MAX_DECODED_SIDE + 1), 1));
    Bytes cut = makeBmp(MAX_DECODED_SIDE + 1, 2, 24, rows);
    // Removing 10 bytes leaves the last row short of its data.
    cut.resize(cut.size() - 10);
    expectRefused("cut.bmp", cut);
}

TEST_F(TextureLoaderTest, LoadsFromTheDataDirectory) {
    const auto dir = std::filesystem::path(TESSARY_BINARY_DIR) / "texture-loader-test";
    std::filesystem::create_directories(dir);
    // A single 24-bit pixel of 3 bytes padded to 4; the bytes 9, 8, 7 come back in file order.
    const Bytes bmp = makeBmp(1, 1, 24, {{9, 8, 7}});
    std::ofstream(dir / "one.bmp", std::ios::binary)
        .write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));
    setDataDirectory(dir.string());

    auto img = loadImage("one.bmp");
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(pixelAt(*img, 0, 0), (Bytes{9, 8, 7}));
    EXPECT_EQ(warningCount(), 0);

    // A file that does not exist and a name with an unsupported extension must each give null and
    // exactly one warning.
    for (const char* name : {"missing.bmp", "one.png"}) {
        const int before = warningCount();
        EXPECT_EQ(loadImage(name), nullptr) << name;
        EXPECT_EQ(warningCount(), before + 1) << name;
    }
    // Cleared so the directory does not carry over into other tests.
    setDataDirectory({});
}

}  // namespace
}  // namespace tessary
