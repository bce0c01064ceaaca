/*
 * Tests the script reader: findSection finds a "[name ]" header in a text, and runSectionBody
 * turns the CreateObject and ResetObject words of a section into objects in an Application. A
 * ScriptProbe prototype is registered under "probe". Each creation it is asked for adds its
 * parameter text to the global probeParams, and each instance logs join and destroy entries to
 * whatever probeLog pointed at when it was made. The fixture points probeLog at its own log and
 * theApp at its own Application on construction, so each test sees only its own entries.
 */
#include "app/Application.h"
#include "support/Probe.h"
#include "scene/ClassRegistry.h"
#include "files/Stream.h"
#include "scene/Script.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

namespace tessary {
namespace {

using test::Probe;

// Global because the prototype is a function-level static shared by every test. An instance copies
// the pointer when it is built.
std::vector<std::string>* probeLog = nullptr;
// Filled in create rather than in the constructor, so it holds each creation request in order.
std::vector<std::string> probeParams;

// Made by the script: named after its parameter text, joins the update list.
class ScriptProbe : public Probe {
public:
    // The prototype has an empty name and is given no log.
    ScriptProbe() : Probe("", nullptr) {}
    explicit ScriptProbe(const char* params) : Probe(params, probeLog, GameObject::Update) {}
    // Records the parameter text before building the instance and returns it on the heap; nothing
    // here keeps the pointer.
    GameObject* create(const char* params) const override {
        probeParams.push_back(params);
        return new ScriptProbe(params);
    }
};

class ScriptTest : public ::testing::Test {
protected:
    ScriptTest() {
        // Static so the pointer handed to registerPrototype stays valid after each fixture is
        // gone.
        static ScriptProbe prototype;
        registerPrototype("probe", &prototype);
        probeLog = &log;
        probeParams.clear();
        theApp = &app;
    }
    ~ScriptTest() override { probeLog = nullptr; }

    // The parameter texts of the objects a body creates, in order.
    std::vector<std::string> run(std::string_view body) {
        // Cleared first so the result holds only this body's creations; "startup.txt" is passed as
        // the source name.
        probeParams.clear();
        runSectionBody(app, body, "startup.txt");
        return probeParams;
    }

    std::vector<std::string> log;
    Application app;
};

using Strings = std::vector<std::string>;

// The cases show the rules. A name must be followed by white space before ']'. White space,
// including a newline, may come before the name. Text before the first header is ignored, and the
// first matching header wins. A body ends at the next '[', even one inside quotes. A header with
// no ']' matches nothing.
TEST(ScriptSectionsTest, HeadersNeedWhiteSpaceBeforeTheBracket) {
    const struct {
        const char* text;
        const char* name;
        std::optional<std::string_view> body;
    } cases[] = {
        {"[title]\nA", "title", std::nullopt},
        {"[title ]\nA", "title", "\nA"},
        {"[ title ]\nA", "title", "\nA"},
        {"[\ttitle\n]A", "title", "A"},
        {"[Title ]A", "title", std::nullopt},  // case-sensitive
        {"[title ]first[title ]second", "title", "first"},
        {"[game ]G[title ]T\n[other ]O", "title", "T\n"},
        {"[other ]O\n[title ]last to the end", "title", "last to the end"},
        {"[title ]A \"quoted [ bracket\" B", "title", "A \"quoted "},
        {"before [title ] after", "title", " after"},
        {"[title ", "title", std::nullopt},
        {"[", "title", std::nullopt},
        {"", "title", std::nullopt},
        {"[title ]", "title", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(findSection(c.text, c.name), c.body) << c.text;
    }
}

TEST(ScriptSectionsTest, BracketsAreSearchedInOnePass) {
    // Ten thousand brackets with no white space: every one starts a header whose name runs to
    // the same place, which is looked at once, not once per bracket.
    const std::string text = std::string(10000, '[') + "\n[ title ]\nCreateObject camera \"\"\n";
    // Counts the characters looked at. Keeping it within three times the text length shows a
    // linear scan, where a rescan per bracket would cost about 10000 × 10000.
    std::size_t examined = 0;
    EXPECT_EQ(findSection(text, "title", &examined),
              std::string_view("\nCreateObject camera \"\"\n"));
    EXPECT_LE(examined, 3 * text.size());
    EXPECT_EQ(findSection(text, "game", &examined), std::nullopt);
    EXPECT_LE(examined, 3 * text.size());
}

// A comment runs from // to the end of its line, whether it starts the line or follows a command;
// blank lines between are ignored.
TEST_F(ScriptTest, CommentsEndWithTheLineOfTheirWord) {
    EXPECT_EQ(run("//----\nCreateObject probe one\n"), Strings{"one"});
    EXPECT_EQ(run("CreateObject probe one // CreateObject probe two\nCreateObject probe three"),
              (Strings{"one", "three"}));
    EXPECT_EQ(run("   //comment at the end"), Strings{});
    EXPECT_EQ(run("// CreateObject probe one\n\n\n// also\nCreateObject probe two"),
              Strings{"two"});
}

// In the first case "1", "2" and "3" are unknown words, skipped before the second CreateObject.
TEST_F(ScriptTest, WordsAndCommands) {
    // An unquoted parameter text is one word; the words after it are read as commands.
    EXPECT_EQ(run("CreateObject probe *pos 1 2 3 CreateObject probe \"*pos 4 5 6\""),
              (Strings{"*pos", "*pos 4 5 6"}));
    // Unknown words are skipped one at a time; commands are case-sensitive.
    EXPECT_EQ(run("Hello createobject probe x CreateObject probe y"), Strings{"y"});
    // An unknown class creates nothing and the script goes on.
    EXPECT_EQ(run("CreateObject nosuchclass a CreateObject probe b"), Strings{"b"});
}

TEST_F(ScriptTest, DamagedTextIsCutNotOverrun) {
    const std::string longParams(300, 'p');
    auto made = run("CreateObject probe " + longParams);
    ASSERT_EQ(made.size(), 1u);
    // Text longer than 127 characters is cut there, and the remainder creates nothing.
    EXPECT_EQ(made[0], std::string(127, 'p'));

    // An unbalanced quote takes everything to the end of the text, newline and second command
    // included.
    made = run("CreateObject probe \"*pos 1 2 3\nCreateObject probe x");  // unbalanced quote
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0], "*pos 1 2 3\nCreateObject probe x");

    EXPECT_EQ(run("CreateObject probe abc\\"), Strings{"abc"});  // trailing backslash
    EXPECT_EQ(run("CreateObject probe"), Strings{""});           // words missing at the end
    EXPECT_EQ(run(std::string(500, 'x') + " CreateObject probe z"), Strings{"z"});
    // The explicit length 41 keeps the embedded NUL; reading stops there, so "b" is never created.
    EXPECT_EQ(run(std::string("CreateObject probe a\0CreateObject probe b", 41)), Strings{"a"});
}

// ResetObject only affects objects that had already joined an update. Here that is "old", not
// "early" from the same run. Objects made before and after the reset both join before "old" is
// destroyed.
TEST_F(ScriptTest, ResetQueuesOnlyJoinedObjectsAndNewOnesJoinFirst) {
    run("CreateObject probe old");
    app.updateScene(0.0f);
    ASSERT_EQ(log, Strings{"join old"});

    run("CreateObject probe early ResetObject CreateObject probe late");
    // Creations and the reset are only queued, so "old" is still the one object.
    EXPECT_EQ(app.objects().size(), 1u);  // nothing changes before the next update
    app.updateScene(0.0f);
    EXPECT_EQ(log, (Strings{"join old", "join early", "join late", "destroy old"}));
    EXPECT_EQ(app.objects().size(), 2u);
    EXPECT_EQ(app.updateList().size(), 2u);
}

TEST_F(ScriptTest, SectionsAreReadFromTheScriptFileEachTime) {
    namespace fs = std::filesystem;
    const test::TempFolder dir;
    setDataDirectory(dir.string());
    // The temporary ofstream is flushed and closed at the end of the statement, so the file is
    // complete before it is read.
    std::ofstream(dir / "startup.txt")
        << "[title ]\nCreateObject probe first\n[game ]\nCreateObject probe g\n";

    EXPECT_TRUE(app.runScriptSection("startup.txt", "title"));
    EXPECT_EQ(probeParams, Strings{"first"});
    // Both a missing section and a missing file give false.
    EXPECT_FALSE(app.runScriptSection("startup.txt", "nosuchsection"));
    EXPECT_FALSE(app.runScriptSection("missing.txt", "title"));

    std::ofstream(dir / "startup.txt") << "[title ]\nCreateObject probe second\n";
    probeParams.clear();
    // Finding "second" shows runTitle reads the title section of startup.txt again rather than
    // keeping the earlier text.
    app.runTitle();
    EXPECT_EQ(probeParams, Strings{"second"});

    // Clears the data directory so later tests do not keep a path into this test's folder.
    setDataDirectory("");
}

}  // namespace
}  // namespace tessary
