// Globals: the catalogue lists and the lookups every system asks of them.
#include "game/state/globals.h"

void Globals::load_catalogue() {}

bool Globals::has_achievement(const std::string&) const { return false; }
