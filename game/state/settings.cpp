/*
 * Applies the player's choices as they are set and binds the record's fields to the same setters,
 * so loading a file takes effect like choosing in a menu. Because a loader thread may call the
 * setters, sound buses, locale and the camera and menu-side signals go through on_main_thread. The
 * cloud save, daytime and leaves signals are emitted directly on the calling thread. Each setter
 * stores its value before it applies or announces it.
 */
#include "game/state/settings.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/audio/audio_server.h"
#include "engine/core/deferred.h"
#include "engine/core/log.h"
#include "engine/i18n/translation.h"

using eng::FieldType;
using eng::Value;

// On the main thread fn has run by the time this returns; from another thread it runs later.
// Callers therefore capture values by copy, never references to their arguments.
void Settings::on_main_thread(std::function<void()> fn) {
    if (eng::is_main_thread())
        fn();
    else
        eng::call_deferred(this, std::move(fn));
}

// The bare pointer is captured and may be read after this returns, so pass string literals.
void Settings::apply_bus(const char* bus, double linear) {
    on_main_thread([bus, linear]() { eng::AudioServer::get().set_bus_volume_db(bus, eng::linear_to_db(linear)); });
}

namespace {
// Volumes are linear from 0 to 1, whatever a file says; a value that is no number is the default.
double volume_in_range(double v) { return std::isnan(v) ? 1.0 : std::clamp(v, 0.0, 1.0); }
}  // namespace

// The range is enforced before storing, so the field and the saved file agree with what is heard:
// 1.7 is kept as 1, -0.2 as 0.
void Settings::set_bgm_volume(double v) {
    v = volume_in_range(v);
    bgm_volume_ = v;
    apply_bus("BGM", v);
}

void Settings::set_sfx_volume(double v) {
    v = volume_in_range(v);
    sfx_volume_ = v;
    apply_bus("SFX", v);
}

void Settings::set_ambience_volume(double v) {
    v = volume_in_range(v);
    ambience_volume_ = v;
    apply_bus("Ambience", v);
}

// Any finite speed is stored as given, zero and negative ones too.
void Settings::set_camera_speed(double v) {
    if (!std::isfinite(v)) v = 1.0;  // an infinite speed would throw the camera out of the world
    camera_speed_ = v;
    on_main_thread([this, v]() { camera_speed_changed.emit(v); });
}

void Settings::set_right_menu_bar(bool v) {
    right_menu_bar_ = v;
    on_main_thread([this, v]() { right_menu_bar_changed.emit(v); });
}

void Settings::set_cloud_save(bool v) {
    cloud_save_ = v;
    cloud_save_changed.emit(v);
}

void Settings::set_daytime_only(bool v) {
    daytime_only_ = v;
    daytime_only_changed.emit(v);
}

void Settings::set_falling_leaves(bool v) {
    falling_leaves_ = v;
    falling_leaves_changed.emit(v);
}

void Settings::set_language(const std::string& v) {
    // Empty text is also the default of the record field; ignoring it keeps an unset language from
    // turning into "en".
    if (v.empty()) return;
    auto& tr = eng::Translations::get();
    // "pt_BR" gives "pt". Without an underscore find returns npos, and substr then yields the
    // whole text.
    std::string lang = v.substr(0, v.find('_'));
    if (tr.has_locale(v) || tr.has_locale(lang)) {
        language_ = v;
        eng::log_info("Setting language settings: " + v);
        on_main_thread([v]() { eng::Translations::get().set_locale(v); });
    } else {
        // Only the field changes here; the locale in use stays as it is.
        language_ = "en";
    }
}

void Settings::declare_fields(eng::RecordFields& f) const {
    using S = Settings;
    // Binds a field through its getter and setter, so a value from a file passes the same checks
    // as one set in play.
    auto real = [&f](const char* name, double (S::*get)() const, void (S::*set)(double)) {
        f.add<S>(
            name, FieldType::real(), 1.0, [get](const S& s) { return Value((s.*get)()); },
            [set](S& s, const Value& v) { (s.*set)(v.get<double>()); });
    };
    auto flag = [&f](const char* name, bool fallback, bool (S::*get)() const, void (S::*set)(bool)) {
        f.add<S>(
            name, FieldType::boolean(), fallback, [get](const S& s) { return Value((s.*get)()); },
            [set](S& s, const Value& v) { (s.*set)(v.get<bool>()); });
    };
    real("bgm_volume", &S::bgm_volume, &S::set_bgm_volume);
    real("sfx_volume", &S::sfx_volume, &S::set_sfx_volume);
    real("ambience_volume", &S::ambience_volume, &S::set_ambience_volume);
    real("camera_speed", &S::camera_speed, &S::set_camera_speed);
    flag("right_menu_bar", false, &S::right_menu_bar, &S::set_right_menu_bar);
    flag("cloud_save", true, &S::cloud_save, &S::set_cloud_save);
    // Plain members bind directly: they have no setter, so loading one applies and announces
    // nothing.
    f.member("version_string", FieldType::text(), "", &S::version_string);
    f.member("build_string", FieldType::text(), "", &S::build_string);
    flag("daytime_only", false, &S::daytime_only, &S::set_daytime_only);
    flag("falling_leaves", true, &S::falling_leaves, &S::set_falling_leaves);
    f.member("signed_in", FieldType::boolean(), true, &S::signed_in);
    f.add<S>(
        "language", FieldType::text(), "", [](const S& s) { return Value(s.language()); },
        [](S& s, const Value& v) { s.set_language(v.get<std::string>()); });
    f.member("analytics_eligible", FieldType::boolean(), false, &S::analytics_eligible);
    f.member("analytics", FieldType::boolean(), false, &S::analytics);
    f.member("tutorial_completed", FieldType::boolean(), false, &S::tutorial_completed);
}

std::string Settings::to_text() const { return eng::record_to_text(*this); }

bool Settings::from_text(const std::string& text, std::string* error) {
    eng::RecordError err;
    if (eng::record_from_text(*this, text, "Settings", &err)) return true;
    if (error) *error = err.reason;
    return false;
}
