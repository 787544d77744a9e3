/*
 * Fetches the news document and then its picture, one request after the other, and reports the end
 * with news_loaded. get_news starts the first request, _on_document checks and stores the texts
 * and starts the second, and _on_picture stores the image. fetching_ is held across both requests,
 * and a fetch ends in finish whether it worked or failed. The texts come from outside the game, so
 * links and pictures in them are filtered before they are stored.
 */
#include "game/ui/news_feed.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>

#include "engine/core/deferred.h"
#include "engine/core/log.h"
#include "engine/i18n/translation.h"
#include "engine/platform/os.h"
#include "game/state/globals.h"
#include "game/state/web_addresses.h"

using namespace eng;

namespace {
const SystemClock& fallback_clock() {
    static SystemClock c;
    return c;
}
const Clock& game_clock() {
    Globals* g = Globals::get();
    return g ? g->clock() : static_cast<const Clock&>(fallback_clock());
}

// The game's own pictures are emoji: no path, no address, nothing ASCII.
bool own_picture(const std::string& name) {
    if (name.empty()) return false;
    // UTF-8 writes characters outside ASCII in bytes of 0x80 and up, so a single letter, dot or
    // slash refuses the name.
    for (unsigned char c : name)
        if (c < 0x80) return false;
    return true;
}

// The text of one locale from an object of locale -> text, or none.
std::optional<std::string> entry(const nlohmann::json& obj, const std::string& locale) {
    auto it = obj.find(locale);
    if (it == obj.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}
}  // namespace

// A POME_OFFLINE that is set but empty does not count. The empty addresses returned for an offline
// run make get_news end with NOT_SENT.
NewsFeed::Config NewsFeed::Config::from_build() {
    // Test runs say POME_OFFLINE: they never reach out to the maker's server.
    if (const char* off = std::getenv("POME_OFFLINE"); off && *off) return {};
    return {web::news_json_url(), web::news_images_url(), {}};
}

NewsFeed::NewsFeed(Config config) : Node("NewsFeed"), config_(std::move(config)) {
    document_ = add<HttpRequestNode>("NewsRequest", game_clock());
    picture_ = add<HttpRequestNode>("NewsImageRequest", game_clock());
    document_->request_completed.connect(this, &NewsFeed::_on_document);
    picture_->request_completed.connect(this, &NewsFeed::_on_picture);
}

std::string NewsFeed::news_locale(const std::string& locale) {
    // zh_TW stays whole, en_US becomes en, and a locale with no underscore comes back unchanged.
    if (locale.rfind("zh", 0) == 0) return locale;
    return locale.substr(0, locale.find('_'));
}

// Walks the text once, copying what it lets through. A refused link loses both its tags and keeps
// its words, so a bad link around "hi" leaves just hi. The count drops the next closing tag after
// a refused opening one, which also fits a refused link nested in a good one. A link or picture
// tag that is never completed cuts off the rest of the text.
std::string NewsFeed::sanitize(const std::string& in) {
    std::string out;
    int dropped_links = 0;
    size_t i = 0;
    while (i < in.size()) {
        if (in.compare(i, 5, "[url=") == 0) {
            size_t close = in.find(']', i);
            if (close == std::string::npos) break;
            std::string target = in.substr(i + 5, close - i - 5);
            if (is_web_url(target)) {
                out += in.substr(i, close - i + 1);
            } else {
                ++dropped_links;  // the link goes, its words stay
            }
            i = close + 1;
        } else if (in.compare(i, 6, "[/url]") == 0) {
            if (dropped_links > 0)
                --dropped_links;
            else
                out += "[/url]";
            i += 6;
        } else if (in.compare(i, 4, "[img") == 0 && (in[i + 4] == ']' || in[i + 4] == '=')) {
            size_t open_end = in.find(']', i);
            size_t end = in.find("[/img]", i);
            if (open_end == std::string::npos || end == std::string::npos) break;
            std::string name = in.substr(open_end + 1, end - open_end - 1);
            if (own_picture(name)) out += in.substr(i, end + 6 - i);
            i = end + 6;
        } else {
            out += in[i++];
        }
    }
    return out;
}

void NewsFeed::get_news() {
    // Quick returns to the game ask again while a fetch runs: they wait for the same one.
    if (fetching_) return;
    fetching_ = true;
    if (config_.json_url.empty()) {
        // No feed in this build (or an offline run): a fetch that ends at once, quietly.
        call_deferred(this, [this]() {
            // Deferred, so news_loaded comes after get_news has returned.
            error = NOT_SENT;
            finish();
        });
        return;
    }
    HttpRequest r;
    r.url = config_.json_url;
    r.https_only = true;
    r.ca_file = config_.ca_file;
    r.max_body_bytes = std::size_t(256) << 10;
    if (!document_->request(r)) {
        // Reported by the node at the end of the frame, through _on_document.
        log_info("get_news(): could not request url: " + config_.json_url + " error code " +
                 std::to_string(int(HttpError::BAD_URL)));
    }
}

void NewsFeed::fail(int err, const std::string& line) {
    log_info(line);
    error = err;
    finish();
}

void NewsFeed::finish() {
    // Cleared before the signal, so a listener can call get_news again at once.
    fetching_ = false;
    news_loaded.emit();
}

// Sorts out a reply for both handlers. False means the fetch has already been ended with its error
// set, or that none was running, so the caller just returns. A 404 gives BAD_STATUS, a failed
// connection TRANSPORT.
bool NewsFeed::reply_usable(const HttpResult& r, const std::string& transport_line, const std::string& status_line) {
    if (!fetching_) return false;
    if (r.error == HttpError::BAD_URL && r.status == 0) {
        error = NOT_SENT;  // logged when it was asked for
        finish();
        return false;
    }
    if (!r.ok()) {
        fail(TRANSPORT, transport_line + std::to_string(int(r.error)));
        return false;
    }
    if (r.status != 200) {
        fail(BAD_STATUS, status_line + std::to_string(r.status));
        return false;
    }
    return true;
}

void NewsFeed::_on_document(const HttpResult& r) {
    if (!reply_usable(r, "get_news(): http request failed, error code: ", "get_news(): http response not OK: ")) return;
    // A new document replaces the old news whole, whatever it holds.
    id.reset();
    title.reset();
    description.reset();
    tex.reset();
    // With exceptions off, text that is not JSON comes back as a discarded value. The old news is
    // gone by now, while a reply turned away above leaves it in place.
    nlohmann::json doc = nlohmann::json::parse(r.body, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        fail(NOT_AN_OBJECT, "get_news(): the news is not a JSON object");
        return;
    }
    std::string locale = news_locale(Translations::get().locale());
    log_info("show_news: detected locale: " + locale);
    auto t = doc.find("title");
    auto d = doc.find("description");
    auto i = doc.find("id");
    // 12 and 12.0 pass, 12.5 does not, and the bound of 2e9 keeps the later cast to int in range.
    bool id_ok = i != doc.end() && i->is_number() && std::isfinite(i->get<double>()) &&
                 i->get<double>() == std::floor(i->get<double>()) && std::abs(i->get<double>()) < 2e9;
    if (t == doc.end() || !t->is_object() || d == doc.end() || !d->is_object() || !id_ok) {
        fail(BAD_FIELDS, "get_news(): the news lacks an id, a title or a description");
        return;
    }
    // Without the player's language both texts come in English.
    std::string use = entry(*t, locale) ? locale : "en";
    // The title alone picks the language: with a French title and a description only in English, a
    // French player's fetch ends in BAD_FIELDS instead of mixing the two.
    auto title_text = entry(*t, use);
    auto descr_text = entry(*d, use);
    if (!title_text || !descr_text) {
        fail(BAD_FIELDS, "get_news(): the news has no text in " + locale + " or en");
        return;
    }
    title = sanitize(*title_text);
    description = sanitize(*descr_text);
    id = int(i->get<double>());
    std::string folder = config_.images_url;
    std::string url = folder + (folder.empty() || folder.back() != '/' ? "/" : "") + std::to_string(*id) + ".png";
    HttpRequest pr;
    pr.url = url;
    pr.https_only = true;
    pr.ca_file = config_.ca_file;
    pr.max_body_bytes = std::size_t(4) << 20;
    if (!picture_->request(pr)) {
        log_info("get_news(): could not request image url: " + url + " error code " +
                 std::to_string(int(HttpError::BAD_URL)));
    }
}

void NewsFeed::_on_picture(const HttpResult& r) {
    if (!reply_usable(r, "get news image: img http request failed, error code: ",
                      "get_news(): http response for image not OK: "))
        return;
    std::string err;
    Image img = Image::load_png_bytes(std::vector<std::uint8_t>(r.body.begin(), r.body.end()), &err);
    // A picture that fails to decode leaves tex empty, but the title, description and id stored
    // earlier stay.
    if (img.empty()) {
        fail(BAD_PICTURE, "Couldn't load the image");
        return;
    }
    tex = std::make_shared<const Image>(std::move(img));
    finish();
}
