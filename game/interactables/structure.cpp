#include "game/interactables/structure.h"

#include <cmath>

#include "game/state/globals.h"
#include "game/state/island_save.h"

void Structure::on_drag_start() {
    if (!move_in_progress) {
        move_in_progress = true;
        if (Globals* g = Globals::get()) g->move_structure_in_progress = true;
    }
    Interactable::on_drag_start();
}

void Structure::save(IslandSave& savefile, const eng::Value& dict_to_append) {
    eng::Value mine = eng::Value::object();
    mine["creation_time"] = creation_time;
    mine["under_construction"] = under_construction;
    mine["force_finish"] = force_finish;
    if (dict_to_append.is_object())
        for (auto it = dict_to_append.begin(); it != dict_to_append.end(); ++it) mine[it.key()] = it.value();
    Interactable::save(savefile, mine);
}

void Structure::load(const eng::Value& d) {
    Interactable::load(d);
    if (!d.is_object()) return;
    if (d.contains("creation_time") && d["creation_time"].is_number()) creation_time = d["creation_time"].get<double>();
    if (d.contains("under_construction") && d["under_construction"].is_boolean())
        under_construction = d["under_construction"].get<bool>();
    if (d.contains("force_finish") && d["force_finish"].is_boolean()) force_finish = d["force_finish"].get<bool>();
}
