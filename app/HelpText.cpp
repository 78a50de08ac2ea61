/*
 * Builds the closing sections of the help output as plain strings, leaving the printing to the
 * caller.
 */
#include "app/HelpText.h"

#include <algorithm>
#include <cstring>

#include "app/PlayScript.h"

std::string PressHelp() {
    // The longest name sets the column: if it has 7 letters, a 4-letter name gets 7 + 2 - 4 = 5
    // spaces after it.
    size_t width = 0;
    for (const PressButton& b : PressButtons())
        width = std::max(width, std::strlen(b.name));
    std::string text = "Buttons to press (--press NAME@FRAME, or a NAME@FRAME line of a --taps file):\n";
    for (const PressButton& b : PressButtons())
        text +=
            "  " + std::string(b.name) + std::string(width + 2 - std::strlen(b.name), ' ') + b.what + "\n";
    return text;
}

std::string ExitStatusHelp() {
    return "Exit status:\n"
           "  0  done as asked (a level check: every rule holds)\n"
           "  1  a failure while running: a file that cannot be written, a level check rule that fails, ...\n"
           "  2  a usage error (one line on standard error names the option) or a data file that cannot be "
           "loaded\n";
}
