#pragma once
// The notice that greets a player coming back to a full tip jar: the usual long notice with a
// Collect All button that empties the jar into the wallet in one go (OK just closes it).
// It shows the brimming jar above its text.

#include "engine/core/task.h"
#include "game/ui/long_notification.h"

class FullTipJarNotification : public LongNotification {
public:
    FullTipJarNotification();

    PillButton* collect_all_button = nullptr;
    SoundEffect* collect_all_sound = nullptr;

    void update_locale() override;
    // Waits for the wallet and the island, then credits every tip still in the jar, once.
    eng::Task _on_CollectAll_pressed();

protected:
    void _ready() override;

private:
    bool collecting_ = false;
};
