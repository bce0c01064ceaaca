/*
 * Gathers every generated asset into two lists of named entries: graphics, text and scenes in gfx,
 * and music and sound effects in sfx. Each entry carries its encoded bytes and whether it may be
 * deflated. packArchive later writes one list into a zip in list order, and storedOnly can
 * overrule the deflate flags.
 */
#include "Pack.h"

#include "Character.h"
#include "Effects.h"
#include "Font.h"
#include "Icon.h"
#include "Image.h"
#include "Music.h"
#include "Props.h"
#include "Script.h"
#include "Stage.h"
#include "Wav.h"

namespace tessary::assetgen {

namespace {

void addText(std::vector<DataFile>& out, const std::string& name, const std::string& text) {
    // The text's bytes are stored as they are, marked for deflating.
    out.push_back({name, Bytes(text.begin(), text.end()), true});
}

// JPEGs are stored (deflate gains nothing on them); BMPs are deflated.
void addImage(std::vector<DataFile>& out, const NamedImage& img, bool eightBit) {
    // The choice follows the name's extension: .jpg names become JPEG at quality 90, and any other
    // name becomes an 8-bit or 24-bit BMP.
    if (img.name.ends_with(".jpg"))
        out.push_back({img.name, encodeJpeg(img.image, 90), false});
    else
        out.push_back({img.name, eightBit ? encodeBmp8(img.image) : encodeBmp24(img.image), true});
}

}  // namespace

GameData makeGameData() {
    GameData d;
    std::string script = startupScript();
    // The script is checked and the finding is kept in problem. The script is added either way.
    d.problem = scriptProblem(script);
    addText(d.gfx, "startup.txt", script);
    for (int i = 0; i < kCharacterCount; ++i) {
        std::string name = characterName(i);
        addText(d.gfx, name + ".txt", characterDescription(i));
        addText(d.gfx, name + ".ase", writeAse(characterScene(i)));
        addImage(d.gfx, {name + ".bmp", characterTexture(i)}, true);
    }
    addText(d.gfx, "stage.ase", writeAse(stageScene()));
    addText(d.gfx, "stagebound.ase", writeAse(stageBoundScene()));
    addText(d.gfx, "islet.ase", writeAse(isletScene()));
    addText(d.gfx, "logo.ase", writeAse(logoScene()));
    addText(d.gfx, "sign.ase", writeAse(signScene()));
    for (const auto& img : stageTextures())
        addImage(d.gfx, img, img.name == "crate.bmp" || img.name == "leaves.bmp");
    for (const auto& img : propTextures()) addImage(d.gfx, img, img.name == "sign.bmp");
    addImage(d.gfx, {"font.bmp", fontSheet()}, false);
    d.gfx.push_back({"icon.bmp", encodeBmp32(drawIcon(64)), true});  // the window's icon

    // Music is stored: sampled sound hardly deflates, and stored entries are read in place.
    Loop title = composeTitleTheme();
    d.sfx.push_back(
        {"title.wav", encodeWavPcm16(title.samples, title.channels, kMusicRate), false});
    Loop game = composeGameTheme();
    // The game theme is mono and goes out as IMA ADPCM, which is why its length was cut to fit
    // adpcmLengthFits. The title theme stays 16-bit PCM stereo.
    d.sfx.push_back({"game.wav", encodeWavImaAdpcm(game.samples, kMusicRate), false});
    for (const Effect& e : soundEffects())
        d.sfx.push_back({e.name, encodeWavPcm16(e.samples, 1, kEffectRate), false});
    return d;
}

// Entries are added in list order. When storedOnly is set, every entry is stored whatever its
// flag.
Bytes packArchive(const std::vector<DataFile>& files, bool storedOnly) {
    ZipWriter zip;
    for (const auto& f : files) zip.add(f.name, f.data, f.deflate && !storedOnly);
    return zip.finish();
}

}  // namespace tessary::assetgen
