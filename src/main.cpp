#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("tessary %s\n", TESSARY_VERSION);
            return 0;
        }
    }
    std::fprintf(stderr, "tessary: not playable yet\n");
    return 1;
}
