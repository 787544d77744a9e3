/*
 * Asks SDL and the system for the user folder, locale, machine names and mouse pointer, with a
 * fallback where no answer comes. open_url() and open_mail_link() check their input first, then
 * pass the link to the handler in url_handler() if one is set, else to SDL. That handler and the
 * pointer flag are process-wide and unlocked.
 */
#include "engine/platform/os.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/net/url.h"

namespace eng {
namespace {
// A static inside the function exists from its first use, so a handler can be set even during
// static initialisation.
std::function<bool(const std::string&)>& url_handler() {
    static std::function<bool(const std::string&)> h;
    return h;
}
}  // namespace

std::string default_user_dir() {
    char* p = SDL_GetPrefPath("", "pome-lune");
    if (!p) {
        const char* home = std::getenv("HOME");
        return std::string(home ? home : ".") + "/.local/share/pome-lune/";
    }
    // The text is SDL's allocation: it is copied first, then given back with SDL_free.
    std::string out(p);
    SDL_free(p);
    return out;
}

std::string device_locale() {
    std::string loc;
    if (SDL_Locale* list = SDL_GetPreferredLocales()) {
        if (list[0].language) {
            loc = list[0].language;
            if (list[0].country) loc += std::string("_") + list[0].country;
        }
        SDL_free(list);
    }
    if (loc.empty()) {
        const char* env = std::getenv("LANG");
        if (env) loc = env;
        // "de_DE.UTF-8" becomes "de_DE"; without a dot find() gives npos and all of it stays.
        // "C.UTF-8" ends up empty and so "en".
        loc = loc.substr(0, loc.find('.'));
        if (loc == "C" || loc == "POSIX") loc.clear();
    }
    return loc.empty() ? "en" : loc;
}

bool is_web_url(const std::string& url) {
    std::string lower = url.substr(0, 8);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    bool scheme = lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
    if (!scheme) return false;
    // No control characters or spaces: they have no place in an address we hand over.
    return std::none_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x21 || c == 0x7f; });
}

bool open_url(const std::string& url) {
    if (!is_web_url(url)) {
        log_warning("open_url: refused a link that is not an http or https address");
        return false;
    }
    if (url_handler()) return url_handler()(url);
    if (SDL_OpenURL(url.c_str()) != 0) {
        log_warning(std::string("open_url: the system could not open the page: ") + SDL_GetError());
        return false;
    }
    return true;
}

bool open_mail_link(const std::string& address, const std::string& body) {
    // A '?' or '&' in the address could start mail fields of its own, so neither is among the
    // characters let through.
    bool clean = !address.empty() && std::all_of(address.begin(), address.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '.' || c == '+' || c == '_' || c == '-' || c == '@';
    });
    if (!clean) {
        log_warning("open_mail_link: refused a mail address with unexpected characters");
        return false;
    }
    std::string link = "mailto:" + address + "?body=" + percent_encode(body);
    if (url_handler()) return url_handler()(link);
    if (SDL_OpenURL(link.c_str()) != 0) {
        log_warning(std::string("open_mail_link: the system could not open the mail program: ") + SDL_GetError());
        return false;
    }
    return true;
}

std::string os_name() {
    const char* p = SDL_GetPlatform();
    return p && *p ? p : "Unknown";
}

std::string device_model() {
    // Desktops name their board; anything unreadable is simply a desktop.
    std::ifstream in("/sys/devices/virtual/dmi/id/product_name");
    std::string model;
    // Where the file is missing the model stays empty and becomes "Desktop".
    if (in) std::getline(in, model);
    while (!model.empty() && std::isspace(static_cast<unsigned char>(model.back()))) model.pop_back();
    return model.empty() ? "Desktop" : model;
}

void set_url_handler(std::function<bool(const std::string&)> handler) { url_handler() = std::move(handler); }


namespace {
bool g_pointer_visible = true;
}

void set_system_pointer_visible(bool visible) {
    // Kept even without video, so system_pointer_visible() tells what was last asked for, not what
    // SDL shows.
    g_pointer_visible = visible;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

bool system_pointer_visible() { return g_pointer_visible; }

}  // namespace eng
