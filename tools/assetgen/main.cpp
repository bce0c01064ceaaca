// assetgen: makes all of Tessary's data and packs it into gfx.bin and sfx.bin.
//   assetgen OUTDIR [--loose DIR]   (--loose also writes every file unpacked into DIR)
#include "Pack.h"

#include <cstdio>
#include <string>

using namespace tessary::assetgen;

int main(int argc, char** argv) {
    if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--loose")) {
        std::fprintf(stderr, "usage: assetgen OUTDIR [--loose DIR]\n");
        return 2;
    }
    const std::string out = argv[1];
    GameData data = makeGameData();
    if (!data.problem.empty()) {
        std::fprintf(stderr, "assetgen: %s\n", data.problem.c_str());
        return 1;
    }
    if (argc == 4)
        for (const auto* files : {&data.gfx, &data.sfx})
            for (const auto& f : *files)
                if (!writeFile(std::string(argv[3]) + "/" + f.name, f.data)) {
                    std::fprintf(stderr, "assetgen: cannot write %s into %s\n", f.name.c_str(), argv[3]);
                    return 1;
                }
    if (!writeFile(out + "/gfx.bin", packArchive(data.gfx)) || !writeFile(out + "/sfx.bin", packArchive(data.sfx))) {
        std::fprintf(stderr, "assetgen: cannot write the archives into %s\n", out.c_str());
        return 1;
    }
    return 0;
}
