// Word scanning speed: the ASE reader scans large text scenes a byte at a time through scan().
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "files/Scanner.h"
#include "files/Stream.h"

namespace {

// Builds 20000 lines of five words each: the keyword, the index padded to five places and three
// coordinates. They are separated by tabs and spaces and end in CR LF, so each full pass should
// count 100000 words.
std::string sceneText() {
    std::string text;
    char line[128];
    for (int i = 0; i < 20000; ++i) {
        std::snprintf(line, sizeof line, "\t\t\t*MESH_VERTEX %5d\t%.4f\t%.4f\t%.4f\r\n", i,
                      i * 0.25, -i * 0.5, i * 0.125);
        text += line;
    }
    return text;
}

// Counts the words scan() yields until it stops returning 1. The longest word in the text, the
// 12-character keyword, fits the 128-byte buffer.
int scanAll(tessary::Stream& stream) {
    char word[128];
    int words = 0;
    while (tessary::scan(stream, "%s", word) == 1) ++words;
    return words;
}

void ScanMemory(benchmark::State& state) {
    const std::string text = sceneText();
    for (auto _ : state) {
        // Rebuilt every iteration so each pass starts reading at the first byte.
        tessary::MemoryStream stream(text.data(), static_cast<std::int32_t>(text.size()));
        benchmark::DoNotOptimize(scanAll(stream));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(ScanMemory)->Unit(benchmark::kMillisecond);

void ScanFile(benchmark::State& state) {
    const std::string text = sceneText();
    // mkstemp rewrites the XXXXXX in this array in place, so path then names the created file for
    // openFile and unlink.
    char path[] = "/tmp/tessary-bench-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0 || write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        state.SkipWithError("cannot write a temporary file");
        return;
    }
    close(fd);
    for (auto _ : state) {
        tessary::StreamPtr stream = tessary::openFile(path);
        benchmark::DoNotOptimize(scanAll(*stream));
    }
    unlink(path);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(ScanFile)->Unit(benchmark::kMillisecond);

void NextToken(benchmark::State& state) {
    const std::string text = sceneText();
    for (auto _ : state) {
        char word[128];
        int words = 0;
        // at advances by what each call returns, so the loop only moves on if every call consumes
        // at least one byte; words counts the calls.
        for (std::size_t at = 0; at < text.size(); ++words)
            at += tessary::nextToken(text.c_str() + at, word);
        benchmark::DoNotOptimize(words);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(NextToken)->Unit(benchmark::kMillisecond);

}  // namespace
