// The generated data read back through the game's own readers.
#include "support/GameData.h"
#include "assetgen/Music.h"
#include "assetgen/Pack.h"
#include "assetgen/Script.h"
#include "assetgen/Wav.h"

#include "base/Log.h"
#include "files/Archive.h"
#include "files/Scanner.h"
#include "files/Stream.h"
#include "render/TextureLoader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tessary {
namespace {

namespace ag = assetgen;

// A fixture over the shared generated data that adds only a raw reader for files written to the
// build directory, so the tests can check archive bytes the game's readers would hide.
class GameDataTest : public test::GeneratedData {
protected:
    // Reads the whole named file from the build directory as bytes; a missing file gives an empty
    // vector, which the size checks in the callers then reject.
    static std::vector<uint8_t> rawFile(const std::string& name) {
        std::ifstream in(std::string(TESSARY_BINARY_DIR) + "/" + name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

// Little-endian readers for the ZIP, RIFF and BMP headers. The top byte is widened before its
// shift so that it never shifts into an int's sign bit. For example, bytes 50 4B 05 06 give
// 0x06054B50.
uint32_t le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// Every file read back through openFile must match, byte for byte, what the generator produced in
// memory. A non-empty problem string from generation fails first and is printed.
TEST_F(GameDataTest, EveryFileOpensFromTheArchivesAsMade) {
    ASSERT_TRUE(data->problem.empty()) << data->problem;
    for (const auto* files : {&data->gfx, &data->sfx})
        for (const auto& f : *files) {
            StreamPtr s = openFile(f.name);
            ASSERT_TRUE(s) << f.name;
            std::vector<uint8_t> got(size_t(s->size()));
            ASSERT_EQ(s->read(got.data(), s->size()), s->size()) << f.name;
            EXPECT_EQ(got, f.data) << f.name << " differs from what the generator makes";
        }
}

// Finds the ZIP end record in the last 22 bytes, which assumes no archive comment. It then walks
// the central directory and checks each entry's local header against it.
TEST_F(GameDataTest, ArchivesCarrySizesInLocalHeadersAndMixMethods) {
    for (const char* archive : {"gfx.bin", "sfx.bin"}) {
        auto zip = rawFile(archive);
        ASSERT_GT(zip.size(), 22u) << archive;
        const uint8_t* end = zip.data() + zip.size() - 22;
        ASSERT_EQ(le32(end), 0x06054B50u) << archive;
        // In the end record, offset 12 holds the central directory's size and offset 16 its start.
        uint32_t dirSize = le32(end + 12), dirOffset = le32(end + 16);
        ASSERT_LE(uint64_t(dirOffset) + dirSize, zip.size());
        int stored = 0, deflated = 0;
        for (uint32_t at = dirOffset; at < dirOffset + dirSize;) {
            const uint8_t* c = zip.data() + at;
            // A central entry has the name length at 28, the extra length at 30, the comment
            // length at 32, the local header offset at 42 and the name from 46. Its sizes are at
            // 20 (compressed) and 24 (plain).
            std::string name(reinterpret_cast<const char*>(c + 46), le16(c + 28));
            const uint8_t* local = zip.data() + le32(c + 42);
            // Flag bit 3 would put the sizes after the data. Here they must sit in the local
            // header, at offsets 18 and 22, and equal the directory's.
            EXPECT_EQ(le16(local + 6) & 8, 0) << name << ": data descriptor";
            EXPECT_EQ(le32(local + 18), le32(c + 20)) << name << ": compressed size";
            EXPECT_EQ(le32(local + 22), le32(c + 24)) << name << ": size";
            EXPECT_GT(le32(local + 22), 0u) << name;
            EXPECT_EQ(name, lowerName(name)) << "entry names are lower case";
            // Method 0 is stored and 8 is deflate. Text entries must be deflated and JPEG entries
            // stored.
            int method = le16(local + 8);
            bool text = name.ends_with(".txt") || name.ends_with(".ase");
            if (text) {
                EXPECT_EQ(method, 8) << name << " should be deflated";
            }
            if (name.ends_with(".jpg")) {
                EXPECT_EQ(method, 0) << name << " should be stored";
            }
            (method == 0 ? stored : deflated)++;
            // Steps past the fixed 46 bytes plus the name, extra and comment fields.
            at += 46 + le16(c + 28) + le16(c + 30) + le16(c + 32);
        }
        // Only the graphics archive is required to mix both methods.
        if (std::string(archive) == "gfx.bin") {
            EXPECT_GT(stored, 0);
            EXPECT_GT(deflated, 0);
        }
    }
}

// What the browser build reads (it has no zlib): every entry stored, the same bytes inside.
TEST_F(GameDataTest, StoredOnlyArchivesHoldEveryFileUncompressed) {
    // packArchive with its flag set rebuilds each archive in memory, and Archive opens it from a
    // MemoryStream.
    for (const auto* files : {&data->gfx, &data->sfx}) {
        Archive archive;
        ASSERT_TRUE(
            archive.openArchive(std::make_unique<MemoryStream>(ag::packArchive(*files, true))));
        for (const auto& f : *files) {
            StreamPtr s = archive.openEntry(f.name);
            ASSERT_TRUE(s) << f.name;
            EXPECT_EQ(s->size(), static_cast<std::int32_t>(f.data.size())) << f.name;
            // Stored entries are read in place; inflated ones come back as memory streams.
            EXPECT_EQ(dynamic_cast<MemoryStream*>(s.get()), nullptr) << f.name << " is deflated";
            std::vector<uint8_t> got(f.data.size());
            s->read(got.data(), s->size());
            EXPECT_EQ(got, f.data) << f.name;
        }
    }
}

TEST_F(GameDataTest, TexturesDecodeWithinTheRenderersLimits) {
    // Counts each kind so the data exercises the 8-bit BMP, 24-bit BMP and JPEG decoders at least
    // once each.
    int bmp8 = 0, bmp24 = 0, jpeg = 0;
    for (const auto& f : data->gfx) {
        if (!f.name.ends_with(".bmp") && !f.name.ends_with(".jpg")) continue;
        DecodedImagePtr img = loadImage(f.name);
        ASSERT_TRUE(img) << f.name;
        EXPECT_GE(img->image.width, 1);
        // Neither side of a decoded texture may exceed 256.
        EXPECT_LE(img->image.width, 256) << f.name;
        EXPECT_LE(img->image.height, 256) << f.name;
        // A BMP's bit count sits at file offset 28: the 14-byte file header plus 14 bytes into the
        // info header. Any count other than 8 is tallied as 24-bit.
        if (f.name.ends_with(".jpg"))
            ++jpeg;
        else
            (le16(f.data.data() + 28) == 8 ? bmp8 : bmp24)++;
    }
    EXPECT_GT(bmp8, 0);
    EXPECT_GT(bmp24, 0);
    EXPECT_GT(jpeg, 0);
}

// The words of a script section, split as the script reader splits them.
std::vector<std::string> sectionWords(const std::string& script, const std::string& header) {
    // Takes the text after the header up to the next '[', or to the end when no section follows.
    // An absent header gives no words.
    size_t at = script.find(header);
    if (at == std::string::npos) return {};
    at += header.size();
    size_t end = script.find('[', at);
    std::string body = script.substr(at, end == std::string::npos ? std::string::npos : end - at);
    std::vector<std::string> words;
    for (size_t pos = 0; pos < body.size();) {
        char word[128];
        // nextToken returns how many characters it consumed, so pos advances token by token. An
        // empty word, as left by trailing space, is dropped.
        pos += size_t(nextToken(std::string_view(body).substr(pos), word, sizeof word));
        if (word[0]) words.push_back(word);
    }
    return words;
}

TEST_F(GameDataTest, PlayersStartOnTheArenaFacingItsCentre) {
    auto words = sectionWords(text("startup.txt"), "[ game ]");
    int players = 0;
    // A player entry is CreateObject, the class name, then one parameter word. The keytypes must
    // run 0, 1, 2, 3 in script order.
    for (size_t i = 0; i + 2 < words.size(); ++i) {
        if (words[i] != "CreateObject" || words[i + 1] != "player") continue;
        const std::string& params = words[i + 2];
        float x = 0, y = 0, z = 0, ang = -1;
        int keytype = -1;
        ASSERT_TRUE(readParam(params, "*pos", "%f %f %f", &x, &y, &z));
        ASSERT_TRUE(readParam(params, "*ang", "%f", &ang));
        ASSERT_TRUE(readParam(params, "*keytype", "%d", &keytype));
        EXPECT_EQ(keytype, players) << params;
        // Converts degrees to radians. The dot product of the facing with the unit vector to the
        // centre is 1 only when facing it exactly. For a start at (0, 6, 100), only h = 0 passes,
        // facing -z towards the origin.
        float h = ang * 0.0174532793f, len = std::hypot(x, z);
        // A heading h faces (sin h, 0, -cos h); the centre lies along -position.
        EXPECT_NEAR(std::sin(h) * -x / len + -std::cos(h) * -z / len, 1.0f, 1e-4f) << params;
        EXPECT_LT(len, 150 - 20) << "starts well inside the arena";
        EXPECT_NEAR(y, 6, 1) << "the sphere (radius 5) starts just above the arena top";
        ++players;
    }
    EXPECT_EQ(players, 4);
}

TEST_F(GameDataTest, EveryFileTheScriptNamesExists) {
    std::string script = text("startup.txt");
    // Each section must name exactly one looping music stream, and every file that a created
    // object names through the listed keys must open.
    for (const char* section : {"[ title ]", "[ game ]"}) {
        auto words = sectionWords(script, section);
        ASSERT_FALSE(words.empty()) << section;
        int music = 0;
        for (size_t i = 0; i + 1 < words.size(); ++i) {
            if (words[i] == "PlayStreamLoop") {
                EXPECT_TRUE(openFile(words[i + 1])) << words[i + 1];
                ++music;
            }
            if (words[i] != "CreateObject") continue;
            for (const char* key :
                 {"*fname", "*bound_fname", "*font", "*swing", "*hit", "*fall", "*respawn",
                  "*joinsound", "*startsound", "*beep", "*go", "*ko", "*win", "*pause"}) {
                // A key the object lacks leaves name empty and is skipped.
                char name[128] = "";
                if (readParam(words[i + 2], key, "%s", std::span<char>(name))) {
                    EXPECT_TRUE(openFile(name)) << name;
                }
            }
        }
        EXPECT_EQ(music, 1) << section;
    }
    EXPECT_TRUE(openFile("font.bmp"))
        << "the screen font, which the round and join screen load by default";
}

TEST_F(GameDataTest, GameMusicIsImaAdpcmThatDecodesCloseToTheComposition) {
    std::string wav = text("game.wav");
    ASSERT_GT(wav.size(), 60u);
    auto* p = reinterpret_cast<const uint8_t*>(wav.data());
    ASSERT_EQ(std::memcmp(p, "RIFF", 4), 0);
    ASSERT_EQ(std::memcmp(p + 12, "fmt ", 4), 0);
    EXPECT_EQ(le16(p + 20), 17);  // IMA ADPCM
    EXPECT_EQ(le16(p + 22), 1);   // mono
    // Offset 24 holds the sample rate and 16 the fmt chunk's size. For IMA ADPCM, block align is
    // at 32 and samples per block at 38.
    uint32_t rate = le32(p + 24), fmtSize = le32(p + 16);
    uint16_t samplesPerBlock = le16(p + 20 + 18), blockAlign = le16(p + 20 + 12);
    // A mono block starts with a 4-byte header holding one sample, then two samples per byte, so a
    // 256-byte block holds 505.
    EXPECT_EQ(samplesPerBlock, (blockAlign - 4) * 2 + 1);
    // Chunks follow each other without pad bytes; find "data" after "fmt ".
    size_t at = 20 + fmtSize;
    while (at + 8 <= wav.size() && std::memcmp(p + at, "data", 4) != 0) at += 8 + le32(p + at + 4);
    ASSERT_LE(at + 8, wav.size());
    uint32_t dataSize = le32(p + at + 4);
    // The search starts just past the fmt chunk, after the 12-byte RIFF header and its 8-byte
    // chunk header. The data chunk must then end exactly at the end of the file.
    ASSERT_EQ(at + 8 + dataSize, wav.size());
    uint32_t blocks = (dataSize + blockAlign - 1) / blockAlign;
    // Each full block gives 2 * blockAlign - 7 samples, so the total is 2 * dataSize - 7 per
    // block. With 256-byte blocks, 100 blocks give 51200 - 700 = 50500 frames.
    uint32_t frames = 2 * dataSize - 7 * blocks;  // what the sound reader counts
    double seconds = double(frames) / rate;
    EXPECT_GE(seconds, 20.0);
    EXPECT_LE(seconds, 40.0);

    auto decoded = ag::decodeImaAdpcm(p + at + 8, dataSize);
    ASSERT_EQ(decoded.size(), frames);
    ag::Loop game = ag::composeGameTheme();
    ASSERT_EQ(game.samples.size(), decoded.size());
    // Compares the decoded stream sample by sample with the composition that was encoded. Above 20
    // dB, the error energy stays below a hundredth of the signal's.
    double signal = 0, noise = 0;
    for (size_t i = 0; i < decoded.size(); ++i) {
        signal += double(game.samples[i]) * game.samples[i];
        noise += double(decoded[i] - game.samples[i]) * (decoded[i] - game.samples[i]);
    }
    const double snr = 10 * std::log10(signal / noise);
    RecordProperty("snr_db", std::to_string(snr));
    EXPECT_GT(snr, 20.0) << "signal to noise ratio in dB";
}

// Every quarter second of every channel sounds: no gap, no stretch lost to a bad note.
void expectNoSilence(const ag::Loop& loop, const char* name) {
    // Uses quarter-second windows over interleaved samples, with channel c at index i * channels +
    // c. A trailing partial window is not checked.
    const size_t window = ag::kMusicRate / 4, frames = loop.samples.size() / size_t(loop.channels);
    for (int c = 0; c < loop.channels; ++c)
        for (size_t start = 0; start + window <= frames; start += window) {
            double sum = 0;
            for (size_t i = start; i < start + window; ++i) {
                double v = loop.samples[i * size_t(loop.channels) + size_t(c)];
                sum += v * v;
            }
            // An RMS above 500 on the 16-bit scale counts as sounding.
            EXPECT_GT(std::sqrt(sum / double(window)), 500.0)
                << name << " channel " << c << " is nearly silent at "
                << double(start) / ag::kMusicRate << " s";
        }
}

TEST_F(GameDataTest, BothLoopsSoundThroughout) {
    expectNoSilence(ag::composeTitleTheme(), "title");
    expectNoSilence(ag::composeGameTheme(), "game");
}

TEST_F(GameDataTest, TitleMusicIsSixteenBitPcmOfTheRightLength) {
    std::string wav = text("title.wav");
    ASSERT_GT(wav.size(), 44u);
    auto* p = reinterpret_cast<const uint8_t*>(wav.data());
    // Reads fixed offsets of the canonical 44-byte header: format 1 is PCM, 34 holds bits per
    // sample, 28 the byte rate and 40 the data size. Size over byte rate gives the length in
    // seconds.
    EXPECT_EQ(le16(p + 20), 1);
    EXPECT_EQ(le16(p + 34), 16);
    double seconds = double(le32(p + 40)) / le32(p + 28);
    EXPECT_GE(seconds, 20.0);
    EXPECT_LE(seconds, 40.0);
}

}  // namespace
}  // namespace tessary
