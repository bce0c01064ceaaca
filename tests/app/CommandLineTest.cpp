/*
 * Tests the command-line parser by passing it argument lists and checking three things: the
 * Options it fills, the result it returns (Run, Help, Version or Error), and the single-line error
 * text. The parse helper puts a program name in front, so each test lists only options. The tests
 * cover defaults, every option, values at and past range edges, and missing values. They also
 * check that later options overwrite earlier ones and that the first of --help or a bad option
 * decides the result. The last test checks that the help text built from the option table shows
 * each listed option in table order, with every line at most 100 characters.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace tessary {
namespace {

// Puts a program name in the first slot, as a real argv has, so the test's own arguments start at
// the second. args is taken by value, so the caller's list is not changed.
CommandLineResult parse(std::vector<const char*> args, Options& options, std::string& error) {
    args.insert(args.begin(), "tessary");
    // args lives until the return, so the pointers from data() stay valid for the whole call.
    return parseCommandLine(static_cast<int>(args.size()), args.data(), options, error);
}

TEST(CommandLineTest, NoArgumentsIsTheGameAsDesigned) {
    Options options;
    std::string error;
    ASSERT_EQ(parse({}, options, error), CommandLineResult::Run);
    EXPECT_EQ(options.renderer, Options::Renderer::Auto);
    EXPECT_FALSE(options.headless);
    EXPECT_EQ(options.frames, 0u);
    EXPECT_EQ(options.stepMs, 0u);
    EXPECT_EQ(options.scale, 0);  // the largest that fits the display
    EXPECT_EQ(options.threads, 1);
}

// One call sets every option, so a value that landed in the wrong field shows up as two failed
// checks.
TEST(CommandLineTest, ReadsEveryOption) {
    Options o;
    std::string error;
    ASSERT_EQ(
        parse({"--data",  "/tmp/d",         "--renderer", "soft",    "--headless", "--frames",
               "10",      "--step",         "16",         "--input", "keys.txt",   "--screenshot",
               "out.png", "--record-audio", "out.wav",    "--scale", "2",          "--fullscreen",
               "--mute",  "--stats",        "--filter",   "linear",  "--threads",  "3"},
              o, error),
        CommandLineResult::Run)
        << error;
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.renderer, Options::Renderer::Soft);
    EXPECT_TRUE(o.headless && o.fullscreen && o.mute && o.stats);
    EXPECT_EQ(o.frames, 10u);
    EXPECT_EQ(o.stepMs, 16u);
    EXPECT_EQ(o.inputFile, "keys.txt");
    EXPECT_EQ(o.screenshotFile, "out.png");
    EXPECT_EQ(o.recordAudioFile, "out.wav");
    EXPECT_EQ(o.scale, 2);
    EXPECT_EQ(o.threads, 3);
    EXPECT_EQ(o.filter, Options::Filter::Linear);
    // The same Options is parsed into again; each later call names one field and checks that it
    // was overwritten.
    ASSERT_EQ(parse({"--filter", "nearest"}, o, error), CommandLineResult::Run);
    EXPECT_EQ(o.filter, Options::Filter::Nearest);
    ASSERT_EQ(parse({"--renderer", "gl"}, o, error), CommandLineResult::Run);
    EXPECT_EQ(o.renderer, Options::Renderer::GL);
}

TEST(CommandLineTest, HelpAndVersion) {
    Options o;
    std::string error;
    // --frames 3 parses fine before --help, and the result is still Help, not Run.
    EXPECT_EQ(parse({"--frames", "3", "--help"}, o, error), CommandLineResult::Help);
    EXPECT_EQ(parse({"--version"}, o, error), CommandLineResult::Version);
}

TEST(CommandLineTest, ControlsOptions) {
    Options o;
    std::string error;
    // rumble starts true, so only --no-rumble can make the check below fail.
    EXPECT_TRUE(o.rumble);
    ASSERT_EQ(parse({"--controls", "c.txt", "--write-controls", "--no-rumble"}, o, error),
              CommandLineResult::Run)
        << error;
    EXPECT_EQ(o.controlsFile, "c.txt");
    EXPECT_TRUE(o.writeControls);
    EXPECT_FALSE(o.rumble);
    // A value that is absent and a value that is an empty string are both refused.
    EXPECT_EQ(parse({"--controls"}, o, error), CommandLineResult::Error);
    EXPECT_EQ(parse({"--controls", ""}, o, error), CommandLineResult::Error);
}

// Each case's error must contain the quoted value or the option name, and must have no newline, so
// the refusal stays on one line.
TEST(CommandLineTest, BadOptionsSayWhatIsWrong) {
    const struct {
        std::vector<const char*> args;
        const char* mentions;
    } cases[] = {
        {{"--bogus"}, "--bogus"},           {{"--frames"}, "needs a value"},
        {{"--frames", "0"}, "'0'"},         {{"--frames", "-3"}, "'-3'"},
        {{"--frames", "10x"}, "'10x'"},     {{"--step", "0"}, "--step"},
        {{"--step", "abc"}, "'abc'"},       {{"--scale", "0"}, "--scale"},
        {{"--scale", "99"}, "--scale"},     {{"--threads", "0"}, "--threads"},
        {{"--threads", "17"}, "'17'"},      {{"--renderer", "vulkan"}, "'vulkan'"},
        {{"--filter", "cubic"}, "'cubic'"}, {{"--data", ""}, "--data"},
        {{"--input"}, "--input"},           {{"frames"}, "'frames'"},
    };
    for (const auto& c : cases) {
        Options o;
        std::string error;
        // c.args[0] names the failing case in the output; every case has at least one argument.
        EXPECT_EQ(parse(c.args, o, error), CommandLineResult::Error) << c.args[0];
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

// Values at and past the edges of each option's range, and the exact line a refusal gives.
TEST(CommandLineTest, ValuesAtTheEdgesOfTheirRanges) {
    const struct {
        std::vector<const char*> args;
        const char* error;  // empty: accepted
    } cases[] = {
        {{"--frames", "1"}, ""},
        {{"--frames", "18446744073709551615"}, ""},
        {{"--frames", "18446744073709551616"},
         "option --frames: '18446744073709551616' is not a positive number of frames"},
        {{"--frames", "+3"}, "option --frames: '+3' is not a positive number of frames"},
        {{"--frames", " 3"}, "option --frames: ' 3' is not a positive number of frames"},
        {{"--frames", ""}, "option --frames: '' is not a positive number of frames"},
        {{"--step", "1"}, ""},
        {{"--step", "1000"}, ""},
        {{"--step", "1001"}, "option --step: '1001' is not a step of 1 to 1000 milliseconds"},
        {{"--step", "16.5"}, "option --step: '16.5' is not a step of 1 to 1000 milliseconds"},
        {{"--scale", "8"}, ""},
        {{"--scale", "9"}, "option --scale: '9' is not a scale of 1 to 8"},
        {{"--threads", "16"}, ""},
        {{"--threads", "-1"}, "option --threads: '-1' is not 1 to 16 threads"},
        {{"--renderer", "Soft"}, "option --renderer: 'Soft' is not one of auto, gl, soft"},
        {{"--filter", ""}, "option --filter: '' is not one of nearest, linear"},
        {{"--screenshot", ""}, "option --screenshot: '' is not a file name"},
        {{"--record-audio", ""}, "option --record-audio: '' is not a file name"},
        {{"--data", ""}, "option --data: '' is not a directory"},
        {{"--headless", "--frames"}, "option --frames needs a value"},
        {{"-x"}, "unknown option '-x'"},
        {{"--Help"}, "unknown option '--Help'"},
        {{"--mute", "extra"}, "unknown option 'extra'"},
    };
    // 18446744073709551615 is the largest 64-bit unsigned value and is accepted; one more is
    // refused. A leading plus sign or space is refused too, so the number must be plain digits.
    for (const auto& c : cases) {
        Options o;
        std::string error;
        const CommandLineResult result = parse(c.args, o, error);
        // *c.error reads the first character: an empty expected error means the case must return
        // Run.
        EXPECT_EQ(result, *c.error ? CommandLineResult::Error : CommandLineResult::Run)
            << c.args[0] << " " << (c.args.size() > 1 ? c.args[1] : "");
        // This also holds on success: an accepted case must leave error empty.
        EXPECT_EQ(error, c.error);
    }
}

// Walks the option table itself, so an option added later is covered without a new case here.
TEST(CommandLineTest, EveryOptionWithAValueSaysWhenItIsMissing) {
    for (const CommandLineOption& option : commandLineOptions()) {
        // Flags with no value name are skipped; there is nothing for them to miss.
        if (option.value.empty()) continue;
        // The table name is copied into a std::string because parse needs a null-terminated char
        // pointer.
        const std::string name(option.name);
        Options o;
        std::string error;
        EXPECT_EQ(parse({name.c_str()}, o, error), CommandLineResult::Error) << name;
        EXPECT_EQ(error, "option " + name + " needs a value");
    }
}

TEST(CommandLineTest, LaterOptionsWinAndAValueMayLookLikeAnOption) {
    Options o;
    std::string error;
    // --input takes the next word whatever it looks like, so "--frames" becomes the input file and
    // frames stays at its default of 0.
    ASSERT_EQ(parse({"--scale", "2", "--scale", "3", "--input", "--frames"}, o, error),
              CommandLineResult::Run)
        << error;
    EXPECT_EQ(o.scale, 3);
    EXPECT_EQ(o.inputFile, "--frames");
    EXPECT_EQ(o.frames, 0u);
    // The first of --help and a bad option decides.
    EXPECT_EQ(parse({"--bogus", "--help"}, o, error), CommandLineResult::Error);
    // -h is accepted as --help, and because it comes first the bad option after it is never
    // reported.
    EXPECT_EQ(parse({"-h", "--bogus"}, o, error), CommandLineResult::Help);
}

// --help lists every option once, in the table's order, with its value's name; the options
// listed under another's line (--version) and aliases (-h) still parse.
TEST(CommandLineTest, HelpListsTheTable) {
    // Besides checking the help text, the loop checks table rules: no duplicate names, exactly the
    // options that return Run have an apply function, and every option with a value has an expects
    // text.
    const std::string help = usageText();
    std::set<std::string_view> names;
    // Holds where the previous listed option was found. Because it starts at 0 and the check is
    // strictly greater, the first option line cannot be at the very start of the help text.
    std::size_t last = 0;
    for (const CommandLineOption& option : commandLineOptions()) {
        EXPECT_TRUE(names.insert(option.name).second) << option.name << " twice";
        EXPECT_EQ(option.result == CommandLineResult::Run, option.apply != nullptr) << option.name;
        EXPECT_TRUE(option.value.empty() || !option.expects.empty()) << option.name;
        // Options not listed, such as aliases and --version, still pass the three table checks
        // above.
        if (!option.listed) continue;
        // Starting the search with a newline and two spaces matches only the start of an option's
        // own line, not a mention inside another line's description.
        std::string line = "\n  ";
        line += option.label.empty() ? option.name : option.label;
        if (!option.value.empty()) line.append(" ").append(option.value);
        const std::size_t at = help.find(line);
        ASSERT_NE(at, std::string::npos) << line;
        EXPECT_GT(at, last) << line;
        last = at;
    }
    // Measures each line that ends in a newline; a last line without one is not checked.
    for (std::size_t start = 0, end; (end = help.find('\n', start)) != std::string::npos;
         start = end + 1)
        EXPECT_LE(end - start, 100u) << help.substr(start, end - start);
}

}  // namespace
}  // namespace tessary
