// ZIP archives: the directory, then every entry it names opened and read through, stored or
// deflated, with reads at the edges.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "files/Archive.h"

using namespace tessary;

namespace {

std::uint32_t u32(const std::uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

void readThrough(Stream& s) {
    std::uint8_t buffer[1000];
    const std::int32_t size = s.size();
    while (s.read(buffer, sizeof buffer) > 0) {}
    s.seek(SeekStart, size / 2);
    s.readByte();
    s.seek(SeekEnd, 5);
    s.read(buffer, 10);
    s.readAt(size - 3, buffer, 10);
    s.readAt(-1, buffer, 10);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    resetArchives();
    fuzz::WarningWatch watch;
    auto stream = std::make_unique<MemoryStream>(std::vector<std::uint8_t>(data, data + size));
    if (!registerArchiveStream(std::move(stream), "fuzz.zip")) {
        watch.requireWarning("archive");
        return 0;
    }
    const Archive& archive = *archiveList().front();
    // Every name a central directory record seems to carry, found by its signature.
    for (std::size_t i = 0; i + 46 <= size; ++i) {
        if (u32(data + i) != 0x02014B50) continue;
        const std::size_t length = data[i + 28] | data[i + 29] << 8;
        if (i + 46 + length > size) continue;
        const std::string name(reinterpret_cast<const char*>(data + i + 46), length);
        if (StreamPtr entry = archive.openEntry(name)) readThrough(*entry);
    }
    resetArchives();
    return 0;
}
