// What the command line asks of pelvorin: the keyboard (the default), its help or its
// version, or nothing because an option is unknown. The options come before anything opens a
// display, so `--help` works without one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

enum class CommandAction { runKeyboard, showHelp, showVersion, usageError };

// Where the keyboard runs: chosen from the session (Wayland when WAYLAND_DISPLAY is set and the
// compositor offers what the keyboard needs, else X11), or forced by --x11 or --wayland.
enum class DisplayServerChoice { automatic, x11, wayland };

struct CommandLineOptions {
    CommandAction action = CommandAction::runKeyboard;
    DisplayServerChoice displayServer = DisplayServerChoice::automatic;  // the last of --x11, --wayland
    std::string unknownOption;                                           // with usageError: the option as given
    std::vector<std::string> interfaceArguments;  // with runKeyboard: what the interface receives
};

// `arguments` without the program's path. The first option that is no choice of display server
// decides; "--" ends the options, and
// what follows it (or any argument not starting with '-') goes to the interface.
CommandLineOptions parseCommandLine(const std::vector<std::string>& arguments);

// The exit status of a command line that cannot be understood.
inline constexpr int usageErrorStatus = 2;

// The texts printed; `program` is the name the program was started by.
std::string helpText(std::string_view program);
std::string versionText(std::string_view program);
// On standard error after an unknown option: what was wrong and the short usage.
std::string usageErrorText(std::string_view program, std::string_view unknownOption);

// The name to show for argv[0]: its last path component, "pelvorin" when there is none.
std::string programName(const char* argv0);
