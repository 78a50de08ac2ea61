#pragma once
#include <cstddef>
#include <filesystem>
#include <string>

// Reads a whole regular file of at most maxBytes. It is opened non-blocking, so a FIFO in the file's
// place cannot hang the open, and anything that is not a regular file is refused. Throws
// std::runtime_error with a short reason ("not a regular file", "larger than 16 MiB", or the system's
// error); a file that shrinks while read gives what was there.
std::string ReadBoundedFile(const std::filesystem::path& file, std::size_t maxBytes);
