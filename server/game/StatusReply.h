#pragma once

#include "server/game/JsonOut.h"
#include "server/game/Reply.h"

namespace vserver {

// An answer that carries only its "Status": an outcome the client tells apart by name.
inline Reply StatusReply(const char* status) {
    JsonOut out;
    out.Begin().Field("Status", status).End();
    return {200, out.Text()};
}

}  // namespace vserver
