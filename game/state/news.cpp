/*
 * Registers the saved news id as an integer defaulting to 0.
 */
#include "game/state/news.h"

#include <nlohmann/json.hpp>

void News::declare_fields(eng::RecordFields& f) const {
    f.member("last_read_news", eng::FieldType::integer(), 0, &News::last_read_news);
}
