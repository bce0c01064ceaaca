/*
 * Turns the program's arguments into an Options value by matching each one against a single
 * constant table of CommandLineOption rows, and builds the --help text from the same table. Each
 * row pairs an option name with an optional value placeholder, help text and an apply handler.
 * Small templates (setTo, nonEmpty, number) make handlers that write one Options member through a
 * pointer-to-member, and hand-written handlers cover the word choices, the bot list, the join
 * address and the loss share. parseCommandLine reads arguments left to right, takes the next
 * argument as the value when the row names one, and stops at the first refusal with a one-line
 * error. usageText lays the listed rows out in a fixed column and appends the fixed key and
 * controller summary.
 */
#include "app/CommandLine.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

#include "base/FromChars.h"

namespace tessary {
namespace {

using Result = CommandLineResult;

// Handlers for the common kinds of option, by the member of Options they set.
template <auto Member, auto Value>
bool setTo(std::string_view, Options& options) {
    // The text is ignored: rows built on setTo have no value name, so the parser hands an empty
    // view here and the flag simply sets the member.
    options.*Member = Value;
    return true;
}

// Stores the text as given; only an empty argument, such as --data "", is refused.
template <auto Member>
bool nonEmpty(std::string_view value, Options& options) {
    if (value.empty()) return false;
    options.*Member = value;
    return true;
}

// The parsed type is the type of Min, so for members that are not int the bounds are spelled in
// the member's type (std::uint32_t{1}, std::uint64_t{1}) to parse into that type.
template <auto Member, auto Min, auto Max>
bool number(std::string_view text, Options& options) {
    // With number<&Options::threads, 1, 16> this is an int; with std::uint64_t{1} it is a 64-bit
    // unsigned value.
    decltype(Min) value{};
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Refuses three cases: from_chars failing (no leading digit, a leading '+', a '-' for an
    // unsigned type, or a number too big for the type), text left over ("8x" stops at 'x'), and a
    // value outside Min..Max ("17" for --threads parses but is above 16).
    if (ec != std::errc{} || ptr != text.data() + text.size() || value < Min || value > Max)
        return false;
    // Reached only with the whole text parsed and in range, so a refused value leaves the member
    // as it was.
    options.*Member = value;
    return true;
}

// Exact, case-sensitive match on the three words: "GL" or "Auto" is refused.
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

// Same exact matching as renderer, for the two filter words.
bool filter(std::string_view value, Options& options) {
    if (value == "nearest")
        options.filter = Options::Filter::Nearest;
    else if (value == "linear")
        options.filter = Options::Filter::Linear;
    else
        return false;
    return true;
}

// A comma-separated list of up to four computer players.
bool bots(std::string_view value, Options& options) {
    // Built aside and moved into the options only once every name passed, so a refused list leaves
    // options.bots unchanged.
    std::vector<std::string> list;
    // Splits on commas; when no comma is left, comma - start is past the end and substr takes the
    // rest. An empty piece, as in "easy,,hard" or a trailing comma, matches no name and is
    // refused.
    for (std::size_t start = 0;;) {
        const std::size_t comma = value.find(',', start);
        const std::string_view name = value.substr(start, comma - start);
        // The size test runs before each append, so the fifth name is the one refused:
        // "easy,easy,easy,easy,easy" fails there.
        if (!(name == "easy" || name == "medium" || name == "hard" || name == "idle" ||
              name == "random") ||
            list.size() == 4)
            return false;
        list.emplace_back(name);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    // A second --bots replaces the earlier list rather than adding to it.
    options.bots = std::move(list);
    return true;
}

// HOST[:PORT][/ROOM]; the host must be there.
bool joinAddress(std::string_view text, Options& options) {
    // The port starts at the default, so an address with no ":PORT" keeps it.
    platform::NetAddress address;
    address.port = Options::kDefaultPort;
    // The room is cut off first, so the colon search below sees only HOST[:PORT];
    // "localhost:9000/r1" gives room "r1", then port 9000, then host "localhost". The room must be
    // 1 to 16 characters.
    if (const auto slash = text.find('/'); slash != std::string_view::npos) {
        address.room = std::string(text.substr(slash + 1));
        text = text.substr(0, slash);
        if (address.room.empty() || address.room.size() > 16) return false;
    }
    // The last colon separates the port, so in "a:b:7777" the host is "a:b".
    if (const auto colon = text.rfind(':'); colon != std::string_view::npos) {
        const std::string_view port = text.substr(colon + 1);
        const auto [ptr, ec] =
            std::from_chars(port.data(), port.data() + port.size(), address.port);
        // Refuses a port with no digits, trailing text, a value too large for the port's type, or
        // 0.
        if (ec != std::errc{} || ptr != port.data() + port.size() || address.port == 0)
            return false;
        text = text.substr(0, colon);
    }
    // The host is required: ":7777" or "/room" alone leaves it empty and is refused.
    if (text.empty()) return false;
    address.host = std::string(text);
    // Only a fully checked address is stored; on any refusal joinAddress keeps its earlier value.
    options.joinAddress = address;
    return true;
}

bool netLoss(std::string_view text, Options& options) {
    double value = 0.0;
    const auto [ptr, ec] = fromChars(text.data(), text.data() + text.size(), value);
    // The range test is negated as a whole, so a NaN, for which both comparisons are false, is
    // refused along with values below 0 or above 1.
    if (ec != std::errc{} || ptr != text.data() + text.size() || !(value >= 0.0 && value <= 1.0))
        return false;
    options.impairment.loss = value;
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
    CommandLineOption{.name = "--synctest",
                      .value = "N",
                      .help = "after every update roll back N updates, run them again and\n"
                              "compare the state (exit status 1 on a difference)",
                      .apply = number<&Options::synctest, 1, 60>,
                      .expects = "1 to 60 updates"},
    CommandLineOption{.name = "--until",
                      .value = "U",
                      .help = "end once update U is run (over the network: confirmed by\n"
                              "everyone); with --stats also update=U state=HASH",
                      .apply = number<&Options::until, std::uint32_t{1}, std::uint32_t{100000000}>,
                      .expects = "an update number"},
    CommandLineOption{.name = "--host",
                      .value = "PORT",
                      .help = "host a network game on PORT (7777 is the usual one); this\n"
                              "machine's first key set and controller play its seat",
                      .apply = number<&Options::hostPort, 1, 65535>,
                      .expects = "a port"},
    CommandLineOption{.name = "--join",
                      .value = "HOST[:PORT][/ROOM]",
                      .help = "join the game hosted there, or a room of a relay (the first\n"
                              "in a room hosts it)",
                      .apply = joinAddress,
                      .expects = "HOST[:PORT][/ROOM]"},
    CommandLineOption{.name = "--relay",
                      .value = "PORT",
                      .help = "pass network games on between machines in rooms, headless",
                      .apply = number<&Options::relayPort, 1, 65535>,
                      .expects = "a port"},
    CommandLineOption{.name = "--players",
                      .value = "N",
                      .help = "the host starts once N seats are taken (default 2)",
                      .apply = number<&Options::players, 1, 4>,
                      .expects = "1 to 4 players"},
    CommandLineOption{.name = "--input-delay",
                      .value = "N",
                      .help = "updates before local actions count (default 2)",
                      .apply = number<&Options::inputDelay, 0, 16>,
                      .expects = "0 to 16 updates"},
    CommandLineOption{.name = "--window",
                      .value = "N",
                      .help = "updates run ahead on predicted actions (default 8; 0 with\n"
                              "--input-delay 0: lock-step)",
                      .apply = number<&Options::window, 0, 16>,
                      .expects = "0 to 16 updates"},
    CommandLineOption{.name = "--net-loss",
                      .value = "P",
                      .help = "lose this share (0 to 1) of what this machine sends",
                      .apply = netLoss,
                      .expects = "a share from 0 to 1"},
    CommandLineOption{.name = "--net-delay",
                      .value = "MS",
                      .help = "delay what this machine sends (one way)",
                      .apply = number<&Options::netDelayMs, std::uint32_t{0}, std::uint32_t{5000}>,
                      .expects = "0 to 5000 milliseconds"},
    CommandLineOption{.name = "--net-jitter",
                      .value = "MS",
                      .help = "and vary the delay by up to this much either way",
                      .apply = number<&Options::netJitterMs, std::uint32_t{0}, std::uint32_t{5000}>,
                      .expects = "0 to 5000 milliseconds"},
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
    CommandLineOption{.name = "--bots",
                      .value = "LIST",
                      .help = "computer players in seats 0, 1, ... in order, a comma-separated\n"
                              "list of easy, medium, hard, idle (joins, never presses) or\n"
                              "random (a button-masher); in a window they join beside the\n"
                              "players who join",
                      .apply = bots,
                      .expects = "up to four of easy, medium, hard, idle, random"},
    CommandLineOption{.name = "--seed",
                      .value = "S",
                      .help = "the seed of the computer players and of the network's\n"
                              "losses, delays and jitter (default 1)",
                      .apply = number<&Options::seed, std::uint64_t{0}, UINT64_MAX>,
                      .expects = "a seed (0 or more)"},
    CommandLineOption{.name = "--rounds",
                      .value = "N",
                      .help = "with --bots: N rounds straight away, back to back (no title),\n"
                              "each printing round=K seed=S winner=SEAT scores=A,B,...\n"
                              "seconds=T selfko=A,B,... (round K plays with seed S+K-1)",
                      .apply = number<&Options::rounds, std::uint32_t{1}, std::uint32_t{1000000}>,
                      .expects = "a positive number of rounds"},
    CommandLineOption{.name = "--help", .result = Result::Help, .label = "--help, --version"},
    CommandLineOption{.name = "-h", .result = Result::Help, .listed = false},
    CommandLineOption{.name = "--version", .result = Result::Version, .listed = false},
};

// The left column of --help is this wide; a longer tag has its description on the next line.
constexpr std::size_t kHelpColumn = 24;

// Fixed text appended after the option rows; it is not built from the table or from a controls
// file.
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

// An explicit label wins ("--help, --version"); otherwise the name, then a space and the value
// name when there is one: "--threads N".
std::string helpLabel(const CommandLineOption& option) {
    if (!option.label.empty()) return std::string(option.label);
    std::string label(option.name);
    if (!option.value.empty()) label.append(" ").append(option.value);
    return label;
}

}  // namespace

// The rows in table order, which is also the order usageText lists them.
std::span<const CommandLineOption> commandLineOptions() { return kOptions; }

std::string usageText() {
    std::string text = "usage: tessary [options]\n";
    for (const CommandLineOption& option : kOptions) {
        // Rows marked not listed (-h, --version) are still parsed but get no line of their own.
        if (!option.listed) continue;
        const std::string label = "  " + helpLabel(option);
        // A row with no help text, such as --mute, gets its label alone on a line.
        if (option.help.empty()) {
            text += label + "\n";
            continue;
        }
        // Labels shorter than the column are padded to it: "  --threads N" is 13 characters and
        // gets 11 spaces. A label of 24 or more, such as "  --join HOST[:PORT][/ROOM]" at 27, goes
        // on its own line and its description starts on the next, indented 24.
        text += label.size() < kHelpColumn ? label + std::string(kHelpColumn - label.size(), ' ')
                                           : label + "\n" + std::string(kHelpColumn, ' ');
        // Each '\n' in the help becomes a line break plus 24 spaces, so every continuation line
        // lines up under the first.
        for (const char c : option.help)
            text += c == '\n' ? "\n" + std::string(kHelpColumn, ' ') : std::string(1, c);
        text += "\n";
    }
    return text + kKeysAndControllers;
}

CommandLineResult parseCommandLine(int argc, const char* const* argv, Options& options,
                                   std::string& error) {
    // Starts at 1 to skip the program name.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const CommandLineOption* option = nullptr;
        // Names must match exactly: no abbreviations and no "--name=value" form, so "--threads=4"
        // is an unknown option.
        for (const CommandLineOption& o : kOptions)
            if (o.name == arg) option = &o;
        if (!option) {
            error = "unknown option '" + std::string(arg) + "'";
            return Result::Error;
        }
        // Help and Version return at once, before any later argument is read or checked; options
        // met earlier have already been applied.
        if (option->result != Result::Run) return option->result;
        std::string_view value;
        // The value is simply the next argument, even one that starts with "--": "--data
        // --headless" sets the data folder to "--headless".
        if (!option->value.empty()) {
            if (i + 1 >= argc) {
                error = "option " + std::string(arg) + " needs a value";
                return Result::Error;
            }
            value = argv[++i];
        }
        // A repeated option is applied again, so the last one given wins for single-valued
        // members.
        if (!option->apply(value, options)) {
            // For "--threads 0" this reads: option --threads: '0' is not 1 to 16 threads.
            error = "option " + std::string(arg) + ": '" + std::string(value) + "' is not " +
                    std::string(option->expects);
            return Result::Error;
        }
    }
    // Checked only after every argument is read, so --rounds and --bots may come in either order;
    // --rounds accepts only 1 and up, so a nonzero count without bots is refused here.
    if (options.rounds > 0 && options.bots.empty()) {
        error = "option --rounds needs --bots";
        return Result::Error;
    }
    return Result::Run;
}

}  // namespace tessary
