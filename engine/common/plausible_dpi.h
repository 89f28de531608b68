// The DPI a window follows when another program's setting names it: a plausible one
// (dpi_scale.h) is taken; any other is ignored, the last plausible DPI kept, and said once
// per distinct value, so that a desktop rewriting its settings does not flood the report.
// Header only, pure: the caller says where a report goes.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "common/dpi_scale.h"

namespace dpi {

class PlausibleDpi {
public:
    using Report = std::function<void(const std::string& line)>;

    explicit PlausibleDpi(Report report, unsigned initial = defaultDpi) : _report(std::move(report)), _dpi(initial) {}

    unsigned dpi() const { return _dpi; }

    // Follows `said`, the DPI that `source` (e.g. "Xft.dpi") names, when it is plausible;
    // otherwise keeps the DPI it had. Returns the DPI followed from now on.
    unsigned follow(unsigned said, std::string_view source) {
        if (isPlausibleDpi(said)) {
            _dpi = said;
        } else if (_ignored.insert(said).second && _report) {
            _report(std::string(source) + " " + std::to_string(said) + " is ignored: only " +
                    std::to_string(smallestDpi) + " to " + std::to_string(largestDpi) +
                    " DPI (100 % to 500 %) are followed; the scale stays at " + std::to_string(_dpi) + " DPI");
        }
        return _dpi;
    }

private:
    Report _report;
    unsigned _dpi;
    std::set<unsigned> _ignored;  // the values reported already
};

}  // namespace dpi
