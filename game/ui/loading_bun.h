#pragma once
// The modal loading notice: a hopping bun and a shaking line of text. The player cannot close
// it; the UI root removes it when the wait is over.

#include <optional>
#include <string>

#include "engine/ui/rich_text.h"
#include "game/ui/bouncy_menu.h"

class LoadingBun : public BouncyMenu {
public:
    // The four loading animations, one picked at random for each notice.
    static constexpr const char* BUN_ANIMATIONS[4] = {"peaches_load", "taro_load", "yuzu_load", "peppo_load"};

    explicit LoadingBun(std::string name = "LoadingBun");

    std::optional<std::string> text;
    eng::RichTextLabel* text_label = nullptr;  // Text
    eng::Control* bun_picture = nullptr;       // LoadingBun

    // Stores the text when one is given; nothing keeps the translated default.
    void set_text(std::optional<std::string> t) {
        if (t) text = std::move(t);
    }
    int bun_index() const { return bun_index_; }
    const char* animation() const { return BUN_ANIMATIONS[bun_index_]; }

    eng::Task bounce_in() override;
    eng::Task request_disable() override;

protected:
    void _ready() override;

private:
    int bun_index_ = 0;
};
