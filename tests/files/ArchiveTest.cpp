/*
 * Checks the ZIP reader against archives built in memory by makeZip, with some bytes overwritten
 * at the ZIP format's fixed field offsets. openBytes copies an image into a MemoryStream and opens
 * it. entryText reads one entry back whole, or gives "<null>" when it cannot be opened. Most tests
 * call resetFileWarnings first and then count warnings, so each kind of damage is seen to warn
 * exactly once. The registry tests change global state (archive list, data directory) and reset it
 * before they end.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <thread>

#include "support/TempFolder.h"
#include "support/ZipWriter.h"
#include "base/Log.h"
#include "files/Archive.h"
#include "files/Stream.h"

namespace tessary {
namespace {

using test::makeZip;
using test::putU16;
using test::putU32;
using test::ZipEntry;
using test::ZipImage;

std::string readAll(Stream& s) {
    // A negative size is clamped to 0. The final resize trims the buffer to what read actually
    // returned, so a short or failed read gives a shorter string rather than trailing zero bytes.
    std::string out(static_cast<std::size_t>(std::max(s.size(), 0)), '\0');
    s.seek(SeekStart, 0);
    out.resize(static_cast<std::size_t>(std::max(s.read(out.data(), s.size()), 0)));
    return out;
}

std::string entryText(const Archive& archive, std::string_view name) {
    StreamPtr s = archive.openEntry(name);
    return s ? readAll(*s) : "<null>";
}

// Returns nullptr instead of a half-opened archive, so callers can test the result directly. The
// label appears in warnings, as in "test.bin:secret.txt: …".
std::unique_ptr<Archive> openBytes(std::string bytes, std::string_view label = "test.bin") {
    auto archive = std::make_unique<Archive>();
    std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
    if (!archive->openArchive(std::make_unique<MemoryStream>(std::move(data)), label))
        return nullptr;
    return archive;
}

std::string pattern(std::size_t n) {
    std::string s(n, '\0');
    // Adding i / 997 % 3 shifts the letters every 997 bytes, so the text is not simply periodic.
    // For example, i = 997 gives "tessary"[3] + 1 = 't'.
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>("tessary"[i % 7] + i / 997 % 3);
    return s;
}

TEST(ArchiveTest, OpensStoredAndDeflatedEntriesByLoweredName) {
    const std::string big = pattern(100000);
    const ZipImage zip = makeZip({{"Startup.TXT", "title section"},
                                  {"models/man.ase", big, true},
                                  {"empty.wav", ""},
                                  {"empty.txt", "", true},
                                  {"dup.txt", "first"},
                                  {"DUP.txt", "second", true},
                                  {"zeros.raw", std::string(4 << 20, '\0'), true}},  // ~1030:1
                                 std::string(100, 'c'));  // a comment before the end
    resetFileWarnings();
    auto archive = openBytes(zip.bytes);
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(warningCount(), 0);
    // Seven entries are written but six are expected, because "dup.txt" and "DUP.txt" fold to the
    // same lowered name.
    EXPECT_EQ(archive->entryCount(), 6u);
    EXPECT_EQ(entryText(*archive, "zeros.raw"), std::string(4 << 20, '\0'));
    EXPECT_EQ(entryText(*archive, "startup.txt"), "title section");
    EXPECT_EQ(entryText(*archive, "STARTUP.txt"), "title section");
    EXPECT_EQ(entryText(*archive, "Models/Man.ase"), big);
    EXPECT_EQ(entryText(*archive, "dup.txt"), "second");  // the later entry wins
    EXPECT_EQ(entryText(*archive, "missing.txt"), "<null>");
    // A backslash is not treated as a folder separator, so this name matches nothing.
    EXPECT_EQ(entryText(*archive, "models\\man.ase"), "<null>");
    for (const char* name : {"empty.wav", "empty.txt"}) {
        StreamPtr s = archive->openEntry(name);
        ASSERT_NE(s, nullptr) << name;
        char byte = 'x';
        // An empty entry still opens. A read gives 0 bytes, and readByte gives 0 at the end rather
        // than the -1 seen past the end.
        EXPECT_EQ(s->read(&byte, 1), 0);
        EXPECT_EQ(s->readByte(), 0);
    }
    EXPECT_EQ(warningCount(), 0);
}

TEST(ArchiveTest, DataDescriptorEntriesReadTheirSizesFromTheDirectory) {
    const std::string big = pattern(5000);
    ZipImage zip = makeZip(
        {{"stored.txt", "stored bytes"}, {"deflated.ase", big, true}, {"secret.txt", "hidden"}});
    // Streaming writers leave the local sizes 0 and put them after the data (and in the
    // central directory); encryption is a flag the reader cannot honour.
    for (std::size_t i = 0; i < 2; ++i) {
        // Offset 6 of a local header and offset 8 of a directory entry are the general-purpose
        // flags, and 0x0008 marks a data descriptor. Offsets 18 and 22 are the local compressed
        // and uncompressed sizes, zeroed here while the directory keeps the real ones.
        putU16(zip.bytes, zip.headerOffsets[i] + 6, 0x0008);
        putU16(zip.bytes, zip.directoryEntries[i] + 8, 0x0008);
        putU32(zip.bytes, zip.headerOffsets[i] + 18, 0);
        putU32(zip.bytes, zip.headerOffsets[i] + 22, 0);
    }
    // Only the local header of secret.txt gets the encryption bit, and the refusal comes when the
    // entry is opened, not when the archive is.
    putU16(zip.bytes, zip.headerOffsets[2] + 6, 0x0001);
    resetFileWarnings();
    auto archive = openBytes(zip.bytes);
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(entryText(*archive, "stored.txt"), "stored bytes");
    EXPECT_EQ(entryText(*archive, "deflated.ase"), big);
    EXPECT_EQ(warningCount(), 0);
    // The exact warning text goes to stderr as "tessary: warning: <label>:<entry>: <reason>".
    testing::internal::CaptureStderr();
    EXPECT_EQ(entryText(*archive, "secret.txt"), "<null>");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "tessary: warning: test.bin:secret.txt: encrypted entries are not supported\n");
}

TEST(ArchiveTest, StoredEntriesReadAlternatelyKeepTheirOwnPositions) {
    // Dropping three bytes from b makes its content differ from a at every offset, so a mixed-up
    // position shows as wrong bytes.
    const std::string a = pattern(50000), b = pattern(70000).substr(3);
    auto archive = openBytes(makeZip({{"a", a}, {"b", b}}).bytes);
    ASSERT_NE(archive, nullptr);
    StreamPtr sa = archive->openEntry("a"), sb = archive->openEntry("b");
    std::string gotA, gotB;
    for (int i = 0; i < 45000; ++i) {
        gotA += static_cast<char>(sa->readByte());
        gotB += static_cast<char>(sb->readByte());
    }
    char chunk[5000];
    ASSERT_EQ(sa->read(chunk, 5000), 5000);
    gotA.append(chunk, 5000);
    EXPECT_EQ(gotA, a);
    EXPECT_EQ(gotB, b.substr(0, 45000));
    EXPECT_EQ(sa->read(chunk, 1), 0);
    // Seeking 10 bytes past the end makes readByte give -1, unlike the 0 it gives exactly at the
    // end.
    sa->seek(SeekEnd, 10);
    EXPECT_EQ(sa->readByte(), -1);
}

TEST(ArchiveTest, FindsTheEndRecordAcrossWindowsAndTheLastSignatureWins) {
    const auto empty = openBytes(makeZip({}).bytes);  // just the 22-byte end record
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->entryCount(), 0u);
    // A long comment puts the end record far from the end of the file.
    ZipImage zip = makeZip({{"a.txt", "A"}}, std::string(60000, 'c'));
    EXPECT_NE(openBytes(zip.bytes), nullptr);
    // A signature inside the comment is taken for the end record (and here it is garbage).
    zip = makeZip({{"a.txt", "A"}}, "xxPK\x05\x06" + std::string(30, '\xFF'));
    resetFileWarnings();
    EXPECT_EQ(openBytes(zip.bytes), nullptr);
    EXPECT_EQ(warningCount(), 1);
}

TEST(ArchiveTest, DamageGivesOneWarningAndNoArchiveOrNoEntry) {
    const ZipImage good =
        makeZip({{"stored.txt", pattern(3000)}, {"packed.txt", pattern(3000), true}});
    // These are byte offsets into the good image. packed + 40 is past the 30-byte local header and
    // the 10-byte name "packed.txt", so it is the first byte of the deflate data.
    const std::size_t stored = good.headerOffsets[0], packed = good.headerOffsets[1];
    const std::size_t dirEntry = good.directoryEntries[0], end = good.endRecord;
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
        bool opens;                // the archive registers
        bool storedOpens;          // the stored entry opens (when the archive does)
        bool packedOpens;          // the deflated entry opens
        bool warnsAnyway = false;  // an entry nobody asks for is damaged
    };
    const Case cases[] = {
        {"intact", [](std::string&) {}, true, true, true},
        {"truncated to half", [](std::string& z) { z.resize(z.size() / 2); }, false, false, false},
        {"cut before the end record", [&](std::string& z) { z.resize(end + 10); }, false, false,
         false},
        {"tiny", [](std::string& z) { z = "PK\x05\x06"; }, false, false, false},
        {"not a zip", [](std::string& z) { z = std::string(5000, 'z'); }, false, false, false},
        {"directory past the file", [&](std::string& z) { putU32(z, end + 16, 0x7FFFFF00); }, false,
         false, false},
        {"directory size past the file", [&](std::string& z) { putU32(z, end + 12, 0xFFFFFFF0); },
         false, false, false},
        {"directory entry runs past the directory",
         [&](std::string& z) { putU16(z, dirEntry + 32, 60000); }, true, false, false},
        {"header offset past the end",
         [&](std::string& z) { putU32(z, dirEntry + 42, 0xFFFFFF00); }, true, false, true},
        {"name over 127 bytes",
         [](std::string& z) {
             // The 128-byte name is never looked up, so warnsAnyway requires its single warning to
             // appear anyway.
             z = makeZip(
                     {{std::string(128, 'n'), "x"}, {"stored.txt", "s"}, {"packed.txt", "p", true}})
                     .bytes;
         },
         true, true, true, true},
        {"stored size past the end", [&](std::string& z) { putU32(z, stored + 18, 0x10000000); },
         true, false, true},
        {"extra length past the end", [&](std::string& z) { putU16(z, stored + 28, 0xFFFF); }, true,
         false, true},
        {"method 12", [&](std::string& z) { putU16(z, packed + 8, 12); }, true, true, false},
        {"deflate data damaged",
         [&](std::string& z) {
             z[packed + 40] = '\xFF';
             z[packed + 41] = '\xFF';
         },
         true, true, false},
        {"deflate data ends early", [&](std::string& z) { putU32(z, packed + 22, 6000); }, true,
         true, false},
        {"deflate input cut", [&](std::string& z) { putU32(z, packed + 18, 20); }, true, true,
         false},
        {"inflated size beyond deflate's ratio",
         [&](std::string& z) { putU32(z, packed + 22, 0x01000000); }, true, true, false},
        {"inflated size over 256 MiB", [&](std::string& z) { putU32(z, packed + 22, 0x20000000); },
         true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = good.bytes;
        c.damage(bytes);
        resetFileWarnings();
        auto archive = openBytes(bytes);
        ASSERT_EQ(archive != nullptr, c.opens);
        if (archive) {
            EXPECT_EQ(archive->openEntry("stored.txt") != nullptr, c.storedOpens);
            EXPECT_EQ(archive->openEntry("packed.txt") != nullptr, c.packedOpens);
        }
        // Any refusal or unrequested damage must produce exactly one warning, and an intact image
        // none. The count covers both opening the archive and opening its entries.
        const bool damaged = c.warnsAnyway || !(c.opens && c.storedOpens && c.packedOpens);
        EXPECT_EQ(warningCount(), damaged ? 1 : 0);
    }
}

// Bytes changed at random anywhere: whatever still opens reads exactly its size, nothing more.
TEST(ArchiveTest, RandomDamageNeverReadsOutOfBounds) {
    const ZipImage good =
        makeZip({{"a.txt", pattern(2000)}, {"b.txt", pattern(3000), true}, {"c", ""}}, "note");
    // A fixed seed makes every round reproducible. Each round changes 1 to 4 bytes, and every
    // seventh round also truncates the image, possibly to zero bytes.
    std::mt19937 random(11);
    int opened = 0;
    for (int round = 0; round < 400; ++round) {
        std::string bytes = good.bytes;
        for (int i = 0; i < 1 + round % 4; ++i)
            bytes[random() % bytes.size()] = static_cast<char>(random());
        if (round % 7 == 0) bytes.resize(random() % bytes.size());
        auto archive = openBytes(bytes);
        if (!archive) continue;
        for (const char* name : {"a.txt", "b.txt", "c"}) {
            StreamPtr s = archive->openEntry(name);
            if (!s) continue;
            ++opened;
            std::string all(static_cast<std::size_t>(s->size()) + 1, '\0');
            // Asking for one byte more than the size must give exactly size bytes, and readByte
            // then gives 0 at the end.
            ASSERT_EQ(s->read(all.data(), s->size() + 1), s->size());
            ASSERT_EQ(s->readByte(), 0);
        }
    }
    // Without this check, a run where damage blocked every open would pass without testing
    // anything.
    EXPECT_GT(opened, 0);
}

TEST(ArchiveTest, RegistersFilesAndArchivesInsideArchives) {
    test::TempFolder dir;
    resetArchives();
    setDataDirectory(dir.path().string());
    const std::string inner = makeZip({{"song.wav", "RIFF...."}, {"startup.txt", "inner"}}).bytes;
    test::writeFile(dir.path() / "gfx.bin",
                    makeZip({{"startup.txt", "outer"}, {"sfx.bin", inner}}).bytes);
    test::writeFile(dir.path() / "broken.bin", "not an archive at all, just text");

    EXPECT_FALSE(registerArchiveFile("missing.bin"));
    resetFileWarnings();
    EXPECT_FALSE(registerArchiveFile("broken.bin"));
    EXPECT_EQ(warningCount(), 1);
    ASSERT_TRUE(registerArchiveFile("gfx.bin"));
    // sfx.bin is found only inside gfx.bin, so registering it loads an archive nested in another
    // archive.
    ASSERT_TRUE(registerArchiveStream(loadFileToMemory("sfx.bin"), "sfx.bin"));
    EXPECT_FALSE(registerArchiveStream(nullptr));
    // Failed registrations add nothing to the list; only gfx.bin and sfx.bin count.
    ASSERT_EQ(archiveList().size(), 2u);
    EXPECT_EQ(archiveList()[1]->label(), "sfx.bin");

    StreamPtr s = openFile("startup.txt");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(readAll(*s), "outer");  // registration order decides
    s = openFile("SONG.wav");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(readAll(*s), "RIFF....");
    // releaseStream also nulls the caller's pointer.
    releaseStream(s);
    EXPECT_EQ(s, nullptr);
    resetArchives();
    setDataDirectory("");
}

// A worker reads a stored entry while this thread opens and reads other entries of the same
// archive: every byte must come out right (run under TESSARY_TSAN to check for races too).
TEST(ArchiveTest, AWorkerReadsAStoredEntryWhileTheMainThreadOpensOthers) {
    test::TempFolder dir;
    const std::string music = pattern(400000);
    std::vector<ZipEntry> entries{{"music.wav", music}};
    // Odd-numbered entries are deflated and even ones stored. The 400000-byte music entry is
    // stored, so the worker reads it directly from the archive file.
    for (int i = 0; i < 20; ++i)
        entries.push_back({std::string("e") + std::to_string(i), pattern(5000 + i), i % 2 == 1});
    test::writeFile(dir.path() / "sfx.bin", makeZip(entries).bytes);
    setDataDirectory(dir.path().string());
    Archive archive;
    ASSERT_TRUE(archive.openArchiveFile("sfx.bin"));
    // Entries are still read after the data directory is cleared, so the open archive does not
    // resolve its file by name again.
    setDataDirectory("");

    StreamPtr stream = archive.openEntry("music.wav");
    ASSERT_NE(stream, nullptr);
    std::string heard;
    std::thread worker([&] {
        char block[4410];
        // Reads in 4410-byte blocks until read returns 0 or less.
        for (std::int32_t n; (n = stream->read(block, sizeof block)) > 0;) heard.append(block, n);
    });
    int good = 0;
    for (int round = 0; round < 10; ++round) {
        for (int i = 0; i < 20; ++i)
            good += entryText(archive, std::string("e") + std::to_string(i)) == pattern(5000 + i);
    }
    worker.join();
    // 10 rounds of 20 entries give 200 expected matches.
    EXPECT_EQ(good, 200);
    EXPECT_EQ(heard, music);
}

}  // namespace
}  // namespace tessary
