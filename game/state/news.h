#pragma once
// The id of the last news item shown to the player; a fetched item shows only when its id
// differs. The news popup sets it and asks for a deferred save.

#include "engine/io/record.h"

class News : public eng::Record {
public:
    int last_read_news = 0;

    std::string record_type() const override { return "News"; }
    void declare_fields(eng::RecordFields& fields) const override;
};
