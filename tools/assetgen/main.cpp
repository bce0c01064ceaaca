// assetgen: makes all of Tessary's data and packs it into gfx.bin and sfx.bin.
//   assetgen OUTDIR [--loose DIR]   (--loose also writes every file unpacked into DIR)
#include "Character.h"
#include "Image.h"
#include "Music.h"
#include "Props.h"
#include "Script.h"
#include "Stage.h"
#include "Wav.h"
#include "Zip.h"

#include <cstdio>
#include <string>

using namespace tessary::assetgen;

namespace {

struct Packer {
    ZipWriter zip;
    std::string loose;
    bool ok = true;
    void add(const std::string& name, const Bytes& data, bool deflate) {
        zip.add(name, data, deflate);
        if (!loose.empty()) ok &= writeFile(loose + "/" + name, data);
    }
    void add(const std::string& name, const std::string& text) { add(name, Bytes(text.begin(), text.end()), true); }
    void image(const NamedImage& img, bool eightBit) {
        if (img.name.ends_with(".jpg")) add(img.name, encodeJpeg(img.image, 90), false);
        else add(img.name, eightBit ? encodeBmp8(img.image) : encodeBmp24(img.image), true);
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: assetgen OUTDIR [--loose DIR]\n");
        return 2;
    }
    std::string out = argv[1];
    Packer gfx, sfx;
    if (argc >= 4 && std::string(argv[2]) == "--loose") gfx.loose = sfx.loose = argv[3];

    std::string script = startupScript();
    if (std::string problem = scriptProblem(script); !problem.empty()) {
        std::fprintf(stderr, "assetgen: startup.txt: %s\n", problem.c_str());
        return 1;
    }
    gfx.add("startup.txt", script);

    for (int i = 0; i < kCharacterCount; ++i) {
        std::string name = characterName(i);
        gfx.add(name + ".txt", characterDescription(i));
        gfx.add(name + ".ase", writeAse(characterScene(i)));
        gfx.image({name + ".bmp", characterTexture(i)}, true);
    }
    gfx.add("stage.ase", writeAse(stageScene()));
    gfx.add("stagebound.ase", writeAse(stageBoundScene()));
    gfx.add("islet.ase", writeAse(isletScene()));
    gfx.add("logo.ase", writeAse(logoScene()));
    gfx.add("sign.ase", writeAse(signScene()));
    for (const auto& img : stageTextures())
        gfx.image(img, img.name == "crate.bmp" || img.name == "leaves.bmp");
    for (const auto& img : propTextures()) gfx.image(img, img.name == "sign.bmp");

    // Music is deflated too: a deflated entry opens as a private copy in memory, so the
    // stream's worker never shares the archive's read position with the main thread.
    Loop title = composeTitleTheme();
    sfx.add("title.wav", encodeWavPcm16(title.samples, title.channels, kMusicRate), true);
    Loop game = composeGameTheme();
    sfx.add("game.wav", encodeWavImaAdpcm(game.samples, kMusicRate), true);

    if (!gfx.ok || !sfx.ok || !writeFile(out + "/gfx.bin", gfx.zip.finish()) ||
        !writeFile(out + "/sfx.bin", sfx.zip.finish())) {
        std::fprintf(stderr, "assetgen: cannot write the archives into %s\n", out.c_str());
        return 1;
    }
    return 0;
}
