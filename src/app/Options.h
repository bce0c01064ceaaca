#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "net/ImpairedLink.h"
#include "platform/NetLink.h"

namespace tessary {

// The command line, kept by the application for every subsystem to read (theApp->options()).
// The defaults are the game as designed.
struct Options {
    enum class Renderer { Auto, GL, Soft };
    enum class Filter { Auto, Nearest, Linear };  // how the software picture is enlarged

    std::string dataDir;  // empty: looked up (app/DataFolders.h)
    Renderer renderer = Renderer::Auto;
    bool headless = false;
    int threads = 1;              // threads the software renderer draws on
    std::uint64_t frames = 0;     // stop after this many frames; 0: run until closed
    std::uint32_t stepMs = 0;     // fixed frame step; 0: the real clock
    std::string inputFile;        // scripted key events
    std::string screenshotFile;   // PNG of the last presented frame, written at exit
    std::string recordAudioFile;  // WAV of everything the mixer plays
    int scale = 0;                // 0: the largest whole multiple that fits the display
    bool fullscreen = false;
    bool mute = false;
    bool stats = false;
    Filter filter = Filter::Auto;
    bool rumble = true;          // --no-rumble: no rumble on game controllers
    std::string controlsFile;    // key bindings; empty: the one in the configuration folder
    bool writeControls = false;  // write the default key bindings and stop
    // Computer players: seats 0, 1, ... in order, each easy, medium, hard, idle or random
    // (names of BotKind); empty: none.
    std::vector<std::string> bots;
    std::uint64_t seed = 1;       // the computer players' and the network impairment's dice
    std::uint32_t rounds = 0;     // headless matches: this many rounds, one line each
    std::string recordInputFile;  // the run's input frames, written at exit
    std::string replayFile;       // input frames to play instead of the keys
    int synctest = 0;             // roll back this many updates after every update and compare
    std::uint32_t until = 0;      // end once this update is confirmed (everywhere); 0: play on

    // Network play: host on a port, or join an address; the host starts with `players` seats.
    static constexpr std::uint16_t kDefaultPort = 7777;
    int hostPort = -1;                 // -1: not hosting
    platform::NetAddress joinAddress;  // host empty: not joining
    int relayPort = -1;                // --relay: only pass games on
    int players = 2;
    int inputDelay = 2;
    int window = 8;
    net::Impairment impairment;  // loss (the rest below, set one by one)
    std::uint32_t netDelayMs = 0;
    std::uint32_t netJitterMs = 0;
    net::Impairment netImpairment() const {
        return {impairment.loss, netDelayMs, netJitterMs, seed};
    }
    bool networked() const { return hostPort >= 0 || !joinAddress.host.empty(); }
};

}  // namespace tessary
