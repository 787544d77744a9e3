#include "game/state/settings.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/i18n/translation.h"

void Settings::set_bgm_volume(double v) { bgm_volume_ = v; }
void Settings::set_sfx_volume(double v) { sfx_volume_ = v; }
void Settings::set_ambience_volume(double v) { ambience_volume_ = v; }
void Settings::set_camera_speed(double v) { camera_speed_ = v; }
void Settings::set_right_menu_bar(bool v) { right_menu_bar_ = v; }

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
    if (v.empty()) return;
    auto& tr = eng::Translations::get();
    std::string lang = v.substr(0, v.find('_'));
    if (tr.has_locale(v) || tr.has_locale(lang)) {
        language_ = v;
        eng::log_info("Setting language settings: " + v);
        tr.set_locale(v);
    } else {
        language_ = "en";
    }
}

std::string Settings::to_text() const {
    nlohmann::ordered_json j;
    j["bgm_volume"] = bgm_volume_;
    j["sfx_volume"] = sfx_volume_;
    j["ambience_volume"] = ambience_volume_;
    j["camera_speed"] = camera_speed_;
    j["right_menu_bar"] = right_menu_bar_;
    j["cloud_save"] = cloud_save_;
    j["version_string"] = version_string;
    j["build_string"] = build_string;
    j["daytime_only"] = daytime_only_;
    j["falling_leaves"] = falling_leaves_;
    j["signed_in"] = signed_in;
    j["language"] = language_;
    j["analytics_eligible"] = analytics_eligible;
    j["analytics"] = analytics;
    return j.dump(2) + "\n";
}

bool Settings::from_text(const std::string& text, std::string* error) {
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        if (error) *error = "not a settings record";
        return false;
    }
    try {
        if (j.contains("bgm_volume")) set_bgm_volume(j["bgm_volume"].get<double>());
        if (j.contains("sfx_volume")) set_sfx_volume(j["sfx_volume"].get<double>());
        if (j.contains("ambience_volume")) set_ambience_volume(j["ambience_volume"].get<double>());
        if (j.contains("camera_speed")) set_camera_speed(j["camera_speed"].get<double>());
        if (j.contains("right_menu_bar")) set_right_menu_bar(j["right_menu_bar"].get<bool>());
        if (j.contains("cloud_save")) set_cloud_save(j["cloud_save"].get<bool>());
        if (j.contains("version_string")) version_string = j["version_string"].get<std::string>();
        if (j.contains("build_string")) build_string = j["build_string"].get<std::string>();
        if (j.contains("daytime_only")) set_daytime_only(j["daytime_only"].get<bool>());
        if (j.contains("falling_leaves")) set_falling_leaves(j["falling_leaves"].get<bool>());
        if (j.contains("signed_in")) signed_in = j["signed_in"].get<bool>();
        if (j.contains("language")) set_language(j["language"].get<std::string>());
        if (j.contains("analytics_eligible")) analytics_eligible = j["analytics_eligible"].get<bool>();
        if (j.contains("analytics")) analytics = j["analytics"].get<bool>();
    } catch (const std::exception& e) {
        if (error) *error = std::string("a field has the wrong type: ") + e.what();
        return false;
    }
    return true;
}
