/*
 * Reads the analytics settings from a JSON file, checks the upload URL and works out the wait
 * before a retry. LoadAnalyticsConfig fills a local copy and hands it over only after every field
 * in the file has passed, so a rejected file leaves the caller's settings as they were and puts
 * the reason in `error`. It uses CheckAnalyticsUrl for the URL, while RetryDelaySeconds works from
 * the finished settings.
 */
#include "platform/analytics/AnalyticsConfig.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

bool CheckAnalyticsUrl(const std::string& url, std::string& error) {
    if (url.empty()) return true;
    // Read as unsigned, bytes from 0x80 up are large values, not negative ones, and pass this
    // test.
    for (const unsigned char c : url) {
        if (c <= 0x20 || c == 0x7f) {
            error = "the analytics URL holds a space or a control character";
            return false;
        }
    }
    std::string scheme = url.substr(0, url.find("://"));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (url.find("://") == std::string::npos || (scheme != "http" && scheme != "https")) {
        error = "the analytics URL must start with http:// or https://, got \"" + url + "\"";
        return false;
    }
    const std::string rest = url.substr(url.find("://") + 3);
    // The authority ends at the first "/", "?" or "#", so an "@" later in the path is not taken
    // for a user name.
    const std::string authority = rest.substr(0, rest.find_first_of("/?#"));
    const std::string host =
        authority.substr(authority.find('@') == std::string::npos ? 0 : authority.find('@') + 1);
    // A leading colon means a port with no host before it, such as ":8080".
    if (host.empty() || host[0] == ':') {
        error = "the analytics URL has no host: \"" + url + "\"";
        return false;
    }
    if (authority.find('@') != std::string::npos) {
        error = "the analytics URL must not carry a user or password";
        return false;
    }
    return true;
}

bool LoadAnalyticsConfig(const std::filesystem::path& file, AnalyticsConfig& config, std::string& error) {
    std::ifstream in(file);
    if (!in) return true; // no file: nothing is sent
    std::stringstream text;
    text << in.rdbuf();
    const std::string where = file.string() + ": ";
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(text.str());
    } catch (const nlohmann::json::exception& e) {
        error = where + e.what();
        return false;
    }
    if (!json.is_object()) {
        error = where + "expected an object";
        return false;
    }
    AnalyticsConfig read;
    // Both limits are inclusive. `key` must exist in `json`, since operator[] would otherwise
    // insert it.
    auto number = [&](const std::string& key, double low, double high, double& out) {
        const nlohmann::json& v = json[key];
        if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < low ||
            v.get<double>() > high) {
            error = where + "field \"" + key + "\": expected a number from " + nlohmann::json(low).dump() +
                    " to " + nlohmann::json(high).dump();
            return false;
        }
        out = v.get<double>();
        return true;
    };
    for (const auto& [key, value] : json.items()) {
        double n = 0;
        if (key == "url") {
            if (!value.is_string()) {
                error = where + "field \"url\": expected a text";
                return false;
            }
            read.url = value.get<std::string>();
            std::string why;
            if (!CheckAnalyticsUrl(read.url, why)) {
                error = where + "field \"url\": " + why;
                return false;
            }
        } else if (key == "batchSize") {
            // 2.5 is within the range and fails only the floor test; a value out of range already
            // has its message from `number`.
            if (!number(key, 1, 10000, n) || n != std::floor(n)) {
                if (error.empty()) error = where + "field \"batchSize\": expected a whole number";
                return false;
            }
            read.batchSize = static_cast<int>(n);
        } else if (key == "gzipFromBytes") {
            if (!number(key, 0, 1 << 30, n)) return false;
            read.gzipFromBytes = static_cast<int>(n);
        } else if (key == "retryFirstSeconds") {
            if (!number(key, 0.01, 86400, read.retryFirstSeconds)) return false;
        } else if (key == "retryMaxSeconds") {
            if (!number(key, 0.01, 86400, read.retryMaxSeconds)) return false;
        } else if (key == "timeoutSeconds") {
            if (!number(key, 0.1, 600, read.timeoutSeconds)) return false;
        } else {
            // An unknown key fails the load, so a misspelt setting is reported and not silently
            // ignored.
            error = where + "unknown field \"" + key + "\"";
            return false;
        }
    }
    // Done after the loop because the keys may come in any order: a first wait of 60 with a
    // maximum of 30 raises the maximum to 60.
    read.retryMaxSeconds = std::max(read.retryMaxSeconds, read.retryFirstSeconds);
    config = read;
    return true;
}

// The wait doubles with each failure after the first, up to the maximum, and jitter then picks a
// point between half and all of it. With a first wait of 5, a maximum of 300 and 4 failures it is
// 5 * 8 = 40, so the result lies from 20 to 40. Zero failures count as one, and the cap of 40
// doublings keeps the power bounded.
double RetryDelaySeconds(const AnalyticsConfig& config, int failures, double jitter) {
    const int doublings = std::clamp(failures - 1, 0, 40);
    const double wait =
        std::min(config.retryMaxSeconds, config.retryFirstSeconds * std::ldexp(1.0, doublings));
    return wait * (0.5 + 0.5 * std::clamp(jitter, 0.0, 1.0));
}
