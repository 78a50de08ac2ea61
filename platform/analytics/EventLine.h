#pragma once
#include <cstddef>
#include <string>

// Limits of one analytics event line, shared by the outbox's check before sending and the funnel report:
// an event is well under a kilobyte, so anything far longer or deeper is not one of ours.
namespace EventLine {
constexpr size_t MaxBytes = 64 * 1024;
constexpr int MaxDepth = 32;

// How deep the brackets of a JSON text go, strings skipped; stops counting past `limit`.
int NestingDepth(const std::string& text, int limit = MaxDepth);
} // namespace EventLine
