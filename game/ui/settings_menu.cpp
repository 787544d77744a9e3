/*
 * Builds the settings window and keeps its controls, the stored settings and the games service in
 * step. The constructor makes the nodes once and leaves the translated texts empty; _ready()
 * connects the outside signals, arranges the columns and loads the stored values. From then on a
 * control's handler writes to Settings and asks Globals to save, toggles without delay and sliders
 * after a pause. Orientation, locale and sign-in signals lead to handlers that refresh the part
 * they affect. Such signals may arrive while the menu is outside the tree, so the sign-in results
 * check is_inside_tree() before they touch the controls.
 */
#include "game/ui/settings_menu.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/i18n/translation.h"
#include "engine/input/input_map.h"
#include "engine/platform/games_service.h"
#include "engine/platform/os.h"
#include "engine/render/painter.h"
#include "engine/scene/scene_tree.h"
#include "game/state/globals.h"
#include "game/state/settings.h"
#include "game/state/web_addresses.h"
#include "game/ui/screen.h"
#include "game/ui/theme.h"
#include "game/ui/ui.h"

using namespace eng;

namespace {

// Sizes here and in build() are unscaled; content_scale() works out one factor for the whole menu,
// and _layout() and _draw() apply it.
constexpr float PADDING = 30;
constexpr float COLUMN_WIDTH = 540;

const char* const ICON_MUSIC = "\xF0\x9F\x8E\xB5";       // musical note
const char* const ICON_SFX = "\xF0\x9F\x94\x94";         // bell
const char* const ICON_AMBIENCE = "\xF0\x9F\x8C\x8A";    // wave
const char* const ICON_CAMERA = "\xF0\x9F\x93\xB7";      // camera
const char* const ICON_MENU_SIDE = "\xF0\x9F\x91\x89";   // pointing hand
const char* const ICON_CLOUD = "\xE2\x98\x81\xEF\xB8\x8F";  // cloud
const char* const ICON_SUN = "\xE2\x98\x80\xEF\xB8\x8F";    // sun
const char* const ICON_LEAF = "\xF0\x9F\x8D\x82";        // fallen leaf
const char* const ICON_CHART = "\xF0\x9F\x93\x8A";       // bar chart
const char* const ICON_GLOBE = "\xF0\x9F\x8C\x8F";       // globe
const char* const ICON_KEY = "\xF0\x9F\x94\x91";         // key
const char* const ICON_SCROLL = "\xF0\x9F\x93\x9C";      // scroll
const char* const ICON_QUESTION = "\xE2\x9D\x93";        // question mark
const char* const ICON_LOCK = "\xF0\x9F\x94\x92";        // lock
const char* const ICON_LETTER = "\xF0\x9F\x92\x8C";      // love letter
const char* const ICON_MAILBOX = "\xF0\x9F\x93\xAE";     // postbox
const char* const ICON_MAILBUN = "\xF0\x9F\x90\xB0\xF0\x9F\x93\xA8";  // bun and envelope
const char* const ICON_CONFUSED = "\xF0\x9F\x98\x95";    // confused face

Color chip_face() { return Color::rgb8(255, 232, 200); }
Color chip_selected() { return Color::rgb8(255, 183, 77); }
Color link_face() { return Color::rgb8(150, 200, 230); }

TextStyle section_text() {
    TextStyle t = theme::body_text(20);
    t.color = Color::rgb8(190, 120, 70);
    return t;
}

// One line of the two columns: an emoji before its control.
HBoxContainer* icon_row(Control* parent, const std::string& name, const char* emoji) {
    auto* row = parent->add<HBoxContainer>(name);
    row->set_separation(12);
    auto* icon = row->add<TextureRect>("Icon");
    icon->set_emoji(emoji);
    icon->set_custom_minimum_size({38, 38});
    icon->set_v_size_flags(SIZE_SHRINK_CENTER);
    return row;
}

CheckButton* toggle_row(Control* parent, const std::string& name, const char* emoji) {
    auto* row = icon_row(parent, name + "Row", emoji);
    auto* check = row->add<CheckButton>(name);
    check->set_h_size_flags(SIZE_EXPAND_FILL);
    check->text_style = theme::body_text(22);
    return check;
}

PillButton* small_pill(Control* parent, const std::string& name, Color face, const char* emoji) {
    auto* b = parent->add<PillButton>(name, face);
    b->label()->set_style(theme::button_text(21));
    // A null emoji leaves the pill without an icon.
    if (emoji) b->set_icon(emoji);
    return b;
}

}  // namespace

// --- tables and texts ------------------------------------------------------------------------

const std::vector<SettingsMenu::Language>& SettingsMenu::language_names() {
    // The first locale of an entry is the one that picking its name sets; the others only help to
    // recognise it. The French name is split into two literals because a hex escape takes in all
    // hex digits that follow, so \xA7 would swallow the "a" of "ais".
    static const std::vector<Language> table = {
        {"English", {"en"}},
        {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", {"ja"}},                                   // Japanese
        {"\xE7\xAE\x80\xE4\xBD\x93\xE4\xB8\xAD\xE6\x96\x87", {"zh_CN", "zh_SG"}},           // Simplified Chinese
        {"\xE7\xB9\x81\xE9\xAB\x94\xE4\xB8\xAD\xE6\x96\x87", {"zh_TW", "zh_HK"}},           // Traditional Chinese
        {"Deutsch", {"de"}},
        {"\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4", {"ko"}},                                   // Korean
        {"Fran\xC3\xA7" "ais", {"fr"}},
        {"Espa\xC3\xB1ol", {"es"}},
        {"Ti\xE1\xBA\xBFng Vi\xE1\xBB\x87t", {"vi"}},
        {"Portugu\xC3\xAAs", {"pt"}},
        {"Nederlands", {"nl"}},
        {"Italiano", {"it"}},
        {"Bahasa Indonesia", {"id"}},
    };
    return table;
}

SettingsMenu::LanguageChoice SettingsMenu::language_choice(const std::vector<std::string>& loaded,
                                                           const std::string& current) {
    LanguageChoice out;
    // Without an underscore find() gives npos and substr() keeps the whole code, so "en" and
    // "en_US" both become "en".
    std::string current_lang = current.substr(0, current.find('_'));
    // Loaded locales form the outer loop, so names come out in load order, not table order. With
    // "ja" and "en" loaded and "en_US" current, Japanese gets index 0, English gets index 1, and
    // selected becomes 1.
    for (const auto& locale : loaded) {
        for (const auto& entry : language_names()) {
            bool list = entry.locales.size() > 1;
            bool offers = list ? std::find(entry.locales.begin(), entry.locales.end(), locale) != entry.locales.end()
                               : entry.locales[0] == locale;
            // Two loaded locales of one entry (zh_CN and zh_SG) still list it once.
            if (!offers || std::find(out.names.begin(), out.names.end(), entry.name) != out.names.end()) continue;
            out.names.push_back(entry.name);
            // An entry with several locales needs the full current code, since zh_CN and zh_TW
            // share the language "zh" and differ in script. A single-locale entry compares the
            // language part alone, so "de_AT" selects Deutsch.
            bool selected = list ? std::find(entry.locales.begin(), entry.locales.end(), current) != entry.locales.end()
                                 : entry.locales[0] == current_lang;
            if (selected && out.selected < 0) out.selected = int(out.names.size()) - 1;
        }
    }
    return out;
}

std::string SettingsMenu::locale_of(const std::string& display_name) {
    // Reverse of the table lookup in language_choice(). An unknown name falls through to an empty
    // string, which _on_Language_item_selected() takes as nothing to set.
    for (const auto& entry : language_names())
        if (entry.name == display_name) return entry.locales[0];
    return {};
}

std::string SettingsMenu::mail_body(const std::string& os, const std::string& model, int width, int height) {
    // The leading newlines leave the player room to write above the dashes, with the device
    // details kept below.
    return "\n\n---\nOperating System: " + os + "\nDevice Model name: " + model + "\nScreen resolution: (" +
           std::to_string(width) + ", " + std::to_string(height) + ")\nVersion: " + Globals::version_string +
           "\nBuild: " + Globals::build_string;
}

// --- building ---------------------------------------------------------------------------------

SettingsMenu::SettingsMenu() : BouncyMenu("SettingsMenu") {
    // Equal anchors and zero offsets describe a single point at the parent's centre, so the menu's
    // extent has to come from _get_minimum_size().
    set_anchors(0.5f, 0.5f, 0.5f, 0.5f);
    set_offsets(0, 0, 0, 0);
    build();
    raise_input_disabler();
    // The box was added by build() after the base class had made its exit button. Moving the
    // button to the last place puts it in front of the box, which would otherwise cover it.
    move_child(exit_button, child_count() - 1);
    // The button has just become the last child, so the input disabler is raised again to end up
    // above it.
    raise_input_disabler();
}

void SettingsMenu::build() {
    box_ = add<VBoxContainer>("Box");
    box_->set_separation(14);
    box_->set_mouse_filter(MouseFilter::IGNORE);

    header = box_->add<CenterContainer>("SettingsHeader");
    header->set_mouse_filter(MouseFilter::STOP);
    header->set_custom_minimum_size({0, 74});
    // Two labels share the header and update_locale() shows one of them: this fixed text for
    // English, title_label with the translated text for other locales.
    title_art = header->add<Label>("TitleArt", "Settings", theme::title_text(58));
    title_art->set_align(HAlign::CENTER);
    // Both titles ignore the pointer so that presses on them reach the header, whose gui_input
    // counts the taps.
    title_art->set_mouse_filter(MouseFilter::IGNORE);
    title_label = header->add<Label>("Title", "", theme::title_text(46));
    title_label->set_align(HAlign::CENTER);
    title_label->set_mouse_filter(MouseFilter::IGNORE);
    header->gui_input.connect(this, &SettingsMenu::_on_SettingsHeader_gui_input);

    // Both bodies exist from the start and the columns move between them. arrange_for() finds them
    // by these two names, so a rename has to be made there too.
    auto* body_h = box_->add<HBoxContainer>("BodyWide");
    body_h->set_separation(40);
    auto* body_v = box_->add<VBoxContainer>("BodyTall");
    body_v->set_separation(22);
    body_ = body_h;
    left_ = body_h->add<VBoxContainer>("Left");
    right_ = body_h->add<VBoxContainer>("Right");
    for (auto* col : {left_, right_}) {
        col->set_separation(10);
        col->set_custom_minimum_size({COLUMN_WIDTH, 0});
        col->set_mouse_filter(MouseFilter::IGNORE);
    }
    body_v->hide();

    struct SliderDef {
        const char* name;
        const char* icon;
        // Address of the member that receives the new slider, so one loop can fill four separate
        // fields.
        HSlider** slider;
        double min, max, step;
    };
    // The row order matters: slider_labels_ is filled in this order, and update_locale() pairs it
    // by index with its own list of translation keys. A slider added or moved here needs the same
    // change there.
    const SliderDef sliders[] = {
        {"BGMSlider", ICON_MUSIC, &bgm_slider, 0, 1, 0.01},
        {"SFXSlider", ICON_SFX, &sfx_slider, 0, 1, 0.01},
        {"AmbienceSlider", ICON_AMBIENCE, &ambience_slider, 0, 1, 0.01},
        {"CameraSlider", ICON_CAMERA, &camera_slider, 0.25, 2.0, 0.05},
    };
    for (const auto& d : sliders) {
        auto* row = left_->add<HBoxContainer>(std::string(d.name) + "Row");
        auto* caption = row->add<HBoxContainer>("Caption");
        caption->set_separation(12);
        auto* icon = caption->add<TextureRect>("Icon");
        icon->set_emoji(d.icon);
        icon->set_custom_minimum_size({38, 38});
        auto* label = caption->add<Label>("Label", "", theme::body_text(22));
        label->set_custom_minimum_size({190, 0});
        auto* slider = row->add<HSlider>(d.name);
        slider->set_range(d.min, d.max, d.step);
        slider->set_h_size_flags(SIZE_EXPAND_FILL);
        slider->set_custom_minimum_size({200, 40});
        *d.slider = slider;
        slider_rows_.push_back(row);
        slider_labels_.push_back(label);
    }
    // Connected after the loop, because the slider members are null until it has filled them.
    bgm_slider->value_changed.connect(this, &SettingsMenu::_on_BGMSlider_value_changed);
    sfx_slider->value_changed.connect(this, &SettingsMenu::_on_SFXSlider_value_changed);
    ambience_slider->value_changed.connect(this, &SettingsMenu::_on_AmbienceSlider_value_changed);
    camera_slider->value_changed.connect(this, &SettingsMenu::_on_CameraSlider_value_changed);

    menu_bar_check = toggle_row(left_, "MenuBarCheckButton", ICON_MENU_SIDE);
    daytime_only_check = toggle_row(left_, "DaytimeOnlyCheckButton", ICON_SUN);
    falling_leaves_check = toggle_row(left_, "FallingLeavesCheckButton", ICON_LEAF);
    cloud_save_check = toggle_row(left_, "CloudSaveCheckButton", ICON_CLOUD);
    analytics_check = toggle_row(left_, "AnalyticsCheckButton", ICON_CHART);
    // The parent row is kept so that _ready() can hide the icon together with the button when
    // analytics does not apply.
    analytics_row = dynamic_cast<Control*>(analytics_check->parent());
    menu_bar_check->pressed.connect(this, &SettingsMenu::_on_MenuBarCheckButton_pressed);
    daytime_only_check->pressed.connect(this, &SettingsMenu::_on_DaytimeOnlyCheckButton_pressed);
    falling_leaves_check->pressed.connect(this, &SettingsMenu::_on_FallingLeavesCheckButton_pressed);
    cloud_save_check->pressed.connect(this, &SettingsMenu::_on_CloudSaveCheckButton_pressed);
    analytics_check->pressed.connect(this, &SettingsMenu::_on_AnalyticsCheckButton_pressed);

    // update_locale() reaches this caption by the path "LanguageCaption/Label", so both names must
    // stay as they are.
    auto* lang_caption = icon_row(right_, "LanguageCaption", ICON_GLOBE);
    lang_caption->add<Label>("Label", "", section_text());
    language_list = right_->add<VBoxContainer>("Language");
    static_cast<VBoxContainer*>(language_list)->set_separation(8);

    // Two buttons a row, so long words in any language still fit the column.
    auto* account = right_->add<HBoxContainer>("Account");
    account->set_alignment(BoxAlign::CENTER);
    account->set_separation(12);
    sign_in_button = small_pill(account, "GooglePlaySignIn", theme::yes_face(), ICON_KEY);
    sign_in_button->pressed.connect(this, &SettingsMenu::_on_GooglePlaySignIn_pressed);
    credits_button = small_pill(account, "Credits", link_face(), ICON_SCROLL);

    auto* links = right_->add<HBoxContainer>("Links");
    links->set_alignment(BoxAlign::CENTER);
    links->set_separation(12);
    faq_button = small_pill(links, "Faq", link_face(), ICON_QUESTION);
    privacy_button = small_pill(links, "PrivacyPolicy", link_face(), ICON_LOCK);
    credits_button->pressed.connect(this, &SettingsMenu::_on_Credits_pressed);
    faq_button->pressed.connect(this, &SettingsMenu::_on_Faq_pressed);
    privacy_button->pressed.connect(this, &SettingsMenu::_on_PrivacyPolicy_pressed);

    auto* english = right_->add<HBoxContainer>("EnglishRow");
    english->set_alignment(BoxAlign::CENTER);
    english->set_separation(12);
    // Holds the feedback and contact buttons; update_locale() hides the whole row unless the
    // locale is English.
    english_row = english;
    feedback_button = small_pill(english, "SubmitFeedback", theme::ok_face(), ICON_LETTER);
    contact_button = small_pill(english, "ReportBug", theme::ok_face(), ICON_MAILBOX);
    feedback_button->pressed.connect(this, &SettingsMenu::_on_SubmitFeedback_pressed);
    contact_button->pressed.connect(this, &SettingsMenu::_on_ReportBug_pressed);

    TextStyle small = theme::body_text(18);
    small.color = Color::rgb8(170, 130, 100);
    // The empty control takes up the spare height of the column and so pushes the version text to
    // its bottom.
    right_->add<Control>("Spacer")->set_v_size_flags(SIZE_EXPAND_FILL);
    version_label = right_->add<Label>("Version", "", small);
    version_label->set_align(HAlign::CENTER);

    save_settings_timer = add<Timer>("SaveSettingsTimer", SAVE_DELAY, true);
    save_settings_timer->timeout.connect(this, &SettingsMenu::_on_SaveSettingsTimer_timeout);
}

void SettingsMenu::arrange_for(int orientation) {
    // Nodes are moved only on a real change, so a repeated signal for the same orientation costs
    // nothing.
    if (orientation == orientation_) return;
    orientation_ = orientation;
    auto* wide = box_->find_child("BodyWide", false);
    auto* tall = box_->find_child("BodyTall", false);
    // Portrait alone picks the tall body; any other value falls back to the wide one.
    auto* target = static_cast<BoxContainer*>(orientation == Screen::ORIENTATION_PORTRAIT ? tall : wide);
    auto* other = static_cast<BoxContainer*>(target == wide ? tall : wide);
    // Left goes before right, because the order of adding decides which column comes first, on the
    // left side or on top.
    left_->reparent(target);
    right_->reparent(target);
    target->show();
    other->hide();
    body_ = target;
    // Portrait has room for more air between the rows.
    float sep = orientation == Screen::ORIENTATION_PORTRAIT ? 16 : 8;
    // These replace the separation set in build(): 16 and 20 in portrait, 8 and 12 otherwise. The
    // right column has fewer rows of controls and gets 4 more.
    left_->set_separation(sep);
    right_->set_separation(sep + 4);
    update_minimum_size();
    queue_layout();
}

float SettingsMenu::content_scale() const {
    // The box reports its size unscaled, so the padding is added unscaled as well before the
    // comparison with the view.
    Vec2 m = box_->combined_minimum_size() + Vec2{2 * PADDING, 2 * PADDING};
    Vec2 view = tree() ? tree()->visible_size() : Vec2{1280, 720};
    // The tighter axis decides, with 6 percent of the view left free. A padded content of 1280 x
    // 760 in a 1280 x 720 view gives 0.94 across and about 0.89 down, so 0.89 is used. In
    // landscape the factor never exceeds 1, so the menu shrinks but does not grow.
    float fit = std::min(view.x * 0.94f / m.x, view.y * 0.94f / m.y);
    // Portrait screens are tall and narrow in canvas units: the menu grows to fill their width.
    return orientation_ == Screen::ORIENTATION_PORTRAIT ? std::min(fit, 1.9f) : std::min(fit, 1.0f);
}

Vec2 SettingsMenu::_get_minimum_size() const {
    Vec2 m = box_->combined_minimum_size();
    // Reports the size after scaling, since that is the room the menu takes on screen; _layout()
    // divides by the same factor to get back to the box's own units.
    return (m + Vec2{2 * PADDING, 2 * PADDING}) * content_scale();
}

void SettingsMenu::_layout() {
    float k = content_scale();
    // The box is laid out unscaled and then shrunk or enlarged as a whole. With k = 0.5 and a menu
    // of 600 x 400, the inner size is 1140 x 740; placed at (15, 15) and drawn at half size it
    // covers 570 x 370, which leaves 15 on every side.
    Vec2 inner = size() / k - Vec2{2 * PADDING, 2 * PADDING};
    fit_child_in_rect(box_, Rect2(PADDING * k, PADDING * k, inner.x, inner.y));
    box_->set_scale({k, k});
    // Scaling has to start from the top left corner; another pivot would shift the box away from
    // the position set above.
    box_->set_pivot_offset({0, 0});
    // The exit button lies outside the box and does not inherit its scale, so its size and margin
    // are multiplied here. At k = 1 the offsets are -68, 12, -12 and 68, a square of 56.
    float b = 56 * k, m = 12 * k;
    exit_button->set_offsets(-m - b, m, -m, m + b);
}

void SettingsMenu::_draw(Painter& p) {
    PanelStyle card = theme::card_style();
    // Taken from the box rather than worked out again, so the drawing matches the last layout. The
    // menu itself is not scaled, which is why radius, border and shadow are multiplied by hand.
    float k = box_->scale().x;
    card.radius *= k;
    card.border_width *= k;
    card.shadow_offset = card.shadow_offset * k;
    draw_panel(p, Rect2({0, 0}, size()), card);
    // A soft ribbon behind the title.
    Rect2 h(box_->position() + header->position() * k, header->size() * k);
    // The ribbon is at most 420 units wide before scaling, or as wide as a narrower header, and is
    // centred. It is 6 units shorter than the header at top and bottom, so a header of 74 gives a
    // ribbon of 62.
    float w = std::min(h.size.x, 420.0f * k);
    Rect2 ribbon(h.position.x + (h.size.x - w) / 2, h.position.y + 6 * k, w, h.size.y - 12 * k);
    // The shade is drawn first and 5 units lower, so the ribbon covers all but its lower edge. A
    // radius of half the height makes both ends round.
    p.rounded_rect(Rect2(ribbon.position + Vec2{0, 5 * k}, ribbon.size), ribbon.size.y / 2,
                   Color(0.85f, 0.5f, 0.25f, 0.25f));
    p.rounded_rect(ribbon, ribbon.size.y / 2, Color::rgb8(255, 214, 165));
    p.circle(ribbon.position + Vec2{26 * k, ribbon.size.y / 2}, 7 * k, Color::rgb8(255, 249, 238));
    p.circle(ribbon.end() - Vec2{26 * k, ribbon.size.y / 2}, 7 * k, Color::rgb8(255, 249, 238));
}

// --- showing -----------------------------------------------------------------------------------

void SettingsMenu::_ready() {
    Globals* g = Globals::get();
    if (!ready_called) {
        // _ready() can run again when the menu is shown again, and connecting a second time would
        // run each handler twice per signal.
        ready_called = true;
        if (g && g->settings()) g->settings()->cloud_save_changed.connect(this, &SettingsMenu::_on_cloudsave_settings_changed);
        if (g && g->games_service()) {
            GamesService* gs = g->games_service();
            gs->sign_in_success.connect(this, &SettingsMenu::_on_games_service_sign_in_success);
            gs->sign_in_failed.connect(this, &SettingsMenu::_on_games_service_sign_in_failed);
            gs->sign_out_success.connect(this, &SettingsMenu::_on_games_service_sign_out_success);
            gs->sign_out_failed.connect(this, &SettingsMenu::_on_games_service_sign_out_failed);
        }
        if (Screen* s = Screen::get()) s->screen_orientation_change.connect(this, &SettingsMenu::_on_orientation_change);
        Translations::get().locale_changed.connect(this, &SettingsMenu::_on_locale_changed);
    }
    // The Screen object has the first say; without it the shape of the visible area decides, and
    // without a tree the menu is laid out as landscape.
    int orientation = Screen::ORIENTATION_LANDSCAPE;
    if (Screen* s = Screen::get()) orientation = s->get_screen_orientation();
    else if (tree()) orientation = Screen::orientation_of(tree()->visible_size());
    arrange_for(orientation);
    BouncyMenu::_ready();

    // Texts come before the values below, and do not depend on Settings, so the menu is labelled
    // even when no settings exist.
    update_locale();
    std::shared_ptr<Settings> s = g ? g->settings() : nullptr;
    if (s) {
        bgm_slider->set_value(s->bgm_volume(), false);
        sfx_slider->set_value(s->sfx_volume(), false);
        ambience_slider->set_value(s->ambience_volume(), false);
        camera_slider->set_value(s->camera_speed(), false);
        // These two lines do what _on_CameraSlider_value_changed() would do for the loaded value.
        // Opening the menu therefore also leads to a save after SAVE_DELAY, if it stays open that
        // long.
        s->set_camera_speed(s->camera_speed());
        save_settings_timer->start(SAVE_DELAY);
        menu_bar_check->set_toggled(s->right_menu_bar());
        daytime_only_check->set_toggled(s->daytime_only());
        falling_leaves_check->set_toggled(s->falling_leaves());
        // Cloud saving shows as on only while signed in. The stored option is not changed, so it
        // can show again after a later sign-in.
        cloud_save_check->set_toggled(signed_in_now() && s->cloud_save());
        analytics_row->set_visible(s->analytics_eligible);
        analytics_check->set_toggled(s->analytics);
    }
    version_label->set_text(std::string(Globals::version_string));
    fill_languages();
}

void SettingsMenu::_exit_tree() {
    // The last change is never lost: closing saves as well.
    if (save_settings_timer->is_stopped() == false) save_settings_timer->stop();
    if (Globals* g = Globals::get()) g->request_save_settings();
    BouncyMenu::_exit_tree();
}

void SettingsMenu::_on_orientation_change(int orientation) { arrange_for(orientation); }

void SettingsMenu::_on_locale_changed(std::string) {
    update_locale();
    // Outside the tree the language buttons can wait: _ready() fills them again at the next
    // opening.
    if (is_inside_tree()) fill_languages();
}

bool SettingsMenu::signed_in_now() const {
    Globals* g = Globals::get();
    // A missing Globals or games service counts as signed out, so callers need no checks of their
    // own.
    return g && g->games_service() && g->games_service()->is_signed_in();
}

// The first row speaks for all, as update_locale() gives every slider row the same separation.
float SettingsMenu::slider_spacing() const { return slider_rows_.empty() ? 0 : slider_rows_[0]->separation(); }

void SettingsMenu::update_locale() {
    // English has its own title label and is the one locale that shows the feedback and contact
    // row.
    bool en = Globals::is_en_locale();
    title_art->set_visible(en);
    english_row->set_visible(en);
    title_label->set_visible(!en);
    title_label->set_text(tr("SETTINGS_TITLE"));
    // Same order as the slider table in build(), whose labels are matched by index.
    const char* slider_keys[] = {"SETTINGS_BGM", "SETTINGS_SFX", "SETTINGS_AMBIENCE", "SETTINGS_CAMERA_SPEED"};
    for (size_t i = 0; i < slider_labels_.size(); ++i) slider_labels_[i]->set_text(tr(slider_keys[i]));
    menu_bar_check->set_text(tr("SETTINGS_RIGHT_MENU"));
    cloud_save_check->set_text(tr("SETTINGS_CLOUD_SAVE"));
    daytime_only_check->set_text(tr("SETTINGS_DAYTIME_ONLY"));
    falling_leaves_check->set_text(tr("SETTINGS_FALLING_LEAVES"));
    analytics_check->set_text(tr("SETTINGS_ANALYTICS"));
    if (auto* l = dynamic_cast<Label*>(right_->get_node("LanguageCaption/Label"))) l->set_text(tr("SETTINGS_LANGUAGE"));
    credits_button->set_text(tr("SETTINGS_CREDITS"));
    faq_button->set_text(tr("SETTINGS_FAQ"));
    privacy_button->set_text(tr("SETTINGS_PRIVACY_POLICY"));
    feedback_button->set_text(tr("SETTINGS_FEEDBACK"));
    contact_button->set_text(tr("SETTINGS_CONTACT_SUPPORT"));
    show_sign_in_state();
    // German and Indonesian labels are long: their sliders sit closer.
    std::string locale = Translations::get().locale();
    // rfind() with position 0 tests for a prefix, so "de" and "de_AT" both get 5 while "en" gets
    // 15. The gap lies between the caption and the slider, so a smaller one leaves the slider more
    // room.
    float spacing = (locale.rfind("de", 0) == 0 || locale.rfind("id", 0) == 0) ? 5 : 15;
    for (auto* row : slider_rows_) row->set_separation(spacing);
    // New texts change the minimum size of the box and with it content_scale(), so the menu has to
    // be measured and laid out again.
    update_minimum_size();
    queue_layout();
}

void SettingsMenu::show_sign_in_state() {
    // The button names what a press will do, not the present state: signed in, it offers to sign
    // out.
    sign_in_button->set_text(tr(signed_in_now() ? "GOOGLE_PLAY_SIGN_OUT" : "GOOGLE_PLAY_SIGN_IN"));
}

void SettingsMenu::fill_languages() {
    auto& tr_table = Translations::get();
    std::vector<std::string> loaded = tr_table.loaded_locales();
    std::string list;
    for (const auto& l : loaded) list += (list.empty() ? "" : ", ") + l;
    log_info("Available locales: " + list);
    LanguageChoice choice = language_choice(loaded, tr_table.locale());
    // The names are kept because a button knows just its index; _on_Language_item_selected() looks
    // it up in this list. List and buttons must therefore be replaced together.
    shown_languages_ = choice.names;
    selected_language_ = choice.selected;
    // Loops over a copy, since freeing a row takes it out of the children list that is being
    // walked.
    for (Node* row : std::vector<Node*>(language_list->children())) Node::free_now(row);
    // The old buttons went away with their rows, so the pointers to them must be dropped before
    // new ones are added.
    language_buttons.clear();
    HBoxContainer* row = nullptr;
    for (size_t i = 0; i < shown_languages_.size(); ++i) {
        // Three buttons to a row: with five languages, i = 0 opens Row0 and i = 3 opens Row1,
        // which holds the last two. No languages means no rows at all.
        if (i % 3 == 0) {
            row = language_list->add<HBoxContainer>("Row" + std::to_string(i / 3));
            row->set_alignment(BoxAlign::CENTER);
            row->set_separation(10);
        }
        bool selected = int(i) == selected_language_;
        auto* b = row->add<PillButton>("Language" + std::to_string(i), selected ? chip_selected() : chip_face());
        TextStyle t = theme::button_text(20);
        if (!selected) {
            t.color = theme::ink();
            t.outline = 0;
        }
        b->label()->set_style(t);
        b->set_text(shown_languages_[i]);
        b->set_custom_minimum_size({160, 0});
        // A copy for the lambda, which runs long after the loop counter is gone.
        int index = int(i);
        b->pressed.connect([this, index]() { _on_Language_item_selected(index); }, this);
        if (selected) b->enable_outline();
        language_buttons.push_back(b);
    }
    update_minimum_size();
    queue_layout();
}

// --- sliders -----------------------------------------------------------------------------------

void SettingsMenu::_on_BGMSlider_value_changed(double value) {
    // The new volume applies at once, while the save waits. Each step of a drag starts the timer
    // again, so a whole drag ends in one save request, SAVE_DELAY after its last change. The other
    // three sliders work the same way.
    if (Globals* g = Globals::get(); g && g->settings()) g->settings()->set_bgm_volume(value);
    save_settings_timer->start(SAVE_DELAY);
}

void SettingsMenu::_on_SFXSlider_value_changed(double value) {
    if (Globals* g = Globals::get(); g && g->settings()) g->settings()->set_sfx_volume(value);
    save_settings_timer->start(SAVE_DELAY);
}

void SettingsMenu::_on_AmbienceSlider_value_changed(double value) {
    if (Globals* g = Globals::get(); g && g->settings()) g->settings()->set_ambience_volume(value);
    save_settings_timer->start(SAVE_DELAY);
}

void SettingsMenu::_on_CameraSlider_value_changed(double value) {
    if (Globals* g = Globals::get(); g && g->settings()) g->settings()->set_camera_speed(value);
    save_settings_timer->start(SAVE_DELAY);
}

void SettingsMenu::_on_SaveSettingsTimer_timeout() {
    // Reached when no slider has moved for SAVE_DELAY; if the menu closes earlier, _exit_tree()
    // makes the request instead.
    if (Globals* g = Globals::get()) g->request_save_settings();
}

// --- toggles -----------------------------------------------------------------------------------

void SettingsMenu::_on_MenuBarCheckButton_pressed() {
    Globals* g = Globals::get();
    // Without settings there is nothing to flip, so the press has no effect and no sound.
    if (!g || !g->settings()) return;
    press_sound->play_effect();
    g->settings()->set_right_menu_bar(!g->settings()->right_menu_bar());
    // Read back from the settings instead of trusting the button's own state, so the button shows
    // what the setter really stored. The next two toggles follow the same pattern.
    menu_bar_check->set_toggled(g->settings()->right_menu_bar());
    g->request_save_settings();
}

void SettingsMenu::_on_DaytimeOnlyCheckButton_pressed() {
    Globals* g = Globals::get();
    if (!g || !g->settings()) return;
    press_sound->play_effect();
    g->settings()->set_daytime_only(!g->settings()->daytime_only());
    daytime_only_check->set_toggled(g->settings()->daytime_only());
    g->request_save_settings();
}

void SettingsMenu::_on_FallingLeavesCheckButton_pressed() {
    Globals* g = Globals::get();
    if (!g || !g->settings()) return;
    press_sound->play_effect();
    g->settings()->set_falling_leaves(!g->settings()->falling_leaves());
    falling_leaves_check->set_toggled(g->settings()->falling_leaves());
    g->request_save_settings();
}

void SettingsMenu::_on_AnalyticsCheckButton_pressed() {
    Globals* g = Globals::get();
    if (!g || !g->settings()) return;
    press_sound->play_effect();
    auto s = g->settings();
    // A plain field with no setter, so switching analytics itself on or off has to be done here as
    // well.
    s->analytics = !s->analytics;
    analytics_check->set_toggled(s->analytics);
    if (s->analytics) {
        g->enable_analytics();
    } else {
        g->disable_analytics();
        // Switching off is confirmed with a notice, switching on happens silently. Without a UI
        // the notice is skipped but the change still holds.
        if (UI* ui = UI::get())
            ui->open_long_notification(tr("ANALYTICS_DISABLED"), tr("AREYOUSURE_DESCR1"), false, PopupIcon(ICON_CONFUSED, 110));
    }
    g->request_save_settings();
}

void SettingsMenu::_on_CloudSaveCheckButton_pressed() {
    Globals* g = Globals::get();
    if (!g || !g->settings()) return;
    press_sound->play_effect();
    // Takes the wish from the button and does not flip the setting as the other toggles do: while
    // signed out the button shows off even though the stored option may be on, so the two can
    // differ.
    bool wanted = cloud_save_check->is_toggled();
    if (signed_in_now()) {
        // The setter is skipped when the value is already stored, so an unchanged option does not
        // go through the change handling again.
        if (g->settings()->cloud_save() != wanted) g->settings()->set_cloud_save(wanted);
        // Called directly rather than left to its timer, and for both directions of the switch.
        g->_on_CloudSaveTimer_timeout();
    } else {
        // Signed out, the button goes back to off and the stored option stays untouched; the
        // notice tells the player why.
        cloud_save_check->set_toggled(false);
        if (UI* ui = UI::get())
            ui->open_long_notification(tr("ERROR_GPS_NOT_SIGNED_IN"), tr("ERROR_GPS_NOT_SIGNED_IN_CLOUD_SAVE"), false,
                                       PopupIcon(ICON_CLOUD, 110));
    }
}

void SettingsMenu::_on_cloudsave_settings_changed(bool value) {
    // The option may change to on while nobody is signed in. The button still shows off then, but
    // the new value is saved all the same.
    cloud_save_check->set_toggled(value && signed_in_now());
    if (Globals* g = Globals::get()) g->request_save_settings();
}

// --- sign-in -----------------------------------------------------------------------------------

void SettingsMenu::_on_GooglePlaySignIn_pressed() {
    press_sound->play_effect();
    Globals* g = Globals::get();
    GamesService* gs = g ? g->games_service() : nullptr;
    // Without a games service there is nothing to sign in to: the press only sounds.
    if (!gs) return;
    UI* ui = UI::get();
    // Read once, so the text of the popup and the request sent below agree.
    bool in = gs->is_signed_in();
    // Opened before the request, so that a result arriving right away already finds a popup to
    // close. It stays up until one of the four result handlers calls close_sign_in_popup().
    if (ui) sign_in_popup_ = ui->open_load_notification(tr(in ? "MSG_GPS_SIGN_OUT" : "MSG_GPS_SIGN_IN"));
    if (in)
        gs->sign_out();
    else
        gs->sign_in();
}

void SettingsMenu::close_sign_in_popup() {
    // With no popup open this does nothing, so a second call in a row is fine, as when a success
    // is turned into a failure. The pointer is cleared even if the UI is gone.
    if (UI* ui = UI::get(); ui && sign_in_popup_) ui->close_load_notification(sign_in_popup_.get());
    sign_in_popup_.reset();
}

void SettingsMenu::_on_games_service_sign_in_success(std::string) {
    Globals* g = Globals::get();
    // Stored before the tree check below: the result counts even if the menu was closed while the
    // request was running, and just the display is skipped.
    if (g && g->settings()) {
        g->settings()->signed_in = true;
        g->request_save_settings();
    }
    close_sign_in_popup();
    if (!is_inside_tree()) return;
    // The signal alone is not enough: if the service itself does not report a signed-in player,
    // the result is shown as a failure. The handler ignores the code, so -1 has no effect of its
    // own.
    if (!signed_in_now()) {
        _on_games_service_sign_in_failed(-1);
        return;
    }
    show_sign_in_state();
    // The option kept while signed out becomes visible again here.
    bool cloud = g && g->settings() && g->settings()->cloud_save();
    cloud_save_check->set_toggled(cloud);
    log_info(std::string("Sign in success, cloud save option was ") + (cloud ? "true" : "false"));
}

void SettingsMenu::_on_games_service_sign_in_failed(int) {
    close_sign_in_popup();
    if (!is_inside_tree()) return;
    cloud_save_check->set_toggled(false);
    // Set directly instead of through show_sign_in_state(), so the text follows the reported
    // result and not the service's state at this moment.
    sign_in_button->set_text(tr("GOOGLE_PLAY_SIGN_IN"));
    if (UI* ui = UI::get()) ui->open_long_notification(tr("MSG_GPS_TITLE"), tr("ERROR_GPS_SIGN_IN_ERROR"), false);
}

void SettingsMenu::_on_games_service_sign_out_success() {
    Globals* g = Globals::get();
    if (g && g->settings()) {
        g->settings()->signed_in = false;
        g->request_save_settings();
    }
    close_sign_in_popup();
    if (!is_inside_tree()) return;
    sign_in_button->set_text(tr("GOOGLE_PLAY_SIGN_IN"));
    UI* ui = UI::get();
    // A player with cloud saving on gets the longer notice, as signing out also stops that; others
    // get a short one.
    if (ui && g && g->settings() && g->settings()->cloud_save())
        ui->open_long_notification(tr("MSG_GPS_SIGNED_OUT"), tr("MSG_GPS_STOP_CLOUDSAVE"), false);
    else if (ui)
        ui->open_notification(tr("MSG_GPS_SIGNED_OUT"));
    // Changes just the button. The stored option stays as it was, and
    // _on_games_service_sign_in_success() shows it again.
    cloud_save_check->set_toggled(false);
}

void SettingsMenu::_on_games_service_sign_out_failed() {
    close_sign_in_popup();
    if (!is_inside_tree()) return;
    // The player is still signed in, so the button goes on offering to sign out and the cloud save
    // toggle is left alone.
    sign_in_button->set_text(tr("GOOGLE_PLAY_SIGN_OUT"));
    if (UI* ui = UI::get()) ui->open_long_notification(tr("MSG_GPS_TITLE"), tr("ERROR_GPS_SIGN_OUT_ERROR"), false);
}

// --- language ----------------------------------------------------------------------------------

void SettingsMenu::_on_Language_item_selected(int index) {
    // The index refers to shown_languages_ as last filled, so anything outside that list is
    // ignored.
    if (index < 0 || index >= int(shown_languages_.size())) return;
    std::string locale = locale_of(shown_languages_[size_t(index)]);
    if (locale.empty()) return;
    log_info("Selected locale: " + locale);
    // The texts are not refreshed here: locale_changed leads to _on_locale_changed(), which does
    // it for this and any other change of locale.
    Translations::get().set_locale(locale);
    if (Globals* g = Globals::get(); g && g->settings()) {
        g->settings()->set_language(locale);
        g->request_save_settings();
    }
}

// --- links and mail -----------------------------------------------------------------------------

Task SettingsMenu::open_link(std::string url) {
    press_sound->play_effect();
    // The press is heard before the browser takes the focus.
    co_await wait_seconds(0.15);
    // The url was taken by value, so the coroutine holds its own copy through the wait; a
    // reference to the caller's temporary might no longer be valid here.
    open_url(url);
}

Task SettingsMenu::_on_Credits_pressed() {
    press_sound->play_effect();
    if (UI* ui = UI::get()) ui->open_credits();
    // Nothing to wait for, but a co_return is what makes this function a coroutine that can return
    // a Task like the link handlers.
    co_return;
}

// The link handlers play no sound themselves, because open_link() does.
Task SettingsMenu::_on_Faq_pressed() { co_await open_link(web::faq_url()); }
Task SettingsMenu::_on_PrivacyPolicy_pressed() { co_await open_link(web::privacy_policy_url()); }
Task SettingsMenu::_on_SubmitFeedback_pressed() { co_await open_link(web::feedback_url()); }

void SettingsMenu::_on_ReportBug_pressed() {
    press_sound->play_effect();
    UI* ui = UI::get();
    if (!ui) return;
    std::string text =
        "\nplease read the faq before sending a report!\n\nopen email client to report a bug?\n\nyou can attach "
        "screenshots or a video of the bug too.";
    // The mail opens from the first callback, after the player confirms; the second is empty, so
    // declining does nothing more.
    ui->open_confirmation_menu(PopupIcon(ICON_MAILBUN, 110), std::string("contact support"), text,
                               UiCallback(this, [this]() { open_mailto(); }), UiCallback(), false);
}

void SettingsMenu::open_mailto() {
    // Without a tree the report gives the resolution as (0, 0). Fractions of a pixel are cut off
    // by the int casts.
    Vec2 size = tree() ? tree()->window_size() : Vec2{};
    open_mail_link(web::support_mail(), mail_body(os_name(), device_model(), int(size.x), int(size.y)));
}

// --- the hidden entrance -----------------------------------------------------------------------

void SettingsMenu::_on_SettingsHeader_gui_input(InputEvent& e) {
    if (e.is_action_pressed("ui_touch")) {
        // Arms the tap, so a release counts only if its press began on the header too.
        can_do_action = true;
    } else if (e.is_action_released("ui_touch")) {
        // The counter goes up only for an armed release, since && stops before the increment
        // otherwise. The third tap opens the menu and sets the count to 0. No time limit applies:
        // two taps now and one later still make three.
        if (can_do_action && ++settings_taps >= 3) {
            settings_taps = 0;
            if (UI* ui = UI::get()) ui->open_report_bug_menu();
        }
        can_do_action = false;
    }
}
