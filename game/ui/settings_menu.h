#pragma once
// The settings menu: volumes, camera speed, menu side, cloud save and sign-in, daytime only,
// falling leaves, language, analytics consent (for players who were asked), the version,
// credits and the maker's pages, and a support mail. Every change takes effect at once
// through the Settings record's setters; saving is deferred (sliders save once the player
// lets them rest). Three taps on the title open the hidden problem-report form.
// Made at its first opening by the UI root and kept for the whole run.

#include <string>
#include <vector>

#include "engine/scene/timer.h"
#include "engine/ui/containers.h"
#include "engine/ui/controls.h"
#include "game/ui/bouncy_menu.h"
#include "game/ui/loading_bun.h"
#include "game/ui/pill_button.h"

class SettingsMenu : public BouncyMenu {
public:
    // The languages offered: display name to locales (the first one is the one chosen).
    struct Language {
        std::string name;
        std::vector<std::string> locales;
    };
    static const std::vector<Language>& language_names();
    struct LanguageChoice {
        std::vector<std::string> names;
        int selected = -1;
    };
    // The display names for these loaded locales (in their order, each name once), and the
    // one that stands for `current`.
    static LanguageChoice language_choice(const std::vector<std::string>& loaded, const std::string& current);
    // The locale a display name chooses, empty for a name the table does not know.
    static std::string locale_of(const std::string& display_name);
    // The support mail's body: device lines under a "---".
    static std::string mail_body(const std::string& os, const std::string& model, int width, int height);
    // Seconds the sliders rest before the settings are saved.
    static constexpr double SAVE_DELAY = 1.0;

    SettingsMenu();

    eng::HSlider* bgm_slider = nullptr;
    eng::HSlider* sfx_slider = nullptr;
    eng::HSlider* ambience_slider = nullptr;
    eng::HSlider* camera_slider = nullptr;
    eng::CheckButton* menu_bar_check = nullptr;
    eng::CheckButton* cloud_save_check = nullptr;
    eng::CheckButton* daytime_only_check = nullptr;
    eng::CheckButton* falling_leaves_check = nullptr;
    eng::CheckButton* analytics_check = nullptr;
    eng::Control* analytics_row = nullptr;
    eng::Control* language_list = nullptr;
    std::vector<PillButton*> language_buttons;
    PillButton* sign_in_button = nullptr;
    PillButton* credits_button = nullptr;
    PillButton* faq_button = nullptr;
    PillButton* privacy_button = nullptr;
    PillButton* feedback_button = nullptr;
    PillButton* contact_button = nullptr;
    eng::Control* english_row = nullptr;  // shown only in English
    eng::Label* version_label = nullptr;
    eng::Control* header = nullptr;       // carries the hidden tap counter
    eng::Label* title_art = nullptr;      // the drawn English title
    eng::Label* title_label = nullptr;    // the translated title
    eng::Timer* save_settings_timer = nullptr;

    // The title's taps; they survive closing and reopening.
    int settings_taps = 0;
    bool can_do_action = false;
    // The languages listed now, in order.
    const std::vector<std::string>& shown_languages() const { return shown_languages_; }
    int selected_language() const { return selected_language_; }
    // The space between a slider's label and its slider now.
    float slider_spacing() const;

    void _on_BGMSlider_value_changed(double value);
    void _on_SFXSlider_value_changed(double value);
    void _on_AmbienceSlider_value_changed(double value);
    void _on_CameraSlider_value_changed(double value);
    void _on_SaveSettingsTimer_timeout();
    void _on_MenuBarCheckButton_pressed();
    void _on_CloudSaveCheckButton_pressed();
    void _on_DaytimeOnlyCheckButton_pressed();
    void _on_FallingLeavesCheckButton_pressed();
    void _on_AnalyticsCheckButton_pressed();
    void _on_cloudsave_settings_changed(bool value);
    void _on_GooglePlaySignIn_pressed();
    eng::Task _on_Credits_pressed();
    eng::Task _on_Faq_pressed();
    eng::Task _on_PrivacyPolicy_pressed();
    eng::Task _on_SubmitFeedback_pressed();
    void _on_ReportBug_pressed();
    void open_mailto();
    void _on_Language_item_selected(int index);
    void _on_SettingsHeader_gui_input(eng::InputEvent& event);
    void update_locale();

    void _on_games_service_sign_in_success(std::string account_id);
    void _on_games_service_sign_in_failed(int error);
    void _on_games_service_sign_out_success();
    void _on_games_service_sign_out_failed();

    void _draw(eng::Painter& p) override;

protected:
    void _ready() override;
    void _exit_tree() override;
    eng::Vec2 _get_minimum_size() const override;
    void _layout() override;

private:
    void build();
    // How much the content is scaled to fit the screen (and to fill a portrait one).
    float content_scale() const;
    void fill_languages();
    void arrange_for(int orientation);
    void show_sign_in_state();
    void close_sign_in_popup();
    eng::Task open_link(std::string url);
    bool signed_in_now() const;
    void _on_orientation_change(int orientation);
    void _on_locale_changed(std::string locale);

    eng::VBoxContainer* box_ = nullptr;
    eng::BoxContainer* body_ = nullptr;
    eng::VBoxContainer* left_ = nullptr;
    eng::VBoxContainer* right_ = nullptr;
    std::vector<eng::HBoxContainer*> slider_rows_;
    std::vector<eng::Label*> slider_labels_;
    std::vector<std::string> shown_languages_;
    int selected_language_ = -1;
    int orientation_ = -1;
    eng::Handle<LoadingBun> sign_in_popup_;
};
