#pragma once
// The tip jar: one row per tip that leaving buns put into the jar, oldest first, a tap on a
// row to collect it and Collect All to empty the jar at once; an empty jar shows its picture
// instead. Collected tips go straight into the wallet. Made at its first opening and kept;
// every opening lists the jar afresh. While it is shown it follows the jar: a tip arriving
// gets its row, and the jar emptying shows the empty picture.

#include <vector>

#include "engine/ui/controls.h"
#include "game/state/wallet.h"
#include "game/ui/bouncy_menu.h"

class TipRow;
class TitleRibbon;
class ShopButton;
class TextButton_TR;
class Menu_Button;
class Menu_ScrollContainer;

class TipsMenu : public BouncyMenu {
public:
    // Margins of the list box (top, bottom) by orientation.
    static constexpr float LANDSCAPE_TOP = 15, LANDSCAPE_BOTTOM = 15;
    static constexpr float PORTRAIT_TOP = 50, PORTRAIT_BOTTOM = 40;
    static constexpr float CARD_WIDTH = 720;

    TipsMenu();

    eng::Control* content = nullptr;
    eng::Panel* card = nullptr;
    TitleRibbon* header_en = nullptr;
    eng::Label* header_tr = nullptr;
    Menu_ScrollContainer* tips_scrollcontainer = nullptr;
    // The rows, placed by hand at index x slot_height.
    eng::Control* list = nullptr;
    ShopButton* collectall_button_en = nullptr;
    TextButton_TR* collectall_button_tr = nullptr;
    // The Collect All of the locale.
    Menu_Button* collectall_button = nullptr;
    eng::Control* no_tips_picture = nullptr;
    eng::Tween* row_tween = nullptr;
    eng::Tween* display_tween = nullptr;
    SoundEffect* collect_all_sound = nullptr;

    float slot_height = 0;
    bool no_tips_display = false;
    bool flip = false;
    bool collect_all_in_progress = false;

    // Rows in list order.
    std::vector<TipRow*> rows() const;
    // How many whole rows the list box shows.
    int visible_row_count() const;

    void add_tip(const Wallet::TipPtr& tip, bool flip);
    void _on_remove_tip(TipRow* row);
    void _on_remove_tip_only(TipRow* row);
    void _on_add_tip(Wallet::TipPtr tip);
    void _on_empty_tipjar();
    eng::Task switch_to_tips_display();
    eng::Task switch_to_no_tips_display();
    void _on_CollectAll_pressed();
    void _on_screen_orientation_change(int orientation);
    void update_locale();
    void stop_and_reset_all_tweens() override;

    eng::Signal<> exit_tips_menu;

protected:
    void _ready() override;
    void _exit_tree() override;
    void _layout() override;

private:
    eng::Task show_rows();
    void clear_rows();
    void take_out(TipRow* row);
    void connect_once();
    eng::Vec2 view_size() const;
    float header_space() const;
    float footer_space() const;
    int orientation_ = 0;
    // Each opening counts, so a show still waiting for the wallet from an earlier opening
    // gives way.
    int show_generation_ = 0;
};
