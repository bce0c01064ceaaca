// packagefiles: writes the files a package installs beside the game.
//   packagefiles OUTDIR VERSION
// OUTDIR/tessary.6.gz, the manual page; OUTDIR/icon-N.png, the icon at 32, 64, 128, 256 px;
// OUTDIR/tessary.ico, the same four for the Windows executable.
#include "Ico.h"
#include "ManPage.h"
#include "app/CommandLine.h"
#include "assetgen/Icon.h"
#include "platform/PngWriter.h"

#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: packagefiles OUTDIR VERSION\n");
        return 2;
    }
    const std::string out = argv[1];
    const std::string page = tessary::package::manPage(tessary::commandLineOptions(), argv[2]);
    // zlib's gzip header carries no time stamp or name: the same page gives the same bytes.
    gzFile man = gzopen((out + "/tessary.6.gz").c_str(), "wb9");
    const bool manWritten = man && gzwrite(man, page.data(), static_cast<unsigned>(page.size())) ==
                                       static_cast<int>(page.size());
    if (!man || gzclose(man) != Z_OK || !manWritten) {
        std::fprintf(stderr, "packagefiles: cannot write %s/tessary.6.gz\n", out.c_str());
        return 1;
    }
    std::vector<tessary::package::IcoImage> images;
    for (int size : {32, 64, 128, 256}) {
        const tessary::assetgen::RgbaImage icon = tessary::assetgen::drawIcon(size);
        const std::string path = out + "/icon-" + std::to_string(size) + ".png";
        if (!tessary::platform::writePngRgba(
                path, reinterpret_cast<const std::uint8_t*>(icon.px.data()), icon.w, icon.h)) {
            std::fprintf(stderr, "packagefiles: cannot write %s\n", path.c_str());
            return 1;
        }
        std::ifstream png(path, std::ios::binary);
        images.push_back({size, {std::istreambuf_iterator<char>(png), {}}});
    }
    const std::vector<std::uint8_t> ico = tessary::package::icoFile(images);
    std::ofstream icoOut(out + "/tessary.ico", std::ios::binary);
    icoOut.write(reinterpret_cast<const char*>(ico.data()),
                 static_cast<std::streamsize>(ico.size()));
    if (!icoOut.flush()) {
        std::fprintf(stderr, "packagefiles: cannot write %s/tessary.ico\n", out.c_str());
        return 1;
    }
    return 0;
}
