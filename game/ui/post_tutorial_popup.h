#pragma once
// A one-time hint after the tutorial, chosen by its key ("pet", "bun_photo",
// "dragging_item", "transparent_struct"); the key fills its title and text. The photo hint
// also shows the player's first photo of a bun.

#include "game/ui/long_notification.h"

class PostTutorialPopup : public LongNotification {
public:
    explicit PostTutorialPopup(std::string name = "PostTutorialPopup") : LongNotification(std::move(name)) {}
    // The hint keys this popup knows; any other key leaves the texts as they are.
    static bool is_known_key(const std::string& key);
    std::string post_tutorial_key;
    void set_post_tutorial_key(const std::string& key);
};

class PostTutorial_BunPhoto : public PostTutorialPopup {
public:
    PostTutorial_BunPhoto();
    eng::TextureRect* photo_preview = nullptr;
    std::shared_ptr<const eng::Image> photo_tex;
    void init_photo_preview(std::shared_ptr<const eng::Image> tex) { photo_tex = std::move(tex); }

protected:
    void _ready() override;
};
