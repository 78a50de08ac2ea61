/*
 * Turns a failed command-line parse into one line on standard error and an exit status. Help
 * requests leave early; other errors are split into an option and a problem by exception type and
 * message wording, then printed with the sub-command's name.
 */
#include "app/UsageError.h"

#include <iostream>

namespace {
bool EndsWith(const std::string& text, const std::string& end) {
    // The size test comes first because the unsigned subtraction would wrap for a text shorter
    // than the ending.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The sub-command a parse reached, or "" for the game itself.
std::string CommandOf(const CLI::App& app) {
    const auto chosen = app.get_subcommands();
    return chosen.empty() ? "" : chosen.front()->get_name();
}

// The option and the problem of a parse error, put as UsageError says them.
void DescribeParseError(const CLI::App& app, const CLI::ParseError& error, std::string& option,
                        std::string& problem) {
    const std::string text = error.what();
    const size_t colon = text.find(": ");
    // Most of the parser's messages are "NAME: what is wrong", with a name free of spaces.
    const bool named = colon != std::string::npos && text.find(' ') >= colon;
    // "--seed: bad value" splits into "--seed" and "bad value". In "Could not convert: ..." a
    // space precedes the colon, so the whole text stays the problem.
    option = named ? text.substr(0, colon) : "";
    problem = named ? text.substr(colon + 2) : text;
    if (dynamic_cast<const CLI::ExtrasError*>(&error)) {
        const auto extras = app.remaining(true);
        if (!extras.empty()) {
            option = extras.front();
            // Only the first leftover is reported, and a lone "-" counts as an argument.
            problem =
                option.rfind('-', 0) == 0 && option.size() > 1 ? "unknown option" : "unexpected argument";
        }
    } else if (dynamic_cast<const CLI::RequiredError*>(&error) && EndsWith(text, " is required")) {
        option = text.substr(0, text.size() - std::string(" is required").size());
        problem = "missing";
    } else if (dynamic_cast<const CLI::RequiresError*>(&error) ||
               dynamic_cast<const CLI::ExcludesError*>(&error)) {
        const bool needs = dynamic_cast<const CLI::RequiresError*>(&error);
        const std::string verb = needs ? " requires " : " excludes ";
        const size_t at = text.find(verb);
        // "--a requires --b" becomes "--a" and "needs --b"; without the verb the split made above
        // stands.
        if (at != std::string::npos) {
            option = text.substr(0, at);
            problem = (needs ? "needs " : "not with ") + text.substr(at + verb.size());
        }
    } else if (dynamic_cast<const CLI::ConversionError*>(&error) &&
               text.rfind("Could not convert: ", 0) == 0) {
        const std::string what = text.substr(std::string("Could not convert: ").size());
        const size_t equals = what.find(" = ");
        if (equals != std::string::npos) {
            // "--frames = abc" gives "--frames" and "cannot take abc".
            option = what.substr(0, equals);
            problem = "cannot take " + what.substr(equals + 3);
        }
    } else if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) && named) {
        // Other count mismatches keep the parser's wording.
        if (problem.rfind("At Most ", 0) == 0)
            problem = "given more than once";
        else if (EndsWith(problem, " missing"))
            problem = "needs a value";
    }
    // UsageError already prints a sub-command's name, so "arguments" is enough after one.
    if (option.empty()) option = CommandOf(app).empty() ? "command line" : "arguments";
}
} // namespace

int UsageError(const std::string& option, const std::string& problem, const std::string& command) {
    std::cerr << "wobble-road" << (command.empty() ? "" : " " + command) << ": " << option << ": " << problem
              << "\n";
    return UsageErrorStatus;
}

int ExitAfterParse(const CLI::App& app, const CLI::ParseError& error) {
    // CLI11 throws help requests as parse errors too, so this test must precede the error report.
    if (dynamic_cast<const CLI::Success*>(&error)) {
        std::cout << app.help();
        return 0;
    }
    std::string option, problem;
    DescribeParseError(app, error, option, problem);
    return UsageError(option, problem, CommandOf(app));
}
