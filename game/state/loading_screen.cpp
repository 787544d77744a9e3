/*
 * Runs the start of the game: asks the first-start questions, then loads through a chain of worker
 * threads while a row of carrots fills. start_up starts globals_thread;
 * globals_first_stage_finished joins it and starts ui_thread; ui_first_stage_finished joins that
 * and starts island_thread, which island_load_finished joins. Each of these three steps fills one
 * carrot, and the last carrot leads to loading_screen_finished, which fades the screen and stores
 * the answers. The page handlers lead to the finish signal start_up waits for. Pages and carrots
 * share tween_, and the handlers ignore presses while it runs.
 */
#include "game/state/loading_screen.h"

#include <algorithm>
#include <cmath>

#include "engine/core/deferred.h"
#include "engine/core/log.h"
#include "engine/i18n/translation.h"
#include "engine/platform/os.h"
#include "engine/render/painter.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/containers.h"
#include "game/island/island.h"
#include "game/state/game_constants.h"
#include "game/state/globals.h"
#include "game/state/web_addresses.h"
#include "game/ui/theme.h"
#include "game/ui/ui.h"

using namespace eng;

namespace {
LoadingScreen* g_loading_screen = nullptr;
constexpr const char* CARROT = "\xF0\x9F\xA5\x95";  // 🥕
constexpr const char* BUN = "\xF0\x9F\x90\x87";     // 🐇

// A vertical gradient from `from` at y0 to `to` at y1, one rect per run of rows of the same colour.
void gradient_rows(Painter& p, float y0, float y1, float width, Color from, Color to) {
    const float h = y1 - y0;
    // Also keeps the division by h below from meeting zero.
    if (h <= 0) return;
    // Samples the middle of a row: with four rows from 0, t runs from 0.125 to 0.875. Rounding to
    // 8 bits makes neighbouring rows compare equal, which is what lets them merge into one rect.
    auto at = [&](float y) {
        const float t = std::clamp((y + 0.5f - y0) / h, 0.0f, 1.0f);
        return Color::rgb8(Color::to8(from.r + (to.r - from.r) * t), Color::to8(from.g + (to.g - from.g) * t),
                           Color::to8(from.b + (to.b - from.b) * t));
    };
    float start = y0;
    Color run = at(y0);
    for (float y = y0 + 1; y < y1; ++y) {
        const Color c = at(y);
        if (c == run) continue;
        p.rect(Rect2(0, start, width, y - start), run);
        start = y;
        run = c;
    }
    // The loop draws a run when the colour changes, so the last run is still open and is drawn
    // here.
    p.rect(Rect2(0, start, width, y1 - start), run);
}

// A soft morning sky with a few clouds and the sea at the bottom.
class SkyBackground : public Control {
public:
    // Catches the mouse for what lies beneath while loading; let_input_through lifts this at the
    // end.
    SkyBackground() : Control("Background") { set_mouse_filter(MouseFilter::STOP); }
    void _draw(Painter& p) override {
        Vec2 s = size();
        Color top = Color::rgb8(140, 200, 240), mid = Color::rgb8(255, 222, 210), sea = Color::rgb8(120, 196, 220);
        const Color deep = Color::rgb8(90, 170, 205);
        float horizon = s.y * 0.72f;
        if (p.modulate().a < 1.0f) {
            // Fading out, both gradients go as rows of one colour: the software renderer blends a
            // large translucent triangle through a scratch surface, several times slower.
            const float edge = std::round(horizon);
            // Both gradients meet on the same whole row. An overlap would show as a line while
            // they are translucent, and a gap would let the island through.
            gradient_rows(p, 0, edge, s.x, top, mid);
            gradient_rows(p, edge, s.y, s.x, sea, deep);
        } else {
            // A little past the window and the sky under the sea's edge: the opaque pair then
            // hides all under it, and redrawing what moves over it draws nothing of the island.
            const float x0 = -3, x1 = s.x + 3, y0 = -3, y1 = s.y + 3, under = horizon + 4;
            p.triangles({{x0, y0}, {x1, y0}, {x0, under}, {x1, y0}, {x1, under}, {x0, under}},
                        {top, top, mid, top, mid, mid});
            // Drawn after the sky, whose lowest four rows it covers, so no seam shows at the
            // horizon.
            p.triangles({{x0, horizon}, {x1, horizon}, {x0, y1}, {x1, horizon}, {x1, y1}, {x0, y1}},
                        {sea, sea, deep, sea, deep, deep});
        }
        // Outside a tree the time is 0 and the clouds stand still.
        double t = tree() ? tree()->elapsed() : 0;
        // The factor k scales both size and speed, so smaller clouds drift more slowly, as if
        // farther off.
        auto cloud = [&](float x, float y, float k) {
            Color c(1, 1, 1, 0.85f);
            // Wraps over the width plus 300 and shifts back by 150. At width 800 the centre runs
            // from -150 to 950, so the cloud, reaching less than 100 to either side, is out of
            // sight when it jumps back.
            float dx = float(std::fmod(t * 12.0 * k + x, double(s.x + 300))) - 150;
            p.ellipse({dx, y}, {70 * k, 26 * k}, c);
            p.ellipse({dx + 45 * k, y - 14 * k}, {48 * k, 30 * k}, c);
            p.ellipse({dx - 40 * k, y - 8 * k}, {40 * k, 22 * k}, c);
        };
        cloud(s.x * 0.15f, s.y * 0.18f, 1.0f);
        cloud(s.x * 0.62f, s.y * 0.12f, 0.7f);
        cloud(s.x * 0.9f, s.y * 0.3f, 0.85f);
        // A little island on the horizon.
        p.ellipse({s.x * 0.5f, horizon + 6}, {s.x * 0.22f, 22}, Color::rgb8(245, 224, 170));
        // Painted over the sand, smaller and 6 higher, which leaves a sandy rim at the bottom.
        p.ellipse({s.x * 0.5f, horizon}, {s.x * 0.19f, 18}, Color::rgb8(126, 196, 110));
    }
};

// Once loading is done the fading screen no longer stands between the player and the island.
void let_input_through(Control* c) {
    // The filter is set on each control by itself, hence the walk through all nested controls.
    c->set_mouse_filter(MouseFilter::IGNORE);
    for (Node* n : c->children())
        if (auto* k = dynamic_cast<Control*>(n)) let_input_through(k);
}

// Builds a hidden page and returns it; `box` receives the column the caller fills. The page spans
// the screen just to centre its card, so it ignores the mouse itself.
Control* make_page(Control* parent, const std::string& name, VBoxContainer** box) {
    auto* page = parent->add<CenterContainer>(name);
    page->set_anchors_preset(LayoutPreset::FULL_RECT);
    page->set_mouse_filter(MouseFilter::IGNORE);
    auto* card = page->add<Panel>("Card", theme::card_style());
    // The width is a minimum, and a height of 0 lets the content decide.
    card->set_custom_minimum_size({560, 0});
    *box = card->add<VBoxContainer>("Box");
    (*box)->set_separation(16);
    // Stays hidden until pop_in shows it.
    page->hide();
    return page;
}

// Made without text, which set_texts fills in once the locale is known. The fixed width gives the
// wrapping something to wrap at.
Label* body_label(Control* parent, const std::string& name, int size = 24) {
    auto* l = parent->add<Label>(name, "", theme::body_text(size));
    l->set_autowrap(true);
    l->set_align(HAlign::CENTER);
    l->set_custom_minimum_size({480, 0});
    return l;
}
}  // namespace

LoadingScreen::LoadingScreen(std::string device_locale)
    : CanvasLayer("LoadingScreen", 100), device_locale_(std::move(device_locale)) {
    // The newest screen becomes the one get() returns.
    g_loading_screen = this;
    build();
}

LoadingScreen::~LoadingScreen() {
    // Clears the pointer just when it's still this screen's, so destroying an older screen doesn't
    // hide a newer one.
    if (g_loading_screen == this) g_loading_screen = nullptr;
}

LoadingScreen* LoadingScreen::get() { return g_loading_screen; }

// Runs in the constructor, so all the control pointers are set before _ready, the handlers or a
// worker thread can use them.
void LoadingScreen::build() {
    content_ = add<Control>("Content");
    content_->set_anchors_preset(LayoutPreset::FULL_RECT);
    content_->set_mouse_filter(MouseFilter::IGNORE);
    auto* bg = content_->add<SkyBackground>();
    bg->set_anchors_preset(LayoutPreset::FULL_RECT);

    auto* title = content_->add<Label>("Title", "Pome Lune", theme::title_text(76));
    title->set_anchors(0, 0, 1, 0);
    title->set_offsets(0, 40, 0, 140);
    title->set_align(HAlign::CENTER);

    auto* bunnies = content_->add<VBoxContainer>("LoadingBunnies");
    bunnies->set_anchors(0.5f, 1, 0.5f, 1);
    // Measured from the middle of the bottom edge: 300 wide, from 190 to 40 above it.
    bunnies->set_offsets(-150, -190, 150, -40);
    bunnies->set_separation(0);
    loading_bunnies_ = bunnies;
    auto* bun = loading_bunnies_->add<TextureRect>("Bun");
    bun_ = bun;
    bun->set_emoji(BUN);
    bun->set_custom_minimum_size({300, 70});
    auto* row_box = loading_bunnies_->add<HBoxContainer>("Progress");
    row_box->set_alignment(BoxAlign::CENTER);
    row_box->set_separation(18);
    progress_ = row_box;
    // One carrot for each step that calls add_carrot: globals, UI and island. The screen ends when
    // the row is full, so a loading step added or removed needs the same change here.
    for (int i = 0; i < 3; ++i) {
        auto* c = progress_->add<TextureRect>("Carrot" + std::to_string(i + 1));
        c->set_emoji(CARROT);
        c->set_greyed(true);
        c->set_custom_minimum_size({72, 72});
        carrots_.push_back(c);
    }

    VBoxContainer* box = nullptr;
    age_gate_ = make_page(content_, "NeutralAgeGate", &box);
    age_question_ = body_label(box, "Question", 28);
    age_disclaimer_ = body_label(box, "Disclaimer", 18);
    age_label_ = box->add<Label>("AgeLabel", "?", theme::title_text(56));
    age_label_->set_align(HAlign::CENTER);
    age_slider_ = box->add<HSlider>("AgeSlider");
    age_slider_->set_range(1, 65, 1);
    // Set before value_changed is connected further down, so the starting value can't count as the
    // player's first move.
    age_slider_->set_value(1, false);
    age_slider_->set_custom_minimum_size({480, 44});
    eula_descr_ = box->add<RichTextLabel>("EULADescr");
    eula_descr_->set_style(theme::body_text(18));
    eula_descr_->set_custom_minimum_size({480, 0});
    eula_descr_->hide();
    age_confirm_ = box->add<Button>("AgeGateConfirm");
    age_confirm_->set_h_size_flags(SIZE_SHRINK_CENTER);
    // The button and the text above it appear with the first move of the slider, so the gate can't
    // be confirmed on the untouched starting value.
    age_confirm_->hide();

    consent_form_ = make_page(content_, "ConsentForm", &box);
    consent_text_ = body_label(box, "Text", 22);
    analytics_check_ = box->add<CheckButton>("AnalyticsCheckButton");
    analytics_check_->set_h_size_flags(SIZE_SHRINK_CENTER);
    consent_continue_ = box->add<Button>("ConsentFormContinueButton");
    consent_continue_->set_h_size_flags(SIZE_SHRINK_CENTER);
    consent_privacy_ = box->add<Button>("PrivacyPolicy");
    consent_privacy_->set_style(theme::link_button_style());
    consent_privacy_->set_flat(true);
    consent_privacy_->set_h_size_flags(SIZE_SHRINK_CENTER);

    are_you_sure_ = make_page(content_, "AreYouSure", &box);
    sure_text1_ = body_label(box, "Text1", 24);
    sure_text2_ = body_label(box, "Text2", 20);
    auto* row = box->add<HBoxContainer>("Buttons");
    row->set_alignment(BoxAlign::CENTER);
    row->set_separation(20);
    fix_settings_ = row->add<Button>("AnalyticsFixSettings");
    reject_ = row->add<Button>("AnalyticsReject");
    reject_->set_style(theme::secondary_button_style());
    sure_privacy_ = box->add<Button>("PrivacyPolicy");
    sure_privacy_->set_style(theme::link_button_style());
    sure_privacy_->set_flat(true);
    sure_privacy_->set_h_size_flags(SIZE_SHRINK_CENTER);

    tween_ = add<Tween>("Tween");
    // The fade has a tween of its own, so waiting for it doesn't depend on page or carrot
    // animations, and animating() doesn't see it.
    fade_tween_ = add<Tween>("FadeTween");

    age_slider_->value_changed.connect(this, &LoadingScreen::_on_AgeSlider_value_changed);
    age_confirm_->pressed.connect(this, &LoadingScreen::_on_AgeGateConfirm_pressed);
    consent_continue_->pressed.connect(this, &LoadingScreen::_on_ConsentFormContinueButton_pressed);
    reject_->pressed.connect(this, &LoadingScreen::_on_AnalyticsReject_pressed);
    fix_settings_->pressed.connect(this, &LoadingScreen::_on_AnalyticsFixSettings_pressed);
    consent_privacy_->pressed.connect(this, &LoadingScreen::_on_PrivacyPolicy_pressed);
    sure_privacy_->pressed.connect(this, &LoadingScreen::_on_PrivacyPolicy_pressed);
    eula_descr_->meta_clicked.connect(this, &LoadingScreen::_on_EULADescr_meta_clicked);
}

// Has to run after the locale is set, because tr picks the text at the time of the call. A later
// change of locale needs another call.
void LoadingScreen::set_texts() {
    age_question_->set_text(tr("AGE_GATE_DESCR1"));
    age_disclaimer_->set_text(tr("AGE_GATE_DISCLAIMER"));
    // The addresses go in before the text reaches the label, so a clicked link hands
    // _on_EULADescr_meta_clicked its finished target.
    eula_descr_->set_text("[center]" + web::fill_addresses(tr("EULA_PRIVACY_POLICY_DESCR")) + "[/center]");
    age_confirm_->set_text(tr("UI_CONFIRM"));
    consent_text_->set_text(tr("ANALYTICS_CONSENT_DESCR1") + "\n" + tr("ANALYTICS_CONSENT_DESCR2") + "\n" +
                            tr("ANALYTICS_CONSENT_DESCR3"));
    consent_continue_->set_text(tr("UI_CONTINUE"));
    consent_privacy_->set_text(tr("PRIVACY_POLICY"));
    analytics_check_->set_text(tr("SETTINGS_ANALYTICS"));
    sure_text1_->set_text(tr("AREYOUSURE_DESCR1"));
    sure_text2_->set_text(tr("ANALYTICS_CONSENT_DESCR3"));
    fix_settings_->set_text(tr("FIX_MY_SETTINGS"));
    reject_->set_text(tr("I_UNDERSTAND"));
    sure_privacy_->set_text(tr("PRIVACY_POLICY"));
}

void LoadingScreen::_ready() {
    CanvasLayer::_ready();
    set_process(true);
    // Not awaited: it runs up to its first wait, and _ready returns while the rest goes on later.
    start_up();
}

void LoadingScreen::_process(double dt) {
    // The bun hops beside the carrots while anything loads.
    hop_time_ += dt;
    // The absolute value makes each half wave one hop, about 0.63 seconds long.
    float hop = float(std::abs(std::sin(hop_time_ * 5.0)));
    // The pivot is the middle of the bottom edge, so the squash below keeps the feet on the
    // ground. It's set anew each frame because the size may change with the layout.
    bun_->set_pivot_offset({bun_->size().x / 2, bun_->size().y});
    bun_->set_position({bun_->position().x, -18.0f * hop});
    // On the ground the bun is 1.06 wide and 0.94 high, and at the top of the hop it has its
    // normal shape.
    bun_->set_scale({1.0f + 0.06f * (1 - hop), 1.0f - 0.06f * (1 - hop)});
}

void LoadingScreen::_notification(int what) {
    CanvasLayer::_notification(what);
    if (what != NOTIFICATION_SHUTDOWN) return;
    // Joins what still runs, so no worker uses this screen after it's gone. Threads not started or
    // joined already are passed over.
    for (Thread* t : {&globals_thread, &ui_thread, &island_thread})
        if (t->is_joinable()) t->wait_to_finish();
}

// The page handlers test this first, so a second press during a page change can't start another
// one.
bool LoadingScreen::animating() const { return tween_->is_active(); }

// switch_page hides the old page before showing the next, so the order of these tests doesn't
// matter there. The result is empty between pages and when no question is open.
std::string LoadingScreen::current_page() const {
    if (age_gate_->is_visible()) return "age_gate";
    if (consent_form_->is_visible()) return "consent";
    if (are_you_sure_->is_visible()) return "are_you_sure";
    return {};
}

Task LoadingScreen::start_up() {
    // 1. Locale: Chinese variants map onto the two Chinese tables; others stay as they are.
    std::string game_locale = constants::remap_locale(device_locale_);
    // An empty result leaves the current locale in place.
    if (!game_locale.empty()) Translations::get().set_locale(game_locale);
    // 2. Texts.
    set_texts();
    // 3. Pre-first stage.
    Globals* g = Globals::get();
    // Comes before the test of settings(), whose missing value after this stage marks a first
    // start.
    g->load_pre_first_stage();
    // 4. First start: the questions.
    if (!g->settings()) {
        // Remembers that the answers have to be stored; loading_screen_finished does so at the
        // end, once the settings stage has been reached.
        save_settings = true;
        pop_in(age_gate_);
        // Holds back all loading until the player is through the questions. Each path through the
        // pages ends in pop_out_and_finish, which emits this signal.
        co_await finish;
    }
    // 5. Analytics.
    if (analytics || (g->settings() && g->settings()->analytics))
        g->enable_analytics();
    else
        g->disable_analytics();
    // Logs the state Globals reports, which need not match the answer given.
    chain_log.push_back(std::string("analytics ") + (g->analytics_enabled() ? "on" : "off"));
    // 6. Bounce the loading row, without waiting.
    bounce_loading_row();
    // 7. With the games service, a start without a local save may restore a saved game first.
    auto s = g->settings();
    // Without settings the saved games are offered at once; with them, the player must be signed
    // in and have cloud saving on.
    if (g->has_games_service() && (!s || (s->signed_in && s->cloud_save()))) {
        chain_log.push_back("cloud restore");
        g->show_cloud_snapshots();
        // Waits just while a restore is running, since it's the end of a restore that the signal
        // announces.
        if (g->cloud_restore_running()) co_await g->cloud_load_finished;
    }
    // 8. Thread 1.
    chain_log.push_back("thread 1 started");
    // The worker gets this screen as its caller. The thread is joined in
    // globals_first_stage_finished.
    globals_thread.start([g, this]() { g->load_first_stage(this); });
}

Task LoadingScreen::bounce_loading_row() {
    // Centres the pivot, so the row grows evenly to all sides.
    progress_->set_pivot_offset(progress_->size() * 0.5f);
    tween_->interpolate_property(progress_, &Control::set_scale, Vec2{1, 1}, Vec2{1.1f, 1.1f}, 0.1, Trans::BOUNCE,
                                 Ease::OUT);
    // The last argument delays this half by 0.1 seconds, so it follows the growth instead of
    // competing with it: up to 1.1 and back in 0.2 seconds.
    tween_->interpolate_property(progress_, &Control::set_scale, Vec2{1.1f, 1.1f}, Vec2{1, 1}, 0.1, Trans::BOUNCE,
                                 Ease::OUT, 0.1);
    tween_->start();
    co_return;
}

Task LoadingScreen::globals_first_stage_finished() {
    // Joined before anything else, so the next stages start with the first one's work complete.
    if (globals_thread.is_joinable()) globals_thread.wait_to_finish();
    log_info("globals first stage successful wait_to_finish");
    chain_log.push_back("thread 1 joined");
    // The next threads start after the carrot's animation has ended.
    co_await add_carrot();
    // From here Globals' second stage and the UI's first run side by side. Loadable keeps the
    // thread of the former, while ui_thread belongs to this screen.
    Globals::get()->launch_second_stage_load();
    chain_log.push_back("thread 2 started");
    UI_Loader* loader = UI::get()->ui_loader();
    ui_thread.start([loader, this]() { loader->load_first_stage(this); });
    chain_log.push_back("thread 3 started");
}

Task LoadingScreen::ui_first_stage_finished() {
    if (ui_thread.is_joinable()) ui_thread.wait_to_finish();
    log_info("ui first stage successful wait_to_finish");
    chain_log.push_back("thread 3 joined");
    co_await add_carrot();
    UI::get()->ui_loader()->launch_second_stage_load();
    chain_log.push_back("thread 4 started");
    Globals* g = Globals::get();
    // Tested before waiting: if the island was set earlier, its signal has passed and a wait could
    // go on for good.
    if (!g->island()) {
        chain_log.push_back("waiting for the island");
        co_await g->island_set;
    }
    // Read after the wait, when the island is there.
    Island* island = g->island();
    island_thread.start([island, this]() { island->load_first_stage(this); });
    chain_log.push_back("thread 5 started");
}

Task LoadingScreen::island_load_finished() {
    if (island_thread.is_joinable()) island_thread.wait_to_finish();
    log_info("island first stage load successful wait_to_finish");
    chain_log.push_back("thread 5 joined");
    // Fills the last carrot, and with that sets off the end of the screen.
    co_await add_carrot();
}

Task LoadingScreen::add_carrot() {
    // carrot_idx counts the filled carrots and is the index of the next one, so a full row has
    // nothing left to fill.
    if (carrot_idx >= int(carrots_.size())) {
        log_error("LoadingScreen: more carrots filled than the row holds");
        co_return;
    }
    TextureRect* c = carrots_[size_t(carrot_idx)];
    // Raised before the wait below, so a call arriving during the animation takes the next carrot.
    ++carrot_idx;
    chain_log.push_back("carrot " + std::to_string(carrot_idx));
    c->set_greyed(false);
    c->set_pivot_offset(c->size() * 0.5f);
    tween_->interpolate_property(c, &Control::set_scale, Vec2{1, 1}, Vec2{1.3f, 1.3f}, 0.1, Trans::BOUNCE, Ease::OUT);
    tween_->interpolate_property(c, &Control::set_scale, Vec2{1.3f, 1.3f}, Vec2{1, 1}, 0.1, Trans::BOUNCE, Ease::OUT,
                                 0.1);
    tween_->start();
    co_await *tween_;
    // With three carrots this holds after the third call, when the count is 3.
    if (carrot_idx == int(carrots_.size())) {
        // Deferred, so the fade starts after this coroutine has moved on and not from inside it.
        call_deferred(this, [this]() { loading_screen_finished(); });
    }
}

Task LoadingScreen::loading_screen_finished() {
    // Set as the fade begins; load_finished_signal follows when it ends, and finished_ comes last,
    // after the settings have been handed over.
    load_finished = true;
    chain_log.push_back("fade out");
    // The tutorial starts only once the fade has ended: until then its island stays untouched.
    if (Globals* g = Globals::get(); !g || !g->tutorial_mode()) let_input_through(content_);
    // The alpha goes on the content as a whole, and the background then switches to its row-by-row
    // drawing.
    fade_tween_->interpolate_alpha(content_, 1.0f, 0.0f, 1.0, Trans::BACK, Ease::OUT);
    fade_tween_->start();
    if (UI* ui = UI::get()) ui->enable_color(0.6);
    co_await *fade_tween_;
    load_finished_signal.emit();
    // Hidden after the fade, since a transparent screen would still be drawn.
    content_->hide();
    set_process(false);  // nothing left to animate for the rest of the run
    chain_log.push_back("load_finished");
    if (save_settings) {
        Globals* g = Globals::get();
        // The settings can't be written before their stage is reached, and the fade may end
        // sooner.
        if (!g->is_load_stage_finished(Globals::SETTINGS)) co_await g->wait_for_load(Globals::SETTINGS);
        g->settings()->analytics = analytics;
        g->settings()->analytics_eligible = analytics_eligible;
        // Asks for the save after both answers are in place, so they go out together.
        g->request_save_settings();
    }
    finished_ = true;
}

// --- pages -------------------------------------------------------------------------------------

Task LoadingScreen::pop_in(Control* page, double step, Trans trans) {
    page->show();
    // Size is known only after the page is visible and laid out. Without this step the pivot would
    // come from an old or empty size and the page would grow from the wrong point.
    page->settle_layout();
    page->set_pivot_offset(page->size() * 0.5f);
    page->set_scale({0, 0});
    tween_->interpolate_property(page, &Control::set_scale, Vec2{0, 0}, Vec2{1.1f, 1.1f}, step, trans, Ease::OUT);
    // Delayed by one step, so the page first overshoots to 1.1 and then settles at 1.
    tween_->interpolate_property(page, &Control::set_scale, Vec2{1.1f, 1.1f}, Vec2{1, 1}, step, trans, Ease::OUT, step);
    tween_->start();
    co_await *tween_;
}

Task LoadingScreen::pop_out(Control* page) {
    page->set_pivot_offset(page->size() * 0.5f);
    tween_->interpolate_property(page, &Control::set_scale, Vec2{1, 1}, Vec2{1.1f, 1.1f}, 0.1, Trans::BOUNCE, Ease::OUT);
    tween_->interpolate_property(page, &Control::set_scale, Vec2{1.1f, 1.1f}, Vec2{0, 0}, 0.1, Trans::BOUNCE, Ease::OUT,
                                 0.1);
    tween_->start();
    co_await *tween_;
    // Hidden at scale 0. A later pop_in starts from that same scale, so a page can be shown again,
    // as the consent form is.
    page->hide();
}

Task LoadingScreen::pop_out_and_finish(Control* page) {
    // The signal waits for the page to be gone, so start_up goes on with a clear screen.
    co_await pop_out(page);
    finish.emit();
}

Task LoadingScreen::switch_page(Control* from, Control* to) {
    // One after the other, because both run on tween_ and each waits for it to end.
    co_await pop_out(from);
    co_await pop_in(to);
}

void LoadingScreen::_on_AgeSlider_value_changed(double value) {
    int v = int(value);
    // The top of the range stands for that age and above: 40 shows as "40", 65 as "65+".
    age_label_->set_text(std::to_string(v) + (v == 65 ? "+" : ""));
    // Runs on the first move alone; later moves change just the number.
    if (!age_moved_) {
        age_moved_ = true;
        age_confirm_->show();
        eula_descr_->show();
        for (Control* c : {static_cast<Control*>(age_confirm_), static_cast<Control*>(eula_descr_)}) {
            // The control was hidden until now, so it needs a layout before its size can place the
            // pivot.
            c->settle_layout();
            c->set_pivot_offset(c->size() * 0.5f);
            tween_->interpolate_property(c, &Control::set_scale, Vec2{0, 0}, Vec2{1.1f, 1.1f}, 0.2, Trans::BACK,
                                         Ease::OUT);
            tween_->interpolate_property(c, &Control::set_scale, Vec2{1.1f, 1.1f}, Vec2{1, 1}, 0.2, Trans::BACK,
                                         Ease::OUT, 0.2);
        }
        tween_->start();
    }
}

void LoadingScreen::_on_AgeGateConfirm_pressed() {
    if (animating()) return;
    // At 18 the consent form follows; at 17 the questions end here, with neither analytics nor
    // analytics_eligible touched.
    if (int(age_slider_->value()) >= 18) {
        analytics_eligible = true;
        chain_log.push_back("consent form");
        // Not awaited: the handler returns while the pages change.
        switch_page(age_gate_, consent_form_);
    } else {
        pop_out_and_finish(age_gate_);
    }
}

void LoadingScreen::_on_ConsentFormContinueButton_pressed() {
    if (animating()) return;
    // The toggle is read when the player continues, so switching it back and forth before that has
    // no effect.
    analytics = analytics_check_->is_toggled();
    if (analytics) {
        pop_out_and_finish(consent_form_);
    } else {
        chain_log.push_back("are you sure");
        // Turning analytics down needs a second answer, and finish isn't emitted until it's given.
        switch_page(consent_form_, are_you_sure_);
    }
}

void LoadingScreen::_on_AnalyticsReject_pressed() {
    if (animating()) return;
    analytics = false;
    pop_out_and_finish(are_you_sure_);
}

void LoadingScreen::_on_AnalyticsFixSettings_pressed() {
    if (animating()) return;
    // Leads back to the consent form, whose button reads the toggle again, so the player may go
    // round as often as they like.
    switch_page(are_you_sure_, consent_form_);
}

void LoadingScreen::_on_PrivacyPolicy_pressed() { open_url(web::privacy_policy_url()); }

void LoadingScreen::_on_EULADescr_meta_clicked(const std::string& meta) { open_url(meta); }
