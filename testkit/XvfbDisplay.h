#pragma once

#include <sys/types.h>
#include <string>

namespace testkit {

// A private X server for one test binary: started on a free display number, stopped (and
// waited for) when the object goes. DISPLAY points at it while it lives.
class XvfbDisplay {
public:
    XvfbDisplay(int width = 1080, int height = 1920);
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    bool Running() const { return pid_ > 0 && !display_.empty(); }
    const std::string& Display() const { return display_; }
    const std::string& Error() const { return error_; }

private:
    pid_t pid_ = -1;
    std::string display_;
    std::string error_;
};

}  // namespace testkit
