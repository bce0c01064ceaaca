#include "model/ModelDescription.h"

#include <cstring>

#include "base/Log.h"
#include "files/Scanner.h"
#include "files/Stream.h"

namespace tessary {

namespace {
// Motion frames are counted at a fixed 30 per second, whatever the scene declares.
constexpr float kSecondsPerFrame = 0.033333335f;
}  // namespace

bool ModelDescription::load(const char* path) {
    steps.clear();
    StreamPtr stream = openFile(path);
    if (!stream) return false;
    char word[128];
    for (;;) {
        if (scan(stream, "%s", word) != 1) {
            warnFile(path, "model description ends without \"end\"");
            break;
        }
        if (std::strcmp(word, "loadmodel") == 0) {
            // With no file name the next read fails too, so the loop ends with the missing-end
            // warning.
            if (scan(stream, "%s", word) != 1) continue;
            steps.push_back({true, word});
        } else if (std::strcmp(word, "addmotion") == 0) {
            char name[128];
            float first = 0.0f, last = 0.0f;
            int got = scan(stream, "%s %f %f", name, &first, &last);
            if (got == 0) continue;
            // After addmotion, word holds the motion name, so a motion named "end" stops the
            // reading. A motion line with fewer than three values adds no step.
            std::memcpy(word, name, sizeof word);
            if (got == 3)
                steps.push_back({false, name, first * kSecondsPerFrame, last * kSecondsPerFrame});
        }
        if (std::strcmp(word, "end") == 0) break;
    }
    return true;
}

}  // namespace tessary
