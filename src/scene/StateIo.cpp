/*
 * Moves raw bytes between fields and a buffer in whichever direction the StateIo was made for,
 * turns object pointers into list indices and back, and hashes saved bytes with FNV-1a.
 */
#include "scene/StateIo.h"

#include <algorithm>
#include <cstring>

#include "scene/GameObject.h"

namespace tessary {

void StateIo::bytes(void* data, std::size_t size) {
    if (out_) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        out_->insert(out_->end(), p, p + size);
        return;
    }
    // Checked as size against the bytes left, so a huge size cannot overflow the sum; once failed,
    // every later read is skipped and its field left untouched.
    if (failed_ || size > in_.size() - offset_) {
        failed_ = true;
        return;
    }
    std::memcpy(data, in_.data() + offset_, size);
    offset_ += size;
}

void StateIo::objectRef(GameObject*& field, const std::vector<GameObject*>& objects) {
    // -1 stands for null, and also for a pointer missing from objects, which therefore reads back
    // as null.
    std::int32_t index = -1;
    if (!reading() && field) {
        const auto it = std::find(objects.begin(), objects.end(), field);
        if (it != objects.end()) index = static_cast<std::int32_t>(it - objects.begin());
    }
    value(index);
    // A failed read leaves the field as it was.
    if (reading() && !failed_)
        field = index >= 0 && static_cast<std::size_t>(index) < objects.size()
                    ? objects[static_cast<std::size_t>(index)]
                    : nullptr;
}

std::uint64_t stateHash(std::span<const std::uint8_t> bytes) {
    // The 64-bit FNV offset basis; each byte is XORed in, then multiplied by the 64-bit FNV prime.
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (const std::uint8_t b : bytes) {
        h ^= b;
        h *= 0x100000001B3ull;
    }
    return h;
}

}  // namespace tessary
