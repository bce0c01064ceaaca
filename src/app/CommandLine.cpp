#include "app/CommandLine.h"

#include <array>
#include <charconv>
#include <cstdint>

namespace tessary {
namespace {

using Result = CommandLineResult;

// Handlers for the common kinds of option, by the member of Options they set.
template <auto Member, auto Value>
bool setTo(std::string_view, Options& options) {
    options.*Member = Value;
    return true;
}

template <auto Member>
bool nonEmpty(std::string_view value, Options& options) {
    if (value.empty()) return false;
    options.*Member = value;
    return true;
}

template <auto Member, auto Min, auto Max>
bool number(std::string_view text, Options& options) {
    decltype(Min) value{};
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || ptr != text.data() + text.size() || value < Min || value > Max)
        return false;
    options.*Member = value;
    return true;
}

bool renderer(std::string_view value, Options& options) {
    if (value == "auto")
        options.renderer = Options::Renderer::Auto;
    else if (value == "gl")
        options.renderer = Options::Renderer::GL;
    else if (value == "soft")
        options.renderer = Options::Renderer::Soft;
    else
        return false;
    return true;
}

bool filter(std::string_view value, Options& options) {
    if (value == "nearest")
        options.filter = Options::Filter::Nearest;
    else if (value == "linear")
        options.filter = Options::Filter::Linear;
    else
        return false;
    return true;
}

// To add an option: a member in Options and one row here.
constexpr std::array kOptions{
    CommandLineOption{.name = "--data",
                      .value = "DIR",
                      .help = "where gfx.bin, sfx.bin and loose files are found\n"
                              "(default: the executable's folder, then ../share/tessary beside\n"
                              "it, then the XDG data folders)",
                      .apply = nonEmpty<&Options::dataDir>,
                      .expects = "a directory"},
    CommandLineOption{.name = "--renderer",
                      .value = "auto|gl|soft",
                      .help = "auto (default): OpenGL on a hardware driver; the software\n"
                              "renderer when the OpenGL driver is a software one\n"
                              "(llvmpipe, softpipe, swrast) or OpenGL is missing",
                      .apply = renderer,
                      .expects = "one of auto, gl, soft"},
    CommandLineOption{.name = "--headless",
                      .help = "no visible window and no audio device",
                      .apply = setTo<&Options::headless, true>},
    CommandLineOption{.name = "--threads",
                      .value = "N",
                      .help = "the software renderer draws on N threads, each owning a band\n"
                              "of rows (1 to 16; default 1: on the game's own thread)",
                      .apply = number<&Options::threads, 1, 16>,
                      .expects = "1 to 16 threads"},
    CommandLineOption{.name = "--frames",
                      .value = "N",
                      .help = "stop after N frames (exit status 0)",
                      .apply = number<&Options::frames, std::uint64_t{1}, UINT64_MAX>,
                      .expects = "a positive number of frames"},
    CommandLineOption{.name = "--step",
                      .value = "MS",
                      .help = "fixed frame step in milliseconds instead of the real clock\n"
                              "(one update of MS per frame, frames not paced)",
                      .apply = number<&Options::stepMs, std::uint32_t{1}, std::uint32_t{1000}>,
                      .expects = "a step of 1 to 1000 milliseconds"},
    CommandLineOption{.name = "--input",
                      .value = "FILE",
                      .help = "scripted keys, one event a line: FRAME KEY down|up\n"
                              "(KEY: space, pause, escape, up, down, left, right, or a-z;\n"
                              "frames count from 0; lines starting with # are comments)",
                      .apply = nonEmpty<&Options::inputFile>,
                      .expects = "a file name"},
    CommandLineOption{.name = "--screenshot",
                      .value = "FILE.png",
                      .help = "write the last presented frame as an 8-bit RGB PNG",
                      .apply = nonEmpty<&Options::screenshotFile>,
                      .expects = "a file name"},
    CommandLineOption{.name = "--record-audio",
                      .value = "FILE.wav",
                      .help = "write everything the mixer plays (44100 Hz, 16-bit stereo)",
                      .apply = nonEmpty<&Options::recordAudioFile>,
                      .expects = "a file name"},
    CommandLineOption{.name = "--scale",
                      .value = "N",
                      .help = "window size N times 640 by 360 (default: the largest that\n"
                              "fits 85 % of the display)",
                      .apply = number<&Options::scale, 1, 8>,
                      .expects = "a scale of 1 to 8"},
    CommandLineOption{.name = "--fullscreen",
                      .help = "full screen on the desktop's own mode (F11, Alt+Enter)",
                      .apply = setTo<&Options::fullscreen, true>},
    CommandLineOption{.name = "--filter",
                      .value = "nearest|linear",
                      .help = "how the software picture is enlarged (default: nearest at\n"
                              "whole multiples, linear otherwise)",
                      .apply = filter,
                      .expects = "one of nearest, linear"},
    CommandLineOption{.name = "--mute", .apply = setTo<&Options::mute, true>},
    CommandLineOption{.name = "--stats",
                      .help = "at exit print one line: frames, mean, median and 99th\n"
                              "percentile frame time (ms), renderer (for gl also OpenGL\n"
                              "draws per frame), game updates per second, processor time\n"
                              "per frame; with --renderer auto also why that renderer",
                      .apply = setTo<&Options::stats, true>},
    CommandLineOption{.name = "--controls",
                      .value = "FILE",
                      .help = "key bindings to read instead of\n"
                              "$XDG_CONFIG_HOME/tessary/controls.txt (~/.config/tessary/...)",
                      .apply = nonEmpty<&Options::controlsFile>,
                      .expects = "a file name"},
    CommandLineOption{.name = "--write-controls",
                      .help = "write the default key bindings to that file and stop",
                      .apply = setTo<&Options::writeControls, true>},
    CommandLineOption{.name = "--no-rumble",
                      .help = "no rumble on game controllers",
                      .apply = setTo<&Options::rumble, false>},
    CommandLineOption{.name = "--help", .result = Result::Help, .label = "--help, --version"},
    CommandLineOption{.name = "-h", .result = Result::Help, .listed = false},
    CommandLineOption{.name = "--version", .result = Result::Version, .listed = false},
};

// The left column of --help is this wide; a longer tag has its description on the next line.
constexpr std::size_t kHelpColumn = 24;

constexpr const char* kKeysAndControllers =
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

std::string helpLabel(const CommandLineOption& option) {
    if (!option.label.empty()) return std::string(option.label);
    std::string label(option.name);
    if (!option.value.empty()) label.append(" ").append(option.value);
    return label;
}

}  // namespace

std::span<const CommandLineOption> commandLineOptions() { return kOptions; }

std::string usageText() {
    std::string text = "usage: tessary [options]\n";
    for (const CommandLineOption& option : kOptions) {
        if (!option.listed) continue;
        const std::string label = "  " + helpLabel(option);
        if (option.help.empty()) {
            text += label + "\n";
            continue;
        }
        text += label.size() < kHelpColumn ? label + std::string(kHelpColumn - label.size(), ' ')
                                           : label + "\n" + std::string(kHelpColumn, ' ');
        for (const char c : option.help)
            text += c == '\n' ? "\n" + std::string(kHelpColumn, ' ') : std::string(1, c);
        text += "\n";
    }
    return text + kKeysAndControllers;
}

CommandLineResult parseCommandLine(int argc, const char* const* argv, Options& options,
                                   std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const CommandLineOption* option = nullptr;
        for (const CommandLineOption& o : kOptions)
            if (o.name == arg) option = &o;
        if (!option) {
            error = "unknown option '" + std::string(arg) + "'";
            return Result::Error;
        }
        if (option->result != Result::Run) return option->result;
        std::string_view value;
        if (!option->value.empty()) {
            if (i + 1 >= argc) {
                error = "option " + std::string(arg) + " needs a value";
                return Result::Error;
            }
            value = argv[++i];
        }
        if (!option->apply(value, options)) {
            error = "option " + std::string(arg) + ": '" + std::string(value) + "' is not " +
                    std::string(option->expects);
            return Result::Error;
        }
    }
    return Result::Run;
}

}  // namespace tessary
