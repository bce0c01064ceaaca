// Rounds played through the real frame loop on a small stage: joining, knock-outs to a winner,
// back to the title, pause, and the hit effect in the recorded sound.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Application.h"
#include "base/Log.h"
#include "support/RoundData.h"
#include "support/TempFolder.h"
#include "files/Stream.h"
#include "platform/Input.h"
#include "scene/ClassRegistry.h"
#include "scene/JoinScreen.h"
#include "scene/Player.h"
#include "scene/Round.h"
#include "scene/Seats.h"

namespace tessary {
namespace {

// Red (arrows) stands at the far edge facing Blue (WASD), who has the drop right behind;
// Green (TFGH) waits in the middle and never joins.
constexpr char Script[] =
    "[title ]\n"
    "ResetObject\n"
    "CreateObject joinscreen \"*target game\"\n"
    "[game ]\n"
    "ResetObject\n"
    "CreateObject ground \"*fname stage.ase\"\n"
    "CreateObject camera \"*pivot 0 300 300 *fitall\"\n"
    "CreateObject player \"*fname figure.txt *pos 0 5 -128 *keytype 0 *joined\"\n"
    "CreateObject player \"*fname figure.txt *pos 0 5 -143 *keytype 1 *joined *hit hit.wav\"\n"
    "CreateObject player \"*fname figure.txt *pos 0 5 0 *keytype 2 *joined\"\n"
    "CreateObject round \"*countdown 1 *target_score 5\"\n";

constexpr int kStepMs = 16;

// A mono 16-bit WAV at the mixer's rate, so the mix carries its samples unchanged.
std::string wav(const std::vector<std::int16_t>& samples) {
    std::string out;
    const auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out += char(v >> (8 * i) & 0xFF);
    };
    const auto u16 = [&](std::uint32_t v) {
        for (int i = 0; i < 2; ++i) out += char(v >> (8 * i) & 0xFF);
    };
    const std::uint32_t bytes = std::uint32_t(samples.size() * 2);
    out += "RIFF", u32(36 + bytes), out += "WAVEfmt ", u32(16), u16(1), u16(1), u32(44100),
        u32(88200), u16(2), u16(16), out += "data", u32(bytes);
    out.append(reinterpret_cast<const char*>(samples.data()), bytes);
    return out;
}

std::vector<std::int16_t> hitSamples() {
    std::vector<std::int16_t> s(1500);
    std::uint32_t x = 12345;
    for (auto& v : s) v = std::int16_t((x = x * 1103515245u + 12345u) >> 17 & 0x3FFF) - 0x2000;
    return s;
}

class RoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::writeRoundData(dir_, Script);
        std::ofstream(dir_ / "hit.wav", std::ios::binary) << wav(hitSamples());
        setDataDirectory(dir_.string());
        registerGameClasses();
    }
    void start(const std::string& record = "") {
        Options options;
        options.renderer = Options::Renderer::Soft;
        options.mute = true;
        options.stepMs = kStepMs;
        options.recordAudioFile = record;
        app_ = std::make_unique<Application>(options);
        ASSERT_TRUE(app_->createDevices());
        theApp = app_.get();
        app_->runTitle();
    }
    void TearDown() override {
        app_.reset();
        theApp = nullptr;
        setDataDirectory("");
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) app_->frame(0);
    }
    void tap(int vk) {
        app_->input().keyboard().keyEvent(vk, true);
        frames(2);
        app_->input().keyboard().keyEvent(vk, false);
        frames(2);
    }
    template <class T>
    std::vector<T*> all() const {
        return test::objectsOf<T>(app_->objects());
    }
    Round* round() const {
        auto r = all<Round>();
        return r.size() == 1 ? r[0] : nullptr;
    }
    // Red and Blue join, and space starts the game.
    void joinRedAndBlueAndStart() {
        frames(2);
        tap(platform::VK_DOWN);
        tap('S');
        tap(platform::VK_SPACE);
        frames(2);
    }

    test::TempFolder dir_;
    std::unique_ptr<Application> app_;
};

TEST_F(RoundTest, OnlyJoinedPlayersTakePartAndNobodyMovesInTheCountdown) {
    start();
    frames(2);
    tap(platform::VK_DOWN);
    tap('S');
    tap('S');  // mashing the key keeps Blue in
    ASSERT_EQ(all<JoinScreen>().size(), 1u);
    EXPECT_EQ(all<JoinScreen>()[0]->joined(), 0x3u);
    app_->input().keyboard().keyEvent('S', true);  // holding it for a second leaves
    frames(50);
    EXPECT_EQ(all<JoinScreen>()[0]->joined(), 0x3u) << "not yet";
    frames(20);
    app_->input().keyboard().keyEvent('S', false);
    frames(2);
    EXPECT_EQ(all<JoinScreen>()[0]->joined(), 0x1u);
    tap('S');
    tap(platform::VK_SPACE);
    frames(2);
    auto players = all<Player>();
    ASSERT_EQ(players.size(), 2u);
    EXPECT_EQ(players[0]->keyType(), 0);
    EXPECT_EQ(players[1]->keyType(), 1);
    ASSERT_TRUE(round());
    EXPECT_EQ(round()->phase(), Round::Phase::Countdown);
    EXPECT_TRUE(round()->rules().playing(0) && round()->rules().playing(1) &&
                !round()->rules().playing(2));

    app_->input().keyboard().keyEvent(platform::VK_UP, true);  // Red walks: not before "GO"
    frames(30);
    EXPECT_FLOAT_EQ(players[0]->position().z, -128.0f);
    frames(40);
    EXPECT_EQ(round()->phase(), Round::Phase::Playing);
    EXPECT_LT(players[0]->position().z, -129.0f);  // heading 0 walks towards -z
}

TEST_F(RoundTest, AskedForTwoPlayersTheJoinScreenWaitsForTheSecond) {
    std::string script = Script;
    script.replace(script.find("*target game"), 12, "*target game *players 2");
    test::writeRoundData(dir_, script.c_str());
    start();
    frames(2);
    tap(platform::VK_DOWN);
    tap(platform::VK_SPACE);
    frames(2);
    EXPECT_EQ(all<JoinScreen>().size(), 1u) << "one player alone does not start";
    EXPECT_FALSE(round());
    tap('S');
    tap(platform::VK_SPACE);
    frames(2);
    EXPECT_TRUE(all<JoinScreen>().empty());
    ASSERT_TRUE(round());
}

TEST_F(RoundTest, KnockingTheOtherOffScoresUntilTheWinnerScreenAndSpaceGoesBackToTheTitle) {
    start();
    joinRedAndBlueAndStart();
    frames(70);  // the countdown
    ASSERT_TRUE(round());
    ASSERT_EQ(round()->phase(), Round::Phase::Playing);
    int knockOuts = 0;
    for (int attempt = 0; attempt < 12 && round()->phase() == Round::Phase::Playing; ++attempt) {
        tap(platform::VK_DOWN);
        frames(150);  // struck, pushed off, falling, back at the start
        knockOuts = round()->rules().score(0);
        if (knockOuts == 3) {
            EXPECT_EQ(round()->rules().score(1), 0);
            EXPECT_EQ(round()->phase(), Round::Phase::Playing);
        }
    }
    EXPECT_EQ(round()->rules().score(0), 5);
    EXPECT_EQ(round()->rules().score(1), 0);
    ASSERT_EQ(round()->phase(), Round::Phase::Won);
    EXPECT_EQ(round()->rules().winner(), 0);

    EXPECT_EQ(app_->roster().wins(0), 1) << "the tally";
    EXPECT_EQ(app_->roster().wins(1), 0);

    tap(platform::VK_SPACE);  // too early: the celebration is still on
    EXPECT_TRUE(round());
    app_->input().keyboard().keyEvent(platform::VK_SPACE,
                                      true);  // held since before the prompt: no edge
    frames(int(Round::kPromptDelay * 1000 / kStepMs));
    ASSERT_TRUE(round());
    EXPECT_TRUE(round()->prompting());
    app_->input().keyboard().keyEvent(platform::VK_SPACE, false);
    const Round* won = round();
    tap(platform::VK_SPACE);  // the rematch: the same players, the scores back to zero
    frames(2);
    ASSERT_TRUE(round());
    EXPECT_NE(round(), won);
    EXPECT_EQ(round()->phase(), Round::Phase::Countdown);
    EXPECT_EQ(round()->rules().score(0), 0);
    EXPECT_EQ(all<Player>().size(), 2u);
    EXPECT_EQ(app_->roster().wins(0), 1) << "the tally stays with the players";
}

TEST_F(RoundTest, TheWinnerScreenLeadsToTheTitleWithThePlayersStillJoined) {
    // A round of one second without a countdown, where Red falls alone: Blue wins.
    std::string script = Script;
    script.replace(script.find("*countdown 1"), 12, "*countdown 0 *time 1");
    std::ofstream(dir_ / "startup.txt") << script;
    start();
    joinRedAndBlueAndStart();
    frames(2);
    ASSERT_TRUE(round());
    Player* red = all<Player>()[0];
    round()->knockedOut(*red);
    frames(int((1.0f + Round::kPromptDelay) * 1000 / kStepMs) + 4);
    ASSERT_TRUE(round() && round()->prompting());
    EXPECT_EQ(app_->roster().wins(1), 1);
    tap(platform::VK_RIGHT);  // from Rematch to Title
    tap(platform::VK_RETURN);
    EXPECT_FALSE(round());
    EXPECT_TRUE(all<Player>().empty());
    ASSERT_EQ(all<JoinScreen>().size(), 1u);
    EXPECT_EQ(all<JoinScreen>()[0]->joined(), 0x3u) << "the players stay joined for the next game";
}

TEST_F(RoundTest, PauseStopsTheSceneAndRestartsOrLeavesOnlyWhenConfirmed) {
    start();
    joinRedAndBlueAndStart();
    frames(70);
    ASSERT_TRUE(round());
    tap('P');
    EXPECT_TRUE(round()->paused());
    const float clock = app_->sceneClock();
    frames(20);
    EXPECT_FLOAT_EQ(app_->sceneClock(), clock) << "the scene stands still";
    tap('P');
    EXPECT_FALSE(round()->paused());
    EXPECT_GT(app_->sceneClock(), clock);

    // Escape pauses too, and every letter but P does nothing in the pause.
    tap(platform::VK_ESCAPE);
    ASSERT_TRUE(round()->paused());
    const Round* first = round();
    for (int vk : {'R', 'Q', 'T', 'F', 'W', 'A', 'Y', 'N'}) tap(vk);
    EXPECT_EQ(round(), first);
    EXPECT_TRUE(round()->paused());

    const struct {
        const char* name;
        std::vector<int> keys;
    } cases[] = {
        // The confirmation starts on No; the pause keeps its choice.
        {"restart, no", {platform::VK_DOWN, platform::VK_RETURN, platform::VK_RETURN}},
        {"restart, escape", {platform::VK_RETURN, platform::VK_ESCAPE}},
        {"restart, backspace", {platform::VK_RETURN, platform::VK_BACK}},
        {"quit, no",
         {platform::VK_DOWN, platform::VK_DOWN, platform::VK_RETURN, platform::VK_RETURN}},
    };
    for (const auto& c : cases) {
        for (int vk : c.keys) tap(vk);
        EXPECT_EQ(round(), first) << c.name;
        ASSERT_TRUE(round()) << c.name;
        EXPECT_TRUE(round()->paused()) << c.name;
    }
    // Restart (two up from Quit), Yes: a new round, with the same players.
    for (int vk : {platform::VK_UP, platform::VK_UP, platform::VK_RETURN, platform::VK_RIGHT,
                   platform::VK_RETURN})
        tap(vk);
    ASSERT_TRUE(round());
    EXPECT_NE(round(), first);
    EXPECT_FALSE(round()->paused());
    EXPECT_EQ(round()->phase(), Round::Phase::Countdown);
    EXPECT_EQ(all<Player>().size(), 2u);
    EXPECT_EQ(app_->pauseKeeper(), nullptr);

    // Quit to title, Yes (Quit is the last choice: up from the first wraps round to it).
    tap('P');
    for (int vk : {platform::VK_UP, platform::VK_RETURN, platform::VK_RIGHT, platform::VK_RETURN})
        tap(vk);
    EXPECT_FALSE(round());
    EXPECT_EQ(all<JoinScreen>().size(), 1u);

    // The title run from outside while paused replaces the round all the same.
    tap(platform::VK_SPACE);  // Red and Blue are still joined
    frames(2);
    ASSERT_TRUE(round());
    tap('P');
    ASSERT_TRUE(round()->paused());
    app_->runTitle();
    frames(2);
    EXPECT_FALSE(round());
    EXPECT_EQ(app_->pauseKeeper(), nullptr);
    EXPECT_EQ(all<JoinScreen>().size(), 1u);
}

TEST_F(RoundTest, TheHitEffectSoundsWithinTwentyMillisecondsOfTheHit) {
    const std::string record = (dir_ / "round.wav").string();
    start(record);
    joinRedAndBlueAndStart();
    frames(70);
    ASSERT_TRUE(round());
    Player* blue = all<Player>()[1];
    app_->input().keyboard().keyEvent(platform::VK_DOWN, true);
    int hitFrame = -1;
    for (int f = 0; f < 60 && hitFrame < 0; ++f) {
        app_->frame(0);
        if (std::strcmp(blue->motion(), motions::Struck) == 0)
            hitFrame = int(app_->framesRun()) - 1;
    }
    app_->input().keyboard().keyEvent(platform::VK_DOWN, false);
    ASSERT_GE(hitFrame, 0) << "Red's headbutt reaches Blue";
    frames(30);
    app_.reset();  // closes the recording
    theApp = nullptr;

    std::ifstream in(record, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string file = bytes.str();
    const std::size_t data = file.find("data");
    ASSERT_NE(data, std::string::npos);
    std::vector<std::int16_t> mix((file.size() - data - 8) / 2);
    std::memcpy(mix.data(), file.data() + data + 8, mix.size() * 2);

    // The left channel carries the effect sample for sample where it starts.
    const std::vector<std::int16_t> hit = hitSamples();
    long start = -1;
    for (std::size_t i = 0; start < 0 && (i + hit.size()) * 2 <= mix.size(); ++i) {
        bool same = true;
        for (std::size_t k = 0; same && k < hit.size(); ++k) same = mix[(i + k) * 2] == hit[k];
        if (same) start = long(i);
    }
    ASSERT_GE(start, 0) << "the hit effect is in the recording";
    // The frame's mix runs before its update: the hit's update begins at the end of its step.
    const double hitMs = double(hitFrame + 1) * kStepMs;
    EXPECT_NEAR(start * 1000.0 / 44100.0, hitMs, 20.0);
}

// The round's numbers are kept within what the clock and the scores can show; a value outside
// that, or a word that is no number, gives one warning and the nearest bound or the default.
TEST_F(RoundTest, RoundNumbersOutOfRangeOrNoNumbersWarnOnceAndFallBack) {
    start();
    delete app_->createByKeyword("round", "");  // the font's warning, if any, comes once
    struct Case {
        const char* params;
        float countdown, time;
        int target, warnings;
    };
    const Case cases[] = {
        {"*countdown 2 *time 90 *target_score 7", 2, 90, 7, 0},
        {"*countdown 1e30", 60, 0, 5, 1},
        {"*time 1e30", 3, 5999, 5, 1},
        {"*time -5", 3, 0, 5, 1},
        {"*time abc *countdown x", 3, 0, 5, 2},
        {"*target_score 0", 3, 0, 1, 1},
        {"*target_score 100000", 3, 0, 999, 1},
        {"*target_score five", 3, 0, 5, 1},
    };
    for (const Case& c : cases) {
        const int before = warningCount();
        auto* round = dynamic_cast<Round*>(app_->createByKeyword("round", c.params));
        ASSERT_NE(round, nullptr) << c.params;
        EXPECT_EQ(round->countdown(), c.countdown) << c.params;
        EXPECT_EQ(round->timeLimit(), c.time) << c.params;
        EXPECT_EQ(round->targetScore(), c.target) << c.params;
        EXPECT_EQ(warningCount() - before, c.warnings) << c.params;
        delete round;
    }
}

}  // namespace
}  // namespace tessary
