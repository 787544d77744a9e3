#include "game/state/web_addresses.h"

#ifndef POME_WEB_HOST
#define POME_WEB_HOST "https://pomelune.example"
#endif

namespace web {

std::string host() { return POME_WEB_HOST; }

std::string fill_addresses(const std::string& text) {
    std::string out = text;
    auto replace = [&out](const std::string& what, const std::string& with) {
        for (size_t pos = out.find(what); pos != std::string::npos; pos = out.find(what, pos + with.size()))
            out.replace(pos, what.size(), with);
    };
    replace("{eula_url}", eula_url());
    replace("{privacy_policy_url}", privacy_policy_url());
    return out;
}

}  // namespace web
