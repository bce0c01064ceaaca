/*
 * Keeps one loaded sample per lower-cased sound file name and hands out duplicates of it,
 * recording each handed-out sound in instances_ with the sample it came from. get duplicates a
 * cached sample or loads a new WavSound. release takes a sound back and lowers its sample's use
 * count. retire counts idle samples further below zero until it destroys them. useCounts_ owns the
 * samples, while samples_ only maps names to them.
 */
#include "sound/SoundCache.h"

#include <algorithm>

#include "base/Log.h"
#include "files/DataName.h"
#include "sound/WavSound.h"

namespace tessary {

namespace {
// Names of 127 or more characters are refused in get.
constexpr std::size_t kNameCapacity = 128;  // including the terminating zero
}  // namespace

SoundCache::SoundCache() { instances_.reserve(20); }

SoundCache::~SoundCache() {
    // Instances whose sample was retired carry null as their sample, so they count as duplicates
    // and are deleted here; samples are deleted only from useCounts_.
    for (const auto& [instance, sample] : instances_) {
        if (instance != sample) delete instance;
    }
    instances_.clear();
    samples_.clear();
    for (const auto& [sample, count] : useCounts_) delete sample;
    useCounts_.clear();
}

Sound* SoundCache::get(SoundDevice* device, std::string_view name, bool streaming) {
    if (!acceptDataName(name)) return nullptr;
    if (name.size() >= kNameCapacity) {
        warnFile(name, "sound file name too long");
        return nullptr;
    }
    std::string key(name);
    // Only ASCII capitals are lowered, so "Boom.WAV" and "boom.wav" share one key while other
    // bytes stay as they are.
    std::transform(key.begin(), key.end(), key.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });

    if (const auto found = samples_.find(key); found != samples_.end()) {
        Sound* sample = found->second;
        if (auto twin = sample->duplicate()) {
            std::int32_t& count = useCounts_[sample];
            // A sample that retire had counted down to, say, -2 restarts at 1, so its countdown
            // begins anew after the next release; a positive count is left as it is.
            if (count <= 0) count = 1;  // taken back before it was retired
            instances_.emplace_back(twin.get(), sample);
            return twin.release();
        }
    }
    if (device == nullptr) return nullptr;
    if (!hasExtension(key, "wav")) {
        warnFile(name, "not a .wav file name; nothing is played");
        return nullptr;
    }

    // Loaded by the name as given: loose files are case-sensitive here, archives lower it.
    auto sound = std::make_unique<WavSound>(device);
    if (!sound->load(name, streaming)) return nullptr;
    Sound* sample = sound.release();
    // An earlier sample of the name stays in the use counts until it is retired.
    samples_[key] = sample;
    useCounts_[sample] = 1;
    instances_.emplace_back(sample, sample);
    return sample;
}

void SoundCache::release(Sound* sound) {
    const auto it = std::find_if(instances_.begin(), instances_.end(),
                                 [sound](const auto& pair) { return pair.first == sound; });
    if (it == instances_.end()) return;
    const auto [instance, sample] = *it;
    instances_.erase(it);
    // A duplicate can outlive its sample (they share the samples' memory, not the object).
    if (const auto count = useCounts_.find(sample); count != useCounts_.end()) --count->second;
    // Only duplicates are deleted on release; the sample stays cached at its lowered count for
    // retire.
    if (instance != sample) delete instance;
}

bool SoundCache::handedOut(const Sound* sample) const {
    return std::any_of(instances_.begin(), instances_.end(),
                       [sample](const auto& pair) { return pair.first == sample; });
}

void SoundCache::retire(std::int32_t grace) {
    for (auto it = useCounts_.begin(); it != useCounts_.end();) {
        auto& [sample, count] = *it;
        // Only counts at or below zero are decremented. With grace 2, a sample released to 0 goes
        // to -1 and -2 on two calls and is destroyed on the third, at -3, unless the sample object
        // itself is still handed out.
        if (count <= 0 && --count < -grace && !handedOut(sample)) {
            const auto named =
                std::find_if(samples_.begin(), samples_.end(),
                             [s = sample](const auto& entry) { return entry.second == s; });
            if (named != samples_.end()) samples_.erase(named);
            for (auto& pair : instances_) {
                if (pair.second == sample) pair.second = nullptr;
            }
            delete sample;
            it = useCounts_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace tessary
