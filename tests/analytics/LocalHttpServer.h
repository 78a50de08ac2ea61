#pragma once
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A real HTTP endpoint on 127.0.0.1 for the upload tests, one connection at a time on its own thread. It
// accepts (200), refuses (500), holds the answer until released (slow), or drops the connection after
// reading the request. Accepted bodies are kept, gunzipped when sent gzip-compressed.
class LocalHttpServer {
public:
    enum class Mode { Accept, Refuse, Slow, Drop };

    LocalHttpServer();
    ~LocalHttpServer();
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/events"; }
    void SetMode(Mode mode);
    // Lets held (slow) requests answer 200.
    void Release();

    int Requests() const { return _requests; }
    int Held() const { return _held; }
    int Gzipped() const { return _gzipped; }
    // The events (lines) of every accepted request, in arrival order.
    std::vector<std::string> Events() const;
    // Waits up to `seconds` until at least `count` events were accepted.
    bool WaitForEvents(size_t count, double seconds) const;
    bool WaitForRequests(int count, double seconds) const;

private:
    void Serve();
    void Handle(int fd);

    int _listen = -1;
    int _port = 0;
    std::atomic<bool> _stop{false};
    std::atomic<int> _requests{0};
    std::atomic<int> _held{0};
    std::atomic<int> _gzipped{0};
    mutable std::mutex _mutex;
    mutable std::condition_variable _changed;
    Mode _mode = Mode::Accept;
    bool _released = false;
    std::vector<std::string> _events;
    std::thread _thread;
};

// Gunzips `in`; false on a bad stream.
bool Gunzip(const std::string& in, std::string& out);
