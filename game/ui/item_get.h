#pragma once
// The popup that celebrates something the player has just received. Plain: the item's
// picture with a waving caption shakes and the popup closes by itself. Keepsake: the bun
// plays its keepsake animation, a waving line says it gives the player its keepsake, and the
// present rises from the bun's feet to above its head before it shakes and the popup closes.
// Our buns are drawn, not loaded from sheets, so the animation is ready at once; its frames
// still follow the 6 x 6 keepsake sheet (32 frames at 16 a second, played once).

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/signal.h"
#include "engine/ui/controls.h"
#include "engine/ui/rich_text.h"
#include "game/ui/bouncy_menu.h"
#include "game/ui/item_texture.h"

class Bun_Resource;

class ItemGet : public BouncyMenu {
public:
    static constexpr int SHEET_COLUMNS = 6;
    static constexpr int SHEET_ROWS = 6;
    static constexpr int KEEPSAKE_FRAMES = 32;
    static constexpr double KEEPSAKE_FPS = 16;
    // The side of one frame of the drawn keepsake animation.
    static constexpr float FRAME_SIDE = 210;
    // The keepsake's card has room for the bun under the present; a plain gift's is smaller.
    static constexpr eng::Vec2 CARD_SIZE{560, 640};
    static constexpr eng::Vec2 PLAIN_CARD_SIZE{480, 400};
    eng::Vec2 card_size() const { return bun_id ? CARD_SIZE : PLAIN_CARD_SIZE; }

    // The frames of a keepsake sheet: its cells row by row, left to right, stopping at the
    // third cell of the sixth row.
    struct Animation {
        std::string name;
        std::vector<eng::Rect2> frames;
        double fps = KEEPSAKE_FPS;
        bool loop = false;
    };
    static Animation add_bun_keepsake_animation(const std::string& anim_name, eng::Vec2 sheet_size);

    explicit ItemGet(std::string name = "ItemGet");

    int item_id = 0;
    std::optional<int> bun_id;

    // Everything the popup shows, scaled with the view's short side.
    eng::Control* content = nullptr;
    eng::Control* item_container = nullptr;  // ItemContainer
    ItemTexture* item_texture = nullptr;
    eng::Control* separator = nullptr;
    eng::RichTextLabel* text = nullptr;
    eng::Control* keepsake_bun_sprite = nullptr;  // KeepsakeBunSprite
    eng::Control* keepsake_text = nullptr;        // KeepsakeText
    eng::RichTextLabel* keepsake_label = nullptr;
    eng::Tween* tween = nullptr;

    void set_item(int id) { item_id = id; }
    void set_bun_id(int id) { bun_id = id; }

    eng::Task bounce_in() override;
    // Stages the reveal once the bun's animation is there (main thread).
    eng::Task load_bun_spritesheet_finished();
    // The bun's foot point: the sprite's position moved down by half a frame.
    eng::Vec2 get_bottom_position() const;
    // The same point in the UI layer's coordinates (where a flying icon starts).
    eng::Vec2 get_bottom_global_position() const;
    // Where the present comes to rest above the bun's head (higher for a hat).
    eng::Vec2 get_top_position() const;
    eng::Task reveal_present();
    eng::Task expand_and_shake();
    // The keepsake animation's frame shown now (-1 before it plays).
    int current_frame() const;
    bool reveal_done() const { return revealed_; }

    // The keepsake has been revealed (keepsake form only, once).
    eng::Signal<> give_keepsake;

protected:
    void _ready() override;
    void _layout() override;
    eng::Vec2 _get_minimum_size() const override { return card_size() * content->scale().x; }

private:
    eng::Task run();
    bool closing() const { return menu_state >= GOING; }

    Animation animation_;
    eng::Control* glow_ = nullptr;
    bool revealed_ = false;
};
