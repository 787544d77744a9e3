/*
 * Looks a hint up by key in a fixed table and turns its translation keys into the popup's title,
 * text and icon.
 */
#include "game/ui/post_tutorial_popup.h"

#include "engine/i18n/translation.h"
#include "engine/ui/containers.h"

using namespace eng;

namespace {
// The title and the first of each part are translation keys; the second of each part is literal
// text put after the translation.
struct Hint {
    const char* key;
    const char* title;
    const char* icon;
    std::vector<std::pair<const char*, const char*>> parts;  // text key, what follows it
};
const std::vector<Hint>& hints() {
    static const std::vector<Hint> table = {
        {"dragging_item", "TUTORIAL_DRAGGING_ITEMS_TITLE", "\xE2\x9C\x8B", {{"TUTORIAL_DRAGGING_ITEMS_DESCR", ""}}},
        {"bun_photo", "POST_TUTORIAL_BUNNY_PHOTOS", "", {{"POST_TUTORIAL_BUNNY_PHOTOS_DESCR1", "\n\n"},
                                                         {"POST_TUTORIAL_BUNNY_PHOTOS_DESCR2", ""}}},
        {"transparent_struct", "POST_TUTORIAL_TRANSPARENT_BUILDINGS", "\xF0\x9F\x8F\xA0",
         {{"POST_TUTORIAL_TRANSPARENT_BUILDINGS_DESCR1", "\n"}, {"POST_TUTORIAL_TRANSPARENT_BUILDINGS_DESCR2", "\n"},
          {"POST_TUTORIAL_TRANSPARENT_BUILDINGS_DESCR3", ""}}},
        {"pet", "TUTORIAL_HOW_TO_PET_BUNNIES_TITLE", "\xF0\x9F\x90\x87",
         {{"TUTORIAL_HOW_TO_PET_BUNNIES_DESCR1", "\n"}, {"TUTORIAL_HOW_TO_PET_BUNNIES_DESCR2", "\n\n"},
          {"TUTORIAL_HOW_TO_PET_BUNNIES_DESCR3", ""}}},
    };
    return table;
}
}  // namespace

bool PostTutorialPopup::is_known_key(const std::string& key) {
    for (const auto& h : hints())
        if (key == h.key) return true;
    return false;
}

// An unknown key is stored but changes no title, text or icon; is_known_key tells beforehand
// whether a key has an entry.
void PostTutorialPopup::set_post_tutorial_key(const std::string& key) {
    post_tutorial_key = key;
    for (const auto& h : hints()) {
        if (key != h.key) continue;
        set_title(tr(h.title));
        std::string text;
        // For "pet" this gives the first text, a line break, the second, a blank line and the
        // third.
        for (const auto& [part, after] : h.parts) text += tr(part) + after;
        set_description(text);
        if (*h.icon) set_icon(PopupIcon(h.icon, 110));
    }
}

PostTutorial_BunPhoto::PostTutorial_BunPhoto() : PostTutorialPopup("PostTutorial_BunPhoto") {
    photo_preview = menu_content->add<TextureRect>("PhotoPreview");
    photo_preview->set_custom_minimum_size({260, 170});
    // Just above the OK button.
    menu_content->move_child(photo_preview, std::max(0, buttons->index()));
}

void PostTutorial_BunPhoto::_ready() {
    LongNotification::_ready();
    // The photo is read here, so init_photo_preview has to run before the node becomes ready;
    // without one the preview gets no image.
    if (photo_tex) photo_preview->set_image(photo_tex);
}
