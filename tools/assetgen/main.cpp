// assetgen: makes all of Tessary's data and packs it into gfx.bin and sfx.bin.
//   assetgen OUTDIR [--stored] [--loose DIR]
//   --stored: no entry is deflated (for builds without zlib, such as the browser's)
//   --loose:  also writes every file unpacked into DIR
#include "Pack.h"

#include <cstdio>
#include <string>

using namespace tessary::assetgen;

int main(int argc, char** argv) {
    std::string out, loose;
    bool stored = false;
    bool usable = argc >= 2;
    for (int i = 1; i < argc && usable; ++i) {
        const std::string arg = argv[i];
        if (arg == "--stored")
            stored = true;
        else if (arg == "--loose" && i + 1 < argc)
            loose = argv[++i];
        else if (out.empty() && !arg.starts_with("--"))
            out = arg;
        else
            usable = false;
    }
    if (!usable || out.empty()) {
        std::fprintf(stderr, "usage: assetgen OUTDIR [--stored] [--loose DIR]\n");
        return 2;
    }
    GameData data = makeGameData();
    if (!data.problem.empty()) {
        std::fprintf(stderr, "assetgen: %s\n", data.problem.c_str());
        return 1;
    }
    if (!loose.empty())
        for (const auto* files : {&data.gfx, &data.sfx})
            for (const auto& f : *files)
                if (!writeFile(loose + "/" + f.name, f.data)) {
                    std::fprintf(stderr, "assetgen: cannot write %s into %s\n", f.name.c_str(),
                                 loose.c_str());
                    return 1;
                }
    if (!writeFile(out + "/gfx.bin", packArchive(data.gfx, stored)) ||
        !writeFile(out + "/sfx.bin", packArchive(data.sfx, stored))) {
        std::fprintf(stderr, "assetgen: cannot write the archives into %s\n", out.c_str());
        return 1;
    }
    return 0;
}
