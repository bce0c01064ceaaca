#include "sound/Sound.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "sound/SoundDevice.h"

namespace tessary {

namespace {

// One lock for every stream: refills run one at a time, and never alongside a waiting stop.
std::mutex& refillLock() {
    static std::mutex lock;
    return lock;
}

}  // namespace

// The worker thread of a playing stream and what wakes it: it sleeps a refill period between
// refills, but a stop wakes it at once.
struct Sound::Worker {
    std::mutex mutex;
    std::condition_variable wake;
    std::atomic<bool> run = true;
    std::thread thread;

    void requestStop() {
        {
            std::lock_guard hold(mutex);
            run = false;
        }
        wake.notify_all();
    }
};

Sound::Sound(SoundDevice* device) : device_(device) {}

Sound::~Sound() { destroy(); }

void Sound::destroy() {
    stop(true);
    endWorker();
    if (slot_ != 0) {
        device_->releaseBuffer(slot_);
        slot_ = 0;
    }
}

std::int32_t Sound::openSource(std::string_view, std::int32_t) { return 0; }

std::int32_t Sound::readInto(std::int32_t, std::int32_t count) { return count; }

bool Sound::load(std::string_view name, bool streaming) {
    if (streaming) {
        if (openSource(name, kRingSize) < 1) return false;
        playPosition_ = 0;
        delivered_ = 0;
        written_ = 0;
        streaming_ = true;
        return true;
    }
    const std::int32_t size = openSource(name, 0);
    if (size < 1) return false;
    streaming_ = false;
    readInto(0, size);
    closeSource();
    return true;
}

void Sound::setVolume(int volume) {
    if (slot_ != 0) device_->setBufferVolume(slot_, volume);
}

void Sound::play(bool loop) {
    if (slot_ == 0) return;
    if (!streaming_) {
        device_->playBuffer(slot_, loop);
        playing_ = true;
        return;
    }
    // Played once per load; a second play must not leave a second worker behind.
    stop(true);
    rewind();
    looping_ = loop;
    playPosition_ = 0;
    wrapBase_ = 0;
    written_ += fill(0, kRingSize);
    // The ring always loops; the end of a sound that does not is handled by the refills.
    device_->playBuffer(slot_, true);
    playing_ = true;
    if (device_->clockDriven()) {
        paced_ = true;
        device_->addPacedStream(this);
    } else {
        startWorker();
    }
}

void Sound::stop(bool wait) {
    const bool wasPlaying = playing_.exchange(false);
    if (streaming_) {
        if (worker_) worker_->requestStop();
        if (paced_) {
            device_->removePacedStream(this);
            paced_ = false;
        }
        if (wait) endWorker();
    }
    if (wasPlaying) device_->stopBuffer(slot_);
}

bool Sound::isPlaying() const {
    return playing_ && slot_ != 0 && device_->bufferPosition(slot_) >= 0;
}

std::unique_ptr<Sound> Sound::duplicate() const {
    if (streaming_ || slot_ == 0) return nullptr;
    const int twin = device_->duplicateBuffer(slot_);
    if (twin == 0) return nullptr;
    auto copy = std::make_unique<Sound>(device_);
    copy->slot_ = twin;
    return copy;
}

std::int32_t Sound::fill(std::int32_t offset, std::int32_t count) {
    const std::int32_t asked = count;
    std::int32_t got = readInto(offset, count);
    delivered_ += got;
    while (got < count && looping_) {
        // The sound starts again right where it ended, with no gap.
        rewind();
        offset += got;
        count -= got;
        const std::int32_t whole = repeatShortSound(offset, count);
        delivered_ += whole;
        offset += whole;
        count -= whole;
        got = readInto(offset, count);
        delivered_ += got;
        if (got == 0) break;  // nothing to loop: silence instead of spinning forever
    }
    if (got < count) {
        static const std::array<std::uint8_t, kFillPiece> zeros{};
        static const std::array<std::uint8_t, kFillPiece> eightBitZeros = [] {
            std::array<std::uint8_t, kFillPiece> a;
            a.fill(0x80);
            return a;
        }();
        const auto& silence = silence_ == 0 ? zeros : eightBitZeros;
        for (std::int32_t at = offset + got; at < offset + count; at += kFillPiece) {
            device_->writeBuffer(slot_, at, silence.data(),
                                 std::min(kFillPiece, offset + count - at));
        }
    }
    return asked;
}

std::int32_t Sound::repeatShortSound(std::int32_t offset, std::int32_t count) {
    const std::span<const std::uint8_t> sound = shortSound();
    const auto length = static_cast<std::int32_t>(sound.size());
    if (length == 0 || length > kFillPiece / 2 || count < length) return 0;
    // As many whole passes as fit in a piece, written a piece at a time.
    std::array<std::uint8_t, kFillPiece> piece;
    const std::int32_t perPiece = kFillPiece / length * length;
    for (std::int32_t at = 0; at < perPiece; at += length)
        std::copy(sound.begin(), sound.end(), piece.begin() + at);
    const std::int32_t total = count / length * length;
    for (std::int32_t done = 0; done < total; done += perPiece)
        device_->writeBuffer(slot_, offset + done, piece.data(), std::min(perPiece, total - done));
    return total;
}

void Sound::refill() {
    std::lock_guard hold(refillLock());
    if (playing_) refillStep();
}

void Sound::refillStep() {
    const int cursor = device_->bufferPosition(slot_);
    if (cursor < 0) {
        // The buffer stopped by itself; nothing will move its cursor again.
        stop(false);
        return;
    }
    if (wrapBase_ + cursor < playPosition_) wrapBase_ += kRingSize;
    playPosition_ = wrapBase_ + cursor;
    // Rounded down to whole 16-bit stereo frames; a negative count stays negative.
    // After a long stall the ring cannot take more than itself.
    const auto n = static_cast<std::int32_t>(
        std::min<std::int64_t>((playPosition_ - written_ + kLead) & ~std::int64_t{3}, kRingSize));
    if (n > 0) {
        const auto o = static_cast<std::int32_t>(written_ % kRingSize);
        if (o + n > kRingSize) {
            written_ += fill(o, kRingSize - o);
            written_ += fill(0, o + n - kRingSize);
        } else {
            written_ += fill(o, n);
        }
    }
    // The data has ended and its tail has been heard. The caller holds the lock: no waiting.
    if (playPosition_ > delivered_ + kEndMargin) stop(false);
}

void Sound::skipRings(std::int64_t rings) {
    std::lock_guard hold(refillLock());
    const std::int64_t bytes = rings * kRingSize;
    playPosition_ += bytes;
    delivered_ += bytes;
    written_ += bytes;
    wrapBase_ += bytes;
}

void Sound::startWorker() {
    worker_ = std::make_unique<Worker>();
    Worker* worker = worker_.get();
    worker->thread = std::thread([this, worker] { runWorker(*worker); });
}

void Sound::runWorker(Worker& worker) {
    for (;;) {
        {
            std::lock_guard hold(refillLock());
            if (!worker.run) return;
            if (playing_) refillStep();
        }
        std::unique_lock hold(worker.mutex);
        if (worker.wake.wait_for(hold, kRefillPeriod, [&worker] { return !worker.run; })) return;
    }
}

void Sound::endWorker() {
    if (!worker_ || worker_->thread.get_id() == std::this_thread::get_id()) return;
    worker_->requestStop();
    if (worker_->thread.joinable()) worker_->thread.join();
    worker_.reset();
}

}  // namespace tessary
