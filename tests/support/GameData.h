#pragma once
// The archives as the build wrote them, registered the way the game does at start-up, and the
// same data made again by the generator for comparison. Every test checks that reading the
// data printed no warning.
#include "assetgen/Pack.h"

#include "base/Log.h"
#include "files/Archive.h"
#include "files/Stream.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tessary::test {

class GeneratedData : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        resetArchives();
        setDataDirectory(TESSARY_BINARY_DIR);
        ASSERT_TRUE(registerArchiveFile("gfx.bin"));
        ASSERT_TRUE(registerArchiveStream(loadFileToMemory("sfx.bin"), "sfx.bin"));
        if (!data) data = std::make_unique<assetgen::GameData>(assetgen::makeGameData());
    }
    static void TearDownTestSuite() {
        resetArchives();
        setDataDirectory("");
    }
    void SetUp() override { warningsBefore = warningCount(); }
    void TearDown() override {
        EXPECT_EQ(warningCount(), warningsBefore) << "the data gave warnings";
    }

public:
    static std::string text(std::string_view name) {
        StreamPtr s = openFile(name);
        if (!s) return {};
        std::string t(size_t(s->size()), '\0');
        s->read(t.data(), s->size());
        return t;
    }

protected:
    static inline std::unique_ptr<assetgen::GameData> data;
    int warningsBefore = 0;
};

}  // namespace tessary::test
