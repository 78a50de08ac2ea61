// Every log line goes to standard error: standard output holds only what a command promises (a report
// line, a table), so it can be piped.
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace {
struct LogToStandardError {
    LogToStandardError() { spdlog::set_default_logger(spdlog::stderr_color_mt("wobble-road")); }
};
const LogToStandardError logToStandardError;
} // namespace
