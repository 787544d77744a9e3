/*
 * Records the shown item's id as read and requests a save before the base class handles OK.
 */
#include "game/ui/news_popup.h"

#include "game/state/globals.h"
#include "game/state/news.h"

void NewsPopup::_on_Ok_pressed() {
    Globals* g = Globals::get();
    if (g && g->news_save && news_id_) {
        g->news_save->last_read_news = *news_id_;
        g->request_save("news");
    }
    LongNotification::_on_Ok_pressed();
}
