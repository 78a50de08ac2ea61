#pragma once
#include <string>

// The buttons a script can press, from the table ParsePress reads, for the end of --help.
std::string PressHelp();
// The exit statuses, for the end of every command's --help.
std::string ExitStatusHelp();
