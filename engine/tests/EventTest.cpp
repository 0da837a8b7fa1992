/*
 * Exercises Event's listener list: += hands back a Connection that removes just its own listener,
 * and Invoke runs the remaining ones in the order they were added. A removal may come between
 * calls or from inside a running listener.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Event.h"

namespace engine {
namespace {

TEST(Event, ListenersLeaveInAnyOrderAndTheRestRunInTheirOwn) {
    Event<int> event;
    std::vector<int> ran;
    std::vector<Connection> connections;
    for (int i = 0; i < 10; ++i) connections.push_back(event += [&ran, i](int) { ran.push_back(i); });
    // More than half leave, out of order: the list compacts and keeps its order.
    for (int i : {7, 0, 3, 9, 5, 1}) connections[static_cast<std::size_t>(i)].Disconnect();
    // Ten listeners less six leaves 2, 4, 6 and 8.
    EXPECT_EQ(event.Count(), 4u);
    event.Invoke(0);
    EXPECT_EQ(ran, (std::vector<int>{2, 4, 6, 8}));
    connections[4].Disconnect();
    connections[4].Disconnect();  // twice changes nothing
    EXPECT_EQ(event.Count(), 3u);
    ran.clear();
    event.Invoke(0);
    EXPECT_EQ(ran, (std::vector<int>{2, 6, 8}));
}

TEST(Event, AListenerMayRemoveItselfAndALaterOneWhileRunning) {
    Event<> event;
    std::vector<int> ran;
    Connection first;
    Connection second;
    first = event += [&] {
        ran.push_back(1);
        first.Disconnect();
        second.Disconnect();
    };
    second = event += [&] { ran.push_back(2); };
    event += [&] { ran.push_back(3); };
    event.Invoke();
    event.Invoke();
    // The first call skips 2, removed while that call was running; the second finds just 3.
    EXPECT_EQ(ran, (std::vector<int>{1, 3, 3}));
    EXPECT_EQ(event.Count(), 1u);
}

}  // namespace
}  // namespace engine
