#pragma once
// Base of the buns that visit only under conditions of their own (special_buns.h). Its own
// rule lets the bun come.

#include "game/catalog/bun_resource.h"

class Special_Bun_Resource : public Bun_Resource {
public:
    bool can_spawn() const override { return true; }
    const char* class_name() const override { return "Special_Bun_Resource"; }
};
