#pragma once
// Base of every catalogue record with an unlock rule. The shop's rotation asks is_unlocked of
// every record; the achievements menu's random reward asks it only of these. Its own rule is
// "always": the rule classes (unlock_rules.h) either name an achievement or override the rule.

#include "game/catalog/item_resource.h"

class Special_Item_Resource : public Item_Resource {
public:
    bool is_unlocked() const override;
    bool is_unlock_pending() const override;
    const char* class_name() const override { return "Special_Item_Resource"; }

    // The achievement an achievement rule waits for; null for other rules.
    virtual const char* unlock_achievement() const { return nullptr; }

protected:
    // Bestie rule: the bun with that id has the rank bestie. Needs no load stage: before the
    // buns' saved state is applied the catalogue's friendship counts.
    static bool bun_is_bestie(int bun_id);
};
