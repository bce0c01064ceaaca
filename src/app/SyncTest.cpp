/*
 * Keeps a ring of depth + 1 entries, each holding one update's snapshot, state hash, step and
 * input frame, indexed by the running count saved_. Once the last depth + 1 snapshots were all of
 * a settled scene, afterUpdate restores the oldest one held, replays the later updates from their
 * recorded input and step, and compares hashes. It leaves the application on the newest scene and
 * input.
 */
#include "app/SyncTest.h"

#include <cinttypes>
#include <cstdio>

#include "base/Log.h"
#include "scene/StateIo.h"

namespace tessary {

SyncTest::SyncTest(int depth) : depth_(depth), ring_(static_cast<std::size_t>(depth) + 1) {}

void SyncTest::afterUpdate(Application& app, float step) {
    Entry& entry = at(saved_++);
    app.saveState(entry.snapshot);
    entry.hash = stateHash(entry.snapshot.bytes);
    entry.step = step;
    entry.input = app.inputFrame();
    settled_ = app.sceneSettled() ? settled_ + 1 : 0;
    // With depth 2 the first check comes on the third settled snapshot in a row, so the restore
    // point and both replayed updates lie inside the settled span.
    if (settled_ <= static_cast<std::uint64_t>(depth_)) return;

    const std::uint64_t last = saved_ - 1;
    if (!app.restoreState(at(last - depth_).snapshot)) {
        warn("synctest: the scene could not be restored at update " +
             std::to_string(app.updatesRun()));
        ++mismatches_;
        fail("synctest: rollback failed");
        return;
    }
    app.setQuiet(true);
    for (std::uint64_t n = last - depth_ + 1; n <= last; ++n) {
        app.applyInput(at(n).input);
        app.simulate(at(n).step);
        app.saveState(scratch_);
        const std::uint64_t again = stateHash(scratch_.bytes);
        if (again != at(n).hash) {
            char line[160];
            std::snprintf(line, sizeof line,
                          "synctest: update %" PRIu64 " state %016" PRIx64
                          " ran again after a rollback of %d gives %016" PRIx64,
                          app.updatesRun(), at(n).hash, depth_, again);
            fail(line);
            ++mismatches_;
            // The rest of the run goes on from the first run's scene.
            app.restoreState(at(last).snapshot);
            break;
        }
    }
    app.setQuiet(false);
    // The replay applied older inputs, or stopped early at a mismatch, so the newest input is put
    // back before the next update.
    app.applyInput(at(last).input);
    ++checked_;
}

}  // namespace tessary
