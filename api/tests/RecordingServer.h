#pragma once

#include "testkit/ScriptedServer.h"

namespace api {

using RecordedRequest = testkit::ReceivedRequest;

// The test kit's scripted server as the api's tests use it: every path answers an empty 200 until
// a test scripts it.
class RecordingServer : public testkit::ScriptedServer {
public:
    RecordingServer() { AnswerAll({}); }
};

}  // namespace api
