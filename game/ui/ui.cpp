#include "game/ui/ui.h"

#include "engine/core/log.h"
#include "engine/i18n/translation.h"
#include "engine/ui/containers.h"
#include "engine/ui/rich_text.h"

namespace {
UI* g_ui = nullptr;
}

UI::UI() : eng::CanvasLayer("UI", 10) {
    g_ui = this;
    ui_loader_ = add<UI_Loader>();
    menus_ = add<eng::Control>("Menus");
    menus_->set_anchors_preset(eng::LayoutPreset::FULL_RECT);
    menus_->set_mouse_filter(eng::MouseFilter::IGNORE);
    color_disabler_ = menus_->add<eng::Panel>("ColorDisabler", eng::PanelStyle{eng::Color(0.12f, 0.1f, 0.2f, 0.45f)});
    color_disabler_->set_anchors_preset(eng::LayoutPreset::FULL_RECT);
    color_disabler_->set_mouse_filter(eng::MouseFilter::IGNORE);
    dimmer_tween_ = add<eng::Tween>("DimmerTween");
}

UI::~UI() {
    if (g_ui == this) g_ui = nullptr;
}

UI* UI::get() { return g_ui; }

void UI::_ready() { eng::CanvasLayer::_ready(); }

void UI::disable_color() {
    if (color_state_ == COLOR_DISABLED || color_state_ == DISABLING_COLOR) return;
    color_state_ = DISABLING_COLOR;
    dimmer_tween_->remove_all();
    color_disabler_->show();
    color_disabler_->set_modulate(eng::Color(1, 1, 1, 0));
    dimmer_tween_->interpolate<float>(
        color_disabler_, [this](float a) { color_disabler_->set_modulate(eng::Color(1, 1, 1, a)); }, 0.0f, 1.0f, 0.2);
    dimmer_tween_->interpolate_callback(this, 0.2, [this]() {
        if (color_state_ == DISABLING_COLOR) color_state_ = COLOR_DISABLED;
    });
    dimmer_tween_->start();
}

void UI::enable_color(double duration) {
    if (color_state_ == COLOR_ENABLED || color_state_ == ENABLING_COLOR) return;
    color_state_ = ENABLING_COLOR;
    dimmer_tween_->remove_all();
    color_disabler_->set_modulate(eng::Color(1, 1, 1, 1));
    dimmer_tween_->interpolate<float>(
        color_disabler_, [this](float a) { color_disabler_->set_modulate(eng::Color(1, 1, 1, a)); }, 1.0f, 0.0f,
        duration);
    dimmer_tween_->interpolate_callback(this, duration, [this]() {
        if (color_state_ == ENABLING_COLOR) {
            color_disabler_->hide();
            color_state_ = COLOR_ENABLED;
        }
    });
    dimmer_tween_->start();
}

eng::Node* UI::open_load_notification(const std::string& text) {
    auto* box = menus_->add<eng::Panel>("LoadingBun", eng::PanelStyle{eng::Color::rgb8(255, 250, 240), 24,
                                                                        eng::Color::rgb8(230, 190, 150), 4});
    box->set_size({360, 120});
    box->set_anchors_preset(eng::LayoutPreset::CENTER);
    auto* label = box->add<eng::RichTextLabel>("Text");
    label->set_anchors_preset(eng::LayoutPreset::FULL_RECT, 24);
    label->set_text("[center][shake rate=5 level=10]" + (text.empty() ? eng::tr("MSG_LOADING") : text) +
                    "[/shake][/center]");
    return box;
}

void UI::disable_UI_element(eng::Node* node, bool free_on_exit) {
    if (!node || !is_ancestor_of(node)) return;
    if (node->parent()) node->parent()->remove_child(node);
    if (free_on_exit) node->queue_free();
    UI_empty.emit();
}

void UI::show_new_eula() { eng::log_info("UI: licence agreement notice"); }

void UI::prepare_menu_scene(int) {}

eng::Task UI::ui_first_stage_finished() {
    co_await eng::wait_frames(2);
}

eng::Task UI::ui_second_stage_finished() {
    co_await eng::wait_frames(2);
    eng::log_info("ui second stage finished");
}
