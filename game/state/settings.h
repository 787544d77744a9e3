#pragma once
// The player's choices: volumes, camera speed, menu side, cloud save and sign-in, daytime
// only, falling leaves, language, analytics consent, the version that last wrote it, and
// whether the tutorial has ended on this save folder.
// Setters apply a choice at once (sound buses, locale) or announce it; whoever changes a
// field asks Globals to save the record. Reading the file assigns every field through its
// setter, so a loaded record takes effect. Setters may run on a loader thread: what they do
// to the engine (buses, locale) and the camera and menu-side announcements happen on the
// main thread.

#include <functional>
#include <string>

#include "engine/core/object.h"
#include "engine/core/signal.h"
#include "engine/io/record.h"

class Settings : public eng::Object, public eng::Record {
public:
    double bgm_volume() const { return bgm_volume_; }
    // Linear 0 to 1 (held there; no number at all is 1); the bus gets 20 * log10 of it in
    // decibels, 0 silences it.
    void set_bgm_volume(double v);
    double sfx_volume() const { return sfx_volume_; }
    void set_sfx_volume(double v);
    double ambience_volume() const { return ambience_volume_; }
    void set_ambience_volume(double v);
    double camera_speed() const { return camera_speed_; }
    // The world camera follows camera_speed_changed (and reads the field when it is built).
    void set_camera_speed(double v);
    bool right_menu_bar() const { return right_menu_bar_; }
    // The UI root follows right_menu_bar_changed (the menu bar reads the field when built).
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
    // The tutorial ended on this save folder: a tutorial marker beside it never wipes it.
    bool tutorial_completed = false;

    eng::Signal<bool> cloud_save_changed;
    eng::Signal<bool> daytime_only_changed;
    eng::Signal<bool> falling_leaves_changed;
    // Emitted on the main thread.
    eng::Signal<double> camera_speed_changed;
    eng::Signal<bool> right_menu_bar_changed;

    std::string record_type() const override { return "Settings"; }
    void declare_fields(eng::RecordFields& fields) const override;

    // The record file's text, and reading one (false with the reason).
    std::string to_text() const;
    bool from_text(const std::string& text, std::string* error);

private:
    // Runs now on the main thread, else at the end of the frame there.
    void on_main_thread(std::function<void()> fn);
    void apply_bus(const char* bus, double linear);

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
