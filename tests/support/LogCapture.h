#pragma once
#include <memory>
#include <ostream>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

// While it lives, the default logger writes each message alone (no time, no level) to `out`; the logger
// before it is put back when it goes.
class LogCapture {
public:
    explicit LogCapture(std::ostream& out) : _previous(spdlog::default_logger()) {
        auto logger =
            std::make_shared<spdlog::logger>("test", std::make_shared<spdlog::sinks::ostream_sink_mt>(out));
        logger->set_pattern("%v");
        spdlog::set_default_logger(logger);
    }
    ~LogCapture() { spdlog::set_default_logger(_previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

private:
    std::shared_ptr<spdlog::logger> _previous;
};
