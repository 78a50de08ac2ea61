/*
 * Reads the upload settings from a JSON file, checks them field by field, and works out how long
 * to wait between tries. The URL is checked in steps that build on each other: length, allowed
 * bytes, scheme, host, then port, and the first step that fails supplies the message. Loading
 * collects the fields in a fresh config and hands it over only once all of them have passed, so a
 * bad file leaves the caller's settings as they were.
 */
#include "platform/analytics/AnalyticsConfig.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace {
constexpr size_t MaxUrlBytes = 2048;

// A host name or IPv4 address: letters, digits, '-', '.' and '_' (an international name comes in its
// ASCII form); or an IPv6 address in brackets.
bool IsHost(const std::string& host) {
    if (host.empty()) return false;
    if (host.front() == '[') {
        // The shortest bracketed address is "[::]", four characters.
        if (host.size() < 4 || host.back() != ']') return false;
        return std::all_of(host.begin() + 1, host.end() - 1,
                           [](unsigned char c) { return std::isxdigit(c) || c == ':' || c == '.'; });
    }
    return host.front() != '.' && host.front() != '-' &&
           std::all_of(host.begin(), host.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '.' || c == '_'; });
}

// What to show of a URL in a message: its start, never megabytes of it.
std::string Shown(const std::string& url) {
    return url.size() > 80 ? url.substr(0, 80) + "..." : url;
}
} // namespace

// Fills error only when it returns false. The length is checked first, so the later scans and
// copies work on a short string.
bool CheckAnalyticsUrl(const std::string& url, std::string& error) {
    if (url.empty()) return true;
    if (url.size() > MaxUrlBytes) {
        error = "the analytics URL is longer than " + std::to_string(MaxUrlBytes) + " bytes";
        return false;
    }
    for (const unsigned char c : url) {
        if (c <= 0x20 || c >= 0x7f) {
            error = "the analytics URL holds a space, a control character or a byte outside ASCII";
            return false;
        }
    }
    std::string scheme = url.substr(0, url.find("://"));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (url.find("://") == std::string::npos || (scheme != "http" && scheme != "https")) {
        error = "the analytics URL must start with http:// or https://, got \"" + Shown(url) + "\"";
        return false;
    }
    const std::string rest = url.substr(url.find("://") + 3);
    const std::string authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.find('@') != std::string::npos) {
        error = "the analytics URL must not carry a user or password";
        return false;
    }
    // The port follows the last ':' after the host (an IPv6 address holds colons of its own, in brackets).
    const size_t bracket = authority.rfind(']');
    // In "[::1]:8080" the ']' is at 4, so the search starts there and finds the colon at 5,
    // leaving "[::1]" as the host. With no port the colon is npos and the host is the whole
    // authority.
    const size_t colon = authority.find(':', bracket == std::string::npos ? 0 : bracket);
    const std::string host = authority.substr(0, colon);
    if (host.empty()) {
        error = "the analytics URL has no host: \"" + Shown(url) + "\"";
        return false;
    }
    if (!IsHost(host)) {
        error = "the analytics URL's host is not a host name or address: \"" + Shown(host) + "\"";
        return false;
    }
    if (colon != std::string::npos) {
        const std::string port = authority.substr(colon + 1);
        // At most five digits keeps std::stoi within range, and testing this first keeps it from
        // throwing on an empty or non-numeric port. "example.org:" is refused, as its port is
        // empty.
        const bool digits =
            !port.empty() && port.size() <= 5 &&
            std::all_of(port.begin(), port.end(), [](unsigned char c) { return std::isdigit(c); });
        if (!digits || std::stoi(port) < 1 || std::stoi(port) > 65535) {
            error = "the analytics URL's port must be from 1 to 65535, got \"" + Shown(port) + "\"";
            return false;
        }
    }
    return true;
}

// When the file can't be opened, config stays as the caller passed it, so the defaults apply only
// if it was freshly made. An empty file does open, and fails as invalid JSON.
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
    // Fields absent from the file keep the defaults of this fresh object.
    AnalyticsConfig read;
    // Checks one numeric field, both bounds included, and writes out only on success. The type
    // test comes first because get<double>() throws on a text. Printing the bounds through JSON
    // gives short forms such as 0.01 in the message.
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
            // The range is checked before the cast to int. 50.0 is accepted as 50, while 2.5 is in
            // range but not whole and is refused.
            if (!number(key, 1, 10000, n) || n != std::floor(n)) {
                if (error.empty()) error = where + "field \"batchSize\": expected a whole number";
                return false;
            }
            read.batchSize = static_cast<int>(n);
        } else if (key == "gzipFromBytes") {
            // The upper bound, 1073741824, fits an int; a fraction is dropped, so 1024.9 becomes
            // 1024.
            if (!number(key, 0, 1 << 30, n)) return false;
            read.gzipFromBytes = static_cast<int>(n);
        } else if (key == "retryFirstSeconds") {
            if (!number(key, 0.01, 86400, read.retryFirstSeconds)) return false;
        } else if (key == "retryMaxSeconds") {
            if (!number(key, 0.01, 86400, read.retryMaxSeconds)) return false;
        } else if (key == "timeoutSeconds") {
            if (!number(key, 0.1, 600, read.timeoutSeconds)) return false;
        } else {
            error = where + "unknown field \"" + key + "\"";
            return false;
        }
    }
    // A file that sets only retryFirstSeconds, to 600, would otherwise be capped by the default
    // 300 from the first failure on; here the cap rises to 600.
    read.retryMaxSeconds = std::max(read.retryMaxSeconds, read.retryFirstSeconds);
    config = read;
    return true;
}

// With a first wait of 2 and a cap of 300, the fourth failure gives 2 * 8 = 16 seconds, and jitter
// 0.5 scales that to 12. The ninth gives 512, capped to 300, so at least 150.
double RetryDelaySeconds(const AnalyticsConfig& config, int failures, double jitter) {
    // A count of 0 is treated like the first failure. The limit of 40 keeps the power finite and
    // changes no result: even 0.01 seconds doubled 40 times is far beyond the largest cap a file
    // may set.
    const int doublings = std::clamp(failures - 1, 0, 40);
    const double wait =
        std::min(config.retryMaxSeconds, config.retryFirstSeconds * std::ldexp(1.0, doublings));
    return wait * (0.5 + 0.5 * std::clamp(jitter, 0.0, 1.0));
}
