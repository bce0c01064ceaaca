/*
 * Maps slot numbers 1 to 63 onto voices of a platform::Mixer and forwards each buffer operation to
 * the slot's voice, ignoring slots that hold none. open creates the mixer once and decides whether
 * paced streams are refilled from advance. advance then either drives the mix from the frame clock
 * or, when an audio device pulls the mix, only triggers the refills that are due.
 */
#include "sound/SoundDevice.h"

#include <algorithm>

#include "sound/Sound.h"

namespace tessary {

namespace {
// Mixed frames between two refills of a paced stream: the worker's period of 250 ms.
constexpr std::uint64_t kRefillFrames = platform::Mixer::kRate / 4;
}  // namespace

SoundDevice::SoundDevice() { voices_.fill(-1); }

SoundDevice::~SoundDevice() {
    // releaseBuffer skips empty slots, so a device that was never opened does not touch the
    // missing mixer.
    for (int slot = 1; slot < kSlots; ++slot) releaseBuffer(slot);
}

bool SoundDevice::open(platform::Window* window) { return open(window, platform::audioOptions()); }

bool SoundDevice::open(platform::Window*, const platform::AudioOptions& options) {
    if (mixer_) return true;
    mixer_ = std::make_unique<platform::Mixer>();
    mixer_->start(options);
    // Without threads (the browser) streams are always refilled by the frame loop.
    clockDriven_ = (!mixer_->pulled() && options.stepMs > 0) || !platform::Mixer::threaded();
    nextRefill_ = kRefillFrames;
    paced_.reserve(4);
    return true;
}

int SoundDevice::freeSlot() const {
    // Lowest free slot first; 0 doubles as "none free" because slot 0 is never a buffer.
    for (int slot = 1; slot < kSlots; ++slot) {
        if (voices_[slot] < 0) return slot;
    }
    return 0;
}

// Out-of-range slots read as empty, so every buffer call on slot 0 or a bad number does nothing or
// fails.
int SoundDevice::voiceOf(int slot) const { return slot > 0 && slot < kSlots ? voices_[slot] : -1; }

int SoundDevice::createBuffer(int rate, int bits, int channels, int size) {
    const int slot = freeSlot();
    if (slot == 0 || !mixer_ || size <= 0) return 0;
    const int voice = mixer_->create(rate, bits, channels, static_cast<std::uint32_t>(size));
    if (voice < 0) return 0;
    voices_[slot] = voice;
    return slot;
}

void SoundDevice::releaseBuffer(int slot) {
    const int voice = voiceOf(slot);
    if (voice < 0) return;
    mixer_->release(voice);
    voices_[slot] = -1;
}

int SoundDevice::duplicateBuffer(int slot) {
    const int voice = voiceOf(slot);
    const int copy = freeSlot();
    if (voice < 0 || copy == 0) return 0;
    const int twin = mixer_->duplicate(voice);
    if (twin < 0) return 0;
    voices_[copy] = twin;
    return copy;
}

int SoundDevice::writeBuffer(int slot, int offset, const void* data, int count) {
    const int voice = voiceOf(slot);
    if (voice < 0 || offset < 0 || count <= 0 || data == nullptr) return -1;
    auto lock =
        mixer_->lock(voice, static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(count));
    if (!lock.valid()) return -1;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // The lock gives the range as two spans, the second being the part wrapped to the buffer's
    // start; the data is copied across both in order.
    std::copy_n(bytes, lock.first.size(), lock.first.begin());
    std::copy_n(bytes + lock.first.size(), lock.second.size(), lock.second.begin());
    return 0;
}

void SoundDevice::playBuffer(int slot, bool loop) {
    const int voice = voiceOf(slot);
    if (voice >= 0) mixer_->play(voice, 0, loop);
}

void SoundDevice::stopBuffer(int slot) {
    const int voice = voiceOf(slot);
    if (voice >= 0) mixer_->stop(voice);
}

void SoundDevice::setBufferVolume(int slot, int volume) {
    const int voice = voiceOf(slot);
    if (voice >= 0) mixer_->setVolume(voice, volume);
}

int SoundDevice::bufferPosition(int slot) {
    const int voice = voiceOf(slot);
    if (voice < 0 || !mixer_->playing(voice)) return -1;
    return static_cast<int>(mixer_->cursor(voice));
}

bool SoundDevice::clockDriven() const { return clockDriven_; }

void SoundDevice::advance(std::uint32_t ms) {
    if (!mixer_) return;
    if (mixer_->pulled()) {
        // The device's clock sets the pace; the frame loop only does the refills it is due.
        if (clockDriven_ && mixer_->framesMixed() >= nextRefill_) {
            nextRefill_ = mixer_->framesMixed() + kRefillFrames;
            refillPacedStreams();
        }
        return;
    }
    clockMs_ += ms;
    // Frames are derived from the total milliseconds on every call, so fractions of a frame are
    // not lost between calls, as they would be if each call's ms were converted alone.
    const std::uint64_t target = clockMs_ * platform::Mixer::kRate / 1000;
    for (std::uint64_t mixed = mixer_->framesMixed(); mixed < target;) {
        // Mixing stops exactly at each refill point, so streams are refilled at the same frame
        // counts on every run; a target past two refill points is mixed in three pieces.
        const std::uint64_t until = clockDriven_ ? std::min(target, nextRefill_) : target;
        mixer_->render(until - mixed);
        mixed = until;
        if (clockDriven_ && mixed == nextRefill_) {
            nextRefill_ += kRefillFrames;
            refillPacedStreams();
        }
    }
}

void SoundDevice::refillPacedStreams() {
    // By index: a stream that ends during its refill leaves the list.
    for (std::size_t i = 0; i < paced_.size();) {
        Sound* stream = paced_[i];
        stream->refill();
        // If the stream removed itself, the next stream now sits at i, so i is not advanced.
        if (i < paced_.size() && paced_[i] == stream) ++i;
    }
}

void SoundDevice::addPacedStream(Sound* stream) {
    if (std::find(paced_.begin(), paced_.end(), stream) == paced_.end()) paced_.push_back(stream);
}

void SoundDevice::removePacedStream(Sound* stream) {
    const auto it = std::find(paced_.begin(), paced_.end(), stream);
    if (it != paced_.end()) paced_.erase(it);
}

}  // namespace tessary
