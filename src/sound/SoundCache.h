#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessary {

class Sound;
class SoundDevice;

// The DeviceHub's sounds by file name: one loaded sample per (lower-cased) name, shared
// through duplicates while in use; a sample that falls out of use is destroyed only after
// several retire calls, so a sound asked for again at once is not reloaded.
class SoundCache {
public:
    SoundCache();
    // Duplicates first, then every sample (also those replaced under their name).
    ~SoundCache();
    SoundCache(const SoundCache&) = delete;
    SoundCache& operator=(const SoundCache&) = delete;

    // A sound for the file, or null when it is missing, not a ".wav*" name or cannot be
    // loaded. The cache owns what it returns; hand it back with release.
    Sound* get(SoundDevice* device, std::string_view name, bool streaming);
    // A sound that was not handed out is ignored.
    void release(Sound* sound);
    // Counts down the samples out of use; one that has waited more than `grace` calls goes.
    void retire(std::int32_t grace);

    // How many samples are loaded (tests).
    std::size_t sampleCount() const { return useCounts_.size(); }

private:
    // The sample itself is still held by someone (its use count may say otherwise: it marks
    // use, not users).
    bool handedOut(const Sound* sample) const;

    std::vector<std::pair<Sound*, Sound*>>
        instances_;  // (handed out, its sample or null once retired)
    std::map<std::string, Sound*> samples_;
    std::map<Sound*, std::int32_t> useCounts_;  // owns every sample
};

}  // namespace tessary
