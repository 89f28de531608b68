/*
 * Tells the install kind from a single stat of the mark's path; the file's content is never read.
 */
#include "install_kind.h"

#include <sys/stat.h>

InstallKind installKindOf(const std::string& programDirectory) {
    // An empty directory would otherwise make the path "/installed-by-package", at the file
    // system's root.
    if (programDirectory.empty()) return InstallKind::installerOrArchive;
    struct stat mark {};
    const std::string path = programDirectory + "/" + packageMarkName;
    return stat(path.c_str(), &mark) == 0 && S_ISREG(mark.st_mode) ? InstallKind::debianPackage
                                                                   : InstallKind::installerOrArchive;
}
