#pragma once
// A small notice: a title and an optional one-line description, closed by a tap outside it
// or the back request.

#include <optional>
#include <string>

#include "engine/ui/controls.h"
#include "game/ui/bouncy_menu.h"

class Notification : public BouncyMenu {
public:
    explicit Notification(std::string name = "Notification");

    eng::Label* title = nullptr;
    eng::Label* description = nullptr;

    std::optional<std::string> title_text;
    std::optional<std::string> description_text;
    void set_title(const std::string& t) { title_text = t; }
    void set_description(const std::string& d) { description_text = d; }

protected:
    void _ready() override;
    eng::Vec2 _get_minimum_size() const override;

private:
    eng::Control* card_ = nullptr;
};
