#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace tessary {
namespace {

CommandLineResult parse(std::vector<const char*> args, Options& options, std::string& error) {
    args.insert(args.begin(), "tessary");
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
    ASSERT_EQ(parse({"--filter", "nearest"}, o, error), CommandLineResult::Run);
    EXPECT_EQ(o.filter, Options::Filter::Nearest);
    ASSERT_EQ(parse({"--renderer", "gl"}, o, error), CommandLineResult::Run);
    EXPECT_EQ(o.renderer, Options::Renderer::GL);
}

TEST(CommandLineTest, HelpAndVersion) {
    Options o;
    std::string error;
    EXPECT_EQ(parse({"--frames", "3", "--help"}, o, error), CommandLineResult::Help);
    EXPECT_EQ(parse({"--version"}, o, error), CommandLineResult::Version);
}

TEST(CommandLineTest, ControlsOptions) {
    Options o;
    std::string error;
    EXPECT_TRUE(o.rumble);
    ASSERT_EQ(parse({"--controls", "c.txt", "--write-controls", "--no-rumble"}, o, error),
              CommandLineResult::Run)
        << error;
    EXPECT_EQ(o.controlsFile, "c.txt");
    EXPECT_TRUE(o.writeControls);
    EXPECT_FALSE(o.rumble);
    EXPECT_EQ(parse({"--controls"}, o, error), CommandLineResult::Error);
    EXPECT_EQ(parse({"--controls", ""}, o, error), CommandLineResult::Error);
}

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
        EXPECT_EQ(parse(c.args, o, error), CommandLineResult::Error) << c.args[0];
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace tessary
