/*
 * Checks the toolkit's event dispatch: listeners run in the order added, one object and method
 * pair registers at most once, a listener may detach itself while notified, and removing an
 * unregistered pair leaves the list as it was.
 */
#include <gtest/gtest.h>

#include <string>

#include "ofEvents.h"

namespace {

class Counter {
public:
    // Appending x shows both which listener ran and with which arguments.
    void onEvent(ofMouseEventArgs& args) { seen += std::to_string(args.x) + " "; }
    void other(ofMouseEventArgs&) { seen += "other "; }
    std::string seen;
};

// Removes itself from the event while it is being notified.
class OneShot {
public:
    explicit OneShot(ofEvent<ofMouseEventArgs>& e) : event(e) { ofAddListener(event, this, &OneShot::fire); }
    void fire(ofMouseEventArgs&) {
        ++calls;
        ofRemoveListener(event, this, &OneShot::fire);
    }
    ofEvent<ofMouseEventArgs>& event;
    int calls = 0;
};

TEST(Events, ListenersRunInOrderAddedAndCanBeRemoved) {
    ofEvent<ofMouseEventArgs> event;
    Counter a, b;
    ofAddListener(event, &a, &Counter::onEvent);
    ofAddListener(event, &b, &Counter::onEvent);
    // The same object with a different method is a separate listener, giving three entries.
    ofAddListener(event, &a, &Counter::other);
    ofMouseEventArgs args;
    args.x = 3;
    ofNotifyEvent(event, args);
    EXPECT_EQ(a.seen, "3 other ");
    EXPECT_EQ(b.seen, "3 ");

    ofRemoveListener(event, &a, &Counter::onEvent);
    a.seen.clear();
    ofNotifyEvent(event, args);
    EXPECT_EQ(a.seen, "other ");
    // Left are b's onEvent and a's other.
    EXPECT_EQ(event.size(), 2u);
}

TEST(Events, AddingTheSameListenerTwiceRegistersItOnce) {
    ofEvent<ofMouseEventArgs> event;
    Counter a;
    ofAddListener(event, &a, &Counter::onEvent);
    ofAddListener(event, &a, &Counter::onEvent);
    ofMouseEventArgs args;
    ofNotifyEvent(event, args);
    // A single "0 " shows that the second add was ignored.
    EXPECT_EQ(a.seen, "0 ");
}

TEST(Events, ListenerMayRemoveItselfWhileNotified) {
    ofEvent<ofMouseEventArgs> event;
    OneShot once(event);
    ofMouseEventArgs args;
    ofNotifyEvent(event, args);
    // The second notify finds no listener, so calls stays at 1.
    ofNotifyEvent(event, args);
    EXPECT_EQ(once.calls, 1);
    EXPECT_EQ(event.size(), 0u);
}

TEST(Events, RemovingAnUnknownListenerChangesNothing) {
    ofEvent<ofMouseEventArgs> event;
    Counter a, b;
    ofAddListener(event, &a, &Counter::onEvent);
    ofRemoveListener(event, &b, &Counter::onEvent);
    // A known object with a method it never registered matches nothing either.
    ofRemoveListener(event, &a, &Counter::other);
    EXPECT_EQ(event.size(), 1u);
}

}  // namespace
