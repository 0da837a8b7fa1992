/*
 * Runs a background thread that keeps a PostgreSQL session subscribed to one channel and calls the
 * callback when notifications arrive. Construction starts the thread; destruction sets an atomic
 * flag that the loops in Listen test, then joins.
 */
#include "server/db/PostgresListener.h"

#include <libpq-fe.h>
#include <poll.h>

#include <chrono>

namespace vserver {

// The class declares thread last, so the address, channel, callback and stop flag are ready before
// Listen reads them.
PostgresListener::PostgresListener(const std::string& a, const std::string& c, std::function<void()> n)
    : address(a), channel(c), notified(std::move(n)), thread([this] { Listen(); }) {}

PostgresListener::~PostgresListener() {
    stopping = true;
    if (thread.joinable()) thread.join();
}

void PostgresListener::Listen() {
    while (!stopping) {
        PGconn* conn = PQconnectdb(address.c_str());
        PGresult* listening = PQstatus(conn) == CONNECTION_OK ? PQexec(conn, ("LISTEN " + channel).c_str()) : nullptr;
        bool ok = listening && PQresultStatus(listening) == PGRES_COMMAND_OK;
        PQclear(listening);
        // Woken also while the connection was down: what was queued then is looked at now.
        if (ok) notified();
        while (ok && !stopping) {
            pollfd fd{PQsocket(conn), POLLIN, 0};
            // A short wait, so that a stop is seen soon.
            if (::poll(&fd, 1, 250) < 0 || (fd.revents & POLLIN && PQconsumeInput(conn) == 0)) ok = false;
            bool any = false;
            // Draining the queue turns a burst into one callback: three queued notifications give
            // one call.
            while (PGnotify* n = PQnotifies(conn)) {
                any = true;
                PQfreemem(n);
            }
            if (any) notified();
            if (PQstatus(conn) != CONNECTION_OK) ok = false;
        }
        PQfinish(conn);
        // Spaces out reconnects by about a second, in quarters so that a stop is still seen early.
        for (int i = 0; i < 4 && !stopping; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
}

}  // namespace vserver
