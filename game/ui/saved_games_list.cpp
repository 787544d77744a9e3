/*
 * Builds a modal list of snapshots and turns presses into calls on the local games service.
 * attach() hooks the list to the service's callbacks, the constructor builds the cards, and the
 * handlers call pick, delete_snapshot or close_list. g_list names the list on screen and is
 * cleared as soon as closing starts, before the node is freed. answered_ is set by the first final
 * answer or by dismiss(), after which presses do nothing; deleting a row leaves it unset, so the
 * list stays usable.
 */
#include "game/ui/saved_games_list.h"

#include "engine/core/log.h"
#include "engine/i18n/translation.h"
#include "engine/scene/scene_tree.h"
#include "game/ui/pill_button.h"
#include "game/ui/theme.h"

using namespace eng;

namespace {
SavedGamesList* g_list = nullptr;

constexpr const char* ISLAND = "\xF0\x9F\x8F\x9D\xEF\xB8\x8F";  // 🏝️
constexpr const char* CLOUD = "\xE2\x98\x81\xEF\xB8\x8F";        // ☁️
constexpr const char* BIN = "\xF0\x9F\x97\x91\xEF\xB8\x8F";      // 🗑️
constexpr const char* PREFIX = "Pome Lune save from ";
constexpr const char* DEVICE = " from device ";

PanelStyle row_style() {
    PanelStyle s;
    s.bg = Color::rgb8(255, 240, 222);
    s.radius = 20;
    s.border = Color::rgb8(240, 212, 176);
    s.border_width = 3;
    s.padding = 14;
    return s;
}

ButtonStyle bin_style(bool armed) {
    ButtonStyle b;
    Color face = armed ? theme::no_face() : Color::rgb8(246, 226, 206);
    Color edge = armed ? Color::rgb8(200, 90, 80) : Color::rgb8(226, 196, 166);
    b.normal = {face, 18, edge, 3};
    b.hover = {armed ? Color::rgb8(248, 146, 130) : Color::rgb8(250, 234, 216), 18, edge, 3};
    b.pressed = {armed ? Color::rgb8(226, 112, 98) : Color::rgb8(238, 214, 190), 18, edge, 3};
    b.text = theme::button_text(20);
    b.padding = {14, 10};
    return b;
}
}  // namespace

SavedGamesList::SavedGamesList(LocalGamesService& service, const LocalGamesService::ListView& view)
    : CanvasLayer("SavedGamesList", LAYER), service_(service) {
    g_list = this;
    auto* root = add<Control>("Root");
    root->set_anchors_preset(LayoutPreset::FULL_RECT);
    PanelStyle dim;
    dim.bg = theme::dimmer();
    auto* shade = root->add<Panel>("Dim", dim);
    shade->set_anchors_preset(LayoutPreset::FULL_RECT);
    // The shade stops mouse input meant for whatever lies below, while the centring container
    // above it lets clicks outside the card fall through to it.
    shade->set_mouse_filter(MouseFilter::STOP);
    auto* center = root->add<CenterContainer>("Center");
    center->set_anchors_preset(LayoutPreset::FULL_RECT);
    center->set_mouse_filter(MouseFilter::IGNORE);
    auto* card = center->add<Panel>("Card", theme::card_style());
    card->set_custom_minimum_size({680, 0});
    auto* box = card->add<VBoxContainer>("Box");
    box->set_separation(12);

    auto* cloud = box->add<TextureRect>("Cloud");
    cloud->set_emoji(CLOUD);
    cloud->set_custom_minimum_size({0, 64});
    auto* title = box->add<Label>("Title", view.title, theme::title_text(38));
    title->set_align(HAlign::CENTER);
    auto* hint = box->add<Label>("Hint", tr("CLOUD_SAVE_LIST_DESCR"), theme::body_text(20));
    hint->set_autowrap(true);
    hint->set_align(HAlign::CENTER);
    hint->set_custom_minimum_size({600, 0});

    rows_box_ = box->add<VBoxContainer>("Snapshots");
    rows_box_->set_separation(10);
    for (const auto& info : view.snapshots) add_row(info, view.allow_delete);

    start_fresh_ = box->add<PillButton>("StartFresh", theme::ok_face());
    start_fresh_->set_text(tr("CLOUD_SAVE_NEW_GAME"));
    start_fresh_->set_h_size_flags(SIZE_SHRINK_CENTER);
    start_fresh_->pressed.connect([this]() { _on_start_fresh_pressed(); }, this);
}

SavedGamesList::~SavedGamesList() {
    // A replaced list is freed after its successor has registered itself, so only a list that is
    // still current may clear the pointer.
    if (g_list == this) g_list = nullptr;
}

SavedGamesList* SavedGamesList::current() { return g_list; }

void SavedGamesList::attach(SceneTree& tree, LocalGamesService& service) {
    SceneTree* t = &tree;
    LocalGamesService* s = &service;
    // Only pointers are captured, so the tree and the service must still exist whenever this is
    // called.
    service.present_list = [t, s](const LocalGamesService::ListView& view) {
        if (g_list) g_list->dismiss();
        t->root()->add_child(new SavedGamesList(*s, view));
    };
    service.dismiss_list = []() {
        if (g_list) g_list->dismiss();
    };
}

// Cuts the prefix only at the very start, then splits at the last device marker: "Pome Lune save
// from Friday from device Attic" gives "Friday" and "Attic". Without the marker the whole
// remaining text is the time and the computer is empty, which makes add_row leave out the device
// line.
std::pair<std::string, std::string> SavedGamesList::describe(const std::string& description) {
    std::string d = description;
    if (d.rfind(PREFIX, 0) == 0) d = d.substr(std::string(PREFIX).size());
    auto at = d.rfind(DEVICE);
    if (at == std::string::npos) return {d, {}};
    return {d.substr(0, at), d.substr(at + std::string(DEVICE).size())};
}

void SavedGamesList::add_row(const SnapshotInfo& info, bool allow_delete) {
    Row row;
    row.name = info.name;
    auto* card = rows_box_->add<Panel>("Snapshot", row_style());
    row.card = card;
    auto* line = card->add<HBoxContainer>("Line");
    line->set_separation(14);
    auto* picture = line->add<TextureRect>("Island");
    picture->set_emoji(ISLAND);
    picture->set_custom_minimum_size({56, 56});
    auto* texts = line->add<VBoxContainer>("Texts");
    texts->set_h_size_flags(SIZE_EXPAND_FILL);
    texts->set_separation(2);
    auto [when, device] = describe(info.description);
    texts->add<Label>("When", when, theme::body_text(22));
    TextStyle small = theme::body_text(17);
    small.bold = false;
    small.color = Color::rgb8(150, 112, 86);
    if (!device.empty()) texts->add<Label>("Device", "\xF0\x9F\x92\xBB " + device, small);  // 💻
    row.restore = line->add<PillButton>("Restore", theme::yes_face());
    row.restore->set_text(tr("CLOUD_SAVE_RESTORE"));
    row.restore->set_v_size_flags(SIZE_SHRINK_CENTER);
    // info belongs to the caller's view, so the handlers hold their own copy of the name.
    std::string name = info.name;
    row.restore->pressed.connect([this, name]() { _on_restore_pressed(name); }, this);
    if (allow_delete) {
        auto* bin = line->add<Button>("Delete");
        bin->set_icon_emoji(BIN);
        bin->set_style(bin_style(false));
        bin->set_v_size_flags(SIZE_SHRINK_CENTER);
        bin->pressed.connect([this, name]() { _on_bin_pressed(name); }, this);
        row.bin_button = bin;
    }
    // The row keeps plain pointers into the card's subtree, so a card and its row have to be
    // removed together.
    rows_.push_back(row);
}

void SavedGamesList::_on_restore_pressed(const std::string& name) {
    if (answered_) return;
    // Set before the service is called, because the node lives on until its queued free and a
    // second press must not answer again.
    answered_ = true;
    log_info("Saved games: restoring " + name);
    service_.pick(name);
    close();
}

void SavedGamesList::_on_bin_pressed(const std::string& name) {
    if (answered_) return;
    for (auto it = rows_.begin(); it != rows_.end(); ++it) {
        if (it->name != name) {
            // Only one bin is armed at a time.
            if (it->bin_armed && it->bin_button) {
                it->bin_armed = false;
                it->bin_button->set_style(bin_style(false));
                it->bin_button->set_text("");
            }
            continue;
        }
        if (!it->bin_armed) {
            // The first tap asks; the second deletes.
            it->bin_armed = true;
            it->bin_button->set_style(bin_style(true));
            it->bin_button->set_text(tr("CLOUD_SAVE_DELETE_CONFIRM"));
            // Going on instead of stopping lets the loop disarm a later row: with C armed, a tap
            // on A arms A, then reaches C and resets it.
            continue;
        }
        // A refused deletion leaves the row and its armed bin as they are, so the next tap tries
        // again.
        if (!service_.delete_snapshot(name)) return;
        Node::free_now(it->card);
        rows_.erase(it);
        break;
    }
    // Nothing left to restore: the list is left.
    if (rows_.empty()) _on_start_fresh_pressed();
}

void SavedGamesList::_on_start_fresh_pressed() {
    if (answered_) return;
    answered_ = true;
    service_.close_list();
    close();
}

// Does not call the service back, since the request came from there; marking the list answered
// silences its buttons until it is freed.
void SavedGamesList::dismiss() {
    answered_ = true;
    close();
}

void SavedGamesList::close() {
    if (g_list == this) g_list = nullptr;
    queue_free();
}
