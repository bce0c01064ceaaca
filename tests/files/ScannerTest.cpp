#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/Scanner.h"
#include "files/Stream.h"

namespace tessary {
namespace {

// Every word of the text and the index each call returned.
std::vector<std::pair<std::string, int>> tokens(const char* text, int capacity = 128) {
    std::vector<std::pair<std::string, int>> out;
    int at = 0;
    for (int guard = 0; guard < 20; ++guard) {
        std::vector<char> word(static_cast<std::size_t>(capacity), 'X');
        const int used = nextToken(text + at, word.data(), capacity);
        at += used;
        out.emplace_back(word.data(), at);
        if (text[at] == '\0') break;
    }
    return out;
}

TEST(ScannerNextTokenTest, SplitsWordsQuotesAndEscapes) {
    using Words = std::vector<std::pair<std::string, int>>;
    struct Case {
        const char* text;
        Words words;
    };
    const Case cases[] = {
        {"CreateObject ground \"*pos 0 0 0\"\n",
         {{"CreateObject", 13}, {"ground", 20}, {"*pos 0 0 0", 33}}},
        {" \t\r\n\x07 ", {{"", 6}}},
        {"", {{"", 0}}},
        {"\"\"next", {{"", 2}, {"next", 6}}},                 // empty quoted word
        {"\"a\\\"b\\\\c\" d", {{"a\"b\\c", 10}, {"d", 11}}},  // escapes inside quotes
        {"\"open quote", {{"open quote", 11}}},               // no closing quote
        {"a\\ b c", {{"a b", 5}, {"c", 6}}},                  // escaped space in a plain word
        {"say\"hi\" x", {{"say\"hi\"", 8}, {"x", 9}}},        // quote inside a plain word
        {"end\\", {{"end", 4}}},                              // trailing backslash
        {"\"end\\", {{"end", 5}}},
        {"one\x07two", {{"one", 4}, {"two", 7}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(tokens(c.text), c.words);
    }
}

TEST(ScannerNextTokenTest, CutsLongWordsToCapacityAndSkipsTheRest) {
    EXPECT_EQ(tokens("abcdefgh next", 4),
              (std::vector<std::pair<std::string, int>>{{"abc", 9}, {"nex", 13}}));
    EXPECT_EQ(tokens("\"ab cd ef\" x", 6),
              (std::vector<std::pair<std::string, int>>{{"ab cd", 11}, {"x", 12}}));
    char word[32];
    const std::string_view view("abc def", 5);  // a text may also end without a zero byte
    EXPECT_EQ(nextToken(view, word), 4);
    EXPECT_EQ(nextToken(view.substr(4), word), 1);
    EXPECT_STREQ(word, "d");
    EXPECT_EQ(nextToken(std::string(100, 'w').c_str(), word), 100);
    EXPECT_EQ(std::string(word), std::string(31, 'w'));
}

TEST(ScannerReadParamTest, FindsTheKeyAndConvertsTheWordsAfterIt) {
    struct Case {
        const char* text;
        const char* key;
        const char* format;
        bool found;
        float a, b, c;  // three float destinations, preset to -1
    };
    const Case cases[] = {
        {"*fov 60", "*fov", "%f", true, 60, -1, -1},
        {"*fov*pos 1 2 3", "*fov", "%f", true, 0, -1, -1},  // a word may not start with '*'
        {"*pos 1 2", "*pos", "%f %f %f", true, 1, 2, 0},    // the third word is empty
        {"*pos 1 2 3 *ang 4 5 6", "*ang", "%f%f%f", true, 4, 5, 6},
        {"*pos 1.5*ang 9", "*pos", "%f %f", true, 1.5f, 0, -1},  // "*" ends a value and is consumed
        {"*pos\t7 \t8e1 junk", "*pos", "%f %f", true, 7, 80, -1},
        {"*pos 1\n*ang 2", "*pos", "%f%f", true, 1, 0, -1},  // the line feed is consumed...
        {"*pos 1\n 2", "*pos", "%f%f", true, 1, 2, -1},      // ...but not skipped before
        {"*position 3", "*pos", "%f", true, 0, -1, -1},      // plain substring search
        {"*Pos 1", "*pos", "%f", false, -1, -1, -1},
        {"*pos 1 2 3", "*pos", "%q %f", true, 2, -1, -1},  // unknown letters take nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " / " << c.format);
        float v[3] = {-1, -1, -1};
        EXPECT_EQ(readParam(c.text, c.key, c.format, &v[0], &v[1], &v[2]), c.found);
        EXPECT_FLOAT_EQ(v[0], c.a);
        EXPECT_FLOAT_EQ(v[1], c.b);
        EXPECT_FLOAT_EQ(v[2], c.c);
    }
}

TEST(ScannerReadParamTest, ConvertsIntegersHexAndWords) {
    std::int32_t number = -1, hex = -1, notHex = 77;
    char name[8] = "unset";
    std::string full;
    ASSERT_TRUE(
        readParam("*x 42abc ff zz *fname man.txt", "*x", "%d %x %x", &number, &hex, &notHex));
    EXPECT_EQ(number, 42);
    EXPECT_EQ(hex, 0xFF);
    EXPECT_EQ(notHex, 77);  // not hex: left as it was
    ASSERT_TRUE(readParam("*fname averyverylongname.txt", "*fname", "%s", name));
    EXPECT_STREQ(name, "averyve");  // cut to the buffer
    ASSERT_TRUE(readParam("*fname \xB0\xA1.txt\r\n", "*fname", "%s", &full));
    EXPECT_EQ(full, "\xB0\xA1.txt");  // bytes above 127 belong to words
    ASSERT_TRUE(readParam("*k " + std::string(300, 'a') + " 5", "*k", "%s %d", &full, &number));
    EXPECT_EQ(full, std::string(255, 'a'));
    EXPECT_EQ(number, 5);
}

TEST(ScannerTest, ReadsWordsFromAStream) {
    struct Case {
        std::string text;
        int count;
        std::string word;
        float a, b;
    };
    const Case cases[] = {
        {"walk 0 30", 3, "walk", 0, 30},
        {"\n\t walk\r\n0\n\n30\n", 3, "walk", 0, 30},
        {std::string("a\0b\0"
                     "2",
                     5),
         3, "a", 0, 2},                          // zero bytes separate words
        {"*pos\"x\" 1", 2, "*pos\"x\"", 1, -1},  // '*' and quotes are ordinary
        {"walk 5", 2, "walk", 5, -1},
        {"   ", 0, "unset", -1, -1},
        {"", 0, "unset", -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        MemoryStream s(c.text.data(), static_cast<std::int32_t>(c.text.size()));
        char word[32] = "unset";
        float a = -1, b = -1;
        EXPECT_EQ(scan(s, "%s %f %f", word, &a, &b), c.count);
        EXPECT_STREQ(word, c.word.c_str());
        EXPECT_FLOAT_EQ(a, c.a);
        EXPECT_FLOAT_EQ(b, c.b);
    }
}

TEST(ScannerTest, GivesTheEndingSeparatorBackAndCutsLongWords) {
    const std::string text = "loadmodel man.ase\n" + std::string(1500, 'q') + " 12";
    MemoryStream s(text.data(), static_cast<std::int32_t>(text.size()));
    std::string word;
    ASSERT_EQ(scan(s, "%s", &word), 1);
    EXPECT_EQ(s.position(), 9);  // the space after the word is still to be read
    EXPECT_EQ(s.readByte(), ' ');
    std::int32_t n = 0;
    ASSERT_EQ(scan(s, "%s%s%d", &word, &word, &n), 3);
    EXPECT_EQ(word, std::string(1023, 'q'));
    EXPECT_EQ(n, 12);
    EXPECT_EQ(scan(s, "%s", &word), 0);
}

}  // namespace
}  // namespace tessary
