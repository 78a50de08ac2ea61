#pragma once
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A real HTTP endpoint on 127.0.0.1 for the upload tests, one connection at a time on its own thread. It
// accepts (200), refuses (500), holds the answer until released (slow), drops the connection after
// reading the request, gives a set answer (Answer: SetAnswer's status and headers to posts to its own
// path, 200 to another path), or checks the body
// (Validate: 400 when a line is not a JSON object or an event carries "refuse", else 200). Accepted bodies
// are kept, gunzipped when sent gzip-compressed.
class LocalHttpServer {
public:
    enum class Mode { Accept, Refuse, Slow, Drop, Answer, Validate };

    LocalHttpServer();
    ~LocalHttpServer();
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/events"; }
    void SetMode(Mode mode);
    // Lets held (slow) requests answer 200.
    void Release();
    // The answer of Mode::Answer: its status and header lines ("Name: value\r\n" each); 2xx keeps the body.
    void SetAnswer(int status, std::string headers);
    int Port() const { return _port; }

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
    int _answerStatus = 200;
    std::string _answerHeaders;
    std::vector<std::string> _events;
    std::thread _thread;
};

// Gunzips `in`; false on a bad stream.
bool Gunzip(const std::string& in, std::string& out);
