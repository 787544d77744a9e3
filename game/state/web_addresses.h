#pragma once
// The maker's web pages. The host is a setting of the build (POME_WEB_HOST).

#include <string>

namespace web {

std::string host();
inline std::string privacy_policy_url() { return host() + "/privacy-policy"; }
inline std::string eula_url() { return host() + "/eula"; }
inline std::string faq_url() { return host() + "/frequently-asked-questions"; }
inline std::string news_json_url() { return host() + "/news/news.json"; }
inline std::string news_images_url() { return host() + "/news/images/"; }
// Replaces "{eula_url}" and "{privacy_policy_url}" in a translated text.
std::string fill_addresses(const std::string& text);

}  // namespace web
