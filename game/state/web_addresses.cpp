/*
 * Returns the build's web settings as strings. Each macro has a default that applies only when the
 * build has not defined it, and several defaults are built on POME_WEB_HOST, so overriding the
 * host moves them too.
 */
#include "game/state/web_addresses.h"

#ifndef POME_WEB_HOST
#define POME_WEB_HOST "https://pomelune.example"
#endif

namespace web {

#ifndef POME_SUPPORT_MAIL
#define POME_SUPPORT_MAIL "support@pomelune.example"
#endif
#ifndef POME_FEEDBACK_URL
// Adjacent string literals are joined at compile time, so an overriding host must itself be a
// quoted literal. The paths start with a slash, so the host should not end with one.
#define POME_FEEDBACK_URL POME_WEB_HOST "/feedback"
#endif
#ifndef POME_NEWS_JSON_URL
#define POME_NEWS_JSON_URL POME_WEB_HOST "/news/news.json"
#endif
#ifndef POME_NEWS_IMAGES_URL
#define POME_NEWS_IMAGES_URL POME_WEB_HOST "/news/images/"
#endif
#ifndef POME_REPORT_PROXY_URL
#define POME_REPORT_PROXY_URL POME_WEB_HOST "/proxy.php"
#endif
#ifndef POME_TRACKER_URL
#define POME_TRACKER_URL "https://tracker.pomelune.example"
#endif
#ifndef POME_TRACKER_KEY
#define POME_TRACKER_KEY ""
#endif
#ifndef POME_REPORT_LABEL_BUG
#define POME_REPORT_LABEL_BUG "5f0c1a2b3c4d5e6f7a8b9c01"
#endif
#ifndef POME_REPORT_LABEL_FEEDBACK
#define POME_REPORT_LABEL_FEEDBACK "5f0c1a2b3c4d5e6f7a8b9c02"
#endif

std::string host() { return POME_WEB_HOST; }
std::string feedback_url() { return POME_FEEDBACK_URL; }
std::string support_mail() { return POME_SUPPORT_MAIL; }
std::string news_json_url() { return POME_NEWS_JSON_URL; }
std::string news_images_url() { return POME_NEWS_IMAGES_URL; }
std::string report_proxy_url() { return POME_REPORT_PROXY_URL; }
std::string tracker_url() { return POME_TRACKER_URL; }
std::string tracker_key() { return POME_TRACKER_KEY; }
std::string report_label_bug() { return POME_REPORT_LABEL_BUG; }
std::string report_label_feedback() { return POME_REPORT_LABEL_FEEDBACK; }
bool reports_allow_plain_http() {
#ifdef POME_RELEASE_BUILD
    // Only whether the macro is defined matters: defining it as 0 still gives false.
    return false;
#else
    return true;
#endif
}

std::string fill_addresses(const std::string& text) {
    std::string out = text;
    auto replace = [&out](const std::string& what, const std::string& with) {
        // The search resumes behind the inserted text, so an address is not scanned for its own
        // placeholder and the loop ends. A 30-character address put in at position 5 continues the
        // search at 35.
        for (size_t pos = out.find(what); pos != std::string::npos; pos = out.find(what, pos + with.size()))
            out.replace(pos, what.size(), with);
    };
    replace("{eula_url}", eula_url());
    replace("{privacy_policy_url}", privacy_policy_url());
    return out;
}

}  // namespace web
