#include "platform/windows/Messages.h"

#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/sdl/Sdl.h"
#include "platform/windows/Utf16.h"

namespace tessary::platform {
namespace {

bool given(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

}  // namespace

int runWithMessages(int (*run)(int, char**), int argc, char** argv) {
    if (given(STD_ERROR_HANDLE) || given(STD_OUTPUT_HANDLE)) return run(argc, argv);
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        std::freopen("CONOUT$", "w", stdout);
        std::freopen("CONOUT$", "w", stderr);
        return run(argc, argv);
    }
    // No one to read them: the messages go to a temporary file, read back for the box.
    wchar_t folder[MAX_PATH + 1];
    wchar_t name[MAX_PATH + 1];
    const bool kept = GetTempPathW(MAX_PATH + 1, folder) != 0 &&
                      GetTempFileNameW(folder, L"tsy", 0, name) != 0 &&
                      _wfreopen(name, L"w+b", stderr) != nullptr;
    const int status = run(argc, argv);
    if (!kept) return status;
    std::string text;
    if (status != 0) {
        std::fflush(stderr);
        std::rewind(stderr);
        char buffer[4096];
        std::size_t n;
        while (text.size() < 65536 && (n = std::fread(buffer, 1, sizeof buffer, stderr)) > 0)
            text.append(buffer, n);
    }
    std::fclose(stderr);
    DeleteFileW(name);
    // The application shows its own box for some problems (missing data): not twice.
    if (status != 0 && !errorBoxShown()) {
        if (text.empty()) text = "Tessary stopped with an error.";
        MessageBoxW(nullptr, utf16(text).c_str(), L"Tessary", MB_OK | MB_ICONERROR);
    }
    return status;
}

}  // namespace tessary::platform
