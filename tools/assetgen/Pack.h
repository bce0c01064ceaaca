#pragma once
#include "Zip.h"

#include <string>
#include <vector>

namespace tessary::assetgen {

struct DataFile {
    std::string name;
    Bytes data;
    bool deflate;
};

// Every data file of the game, made from scratch: what goes into gfx.bin and into sfx.bin.
struct GameData {
    std::vector<DataFile> gfx, sfx;
    std::string problem;  // empty when all is well
};
GameData makeGameData();

// storedOnly: no entry is deflated, for readers built without zlib.
Bytes packArchive(const std::vector<DataFile>& files, bool storedOnly = false);

}  // namespace tessary::assetgen
