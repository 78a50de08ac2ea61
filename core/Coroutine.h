#pragma once
// The coroutine library types under one name: std where the standard library has <coroutine>, else its
// std::experimental forerunner (libc++ 13, which the WebAssembly toolchain ships).
#if __has_include(<coroutine>)
#include <coroutine>
namespace coro = std;
#else
#include <experimental/coroutine>
namespace coro = std::experimental;
#endif
