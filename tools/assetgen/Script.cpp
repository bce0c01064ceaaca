/*
 * Produces the start-up script: a title section and a game section. Each section is made of
 * ResetObject, CreateObject lines whose parameter text is one quoted string of *key value pairs,
 * and a looping stream. Coordinates are formatted with num, and the game section takes its four
 * player starts from playerStarts and their headings from headingTowardsCentre. scriptProblem
 * rescans the finished text line by line and returns the first CreateObject line whose parameter
 * text is unterminated, longer than kMaxParamText, or holds a '['.
 */
#include "Script.h"

#include "Character.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace tessary::assetgen {

std::array<Vec3, 4> playerStarts() {
    // One start per corner of a square, 75 units out along both x and z, at height 6.
    return {{{-75, 6, -75}, {75, 6, -75}, {75, 6, 75}, {-75, 6, 75}}};
}

float headingTowardsCentre(Vec3 p) {
    // A heading h faces (sin h, 0, -cos h).
    float h = std::atan2(-p.x, p.z) * 180.0f / kPi;
    return h < 0 ? h + 360 : h;
}

namespace {

std::string num(float v) {
    char buf[32];
    // %g drops trailing zeros, so −38 prints as "-38" and 1.5 as "1.5"; it keeps at most six
    // significant digits.
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

std::string create(const std::string& keyword, const std::string& params) {
    // The params are placed between double quotes as they are, so they must not contain a quote or
    // a newline themselves.
    return "CreateObject " + keyword + " \"" + params + "\"\n";
}

// Both sections load the same ground scene and its collision file.
std::string ground() { return create("ground", "*fname stage.ase *bound_fname stagebound.ase"); }

}  // namespace

std::string startupScript() {
    std::string s;
    s += "// Tessary start-up script (made by assetgen).\n";
    s +=
        "// The title scene is the title's menu (play, how to play, options, quit); play opens the\n";
    s +=
        "// join screen: each player joins with their headbutt key, and the space bar starts the\n";
    s += "// game section with the players who joined. The round counts knock-outs; Escape or P\n";
    s += "// opens its pause menu, and after a win it offers a rematch.\n\n";

    s += "[ title ]\n";
    s += "// Coming back from a round, the title replaces it.\n";
    s += "ResetObject\n";
    s += create("camera", "*pivot 0 48 -205 *target 0 44 0 *fov 58 *noise");
    s += ground();
    s += create("decoration", "*fname logo.ase *pos 0 71 -30");
    s += create("decoration", "*fname sign.ase *pos 0 54 -60");
    // Four x slots, so kCharacterCount must not exceed four. Odd-numbered figures stand 6 units
    // further back (z −38 instead of −32), staggering the row.
    const float titleX[4] = {-54, -18, 18, 54};
    for (int i = 0; i < kCharacterCount; ++i)
        s += create("decoration", "*fname " + characterName(i) + ".txt *pos " + num(titleX[i]) +
                                      " 15 " + num(-32 - 6 * float(i % 2)));
    s += "// A round needs two players: with one, the join screen asks for another.\n";
    // The target names the section that the join screen starts, so it must match the section
    // header written below.
    s += create("titlemenu", "*target " + std::string(kGameSection) +
                                 " *joinsound join.wav *startsound go.wav *players 2");
    s += "PlayStreamLoop title.wav\n\n";

    s += "[ " + std::string(kGameSection) + " ]\n";
    s += "ResetObject\n";
    s += ground();
    s += create("camera", "*pivot 0 165 -255 *fitall");
    auto starts = playerStarts();
    // Every player gets keytype equal to its index and the character of the same index; the loop
    // is fixed at four, the size of playerStarts.
    for (int i = 0; i < 4; ++i) {
        Vec3 p = starts[i];
        s += create("player",
                    "*fname " + characterName(i) + ".txt *pos " + num(p.x) + " " + num(p.y) + " " +
                        num(p.z) + " *ang " + num(headingTowardsCentre(p)) + " *keytype " +
                        std::to_string(i) +
                        " *joined *swing swing.wav *hit hit.wav *fall fall.wav *respawn pop.wav");
    }
    s += "// Scenery around the arena: small floating islands with trees.\n";
    s += create("decoration", "*fname islet.ase *pos -250 -30 90");
    s += create("decoration", "*fname islet.ase *pos 245 -55 40");
    s += create("decoration", "*fname islet.ase *pos 60 -20 290");
    s += "// The round: first to five points (the default); a knock-out scores for the last\n";
    s += "// striker within five seconds, or costs the fallen one a point, but never below 0, so\n";
    s += "// falling is not worse than fighting. Three minutes, then sudden death on a tie.\n";
    s += "// A player comes back facing the middle and guarded for 1.5 s (blinking, neither\n";
    s += "// pushing nor pushed; walk held from the fall counts once let go). The push is 1.5\n";
    s += "// times the standard one: a running headbutt (walk held 0.5 s) throws a rival\n";
    s += "// standing at a start 44 units to the rim and off, a standing or glancing one not.\n";
    // These values must agree with the comment lines written just above them, since the script
    // states them there for its reader.
    s += create("round",
                "*time 180 *min_score 0 *guard 1.5 *push 1.5 *beep beep.wav *go go.wav *ko ko.wav "
                "*win win.wav *pause move.wav");
    s += "PlayStreamLoop game.wav\n";
    return s;
}

}  // namespace tessary::assetgen

namespace tessary::assetgen {

std::string scriptProblem(const std::string& script) {
    std::istringstream in(script);
    std::string line;
    // Each returned problem quotes its whole line; getline strips the newline, so the message is
    // one line.
    while (std::getline(in, line)) {
        auto open = line.find('"');
        // Only CreateObject lines with a quote are checked; comments, section headers and other
        // commands pass.
        if (line.rfind("CreateObject", 0) != 0 || open == std::string::npos) continue;
        auto close = line.find('"', open + 1);
        if (close == std::string::npos) return "startup.txt: unterminated parameter text: " + line;
        std::string params = line.substr(open + 1, close - open - 1);
        // The limit applies to the text between the quotes, excluding the quotes; a text of
        // exactly 127 characters still fits.
        if (params.size() > kMaxParamText)
            return "startup.txt: parameter text longer than the reader keeps: " + line;
        if (params.find('[') != std::string::npos)
            return "startup.txt: a bracket would end the section: " + line;
    }
    return {};
}

}  // namespace tessary::assetgen
