/*
 * Checks Event, its Delegate bindings and Subscription handles, and then FloatRange. The event
 * tests have listeners append to a shared log and compare the whole log after each raise, so a
 * missing, extra or misplaced call shows up. The harder cases change the list from inside a
 * handler: they unsubscribe, subscribe, clear, or free a listener or the event itself. Plain
 * Subscribe needs a matching Unsubscribe, while Listen returns a handle that ends the subscription
 * when it goes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Event.h"
#include "core/FloatRange.h"
#include "core/Random.h"

namespace {

// Owns nothing: the log, the event and the victim belong to the test. The event is needed only by
// the two handlers that unsubscribe, and the victim only by the last of them, so other tests leave
// them null.
struct Listener {
    std::vector<std::string>* log = nullptr;
    std::string name;
    Event<int>* event = nullptr;
    Listener* victim = nullptr;

    void OnValue(int v) { log->push_back(name + std::to_string(v)); }
    void OnOther(int v) { log->push_back(name + "other" + std::to_string(v)); }
    // Logs before it unsubscribes, so the call is recorded even though the subscription ends
    // within it. One call takes away one occurrence, which matters when the handler is subscribed
    // twice.
    void OnValueAndLeave(int v) {
        OnValue(v);
        event->Unsubscribe(this, &Listener::OnValueAndLeave);
    }
    // Only the victim's OnValue binding is removed; had the victim subscribed another method, that
    // would stay.
    void OnValueAndRemoveVictim(int v) {
        OnValue(v);
        event->Unsubscribe(victim, &Listener::OnValue);
    }
};

// A free function has no object to carry a log, so it reaches the test's log through this pointer.
// It must be set before a raise reaches FreeHandler, which does not check it, and it points to a
// local of the test that set it.
std::vector<std::string>* gFreeLog = nullptr;
void FreeHandler(int v) {
    gFreeLog->push_back("free" + std::to_string(v));
}

TEST(Event, RaisingWithoutSubscribersDoesNothing) {
    Event<> empty;
    empty.Raise();
    Event<int> withArgument;
    withArgument.Raise(3);
    EXPECT_EQ(withArgument.SubscriberCount(), 0u);
}

TEST(Event, CallsSubscribersInOrderWithTheArguments) {
    std::vector<std::string> log;
    Listener a{&log, "a"}, b{&log, "b"};
    Event<int> event;
    event.Subscribe(&a, &Listener::OnValue);
    event.Subscribe(&b, &Listener::OnValue);
    event.Subscribe(&a, &Listener::OnOther);
    event.Raise(7);
    // The order is that of subscribing, not grouped by object: the second binding of a comes after
    // b's.
    EXPECT_EQ(log, (std::vector<std::string>{"a7", "b7", "aother7"}));
}

TEST(Event, SubscriberAddedTwiceIsCalledTwiceAndUnsubscribeRemovesOneOccurrence) {
    std::vector<std::string> log;
    Listener a{&log, "a"};
    Event<int> event;
    event.Subscribe(&a, &Listener::OnValue);
    event.Subscribe(&a, &Listener::OnValue);
    event.Raise(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "a1"}));

    log.clear();
    event.Unsubscribe(&a, &Listener::OnValue);
    event.Raise(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a2"}));

    log.clear();
    event.Unsubscribe(&a, &Listener::OnValue);
    event.Unsubscribe(&a, &Listener::OnValue); // not subscribed any more: nothing happens
    event.Raise(3);
    EXPECT_TRUE(log.empty());
}

TEST(Event, BindingsCompareByObjectAndMethod) {
    std::vector<std::string> log;
    Listener a{&log, "a"}, b{&log, "b"};
    Event<int> event;
    event.Subscribe(&a, &Listener::OnValue);
    event.Subscribe(&b, &Listener::OnValue);
    // Another object's binding or another method of the same object removes nothing of a's.
    event.Unsubscribe(&a, &Listener::OnOther);
    // This removes b's own subscription, and the line before matches nothing, as OnOther was never
    // subscribed. One call, a4, is left.
    event.Unsubscribe(&b, &Listener::OnValue);
    event.Raise(4);
    EXPECT_EQ(log, (std::vector<std::string>{"a4"}));

    using D = Delegate<int>;
    EXPECT_TRUE(D::Bind(&a, &Listener::OnValue) == D::Bind(&a, &Listener::OnValue));
    EXPECT_FALSE(D::Bind(&a, &Listener::OnValue) == D::Bind(&b, &Listener::OnValue));
    EXPECT_TRUE(D::Function(&FreeHandler) == D::Function(&FreeHandler));
}

TEST(Event, FreeFunctionsAndLambdaBindingsSubscribeByValue) {
    std::vector<std::string> log;
    gFreeLog = &log;
    Event<int> event;
    int lambdaCalls = 0;
    // The binding is kept in a variable because only it, or a copy of it, can unsubscribe later. A
    // second Lambda call makes a different binding even from the same text. Both lambdas raise the
    // same counter, so the count of 1 below shows that the wrong one removed nothing.
    const auto lambda = Delegate<int>::Lambda([&lambdaCalls](int) { ++lambdaCalls; });
    const auto otherLambda = Delegate<int>::Lambda([&lambdaCalls](int) { ++lambdaCalls; });
    event.Subscribe(Delegate<int>::Function(&FreeHandler));
    event.Subscribe(lambda);
    event.Unsubscribe(otherLambda); // a different binding, even of the same code
    event.Raise(5);
    EXPECT_EQ(log, (std::vector<std::string>{"free5"}));
    EXPECT_EQ(lambdaCalls, 1);

    event.Unsubscribe(lambda);
    event.Unsubscribe(Delegate<int>::Function(&FreeHandler));
    event.Raise(6);
    EXPECT_EQ(lambdaCalls, 1);
    EXPECT_EQ(log.size(), 1u);
}

TEST(Event, RaiseCallsTheListAsItBeganLessWhatLeftDuringIt) {
    std::vector<std::string> log;
    Event<int> event;
    Listener leaver{&log, "leaver", &event};
    Listener victim{&log, "victim"};
    Listener killer{&log, "killer", &event, &victim};
    event.Subscribe(&leaver, &Listener::OnValueAndLeave);
    event.Subscribe(&killer, &Listener::OnValueAndRemoveVictim);
    event.Subscribe(&victim, &Listener::OnValue);
    // The leaver logs and removes itself, and the killer still gets its turn although the list
    // changed before it. The killer then removes the victim, which was next.
    event.Raise(1);
    // The victim's subscription ended before its turn came: it is not called.
    EXPECT_EQ(log, (std::vector<std::string>{"leaver1", "killer1"}));

    log.clear();
    // Only the killer is left. It tries to remove the victim again, which does nothing.
    event.Raise(2);
    EXPECT_EQ(log, (std::vector<std::string>{"killer2"}));

    // A subscriber added during a raise is called from the next raise on.
    log.clear();
    Listener late{&log, "late"};
    const auto adder = Delegate<int>::Lambda([&](int) { event.Subscribe(&late, &Listener::OnValue); });
    event.Subscribe(adder);
    event.Raise(3);
    EXPECT_EQ(log, (std::vector<std::string>{"killer3"}));
    // The adder has to go before the next raise, or it would subscribe the late listener a second
    // time.
    event.Unsubscribe(adder);
    log.clear();
    event.Raise(4);
    EXPECT_EQ(log, (std::vector<std::string>{"killer4", "late4"}));

    // Of a handler subscribed twice, the occurrence removed during the raise is the one skipped.
    log.clear();
    Event<int> twice;
    Listener again{&log, "again", &twice};
    twice.Subscribe(&again, &Listener::OnValueAndLeave);
    twice.Subscribe(&again, &Listener::OnValueAndLeave);
    // The first call removes the second occurrence, whose turn has not come, so the log has one
    // entry and one subscription stays. Had it removed the occurrence being called, the other
    // would have run too, giving two entries and a count of 0.
    twice.Raise(5);
    EXPECT_EQ(log, (std::vector<std::string>{"again5"}));
    EXPECT_EQ(twice.SubscriberCount(), 1u);
}

// A listener that owns its subscription, as components do.
struct OwnedListener {
    std::vector<std::string>* log;
    std::string name;
    // Ends the subscription when the listener is destroyed. As the last member it is destroyed
    // first, while the log pointer and the name still exist.
    Subscription subscription;
    void OnValue(int v) { log->push_back(name + std::to_string(v)); }
};

TEST(Event, ListenersFreedDuringARaiseAreNotCalled) {
    // Each case frees something from the first handler; ASan reports a call into freed memory.
    std::vector<std::string> log;
    auto event = std::make_unique<Event<int>>();
    auto later = std::make_unique<OwnedListener>(OwnedListener{&log, "later", {}});
    auto last = std::make_unique<OwnedListener>(OwnedListener{&log, "last", {}});
    // Frees a listener that is still waiting for its turn in the same raise, so it must be
    // subscribed ahead of it.
    const auto freeLater = Delegate<int>::Lambda([&](int v) {
        log.push_back("first" + std::to_string(v));
        later.reset();
    });
    event->Subscribe(freeLater);
    // Listen binds the listener's address, so it is called once the object stands at its final
    // place on the heap, and the handle is stored afterwards.
    later->subscription = event->Listen(later.get(), &OwnedListener::OnValue);
    last->subscription = event->Listen(last.get(), &OwnedListener::OnValue);
    event->Raise(1);
    EXPECT_EQ(log, (std::vector<std::string>{"first1", "last1"}));

    // Clearing the list ends every subscription in it, also for the raise under way.
    log.clear();
    // Without this the first handler would run again and put "first2" into the log.
    event->Unsubscribe(freeLater);
    const auto clear = Delegate<int>::Lambda([&](int) { event->Clear(); });
    event->Subscribe(clear);
    auto behind = std::make_unique<OwnedListener>(OwnedListener{&log, "behind", {}});
    behind->subscription = event->Listen(behind.get(), &OwnedListener::OnValue);
    // The list is now last, clear, behind. So "last2" is logged, the list is emptied, and behind
    // is not called although its handle still exists.
    event->Raise(2);
    EXPECT_EQ(log, (std::vector<std::string>{"last2"}));

    // The event freed by a handler (its owner went): the rest of the raise calls no one.
    log.clear();
    auto owner = std::make_unique<Event<int>>();
    const auto freeOwner = Delegate<int>::Lambda([&](int) {
        owner.reset();
        behind.reset(); // its handle finds the event gone and does nothing
    });
    // Subscribed first, so that both listeners are still waiting when the event goes. Assigning
    // their handles below moves them from the cleared event to this one.
    owner->Subscribe(freeOwner);
    behind->subscription = owner->Listen(behind.get(), &OwnedListener::OnValue);
    last->subscription = owner->Listen(last.get(), &OwnedListener::OnValue);
    // The event is destroyed while its own Raise is running, so the rest of that call must not
    // touch the event's members.
    owner->Raise(3);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(owner, nullptr);
}

TEST(Event, SubscriptionEndsWithItsHandleAndOutlivesItsEvent) {
    std::vector<std::string> log;
    Listener a{&log, "a"};
    Listener b{&log, "b"};
    Event<int> event;
    {
        Subscription sa = event.Listen(&a, &Listener::OnValue);
        Subscription sb = event.Listen(&b, &Listener::OnValue);
        event.Raise(1);
        sb.Reset();
        EXPECT_FALSE(sb.Active());
        event.Raise(2);
        // Moving hands the subscription on without ending or doubling it: raise 3 logs a3 once. At
        // the end of the block the handle moved to is destroyed, and raise 4 reaches no one.
        Subscription moved = std::move(sa);
        event.Raise(3);
        EXPECT_TRUE(moved.Active());
    }
    event.Raise(4);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "a2", "a3"}));
    EXPECT_EQ(event.SubscriberCount(), 0u);

    // Assigning another subscription ends the first one.
    Subscription s = event.Listen(&a, &Listener::OnValue);
    // The new subscription is made before the assignment ends the old one, so both are in the list
    // for a moment. Only b's remains, hence the count of 1.
    s = event.Listen(&b, &Listener::OnValue);
    event.Raise(5);
    EXPECT_EQ(log.back(), "b5");
    EXPECT_EQ(event.SubscriberCount(), 1u);

    // An event destroyed first leaves its handles inert (ASan checks the handle touches nothing).
    auto owned = std::make_unique<Event<int>>();
    Subscription orphan = owned->Listen(&a, &Listener::OnValue);
    // A copied event takes the subscribers along, but the handle stays tied to the event it came
    // from. Resetting the handle therefore does not end the copy's subscription, and raising the
    // copy still calls a, which has to be alive.
    Event<int> copy = *owned;
    owned.reset();
    EXPECT_FALSE(orphan.Active());
    orphan.Reset();
    copy.Raise(6);
    EXPECT_EQ(log.back(), "a6");
}

TEST(FloatRange, BoundsFromOneOrTwoValues) {
    const FloatRange one(2.5f);
    EXPECT_EQ(one.min, 2.5f);
    EXPECT_EQ(one.max, 2.5f);
    const FloatRange two(1.0f, 3.0f);
    EXPECT_EQ(two.min, 1.0f);
    EXPECT_EQ(two.max, 3.0f);
    // A maximum below the minimum is raised to it, so (4, 1) becomes 4 to 4 and the ends are not
    // swapped.
    const FloatRange raised(4.0f, 1.0f);
    EXPECT_EQ(raised.min, 4.0f);
    EXPECT_EQ(raised.max, 4.0f);
}

TEST(FloatRange, LerpAndInverseLerpClamp) {
    const FloatRange r(2.0f, 6.0f);
    EXPECT_FLOAT_EQ(r.Lerp(0.25f), 3.0f);
    EXPECT_FLOAT_EQ(r.Lerp(-1.0f), 2.0f);
    EXPECT_FLOAT_EQ(r.Lerp(2.0f), 6.0f);
    // (5 - 2) / (6 - 2) = 0.75. Values outside the range give 0 or 1.
    EXPECT_FLOAT_EQ(r.InverseLerp(5.0f), 0.75f);
    EXPECT_FLOAT_EQ(r.InverseLerp(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(r.InverseLerp(10.0f), 1.0f);
    EXPECT_FLOAT_EQ(FloatRange(3.0f).InverseLerp(3.0f), 0.0f);
    // A range of no width gives 0 even for a value above it, where dividing by the width would be
    // a division by zero.
    EXPECT_FLOAT_EQ(FloatRange(3.0f).InverseLerp(9.0f), 0.0f);
}

TEST(FloatRange, RandomValuesStayInsideAndReachBothEnds) {
    // A fixed seed makes the draws the same in each run, so the checks on the extremes cannot fail
    // by chance now and then.
    Random::Seed(7);
    const FloatRange r(-0.3f, 0.7f);
    float lowest = 1e9f, highest = -1e9f;
    for (int i = 0; i < 20000; ++i) {
        const float v = r.RandomValueInRange();
        ASSERT_GE(v, r.min);
        ASSERT_LE(v, r.max);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    // The range is 1 wide, so 0.001 is a thousandth of it. With even draws about 20 of the 20000
    // land that close to each end.
    EXPECT_LT(lowest, r.min + 0.001f);
    EXPECT_GT(highest, r.max - 0.001f);
    EXPECT_EQ(FloatRange(1.5f).RandomValueInRange(), 1.5f);
}

} // namespace
