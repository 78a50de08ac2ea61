#include "CrowdFixture.h"

#include "crowd/MarkerArrow.h"
#include "crowd/TapTiming.h"
#include "platform/data/Prefab.h"
#include "ui/TapFeedback.h"

// A runner crosses a marker template (arrow 6.5 units past the trigger, reach 1.5 units each way); the
// timing word over the crowd grades the tap by where the runner is against the arrow.
class TapFeedbackWord : public CrowdFixture {
protected:
    void SetUp() override {
        CrowdFixture::SetUp();
        feedback =
            scene->Instantiate(Assets::LoadPrefab(*scene, "prefabs/tap_feedback.json")).GetComponent<TapFeedback>();
        GameObject& marker = scene->Instantiate(Assets::LoadPrefab(*scene, "prefabs/marker.json"));
        marker.GetTransform().SetPosition({0, 0, 4});
        arrow = marker.GetComponent<MarkerArrow>();
        scene->RunFixedFrame();
        Start();
    }
    // Runs until the runner is `past` units past the arrow, then taps; the word shown.
    std::string TapAt(float past) {
        Player& p = First();
        for (int i = 0; i < 300 && arrow->DistancePast(p.GetTransform().Position()) < past; ++i)
            Frames(1);
        EXPECT_TRUE(directions->IsDirectionPending());
        Tap();
        Frames(1);
        return feedback->Shown();
    }
    TapFeedback* feedback = nullptr;
    MarkerArrow* arrow = nullptr;
};

TEST_F(TapFeedbackWord, NothingShowsBeforeATap) {
    Frames(30);
    EXPECT_EQ(feedback->Shown(), "");
}

TEST_F(TapFeedbackWord, OnTheArrowIsPerfect) {
    EXPECT_EQ(TapAt(0.0f), "Perfect!");
}

TEST_F(TapFeedbackWord, AUnitOffIsGood) {
    EXPECT_EQ(TapAt(1.0f), "Good");
}

TEST_F(TapFeedbackWord, WellBeforeTheArrowIsEarly) {
    EXPECT_EQ(TapAt(-4.0f), "Early");
}

TEST_F(TapFeedbackWord, WellPastTheArrowIsLateAndTheWordFades) {
    EXPECT_EQ(TapAt(2.5f), "Late");
    Frames(60); // the template shows a word for 0.9 s
    EXPECT_EQ(feedback->Shown(), "");
}
