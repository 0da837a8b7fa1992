#pragma once

namespace engine {

// The HTTP client as the frame loop sees it: polled once a frame, in the network phase.
class NetworkPump {
public:
    virtual ~NetworkPump() = default;
    // Finishes what is ready and resumes the tasks waiting on it. With waitForTransfers (driver
    // mode) it first waits, in real time up to the request time-out, for the transfers in flight.
    virtual void Poll(bool waitForTransfers) = 0;
    virtual bool InFlight() const = 0;
};

}  // namespace engine
