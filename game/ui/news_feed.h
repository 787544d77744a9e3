#pragma once
// The maker's news: one item at a time, a document with an id and per-locale title and
// text, then the picture named after the id. A fetch always ends with `news_loaded`, set
// error or not; a new document replaces id, texts and picture together; a fetch asked for
// while one runs joins it. Downloaded text keeps only web links and the game's own pictures.
// Nothing received is written to the log.

#include <memory>
#include <optional>
#include <string>

#include "engine/core/task.h"
#include "engine/net/http_request_node.h"
#include "engine/render/image.h"
#include "engine/scene/node.h"

class NewsFeed : public eng::Node {
public:
    // Error codes beyond the transport's: the document or the picture was not usable.
    enum Error : int {
        OK = 0,
        NOT_SENT = 1,
        TRANSPORT = 2,
        BAD_STATUS = 3,
        NOT_AN_OBJECT = 4,
        BAD_FIELDS = 5,
        BAD_PICTURE = 6,
    };
    struct Config {
        std::string json_url;
        std::string images_url;
        std::string ca_file;  // tests trust their own server
        static Config from_build();
    };

    explicit NewsFeed(Config config = Config::from_build());

    // The news as fetched (field `news` of the UI root).
    std::optional<int> id;
    std::optional<std::string> title;
    std::optional<std::string> description;
    std::shared_ptr<const eng::Image> tex;
    int error = OK;

    bool fetching() const { return fetching_; }
    // Starts a fetch (or joins the running one); news_loaded follows, always.
    void get_news();
    eng::Signal<> news_loaded;

    // The locale whose entries are used: "zh" locales whole, others cut at "_".
    static std::string news_locale(const std::string& translation_locale);
    // Keeps only http(s) links and [img] of the game's own pictures (emoji), as text.
    static std::string sanitize(const std::string& bbcode);
    void set_config(Config c) { config_ = std::move(c); }

private:
    void _on_document(const eng::HttpResult& r);
    void _on_picture(const eng::HttpResult& r);
    void fail(int err, const std::string& line);
    // False (and the fetch ended) for a request not sent, a transport failure or a bad status.
    bool reply_usable(const eng::HttpResult& r, const std::string& transport_line, const std::string& status_line);
    void finish();

    Config config_;
    eng::HttpRequestNode* document_ = nullptr;
    eng::HttpRequestNode* picture_ = nullptr;
    bool fetching_ = false;
};
