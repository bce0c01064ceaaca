#include "app/CommandLine.h"

#include <charconv>
#include <string_view>

#include "base/FromChars.h"

namespace tessary {
namespace {

template <class T>
bool parseNumber(std::string_view text, T& out, T min, T max) {
    T value{};
    const auto [ptr, ec] = fromChars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || ptr != text.data() + text.size() || value < min || value > max)
        return false;
    out = value;
    return true;
}

// HOST[:PORT][/ROOM]; the host must be there.
bool parseAddress(std::string_view text, platform::NetAddress& out) {
    platform::NetAddress address;
    address.port = Options::kDefaultPort;
    if (const auto slash = text.find('/'); slash != std::string_view::npos) {
        address.room = std::string(text.substr(slash + 1));
        text = text.substr(0, slash);
        if (address.room.empty() || address.room.size() > 16) return false;
    }
    if (const auto colon = text.rfind(':'); colon != std::string_view::npos) {
        if (!parseNumber<std::uint16_t>(text.substr(colon + 1), address.port, 1, 65535))
            return false;
        text = text.substr(0, colon);
    }
    if (text.empty()) return false;
    address.host = std::string(text);
    out = address;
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
           "  --write-controls      write the default key bindings to that file and stop\n"
           "  --no-rumble           no rumble on game controllers\n"
           "  --synctest N          after every update roll back N updates, run them again\n"
           "                        and compare the state (exit status 1 on a difference)\n"
           "  --until U             end once update U is run (over the network: confirmed by\n"
           "                        everyone); with --stats also update=U state=HASH\n"
           "network play (this machine's first key set and controller play its seat):\n"
           "  --host [PORT]         host a game on PORT (default 7777)\n"
           "  --join HOST[:PORT][/ROOM]\n"
           "                        join the game hosted there, or the room of a relay (the\n"
           "                        first in a room hosts it)\n"
           "  --relay [PORT]        pass games on between machines in rooms, headless\n"
           "  --players N           the host starts once N seats are taken (default 2)\n"
           "  --input-delay N       updates before local actions count (default 2)\n"
           "  --window N            updates run ahead on predicted actions (default 8; 0 with\n"
           "                        --input-delay 0: lock-step)\n"
           "  --net-loss P, --net-delay MS, --net-jitter MS, --seed S\n"
           "                        lose, delay (one way) and jitter what this machine sends\n"
           "  --help, --version\n"
           "\n"
           "keys (players' keys as bound by default; see --controls):\n"
           "  up left right down    player 0 (red): walk, turn left, turn right, headbutt\n"
           "  w a d s               player 1 (blue)\n"
           "  t f h g               player 2 (green)\n"
           "  i j l k               player 3 (yellow)\n"
           "  headbutt key          on the title, join or leave\n"
           "  space                 start the game once someone joined; after a win, the title\n"
           "  P, Pause              pause the round; then P resume, R restart, Q title\n"
           "  Escape                back to the title; on the title, quit\n"
           "  F11, Alt+Enter        full screen on and off\n"
           "\n"
           "Game controllers (each takes the lowest free player when connected):\n"
           "  left stick up or d-pad up       walk\n"
           "  left stick or d-pad left/right  turn\n"
           "  A, B or X                       headbutt; on the title, join or leave\n"
           "  Start                           start (the space bar); in a round, pause\n"
           "  Back                            Escape; in the pause, the title\n"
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
        } else if (arg == "--synctest") {
            if (!value(v)) return CommandLineResult::Error;
            if (!parseNumber<int>(v, options.synctest, 1, 60)) return bad(v, "1 to 60 updates");
        } else if (arg == "--host" || arg == "--relay") {
            int& port = arg == "--host" ? options.hostPort : options.relayPort;
            port = Options::kDefaultPort;
            if (i + 1 < argc && argv[i + 1][0] != '-') {
                v = argv[++i];
                if (!parseNumber<int>(v, port, 1, 65535)) return bad(v, "a port");
            }
        } else if (arg == "--join") {
            if (!value(v)) return CommandLineResult::Error;
            if (!parseAddress(v, options.joinAddress)) return bad(v, "HOST[:PORT][/ROOM]");
        } else if (arg == "--players" || arg == "--input-delay" || arg == "--window") {
            if (!value(v)) return CommandLineResult::Error;
            if (arg == "--players" && !parseNumber<int>(v, options.players, 1, 4))
                return bad(v, "1 to 4 players");
            if (arg == "--input-delay" && !parseNumber<int>(v, options.inputDelay, 0, 16))
                return bad(v, "0 to 16 updates");
            if (arg == "--window" && !parseNumber<int>(v, options.window, 0, 16))
                return bad(v, "0 to 16 updates");
        } else if (arg == "--until") {
            if (!value(v)) return CommandLineResult::Error;
            if (!parseNumber<std::uint32_t>(v, options.until, 1, 100000000))
                return bad(v, "an update number");
        } else if (arg == "--net-loss") {
            if (!value(v)) return CommandLineResult::Error;
            if (!parseNumber<double>(v, options.impairment.loss, 0.0, 1.0))
                return bad(v, "a share from 0 to 1");
        } else if (arg == "--net-delay" || arg == "--net-jitter") {
            if (!value(v)) return CommandLineResult::Error;
            if (!parseNumber<std::uint32_t>(
                    v,
                    arg == "--net-delay" ? options.impairment.delayMs : options.impairment.jitterMs,
                    0, 5000))
                return bad(v, "0 to 5000 milliseconds");
        } else if (arg == "--seed") {
            if (!value(v)) return CommandLineResult::Error;
            if (!parseNumber<std::uint64_t>(v, options.impairment.seed, 0, UINT64_MAX))
                return bad(v, "a number");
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
