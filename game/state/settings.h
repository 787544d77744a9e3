#pragma once
// The player's choices: volumes, camera speed, menu side, cloud save and sign-in, daytime
// only, falling leaves, language, analytics consent and the version that last wrote it.
// Setters apply a choice at once (sound buses, camera, menu bar, locale) or announce it;
// whoever changes a field asks Globals to save the record.

#include <string>

#include "engine/core/object.h"
#include "engine/core/signal.h"

class Settings : public eng::Object {
public:
    double bgm_volume() const { return bgm_volume_; }
    void set_bgm_volume(double v);
    double sfx_volume() const { return sfx_volume_; }
    void set_sfx_volume(double v);
    double ambience_volume() const { return ambience_volume_; }
    void set_ambience_volume(double v);
    double camera_speed() const { return camera_speed_; }
    void set_camera_speed(double v);
    bool right_menu_bar() const { return right_menu_bar_; }
    void set_right_menu_bar(bool v);
    bool cloud_save() const { return cloud_save_; }
    void set_cloud_save(bool v);
    std::string version_string;
    std::string build_string;
    bool daytime_only() const { return daytime_only_; }
    void set_daytime_only(bool v);
    bool falling_leaves() const { return falling_leaves_; }
    void set_falling_leaves(bool v);
    bool signed_in = true;
    const std::string& language() const { return language_; }
    // Stores a loaded locale (whole, or its part before "_") and applies it; any other
    // non-empty value stores "en" and keeps the current locale.
    void set_language(const std::string& v);
    bool analytics_eligible = false;
    bool analytics = false;

    eng::Signal<bool> cloud_save_changed;
    eng::Signal<bool> daytime_only_changed;
    eng::Signal<bool> falling_leaves_changed;

    // Record file: every stored field, in order; reading assigns through the setters.
    std::string to_text() const;
    // Returns false with the reason when the text is not a settings record.
    bool from_text(const std::string& text, std::string* error);

private:
    double bgm_volume_ = 1.0;
    double sfx_volume_ = 1.0;
    double ambience_volume_ = 1.0;
    double camera_speed_ = 1.0;
    bool right_menu_bar_ = false;
    bool cloud_save_ = true;
    bool daytime_only_ = false;
    bool falling_leaves_ = true;
    std::string language_;
};
