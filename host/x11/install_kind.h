// How the X11 program came to the user: the Debian package leaves a mark beside the program
// (release/debian/package_deb.sh), a folder unpacked or built by hand has none.
#pragma once

#include <string>

#include "startup_error_text.h"

// The file the Debian package installs beside the program.
inline constexpr char packageMarkName[] = "installed-by-package";

// debianPackage when `programDirectory` holds the package's mark; installerOrArchive otherwise,
// also when the directory is unknown ("").
InstallKind installKindOf(const std::string& programDirectory);
