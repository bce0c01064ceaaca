// The start-up script's own guard: every command must fit what the script reader keeps.
#include "assetgen/Script.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace ag = tessary::assetgen;

TEST(ScriptWriterTest, FlagsTextsTheReaderWouldCutOrEnd) {
    EXPECT_EQ(ag::scriptProblem(ag::startupScript()), "");
    const std::string fits(ag::kMaxParamText, 'x');
    EXPECT_EQ(ag::scriptProblem("CreateObject ground \"" + fits + "\"\n"), "");
    EXPECT_NE(ag::scriptProblem("CreateObject ground \"" + fits + "y\"\n"), "")
        << "one character too long";
    EXPECT_NE(ag::scriptProblem("CreateObject menu \"*target [game]\"\n"), "")
        << "a bracket ends the section";
    EXPECT_NE(ag::scriptProblem("CreateObject menu \"*target game\n"), "") << "unterminated";
}

TEST(ScriptWriterTest, HeadingsFaceTheCentreFromEveryQuarter) {
    struct Case {
        ag::Vec3 position;
        float degrees;
    };
    // A heading h faces (sin h, 0, -cos h).
    for (const Case& c : {Case{{0, 0, 100}, 0}, Case{{-100, 0, 0}, 90}, Case{{0, 0, -100}, 180},
                          Case{{100, 0, 0}, 270}, Case{{-75, 0, -75}, 135}})
        EXPECT_NEAR(ag::headingTowardsCentre(c.position), c.degrees, 1e-3f);
}

}  // namespace
