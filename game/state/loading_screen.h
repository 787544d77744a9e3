#pragma once
// Drives start-up: maps the device locale, runs the pre-first load stage, asks the first-start
// questions (age gate, analytics consent, confirmation), switches analytics, runs the chain of
// five loader threads, fills one carrot of the loading row per first stage, then fades out and
// announces the end of start-up.

#include <string>
#include <vector>

#include "engine/core/task.h"
#include "engine/core/thread.h"
#include "engine/scene/canvas_item.h"
#include "engine/scene/tween.h"
#include "engine/ui/controls.h"
#include "engine/ui/rich_text.h"

class LoadingScreen : public eng::CanvasLayer {
public:
    // `device_locale` is what the system reports ("zh_HK", "fr_FR"); tests pass their own.
    explicit LoadingScreen(std::string device_locale);
    ~LoadingScreen() override;
    static LoadingScreen* get();

    // True from the moment the fade-out starts.
    bool load_finished = false;
    int carrot_idx = 0;
    bool analytics_eligible = false;
    bool analytics = false;
    bool save_settings = false;
    eng::Thread globals_thread;
    eng::Thread ui_thread;
    eng::Thread island_thread;

    // The fade-out has ended (the end of start-up).
    eng::Signal<> load_finished_signal;
    // The first-start pages are done.
    eng::Signal<> finish;

    // Completions of the three first stages, on the main thread.
    eng::Task globals_first_stage_finished();
    eng::Task ui_first_stage_finished();
    eng::Task island_load_finished();

    // What happened, in order, for tests of the chain ("thread 1 started", "carrot 1", ...).
    std::vector<std::string> chain_log;
    // Finished: the fade-out ended, the answers are stored.
    bool finished() const { return finished_; }

    // The page controls, reached by tests and scripts.
    eng::Control* age_gate() const { return age_gate_; }
    eng::Control* consent_form() const { return consent_form_; }
    eng::Control* are_you_sure() const { return are_you_sure_; }
    eng::HSlider* age_slider() const { return age_slider_; }
    eng::Label* age_label() const { return age_label_; }
    eng::Button* age_confirm() const { return age_confirm_; }
    eng::RichTextLabel* eula_descr() const { return eula_descr_; }
    eng::CheckButton* analytics_check() const { return analytics_check_; }
    eng::Button* consent_continue() const { return consent_continue_; }
    eng::Button* fix_settings() const { return fix_settings_; }
    eng::Button* reject() const { return reject_; }
    const std::vector<eng::TextureRect*>& carrots() const { return carrots_; }
    bool animating() const;
    // Which page is showing ("age_gate", "consent", "are_you_sure" or "").
    std::string current_page() const;

protected:
    void _ready() override;
    void _process(double dt) override;
    void _notification(int what) override;

private:
    void build();
    void set_texts();
    eng::Task start_up();
    eng::Task add_carrot();
    eng::Task loading_screen_finished();
    eng::Task pop_in(eng::Control* page, double step = 0.1, eng::Trans trans = eng::Trans::BOUNCE);
    eng::Task pop_out(eng::Control* page);
    eng::Task switch_page(eng::Control* from, eng::Control* to);
    // The last page goes and the questions are done.
    eng::Task pop_out_and_finish(eng::Control* page);
    eng::Task bounce_loading_row();

    void _on_AgeSlider_value_changed(double value);
    void _on_AgeGateConfirm_pressed();
    void _on_ConsentFormContinueButton_pressed();
    void _on_AnalyticsReject_pressed();
    void _on_AnalyticsFixSettings_pressed();
    void _on_PrivacyPolicy_pressed();
    void _on_EULADescr_meta_clicked(const std::string& meta);

    std::string device_locale_;
    bool age_moved_ = false;
    bool finished_ = false;
    eng::Control* content_ = nullptr;
    eng::Control* loading_bunnies_ = nullptr;
    eng::Control* progress_ = nullptr;
    eng::TextureRect* bun_ = nullptr;
    double hop_time_ = 0;
    std::vector<eng::TextureRect*> carrots_;
    eng::Control* age_gate_ = nullptr;
    eng::Control* consent_form_ = nullptr;
    eng::Control* are_you_sure_ = nullptr;
    eng::Label* age_question_ = nullptr;
    eng::Label* age_disclaimer_ = nullptr;
    eng::HSlider* age_slider_ = nullptr;
    eng::Label* age_label_ = nullptr;
    eng::Button* age_confirm_ = nullptr;
    eng::RichTextLabel* eula_descr_ = nullptr;
    eng::Label* consent_text_ = nullptr;
    eng::CheckButton* analytics_check_ = nullptr;
    eng::Button* consent_continue_ = nullptr;
    eng::Button* consent_privacy_ = nullptr;
    eng::Label* sure_text1_ = nullptr;
    eng::Label* sure_text2_ = nullptr;
    eng::Button* fix_settings_ = nullptr;
    eng::Button* reject_ = nullptr;
    eng::Button* sure_privacy_ = nullptr;
    eng::Tween* tween_ = nullptr;       // pages and carrots
    eng::Tween* fade_tween_ = nullptr;  // the fade-out
};
