/*
 * Answers what a catalogue record is asked at run time: its unlock state from a coroutine, its
 * sell price, its saved stack count and its translated texts. The awaiter skips suspension when
 * the rule can answer, otherwise hands the coroutine to AchievementRule and asks the rule afresh
 * on resume.
 */
#include "game/catalog/item_resource.h"

#include <cctype>

#include "engine/i18n/translation.h"
#include "game/catalog/achievement_rule.h"
#include "game/catalog/item_save.h"

bool UnlockAwaiter::await_ready() const { return !record->is_unlock_pending(); }

bool UnlockAwaiter::await_suspend(eng::Task::Handle h) { return AchievementRule::await_stage(h); }

bool UnlockAwaiter::await_resume() const { return record->is_unlocked(); }

CarrotType Item_Resource::get_sell_price_type() const { return price_type; }

// 5 gives 6 / 2 = 3, and 4 gives 5 / 2 = 2 because the division truncates.
int Item_Resource::get_sell_price() const {
    // Whole-number ceiling: prices are never negative.
    return (price + 1) / 2;
}

void Item_Resource::load(const ItemSave& itemsave) { quantity = itemsave.quantity; }

void Item_Resource::save(ItemSave& itemsave) const { itemsave.quantity = quantity; }

std::string Item_Resource::key_form(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // toupper needs a value in the unsigned char range; a plain char may be negative for bytes
        // above 127.
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\'') continue;
        // A typographic apostrophe (U+2019) is dropped the same way.
        if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
            static_cast<unsigned char>(text[i + 2]) == 0x99) {
            // With the loop's own step this passes all three bytes.
            i += 2;
            continue;
        }
        out += c == ' ' ? '_' : static_cast<char>(std::toupper(c));
    }
    return out;
}

const char* Item_Resource::type_name(Type t) {
    switch (t) {
        case ITEM: return "item";
        case PLANT: return "plant";
        case STRUCTURE: return "structure";
        case HEADWEAR: return "hat";
        default: return "record";
    }
}

// A record of type NONE keeps the ITEM_ prefix.
std::string Item_Resource::get_name_key() const {
    const char* prefix = "ITEM_";
    if (type == STRUCTURE) prefix = "STRUCT_";
    if (type == PLANT) prefix = "PLANT_";
    if (type == HEADWEAR) prefix = "HEADWEAR_";
    return prefix + key_form(name);
}

std::string Item_Resource::get_display_name() const { return eng::tr(get_name_key()); }

std::string Item_Resource::get_description() const { return eng::tr(get_description_key()); }
