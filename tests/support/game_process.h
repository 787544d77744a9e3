#pragma once
// Runs the real program headless on a script from tests/scripts, in a folder of its own, and
// gives back its exit status and what it printed.

#include <cstdlib>
#include <string>

#include <sys/wait.h>

#include "engine/io/files.h"
#include "engine/platform/os.h"

namespace test_support {

struct GameRun {
    int exit_code = -1;
    std::string log;
};

// `dir` ends with '/': the program runs there (screenshots land in it) with `dir` + "user" as
// its user folder.
inline GameRun run_game_script(const std::string& dir, const std::string& script, const std::string& extra = "") {
    std::string scripts = std::string(POME_DATA_DIR) + "/../tests/scripts/";
    std::string log_path = dir + script + ".log";
    std::string cmd = "cd '" + dir + "' && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" +
                      std::string(POME_GAME_EXE) + "' --headless --seed 7 --clock 2026-05-01T10:00:00 --user-dir '" +
                      dir + "user' --script '" + scripts + script + "' " + extra + " > '" + log_path + "' 2>&1";
    int status = std::system(cmd.c_str());
    GameRun r;
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.log = eng::read_file(log_path).value_or("");
    return r;
}

// Runs the save maker into `out` (ending with '/') with extra arguments; its exit status.
inline int run_make_save(const std::string& out, const std::string& args) {
    std::string cmd = "'" + std::string(POME_MAKE_SAVE_EXE) + "' --out '" + out + "' " + args + " > '" + out +
                      "make_save.log' 2>&1";
    eng::make_dirs(out);
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace test_support
