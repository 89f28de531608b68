/*
 * Turns the argument list into one CommandLineOptions value and builds the texts that answer it.
 * Parsing walks the arguments once, left to right: plain arguments and display server choices
 * accumulate, while help, version or an unknown option returns at once. Nothing here prints or
 * exits; the caller acts on the result and passes the text functions a name such as programName
 * gives.
 */
#include "command_line_options.h"

#include "pelvorin_version.h"

namespace {

// Shared by the help and the error text so that both show the same syntax; it ends its own line.
std::string usageLine(std::string_view program) {
    return "Usage: " + std::string(program) + " [--x11 | --wayland] [--help | --version]\n";
}

}  // namespace

CommandLineOptions parseCommandLine(const std::vector<std::string>& arguments) {
    CommandLineOptions options;
    bool optionsEnded = false;
    for (const std::string& argument : arguments) {
        // The empty check has to come before front(), which is undefined on an empty string. Once
        // "--" was seen everything passes through, even a second "--".
        if (optionsEnded || argument.empty() || argument.front() != '-') {
            options.interfaceArguments.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help" || argument == "-h") {
            // A fresh result drops whatever was gathered so far: "--x11 --help" reports an
            // automatic display server and no arguments. The empty braces give the enum its zero
            // value, which is automatic only as long as that stays the first enumerator.
            return {CommandAction::showHelp, {}, {}, {}};
        } else if (argument == "--version") {
            return {CommandAction::showVersion, {}, {}, {}};
        } else if (argument == "--x11") {
            options.displayServer = DisplayServerChoice::x11;
        } else if (argument == "--wayland") {
            options.displayServer = DisplayServerChoice::wayland;
        } else {
            // Also reached by a lone "-" and by forms with a value such as "--x11=yes", since
            // options are matched as whole strings.
            return {CommandAction::usageError, {}, argument, {}};
        }
    }
    return options;
}

std::string helpText(std::string_view program) {
    return usageLine(program) + "Shows Dorvanex, the on-screen keyboard of the letters of Senegalese languages.\n"
                                "A click on a key types its letter into the application that has the focus;\n"
                                "the keyboard never takes the focus. One keyboard runs per user and display:\n"
                                "a later start brings it to the monitor under the pointer.\n"
                                "\n"
                                "On Wayland compositors that offer the layer-shell and virtual-keyboard protocols\n"
                                "(sway, Hyprland, river, labwc, Wayfire) it runs as a Wayland program when\n"
                                "WAYLAND_DISPLAY is set; elsewhere it runs on the X display (DISPLAY).\n"
                                "\n"
                                "      --x11      run on the X display even in a Wayland session\n"
                                "      --wayland  run on the Wayland compositor, or fail saying what it lacks\n"
                                "  -h, --help     show this help and exit\n"
                                "      --version  show the version and exit\n";
}

std::string versionText(std::string_view program) {
    // The version label is joined to its neighbours as adjacent literals, so the macro must expand
    // to a string literal.
    return std::string(program) + " (Dorvanex) " PELVORIN_VERSION_LABEL "\n";
}

std::string usageErrorText(std::string_view program, std::string_view unknownOption) {
    return std::string(program) + ": unknown option '" + std::string(unknownOption) + "'\n" + usageLine(program);
}

std::string programName(const char* argv0) {
    // A string_view must not be built from a null pointer, so a missing argv[0] becomes an empty
    // path.
    const std::string_view path = argv0 != nullptr ? argv0 : "";
    const std::size_t slash = path.rfind('/');
    // With a trailing slash, as in "/odd/", the slash is at 4 and substr(5) starts exactly at the
    // end, which is allowed and gives an empty name; the fallback below then applies.
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    return name.empty() ? "pelvorin" : std::string(name);
}
