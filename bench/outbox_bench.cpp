// The outbox under a backlog: how long emptying it takes, how many bytes that writes, and the longest an
// append from the game's thread waits while the uploader works through it; and how long the end of a run
// takes while the endpoint never answers.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "platform/analytics/AnalyticsClient.h"
#include "platform/analytics/AnalyticsTransport.h"
#include "platform/analytics/native/AnalyticsUploader.h"

namespace {
namespace fs = std::filesystem;

struct AcceptAll : AnalyticsTransport {
    UploadResult Upload(const std::vector<std::string>&) override { return {UploadOutcome::Accepted}; }
};

// Bytes this process has handed to write() so far (Linux /proc/self/io).
long long BytesWritten() {
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value)
        if (key == "wchar:") return value;
    return 0;
}

void FillBacklog(AnalyticsClient& client, const fs::path& dir, int events) {
    fs::remove_all(dir);
    fs::create_directories(dir / "analytics");
    // A backlog as an earlier run leaves it: one event a line, about 300 bytes each, kept today.
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char today[32];
    std::strftime(today, sizeof today, "%Y-%m-%dT00:00:00.000Z", &utc);
    std::ofstream out(dir / "analytics" / "outbox.jsonl");
    for (int i = 0; i < events; ++i)
        out << R"({"type":"progression","status":"start","id":"Level_)" << i << R"(","time":")" << today
            << R"(","session":"0123456789abcdef0123456789abcdef",)"
            << R"("eventId":")" << std::string(24, 'a') << i % 100000000 << R"(","days":0,)"
            << R"("player":"0123456789abcdef0123456789abcdef","platform":"native","version":"bench"})"
            << "\n";
    out.close();
    OutboxLimits limits;
    limits.maxBytes = 64 << 20; // the whole backlog stays
    client.SetOutboxLimits(limits);
    client.Initialize(dir);
    client.SetConsent(AnalyticsConsent::Yes);
}

// Empties a backlog of range(0) events in batches of 50; reports the bytes written per event sent.
void BM_DrainBacklog(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / ("wr_bench_drain_" + std::to_string(::getpid()));
    long long written = 0, events = 0;
    for (auto _ : state) {
        state.PauseTiming();
        AnalyticsClient client;
        FillBacklog(client, dir, static_cast<int>(state.range(0)));
        AcceptAll transport;
        state.ResumeTiming();
        const long long before = BytesWritten();
        while (client.Flush(transport, 50) == FlushResult::Sent) {
        }
        written += BytesWritten() - before;
        events += state.range(0);
    }
    state.counters["bytesWrittenPerEvent"] = static_cast<double>(written) / static_cast<double>(events);
    fs::remove_all(dir);
}
BENCHMARK(BM_DrainBacklog)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(1);

// While a worker empties a backlog of range(0) events, the game's thread appends an event every 2 ms:
// the longest and the mean time an append takes.
void BM_AppendWhileDraining(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / ("wr_bench_append_" + std::to_string(::getpid()));
    double longest = 0, total = 0;
    long long appends = 0;
    for (auto _ : state) {
        AnalyticsClient client;
        FillBacklog(client, dir, static_cast<int>(state.range(0)));
        std::atomic<bool> done{false};
        std::thread worker([&] {
            AcceptAll transport;
            while (client.Flush(transport, 50) == FlushResult::Sent) {
            }
            done = true;
        });
        while (!done) {
            const auto start = std::chrono::steady_clock::now();
            client.SendProgression(ProgressionStatus::Start, "Level_0");
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            longest = std::max(longest, ms);
            total += ms;
            ++appends;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        worker.join();
    }
    state.counters["longestAppendMs"] = longest;
    state.counters["meanAppendMs"] = appends ? total / static_cast<double>(appends) : 0;
    fs::remove_all(dir);
}
BENCHMARK(BM_AppendWhileDraining)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same appends with nothing else going on: what the game's own write and sync take on this disk.
void BM_AppendAlone(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / ("wr_bench_alone_" + std::to_string(::getpid()));
    double longest = 0, total = 0;
    long long appends = 0;
    for (auto _ : state) {
        AnalyticsClient client;
        FillBacklog(client, dir, 0);
        for (int i = 0; i < 500; ++i) {
            const auto start = std::chrono::steady_clock::now();
            client.SendProgression(ProgressionStatus::Start, "Level_0");
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            longest = std::max(longest, ms);
            total += ms;
            ++appends;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    state.counters["longestAppendMs"] = longest;
    state.counters["meanAppendMs"] = total / static_cast<double>(appends);
    fs::remove_all(dir);
}
BENCHMARK(BM_AppendAlone)->Unit(benchmark::kMillisecond)->Iterations(1);

// The end of a run (Stop with the game's final wait) while a request hangs on an endpoint that takes the
// connection and never answers.
void BM_QuitWithHungEndpoint(benchmark::State& state) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener, 64); // connections wait in the backlog: taken, never answered
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    const fs::path dir = fs::temp_directory_path() / ("wr_bench_quit_" + std::to_string(::getpid()));
    AnalyticsConfig config;
    config.url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/events";
    config.timeoutSeconds = 30;
    double longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        AnalyticsClient client;
        FillBacklog(client, dir, 10);
        AnalyticsUploader uploader(client, config);
        std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the request is in flight
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        uploader.Stop(std::chrono::milliseconds(300)); // the game's final wait
        longest = std::max(
            longest,
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["longestQuitMs"] = longest;
    ::close(listener);
    fs::remove_all(dir);
}
BENCHMARK(BM_QuitWithHungEndpoint)->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace
