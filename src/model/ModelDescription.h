#pragma once
#include <string>
#include <vector>

namespace tessary {

// A model description as read: the "loadmodel" and "addmotion" commands in file order, up to
// "end" (or the end of the file).
struct ModelDescription {
    struct Step {
        bool loadModel = false;  // "loadmodel" with the file in name; else "addmotion"
        std::string name;
        float start = 0.0f;  // motion range in seconds
        float end = 0.0f;
    };
    std::vector<Step> steps;

    // False when the file cannot be opened. A description that ends without "end" is read to
    // the end of the file, with one warning.
    bool load(const char* path);
};

}  // namespace tessary
