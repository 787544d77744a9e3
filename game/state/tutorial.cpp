/*
 * Starts a coroutine when the node is ready, which waits for an unfinished loading screen and then
 * ends the tutorial if Globals reports tutorial mode.
 */
#include "game/state/tutorial.h"

#include "game/state/globals.h"
#include "game/state/loading_screen.h"

void Tutorial::_ready() {
    eng::Node::_ready();
    run();
}

eng::Task Tutorial::run() {
    LoadingScreen* ls = LoadingScreen::get();
    if (ls && !ls->finished()) co_await ls->load_finished_signal;
    Globals* g = Globals::get();
    if (g && g->tutorial_mode()) end_tutorial();
}

void Tutorial::end_tutorial() {
    Globals* g = Globals::get();
    if (!g) return;
    g->set_tutorial_phase(TUTORIAL_DONE);
    g->set_tutorial_mode(false);
}
