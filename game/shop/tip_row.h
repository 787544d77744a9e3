#pragma once
// One row of the tip jar menu: the bun that left the tip (its portrait and name, or a shadow
// and "???" for a bun never seen), the object it sat at (with a heart when that is one of
// its favourites) and the amount. A tap collects it with a little pop; Collect All collects
// it at once. The row refers to the very entry held in the jar and credits the wallet only
// when the jar really gave that entry up, so a tip is never paid twice.

#include "engine/core/task.h"
#include "engine/ui/controls.h"
#include "game/state/wallet.h"
#include "game/ui/scrollable_slot.h"

class ItemTexture;
class CurrencyIcon;

class TipRow : public ScrollableSlot {
public:
    // The row's height; the menu lays rows out by hand at index x this.
    static constexpr float ROW_HEIGHT = 100;
    static constexpr float AVATAR_SIDE = 84;
    static constexpr int ITEM_ICON_SIZE = 64;
    // A bun not seen yet: a shadow of this colour.
    static eng::Color unseen_tint() { return eng::Color::rgb8(0x5a, 0x51, 0x4b); }

    TipRow();

    int bun_id = 0;
    int item_id = 0;
    bool flip_bg = false;
    Wallet::TipPtr tip_dict;
    // Set by the first collection; a second one does nothing.
    bool collected = false;

    eng::Control* avatar = nullptr;
    eng::Label* name_label = nullptr;
    ItemTexture* item_icon = nullptr;
    eng::Control* favorite_heart = nullptr;
    CurrencyIcon* carrot_icon = nullptr;
    eng::Label* amount_label = nullptr;
    SoundEffect* collect_sound = nullptr;

    // Before the row enters the list.
    void init(int bun_id, int item_id, bool flip, Wallet::TipPtr td);

    // A tap: the row pops away, and then the tip is credited and remove_tip emitted.
    eng::Task collect_tip();
    // Credited at once; remove_tip_only is emitted at once.
    void collect_only();
    // Credited at once, then the row pops away after (index mod 6) x 0.05 s and emits
    // remove_tip_only.
    eng::Task collect_all(int index);
    // Takes the entry out of the jar and credits it; false (nothing credited) when the jar no
    // longer held it. Asks for the wallet to be saved.
    bool update_wallet();
    // The menu is closing while the tap's pop runs: the tapped tip is paid now, and the pop's
    // end pays nothing.
    void settle();
    // A pop (tap or Collect All) is running.
    bool is_leaving() const { return leaving_; }

    // The row's staggered pop-in as the list is shown: after (index mod 6) x 0.05 + 0.15 s.
    void pop_in(int index);

    eng::Signal<TipRow*> remove_tip;
    eng::Signal<TipRow*> remove_tip_only;

    void _draw(eng::Painter& p) override;

protected:
    void _ready() override;
    void _layout() override;
    void _on_slot_release() override;

private:
    void fill_from_records();
    eng::Task pop_away(double delay, double fade);
    bool leaving_ = false;
};
