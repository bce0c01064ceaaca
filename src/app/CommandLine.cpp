#include "app/CommandLine.h"

#include <charconv>
#include <string_view>

namespace tessary {
namespace {

template <class T>
bool parseNumber(std::string_view text, T& out, T min, T max) {
    T value{};
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || ptr != text.data() + text.size() || value < min || value > max)
        return false;
    out = value;
    return true;
}

}  // namespace

const char* usageText() {
    return "usage: tessary [options]\n"
           "  --data DIR            where gfx.bin, sfx.bin and loose files are found\n"
           "                        (default: the executable's folder, then ../share/tessary beside\n"
           "                        it, then the XDG data folders)\n"
           "  --renderer auto|gl|soft\n"
           "                        auto (default): OpenGL on a hardware driver; the software\n"
           "                        renderer when the OpenGL driver is a software one\n"
           "                        (llvmpipe, softpipe, swrast) or OpenGL is missing\n"
           "  --headless            no visible window and no audio device\n"
           "  --threads N           the software renderer draws on N threads, each owning a band\n"
           "                        of rows (1 to 16; default 1: on the game's own thread)\n"
           "  --frames N            stop after N frames (exit status 0)\n"
           "  --step MS             fixed frame step in milliseconds instead of the real clock\n"
           "                        (one update of MS per frame, frames not paced)\n"
           "  --input FILE          scripted keys, one event a line: FRAME KEY down|up\n"
           "                        (KEY: space, pause, escape, up, down, left, right, or a-z;\n"
           "                        frames count from 0; lines starting with # are comments)\n"
           "  --screenshot FILE.png write the last presented frame as an 8-bit RGB PNG\n"
           "  --record-audio FILE.wav\n"
           "                        write everything the mixer plays (44100 Hz, 16-bit stereo)\n"
           "  --scale N             window size N times 640 by 360 (default: the largest that\n"
           "                        fits 85 % of the display)\n"
           "  --fullscreen          full screen on the desktop's own mode (F11, Alt+Enter)\n"
           "  --filter nearest|linear\n"
           "                        how the software picture is enlarged (default: nearest at\n"
           "                        whole multiples, linear otherwise)\n"
           "  --mute\n"
           "  --stats               at exit print one line: frames, mean, median and 99th\n"
           "                        percentile frame time (ms), renderer (for gl also OpenGL\n"
           "                        draws per frame), game updates per second, processor time\n"
           "                        per frame; with --renderer auto also why that renderer\n"
           "  --controls FILE       key bindings to read instead of\n"
           "                        $XDG_CONFIG_HOME/tessary/controls.txt (~/.config/tessary/...)\n"
           "                        (the options screen keeps its settings beside it, in\n"
           "                        settings.txt; options given here win for this run)\n"
           "  --write-controls      write the default key bindings to that file and stop\n"
           "  --no-rumble           no rumble on game controllers\n"
           "  --help, --version\n"
           "\n"
           "keys (players' keys as bound by default; see --controls):\n"
           "  up left right down    player 0 (red): walk, turn left, turn right, headbutt\n"
           "  w a d s               player 1 (blue)\n"
           "  t f h g               player 2 (green)\n"
           "  i j l k               player 3 (yellow)\n"
           "  arrows, Return        the title's menu (play, how to play, options, quit)\n"
           "  headbutt key          join (on Play, or on the join screen); hold a second to leave\n"
           "  space                 start the game once someone joined\n"
           "  Escape, P, Pause      the pause menu (resume, restart, options, quit to title)\n"
           "  Escape                on the title, back a page, and from the first one quit\n"
           "  F11, Alt+Enter        full screen on and off\n"
           "\n"
           "Game controllers (each takes the lowest free player when connected):\n"
           "  left stick up or d-pad up       walk\n"
           "  left stick or d-pad left/right  turn\n"
           "  A, B or X                       headbutt; on the title, join or leave\n"
           "  Start                           start (the space bar); in a round, pause\n"
           "  Back, B                         back in the menus; in a round, pause\n"
           "In an --input file, controllers are scripted with FRAME padN BUTTON down|up,\n"
           "FRAME padN AXIS VALUE (leftx, lefty; -1 to 1) and FRAME padN connect|disconnect\n"
           "(N 0 to 3; BUTTON a, b, x, y, start, back, dpup, dpdown, dpleft, dpright).\n";
}

CommandLineResult parseCommandLine(int argc, const char* const* argv, Options& options,
                                   std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const auto value = [&](std::string_view& out) {
            if (i + 1 >= argc) {
                error = "option " + std::string(arg) + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        const auto bad = [&](std::string_view v, std::string_view what) {
            error = "option " + std::string(arg) + ": '" + std::string(v) + "' is not " +
                    std::string(what);
            return CommandLineResult::Error;
        };
        std::string_view v;
        if (arg == "--help" || arg == "-h") return CommandLineResult::Help;
        if (arg == "--version") return CommandLineResult::Version;
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--fullscreen") {
            options.fullscreen = true;
        } else if (arg == "--mute") {
            options.mute = true;
        } else if (arg == "--stats") {
            options.stats = true;
        } else if (arg == "--no-rumble") {
            options.rumble = false;
        } else if (arg == "--write-controls") {
            options.writeControls = true;
        } else if (arg == "--controls") {
            if (!value(v)) return CommandLineResult::Error;
            if (v.empty()) return bad(v, "a file name");
            options.controlsFile = v;
        } else if (arg == "--data") {
            if (!value(v)) return CommandLineResult::Error;
            if (v.empty()) return bad(v, "a directory");
            options.dataDir = v;
        } else if (arg == "--renderer") {
            if (!value(v)) return CommandLineResult::Error;
            if (v == "auto")
                options.renderer = Options::Renderer::Auto;
            else if (v == "gl")
                options.renderer = Options::Renderer::GL;
            else if (v == "soft")
                options.renderer = Options::Renderer::Soft;
            else
                return bad(v, "one of auto, gl, soft");
        } else if (arg == "--frames") {
            if (!value(v)) return CommandLineResult::Error;
            if (!parseNumber<std::uint64_t>(v, options.frames, 1, UINT64_MAX))
                return bad(v, "a positive number of frames");
        } else if (arg == "--step") {
            if (!value(v)) return CommandLineResult::Error;
            if (!parseNumber<std::uint32_t>(v, options.stepMs, 1, 1000))
                return bad(v, "a step of 1 to 1000 milliseconds");
        } else if (arg == "--filter") {
            if (!value(v)) return CommandLineResult::Error;
            if (v == "nearest")
                options.filter = Options::Filter::Nearest;
            else if (v == "linear")
                options.filter = Options::Filter::Linear;
            else
                return bad(v, "one of nearest, linear");
        } else if (arg == "--threads") {
            if (!value(v)) return CommandLineResult::Error;
            if (!parseNumber<int>(v, options.threads, 1, 16)) return bad(v, "1 to 16 threads");
        } else if (arg == "--scale") {
            if (!value(v)) return CommandLineResult::Error;
            if (!parseNumber<int>(v, options.scale, 1, 8)) return bad(v, "a scale of 1 to 8");
        } else if (arg == "--input" || arg == "--screenshot" || arg == "--record-audio") {
            if (!value(v)) return CommandLineResult::Error;
            if (v.empty()) return bad(v, "a file name");
            (arg == "--input"        ? options.inputFile
             : arg == "--screenshot" ? options.screenshotFile
                                     : options.recordAudioFile) = v;
        } else {
            error = "unknown option '" + std::string(arg) + "'";
            return CommandLineResult::Error;
        }
    }
    return CommandLineResult::Run;
}

}  // namespace tessary
