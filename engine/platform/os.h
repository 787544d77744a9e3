#pragma once
// Operating-system services the game asks for: the per-user data folder, the device locale,
// and opening a web page in the system browser.

#include <functional>
#include <string>

namespace eng {

// SDL's per-user folder for the game (~/.local/share/pome-lune/ on Linux), with a slash.
std::string default_user_dir();
// The device locale as "ll" or "ll_CC" (from SDL's preferred locales, then LANG).
std::string device_locale();

// Only http and https addresses are handed to the system: anything else (file:, javascript:,
// a program name) is refused and logged, so a link in a text can never run or open local things.
bool is_web_url(const std::string& url);
bool open_url(const std::string& url);
// Tests replace the browser; the hook sees only addresses that passed the check.
void set_url_handler(std::function<bool(const std::string&)> handler);

// A mail link to `address` (letters, digits and ".+_-@" only) with `body` percent-encoded,
// handed to the system like a web page (and to the same test hook).
bool open_mail_link(const std::string& address, const std::string& body);
// What problem reports and support mails say about the machine.
std::string os_name();
std::string device_model();

// Creates a folder and its parents, each synced into its parent so it survives a power cut
// (defined with the file helpers, engine/io/files.cpp); true when it exists afterwards.
bool make_dirs(const std::string& path);

// Shows or hides the system mouse pointer (the game draws its own hand). Nothing without video.
void set_system_pointer_visible(bool visible);
bool system_pointer_visible();

}  // namespace eng
