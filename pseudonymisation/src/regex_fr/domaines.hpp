// Top-level domains that make a name a site or the end of an e-mail address,
// and the host-name form in which sites are compared everywhere.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace pseudonymisation {

// Accepted for e-mail addresses and for sites.
inline constexpr std::array<std::string_view, 43> TLD_CONNUS = {
    "fr", "com", "org", "net", "eu", "io", "co", "info", "biz", "name", "pro", "mobi", "int", "edu", "gov",
    "be", "ch",  "lu",  "de",  "es", "it", "pt", "nl",   "uk",  "us",   "ca",  "ma",   "dz",  "tn",  "sn",
    "ci", "cm",  "mg",  "re",  "nc", "pf", "gp", "mq",   "gf",  "yt",   "pm",  "wf",   "mc"};

// Accepted for sites only.
inline constexpr std::array<std::string_view, 30> TLD_SITES_SEULS = {
    "ai",   "app",  "bio",  "blog",  "cc",   "cloud", "dev",  "fun",  "fyi",   "ink",
    "life", "link", "live", "local", "ly",   "me",    "news", "ngo",  "one",   "online",
    "page", "shop", "site", "space", "tech", "today", "tv",   "wiki", "world", "xyz"};

// Exact comparison: the caller lower-cases first.
bool est_tld_connu(std::string_view tld);
bool est_tld_de_site(std::string_view tld);  // in either table

// Whether the text after the name's last "." (ASCII-lower-cased) is a site's
// top-level domain; false without a ".", with a name starting at its only
// ".", or with nothing after the last ".".
bool domaine_a_tld_connu(std::string_view nom);

// Whether `mot`, followed by `suite` in the text, names a site: a continuation
// ".fr" (or another known domain) closed by the end or a non-alphanumeric
// character makes it one.
bool site_dans_texte(std::string_view mot, std::string_view suite);

// Full Unicode lower case, then one leading "www." removed.
std::string normaliser_hote(std::string_view hote);

}  // namespace pseudonymisation
