#pragma once
// A script of input steps for headless and scripted runs, one step a line:
//   tap X Y | press X Y | release X Y | move X Y     (window pixels)
//   drag X1 Y1 X2 Y2 [STEPS]                          (press, moves, release)
//   key NAME                                          (SDL key name: Escape, Return, I, ...)
//   key_down NAME | key_up NAME                       (hold a key over several frames)
//   wheel X Y STEPS                                   (mouse wheel at a point; > 0 away from you)
//   wait FRAMES | wait_seconds S                      (game time)
//   wait_until CONDITION [TIMEOUT_S]                  (a condition the game registered)
//   tap_node PATH                                     (the centre of a control, or where a world
//                                                      object stands, by node path)
//   drag_node PATH FX1 FY1 FX2 FY2 [STEPS]            (fractions of the control's rectangle)
//   press_node PATH [FX FY]                           (press and hold there; `move` and `release` go on)
//   tap_child PATH                                    (the first world object under PATH that
//                                                      stands in the window)
//   screenshot FILE | close | focus_out | focus_in | resize W H | log TEXT | quit [CODE]
//   clock_forward SECONDS                             (moves a --clock clock on, at once)
//   measure_begin NAME | measure_end NAME             (frame times and CPU of the frames between,
//                                                      printed as "measure NAME: ..." on stdout)
//   frame_rate FPS                                    (at most FPS frames a second of wall time; 0: no cap)
//   mark NAME                                         (prints "mark NAME: ms=.." since the start)
//   act NAME [ARGS...]                                (an action the game registered)
// Lines starting with '#' and empty lines are skipped.

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace eng {

struct ScriptStep {
    std::string verb;
    std::vector<std::string> args;
    int line = 0;
};

// Parses a script; returns false with "line N: ..." in *error for an unknown verb or a
// step with the wrong number of arguments.
bool parse_script(const std::string& text, std::vector<ScriptStep>* out, std::string* error);

// Named conditions scripts can wait for ("load_finished", "ui_idle", ...).
using ScriptConditions = std::map<std::string, std::function<bool()>>;
// Named actions scripts can run ("act NAME ARGS..."): false, with *error set, fails the script.
using ScriptActions = std::map<std::string, std::function<bool(const std::vector<std::string>&, std::string*)>>;

}  // namespace eng
