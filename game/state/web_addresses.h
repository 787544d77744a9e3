#pragma once
// The maker's web pages and services. Every address (and the tracker's token) is a setting
// of the build; see CMakeLists.txt.

#include <string>

namespace web {

std::string host();
inline std::string privacy_policy_url() { return host() + "/privacy-policy"; }
inline std::string eula_url() { return host() + "/eula"; }
inline std::string faq_url() { return host() + "/frequently-asked-questions"; }
std::string feedback_url();
std::string support_mail();
std::string news_json_url();
std::string news_images_url();
std::string report_proxy_url();
std::string tracker_url();
// Empty unless the build machine supplied one; never logged or written anywhere.
std::string tracker_key();
std::string report_label_bug();
std::string report_label_feedback();
// Problem reports may use plain http (only outside release builds).
bool reports_allow_plain_http();
// Replaces "{eula_url}" and "{privacy_policy_url}" in a translated text.
std::string fill_addresses(const std::string& text);

}  // namespace web
