/*
 * Sends one batch of events as a single blocking POST and reduces the outcome to true or false.
 * Upload() joins the events into lines, has GzipBody() pack them when the body is big enough, and
 * runs one libcurl transfer with a handle of its own. The progress callback polls the atomic
 * cancel flag, which is how Cancel() on another thread reaches a running request.
 */
#include "platform/analytics/native/HttpTransport.h"

#include <curl/curl.h>
#include <mutex>
#include <spdlog/spdlog.h>
#include <zlib.h>

namespace {
void GlobalInitOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Claims the whole reply as handled: a smaller count makes libcurl fail the transfer, and with no
// callback the reply would go to standard output.
size_t Discard(char*, size_t size, size_t count, void*) {
    return size * count;
}

int Progress(void* cancelled, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<std::atomic<bool>*>(cancelled)->load() ? 1 : 0;
}
} // namespace

bool GzipBody(const std::string& body, std::string& out) {
    z_stream stream{};
    // 15 is the largest window (32 KB); adding 16 asks zlib for a gzip wrapper instead of its own.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    // Sized for the worst case, so one deflate() call with Z_FINISH can reach the end of the
    // stream.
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

bool HttpTransport::Upload(const std::vector<std::string>& events) {
    if (_config.url.empty() || _cancelled) return false;
    std::string body;
    for (const std::string& e : events)
        body += e + "\n";
    bool gzip = false;
    if (static_cast<long long>(body.size()) >= _config.gzipFromBytes) {
        std::string packed;
        // If packing fails, body is untouched and goes out uncompressed.
        if (GzipBody(body, packed)) {
            body = std::move(packed);
            gzip = true;
        }
    }
    CURL* curl = curl_easy_init();
    if (!curl) return false;
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/x-ndjson");
    if (gzip) headers = curl_slist_append(headers, "Content-Encoding: gzip");
    headers = curl_slist_append(headers, "Expect:"); // no 100-continue round trip for big batches
    const long timeoutMs = static_cast<long>(_config.timeoutSeconds * 1000);
    curl_easy_setopt(curl, CURLOPT_URL, _config.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
    // Keeps a 301, 302 or 303 redirect a POST; libcurl would otherwise go on with a GET and lose
    // the events.
    curl_easy_setopt(curl, CURLOPT_POSTREDIR, CURL_REDIR_POST_ALL);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // libcurl keeps only the pointer, so body must stay unchanged until perform returns; the size
    // is given because gzip data can hold zero bytes.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "wobble-road");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L); // threads: no SIGALRM for name lookups
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Discard);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &_cancelled);
    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    _lastStatus = status;
    if (code != CURLE_OK) {
        spdlog::debug("analytics: upload of {} events failed: {}", events.size(), curl_easy_strerror(code));
        return false;
    }
    if (status < 200 || status > 299) {
        spdlog::debug("analytics: the endpoint answered {} to {} events", status, events.size());
        return false;
    }
    return true;
}
