#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/Scene.h"
#include "platform/scene/SceneOwned.h"

namespace {

std::vector<std::string> gGone; // the services' last words, in the order they went

// A service that a later one makes in its constructor and still uses in its destructor.
struct Counter : SceneService {
    explicit Counter(Scene& scene) : SceneService(scene) {}
    ~Counter() override { gGone.push_back("counter"); }
    int count = 0;
};
struct User : SceneService {
    explicit User(Scene& scene) : SceneService(scene), counter(scene.Service<Counter>()) {}
    ~User() override {
        ++counter.count;
        gGone.push_back("user, count " + std::to_string(counter.count));
    }
    Counter& counter;
};

TEST(SceneServices, GoInTheReverseOfTheOrderMadeSoWhatOneMadeOutlivesIt) {
    gGone.clear();
    {
        Scene scene;
        scene.Service<User>();
        scene.Service<Counter>().count = 41;
    }
    EXPECT_EQ(gGone, (std::vector<std::string>{"user, count 42", "counter"}));
}

struct Device {
    virtual ~Device() = default;
    virtual int Id() const { return 0; }
};
struct Fake : Device {
    int Id() const override { return 7; }
};
using HeldDevice = SceneOwned<Device>;

// An installed device serves its scene alone; installing none goes back to a new default one.
TEST(SceneServices, AHeldDeviceIsMadeOnFirstUseOrInstalledPerScene) {
    Scene a, b;
    EXPECT_EQ(a.Service<HeldDevice>().Get().Id(), 0);
    const std::shared_ptr<Device> made = a.Service<HeldDevice>().Shared();
    EXPECT_EQ(a.Service<HeldDevice>().Install(std::make_shared<Fake>()), made);
    EXPECT_EQ(a.Service<HeldDevice>().Get().Id(), 7);
    EXPECT_EQ(b.Service<HeldDevice>().Get().Id(), 0);
    a.Service<HeldDevice>().Install(nullptr);
    EXPECT_EQ(a.Service<HeldDevice>().Get().Id(), 0);
    EXPECT_NE(a.Service<HeldDevice>().Shared(), made);
}

} // namespace
