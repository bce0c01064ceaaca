// The settings a player keeps: the text format, line by line, and its round trip.
#include <gtest/gtest.h>

#include "platform/Settings.h"

namespace tessary::platform {
namespace {

// Each line goes to a fresh Settings: a good line, a blank or a comment reports nothing, while a
// bad one gives exactly one problem in the form 'file:line: reason; line ignored' and leaves every
// field at its default, so 'music-volume = 5x' does not set 5.
TEST(Settings, GoodLinesApplyAndBadOnesAreNamedAndChangeNothing) {
    const struct {
        const char* line;
        bool good;
        const char* problem;
    } cases[] = {
        {"music-volume = 3", true, ""},
        {"effects-volume=0", true, ""},
        {"  fullscreen =  yes  ", true, ""},
        {"scale = 2", true, ""},
        {"scale = auto", true, ""},
        {"filter = linear", true, ""},
        {"renderer = soft", true, ""},
        {"rumble = off", true, ""},
        {"# a comment", true, ""},
        {"", true, ""},
        {"music-volume = 11", false, "expected a volume of 0 to 10"},
        {"music-volume = -1", false, "expected a volume of 0 to 10"},
        {"music-volume = 5x", false, "expected a volume of 0 to 10"},
        {"fullscreen = maybe", false, "expected yes or no"},
        {"scale = 9", false, "expected auto or 1 to 8"},
        {"filter = blur", false, "expected auto, nearest or linear"},
        {"renderer = vulkan", false, "expected auto, gl or soft"},
        {"volume = 3", false, "unknown setting 'volume'"},
        {"music-volume 3", false, "expected 'name = value'"},
    };
    for (const auto& c : cases) {
        Settings s;
        std::vector<std::string> problems;
        applySettingsText(c.line, "settings.txt", s, problems);
        if (c.good) {
            EXPECT_TRUE(problems.empty()) << c.line;
        } else {
            ASSERT_EQ(problems.size(), 1u) << c.line;
            // The line number is 1 because each case is the whole text.
            EXPECT_EQ(problems[0], std::string("settings.txt:1: ") + c.problem + "; line ignored");
            EXPECT_EQ(s, Settings{}) << c.line;
        }
    }
}

TEST(Settings, EveryGoodLineOfAFileAppliesAroundTheBadOnes) {
    Settings s;
    std::vector<std::string> problems;
    // Lines end at \n or \r\n; the bad second line is reported as f:2: and the lines on each side
    // of it still apply.
    applySettingsText("music-volume = 4\nnonsense\r\nrumble = no\n", "f", s, problems);
    EXPECT_EQ(s.musicVolume, 4);
    EXPECT_FALSE(s.rumble);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].substr(0, 4), "f:2:");
}

TEST(Settings, TheWrittenTextReadsBackTheSame) {
    Settings s;
    s.musicVolume = 2;
    s.effectsVolume = 7;
    s.fullscreen = true;
    s.scale = 3;
    s.filter = Settings::Filter::Nearest;
    s.renderer = Settings::Renderer::GL;
    s.rumble = false;
    // Both the defaults and a Settings with every shown field changed must survive settingsText
    // followed by applySettingsText with no problems.
    for (const Settings& original : {Settings{}, s}) {
        Settings read;
        read.musicVolume = 9;  // overwritten by the text
        std::vector<std::string> problems;
        applySettingsText(settingsText(original), "f", read, problems);
        EXPECT_TRUE(problems.empty());
        EXPECT_EQ(read, original);
    }
}

}  // namespace
}  // namespace tessary::platform
