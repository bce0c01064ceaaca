#pragma once
#include <cstdint>
#include <vector>

#include "app/Application.h"

namespace tessary {

// Checks that the scene can be rolled back: after every update it restores the scene of
// `depth` updates before, runs those updates again (quietly) and compares the hash of the
// scene after each with the hash it had the first time. Spans in which objects joined or left
// or a script section ran cannot be rolled back and are not checked (the network session
// never predicts across them either).
class SyncTest {
public:
    explicit SyncTest(int depth);

    // Called after each update of the application, with the step that update took (on the
    // application's input frame).
    void afterUpdate(Application& app, float step);

    std::uint64_t checkedUpdates() const { return checked_; }
    std::uint64_t mismatches() const { return mismatches_; }

private:
    struct Entry {
        Application::Snapshot snapshot;
        std::uint64_t hash = 0;
        float step = 0.0f;  // of the update that led to this snapshot
        InputFrame input;   // which it ran on
    };
    Entry& at(std::uint64_t n) { return ring_[n % ring_.size()]; }

    int depth_;
    std::vector<Entry> ring_;
    Application::Snapshot scratch_;
    std::uint64_t saved_ = 0;    // snapshots taken
    std::uint64_t settled_ = 0;  // of them, the last ones in a row taken of a settled scene
    std::uint64_t checked_ = 0;
    std::uint64_t mismatches_ = 0;
};

}  // namespace tessary
