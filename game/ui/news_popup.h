#pragma once
// The news popup: the fetched title, text and picture. Only its OK marks the item as read;
// any other way out leaves it to show again at the next fetch.

#include "game/ui/long_notification.h"

class NewsPopup : public LongNotification {
public:
    explicit NewsPopup(std::optional<int> news_id) : LongNotification("NewsPopup"), news_id_(news_id) {}
    void _on_Ok_pressed() override;

private:
    std::optional<int> news_id_;
};
