/*
 * Joins the events into one body, compresses it when it is large enough, and posts it with
 * libcurl. Upload builds the body once and calls Post for each hop; Post hands a redirect back
 * through its last parameter, and Upload decides whether to follow it. Each request runs on a
 * multi handle so that Cancel, on another thread, can wake the wait. That handle is shared under a
 * mutex only while the request runs, and the cancelled flag stays set until Resume.
 */
#include "platform/analytics/native/HttpTransport.h"

#include <cctype>
#include <curl/curl.h>
#include <mutex>
#include <spdlog/spdlog.h>
#include <zlib.h>

namespace {
// curl's global setup has to come before its other calls; call_once keeps several transports, even
// on different threads, from repeating it.
void GlobalInitOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Without a callback curl would write the answer's body to standard output. Returning the full
// size matters: any other count makes curl abort the transfer.
size_t Discard(char*, size_t size, size_t count, void*) {
    return size * count;
}

constexpr int MaxRedirects = 3;
} // namespace

bool GzipBody(const std::string& body, std::string& out) {
    z_stream stream{};
    // 15 is the largest window; adding 16 asks zlib for a gzip header and trailer instead of its
    // own format.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    // Room for the worst case lets a single deflate call with Z_FINISH complete the stream; any
    // result but Z_STREAM_END is reported as failure.
    out.resize(deflateBound(&stream, body.size()) + 32);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data()));
    stream.avail_in = static_cast<uInt>(body.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return result == Z_STREAM_END;
}

HttpTransport::HttpTransport(AnalyticsConfig config) : _config(std::move(config)) {
    GlobalInitOnce();
}

// The flag is set before the wakeup, so the woken loop sees it. If no request is published yet,
// Post finds the flag before its first step. The lock keeps the handle alive during the wakeup,
// since Post withdraws it under the same lock before freeing it.
void HttpTransport::Cancel() {
    _cancelled = true;
    std::lock_guard lock(_multiMutex);
    if (_multi) curl_multi_wakeup(static_cast<CURLM*>(_multi));
}

void HttpTransport::Failed(const std::string& what) {
    if (!_warned) {
        spdlog::warn("analytics: upload to {} failed: {} (later failures of this run at debug level)",
                     _config.url, what);
        _warned = true;
    } else {
        spdlog::debug("analytics: upload failed: {}", what);
    }
}

bool SameOrigin(const std::string& a, const std::string& b) {
    auto origin = [](const std::string& url, std::string& out) {
        CURLU* parsed = curl_url();
        bool ok = curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
        for (const CURLUPart part : {CURLUPART_SCHEME, CURLUPART_HOST, CURLUPART_PORT}) {
            char* value = nullptr;
            ok = ok && curl_url_get(parsed, part, &value, CURLU_DEFAULT_PORT) == CURLUE_OK;
            if (value) {
                std::string text = value;
                for (char& c : text)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                out += text + "|";
                curl_free(value);
            }
        }
        curl_url_cleanup(parsed);
        return ok;
    };
    std::string left, right;
    return origin(a, left) && origin(b, right) && left == right;
}

UploadResult HttpTransport::Upload(const std::vector<std::string>& events) {
    // A default result means Failed, not Refused, so the caller sees a try that may be repeated.
    if (_config.url.empty() || _cancelled) return {};
    std::string body;
    for (const std::string& e : events)
        body += e + "\n";
    bool gzip = false;
    // The size before compression is compared. If zlib fails, the body goes out plain and without
    // the gzip header.
    if (static_cast<long long>(body.size()) >= _config.gzipFromBytes) {
        std::string packed;
        if (GzipBody(body, packed)) {
            body = std::move(packed);
            gzip = true;
        }
    }
    std::string url = _config.url;
    // Hops 0 to 3 make up to four posts: the first and three redirects followed. A redirect in
    // answer to the fourth ends in the failure below.
    for (int hop = 0; hop <= MaxRedirects; ++hop) {
        std::string redirect;
        const UploadResult result = Post(url, body, gzip, redirect);
        if (redirect.empty()) return result;
        if (!SameOrigin(_config.url, redirect)) {
            Failed("redirected to another host (" + redirect.substr(0, 200) + "), not followed");
            return {};
        }
        url = redirect;
    }
    Failed("too many redirects");
    return {};
}

// Makes one request and blocks until it ends or is cancelled. A non-empty redirect tells Upload to
// ignore the returned outcome.
UploadResult HttpTransport::Post(const std::string& url, const std::string& body, bool gzip,
                                 std::string& redirect) {
    CURL* curl = curl_easy_init();
    CURLM* multi = curl_multi_init();
    if (!curl || !multi) {
        if (curl) curl_easy_cleanup(curl);
        if (multi) curl_multi_cleanup(multi);
        return {};
    }
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/x-ndjson");
    if (gzip) headers = curl_slist_append(headers, "Content-Encoding: gzip");
    headers = curl_slist_append(headers, "Expect:"); // no 100-continue round trip for big batches
    // 10 seconds becomes 10000. The loader's minimum of 0.1 gives 100, well clear of 0, which curl
    // takes as no time limit for the transfer.
    const long timeoutMs = static_cast<long>(_config.timeoutSeconds * 1000);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L); // redirects are looked at by Upload
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // curl keeps the pointer and doesn't copy, so body must outlive the transfer. The explicit
    // size is needed because gzip data can hold zero bytes, where curl would otherwise stop
    // counting.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "wobble-road");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);   // threads: no SIGALRM for name lookups
    curl_easy_setopt(curl, CURLOPT_QUICK_EXIT, 1L); // a name lookup in flight is left, not waited for
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Discard);
    curl_multi_add_handle(multi, curl);
    {
        std::lock_guard lock(_multiMutex);
        _multi = multi;
    }
    CURLcode code = CURLE_OK;
    bool done = false;
    while (!done && !_cancelled) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            code = CURLE_FAILED_INIT;
            break;
        }
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued))
            if (message->msg == CURLMSG_DONE) {
                code = message->data.result;
                done = true;
            }
        // Sleeps until there is network activity, a wakeup or one second has passed. A wakeup sent
        // just before this call still makes it return at once.
        if (!done && !_cancelled) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    {
        std::lock_guard lock(_multiMutex);
        _multi = nullptr;
    }
    long status = 0;
    curl_off_t retryAfter = 0;
    char* location = nullptr;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_getinfo(curl, CURLINFO_RETRY_AFTER, &retryAfter);
    curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location);
    // The location string belongs to the curl handle, so it is copied before the cleanup below
    // frees it.
    if (done && code == CURLE_OK && status >= 300 && status <= 399 && location) redirect = location;
    curl_multi_remove_handle(multi, curl);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    curl_multi_cleanup(multi);
    _lastStatus = status;
    if (!done) return {}; // cancelled: the batch stays
    if (code != CURLE_OK) {
        Failed(curl_easy_strerror(code));
        return {};
    }
    if (!redirect.empty()) return {};
    if (status >= 200 && status <= 299) return {UploadOutcome::Accepted};
    UploadResult result;
    // 400 is Refused, while 429 and 500 stay Failed, the default, as does a 3xx without a usable
    // location.
    if (status >= 400 && status <= 499 && status != 408 && status != 429)
        result.outcome = UploadOutcome::Refused;
    // curl gives the header in seconds, also when the endpoint sent a date, and 0 when there was
    // none.
    if (status == 429 || status == 503) result.retryAfterSeconds = static_cast<double>(retryAfter);
    Failed("the endpoint answered " + std::to_string(status));
    return result;
}
