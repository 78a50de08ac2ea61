#include "LocalHttpServer.h"

#include <arpa/inet.h>
#include <cctype>
#include <chrono>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

bool Gunzip(const std::string& in, std::string& out) {
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 16) != Z_OK) return false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    stream.avail_in = static_cast<uInt>(in.size());
    char buffer[16384];
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        result = inflate(&stream, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - stream.avail_out);
    }
    inflateEnd(&stream);
    return result == Z_STREAM_END;
}

LocalHttpServer::LocalHttpServer() {
    _listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    ::bind(_listen, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(_listen, 16);
    socklen_t length = sizeof address;
    ::getsockname(_listen, reinterpret_cast<sockaddr*>(&address), &length);
    _port = ntohs(address.sin_port);
    _thread = std::thread([this] { Serve(); });
}

LocalHttpServer::~LocalHttpServer() {
    _stop = true;
    Release();
    _thread.join();
    ::close(_listen);
}

void LocalHttpServer::SetMode(Mode mode) {
    std::lock_guard lock(_mutex);
    _mode = mode;
    _released = false;
}

void LocalHttpServer::Release() {
    {
        std::lock_guard lock(_mutex);
        _released = true;
    }
    _changed.notify_all();
}

void LocalHttpServer::SetAnswer(int status, std::string headers) {
    std::lock_guard lock(_mutex);
    _mode = Mode::Answer;
    _answerStatus = status;
    _answerHeaders = std::move(headers);
}

std::vector<std::string> LocalHttpServer::Events() const {
    std::lock_guard lock(_mutex);
    return _events;
}

bool LocalHttpServer::WaitForEvents(size_t count, double seconds) const {
    std::unique_lock lock(_mutex);
    return _changed.wait_for(lock, std::chrono::duration<double>(seconds),
                             [&] { return _events.size() >= count; });
}

bool LocalHttpServer::WaitForRequests(int count, double seconds) const {
    std::unique_lock lock(_mutex);
    return _changed.wait_for(lock, std::chrono::duration<double>(seconds),
                             [&] { return _requests >= count; });
}

void LocalHttpServer::Serve() {
    while (!_stop) {
        pollfd wait{_listen, POLLIN, 0};
        if (::poll(&wait, 1, 50) <= 0) continue;
        const int fd = ::accept4(_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        Handle(fd);
        ::close(fd);
    }
}

void LocalHttpServer::Handle(int fd) {
    std::string request;
    char buffer[8192];
    size_t headerEnd = std::string::npos;
    size_t contentLength = 0;
    while (true) {
        pollfd wait{fd, POLLIN, 0};
        if (::poll(&wait, 1, 5000) <= 0) return;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) return;
        request.append(buffer, static_cast<size_t>(n));
        if (headerEnd == std::string::npos && (headerEnd = request.find("\r\n\r\n")) != std::string::npos) {
            const std::string head = request.substr(0, headerEnd);
            for (size_t at = 0; at < head.size();) {
                size_t end = head.find("\r\n", at);
                if (end == std::string::npos) end = head.size();
                const std::string line = head.substr(at, end - at);
                if (strncasecmp(line.c_str(), "Content-Length:", 15) == 0)
                    contentLength = std::stoul(line.substr(15));
                at = end + 2;
            }
        }
        if (headerEnd != std::string::npos && request.size() >= headerEnd + 4 + contentLength) break;
    }
    const std::string head = request.substr(0, headerEnd);
    std::string body = request.substr(headerEnd + 4, contentLength);
    std::unique_lock lock(_mutex);
    ++_requests;
    _changed.notify_all();
    const Mode mode = _mode;
    if (mode == Mode::Drop) return;
    if (mode == Mode::Slow) {
        ++_held;
        _changed.wait(lock, [&] { return _released; });
        --_held;
    }
    std::string lower = head;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower.find("content-encoding: gzip") != std::string::npos) {
        std::string plain;
        if (!Gunzip(body, plain)) plain = "<bad gzip>\n";
        body = plain;
        ++_gzipped;
    }
    std::vector<std::string> lines;
    for (size_t at = 0; at < body.size();) {
        size_t end = body.find('\n', at);
        if (end == std::string::npos) end = body.size();
        if (end > at) lines.push_back(body.substr(at, end - at));
        at = end + 1;
    }
    // The set answer is for the endpoint's own path; another path (a redirect's target) takes the body.
    const bool ownPath = head.find(" /events ") != std::string::npos;
    const bool setAnswer = mode == Mode::Answer && ownPath;
    int status = mode == Mode::Refuse ? 500 : setAnswer ? _answerStatus : 200;
    if (mode == Mode::Validate)
        for (const std::string& line : lines) {
            const nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
            if (!event.is_object() || event.contains("refuse")) status = 400;
        }
    if (status >= 200 && status <= 299) {
        _events.insert(_events.end(), lines.begin(), lines.end());
        _changed.notify_all();
    }
    const std::string headers = setAnswer ? _answerHeaders : "";
    lock.unlock();
    const std::string answer = "HTTP/1.1 " + std::to_string(status) + " Answer\r\n" + headers +
                               "Content-Length: 0\r\nConnection: close\r\n\r\n";
    (void)!::write(fd, answer.data(), answer.size());
}
