// The start-up script: a fuzzed startup.txt as a loose file, its "title" section run with every
// game object class registered, then two updates of the objects it made.
#include <cstdint>

#include "FuzzSupport.h"
#include "app/Application.h"
#include "scene/ClassRegistry.h"

using namespace tessary;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        fuzz::dataDir();
        registerGameClasses();
        return true;
    }();
    (void)ready;
    fuzz::writeFile("startup.txt", data, size);
    Application app;
    theApp = &app;
    app.runScriptSection("startup.txt", "title");
    app.updateScene(0.05f);
    app.updateScene(0.05f);
    theApp = nullptr;
    return 0;
}
