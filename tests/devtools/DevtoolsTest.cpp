/*
 * Checks the developer tools inside a small Scene: screenshots, a ray against a circle, a sprite
 * outline and a movement trail. Each scene test follows one pattern: set up an object and its
 * component, step the scene with RunFixedFrame, then read back what the component left in a
 * service, either the request list of FrameCapture or the shape lists of DebugDraw. The order of
 * setup matters, because some components read their position when they are added and others do
 * their work during a frame. The bare intersection maths is called directly, without a scene.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "../ui/JsonScene.h"
#include "devtools/BoundryDrower.h"
#include "devtools/DrawPath.h"
#include "devtools/RaySphereIntersection.h"
#include "devtools/ScreenCapturer.h"
#include "platform/app/DataDir.h"
#include "platform/capture/FrameCapture.h"
#include "platform/debug/DebugDraw.h"
#include "platform/input/Input.h"

namespace {

// The scene must stay the first member: the two references below it are bound to a service and a
// component that live in it, and members are initialised in the order of declaration.
struct Capture : ::testing::Test {
    Scene scene;
    std::filesystem::path dir = FreshDir("capture");
    FrameCapture& capture = scene.Service<FrameCapture>();
    ScreenCapturer& capturer = scene.CreateObject("Capturer").AddComponent<ScreenCapturer>();

    void SetUp() override {
        // The component already exists here, since members are built before SetUp. The folder and
        // the size still arrive in time because they are first needed in a test body.
        DataDir::Set(scene, dir);
        scene.Service<Input>().SetScreenSize(1080, 1920);
    }
};

// Each separator and each dot of ".." becomes one underscore, so the name keeps its length and
// stays one file directly in ScreenShots: the six characters of "../../" give six underscores. An
// empty prefix still leaves the underscore that stands before the size.
TEST_F(Capture, FileNameIsThePrefixAndTheScreenSizeUnderScreenShots) {
    const struct {
        const char* prefix;
        const char* file;
    } cases[] = {{"shop", "ScreenShots/shop_1080x1920.png"},
                 {"", "ScreenShots/_1080x1920.png"},
                 {"../../etc/x", "ScreenShots/______etc_x_1080x1920.png"},
                 {"a\\b..c", "ScreenShots/a_b__c_1080x1920.png"}};
    for (const auto& c : cases) {
        capturer.prefix = c.prefix;
        EXPECT_EQ(capturer.FileName(1080, 1920), c.file) << c.prefix;
    }
}

TEST_F(Capture, ShootCapturesAtTheEndOfItsFrameWithTheSizeReadThen) {
    capturer.prefix = "shop";
    capturer.shoot = true;
    scene.RunFixedFrame();
    EXPECT_FALSE(capturer.shoot);
    // No writer is set in this test, so it reads the list of requests and not the disk.
    ASSERT_EQ(capture.Requests().size(), 1u);
    EXPECT_EQ(capture.Requests()[0].file, dir / "ScreenShots/shop_1080x1920.png");
    EXPECT_EQ(capture.Requests()[0].frame, 0);

    // Two frames in a row: two captures to the same name, each in its own frame.
    capturer.shoot = true;
    scene.RunFixedFrame();
    capturer.shoot = true;
    scene.RunFixedFrame();
    ASSERT_EQ(capture.Requests().size(), 3u);
    EXPECT_EQ(capture.Requests()[1].frame, 1);
    EXPECT_EQ(capture.Requests()[2].frame, 2);
    EXPECT_EQ(capture.Requests()[2].file, capture.Requests()[0].file);

    // The size is the one at the end of the frame, not at the request.
    capturer.CaptureScreenshot();
    // The size changes after the request but before the frame runs, so a name fixed at the request
    // would still say 1080x1920.
    scene.Service<Input>().SetScreenSize(720, 1280);
    scene.RunFixedFrame();
    EXPECT_EQ(capture.Requests().back().file, dir / "ScreenShots/shop_720x1280.png");
}

// Stands in for a real image encoder: it puts three letters in the file. std::ofstream makes no
// folders, so the file can appear on disk just when its folder exists before WritePng is called.
struct FileWriter : FrameWriter {
    bool WritePng(const std::filesystem::path& file) override {
        std::ofstream(file) << "png";
        return true;
    }
};

TEST_F(Capture, AWriterGetsTheFileWithItsFolderMadeAndEscapesAreRefused) {
    FileWriter writer;
    capture.SetWriter(&writer);
    capturer.prefix = "menu";
    capturer.shoot = true;
    scene.RunFixedFrame();
    EXPECT_TRUE(std::filesystem::exists(dir / "ScreenShots/menu_1080x1920.png"));
    EXPECT_TRUE(capture.Requests().back().written);
    // Both escapes are tried: joined to the folder, "../outside.png" lands in its parent, and an
    // absolute path replaces the folder altogether under the joining rule of std::filesystem.
    EXPECT_FALSE(capture.Capture("../outside.png"));
    EXPECT_FALSE(capture.Capture("/tmp/outside.png"));
    EXPECT_FALSE(std::filesystem::exists(dir.parent_path() / "outside.png"));
    // The writer is a local of this test while the capture service belongs to the fixture's scene
    // and outlives it, so the pointer is taken back before the writer goes.
    capture.SetWriter(nullptr);
}

// Tries two kinds of link in turn: first ScreenShots itself is a link to another folder, then
// ScreenShots is a real folder holding a link with the name of the image. The target folder lies
// inside the data folder, so being a link is enough for a refusal.
TEST_F(Capture, NothingIsWrittenThroughALinkInTheDataFolder) {
    FileWriter writer;
    capture.SetWriter(&writer);
    const std::filesystem::path elsewhere = dir / "elsewhere";
    std::filesystem::create_directories(elsewhere);
    // Creating a link fails when the name is taken, so whatever has that name is cleared first.
    std::filesystem::remove_all(dir / "ScreenShots");
    std::filesystem::create_directory_symlink(elsewhere, dir / "ScreenShots");
    EXPECT_FALSE(capture.Capture("ScreenShots/a.png"));
    // Removes the link and leaves the folder it points to, which the last check still needs.
    std::filesystem::remove(dir / "ScreenShots");
    std::filesystem::create_directories(dir / "ScreenShots");
    // The link dangles, as b.png does not exist in the target folder. Opening it for writing would
    // create the file there, and the emptiness check below would catch that.
    std::filesystem::create_symlink(elsewhere / "b.png", dir / "ScreenShots/b.png");
    EXPECT_FALSE(capture.Capture("ScreenShots/b.png"));
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
    capture.SetWriter(nullptr);
}

// From x = -5 along +x, the unit circle is entered at x = -1 and left at x = 1, which are
// distances 4 and 6. The far crossing comes back in t1 and the near one in t2, an order that
// callers depend on.
TEST(RayCircle, CrossingsAlongTheUnitRay) {
    float t1 = 0, t2 = 0;
    EXPECT_FALSE(RaySphereIntersection::DetectIntersection({{-5, 0, 0}, {1, 0, 0}}, {0, 0}, 1.0f, t1, t2));
    EXPECT_FLOAT_EQ(t1, 6.0f);
    EXPECT_FLOAT_EQ(t2, 4.0f);
    // The z components take no part.
    RaySphereIntersection::DetectIntersection({{-5, 0, 9}, {1, 0, 0}}, {0, 0}, 1.0f, t1, t2);
    EXPECT_FLOAT_EQ(t1, 6.0f);
    // A miss gives numbers that are not numbers.
    RaySphereIntersection::DetectIntersection({{-5, 3, 0}, {1, 0, 0}}, {0, 0}, 1.0f, t1, t2);
    // NaN compares unequal even to itself, so an equality check could not be used for a miss.
    EXPECT_TRUE(std::isnan(t1));
    EXPECT_TRUE(std::isnan(t2));
}

TEST(RayCircle, DebugShapesAndTheMarker) {
    Scene scene;
    DebugDraw& draw = scene.Service<DebugDraw>();
    GameObject& object = scene.CreateObject("Ray");
    // The position has to be set before the component is added, since _center is turned into a
    // world position at that moment.
    object.GetTransform().SetPosition({0, 0, 2});
    RaySphereIntersection& ray = object.AddComponent<RaySphereIntersection>();
    EXPECT_EQ(ray._center, glm::vec3(0, 0, 2)); // made world when created
    ray._rayOrigin = {-5, 0, 2};
    ray._rayDirection = {2, 0, 0};
    scene.RunFixedFrame();
    EXPECT_TRUE(draw.Spheres().empty()); // overlay off

    draw.SetOverlay(true);
    scene.RunFixedFrame();
    // The order is the circle, the ray's origin, then the marker. The marker sits at the origin
    // plus the far distance times the direction as given: -5 + 6 * 2 = 7.
    ASSERT_EQ(draw.Spheres().size(), 3u);
    EXPECT_TRUE(draw.Spheres()[0].wire);
    EXPECT_EQ(draw.Spheres()[0].color, DebugColors::Blue);
    EXPECT_EQ(draw.Spheres()[1].center, glm::vec3(-5, 0, 2));
    EXPECT_EQ(draw.Spheres()[1].color, DebugColors::Yellow);
    ASSERT_EQ(draw.Lines().size(), 1u);
    // The line ends at the origin plus the direction, unscaled: -5 + 2 = -3.
    EXPECT_EQ(draw.Lines()[0].to, glm::vec3(-3, 0, 2));
    // The marker uses the longer-than-one direction: beyond the true crossing at x = 1.
    EXPECT_EQ(draw.Spheres()[2].center, glm::vec3(7, 0, 2));
    EXPECT_EQ(draw.Spheres()[2].color, DebugColors::Green);

    // At y = 3 the ray passes the circle of radius 1. The count falls from 3 to 2 and does not
    // grow, so the list holds the shapes of the latest frame.
    ray._rayOrigin = {-5, 3, 2};
    scene.RunFixedFrame();
    EXPECT_EQ(draw.Spheres().size(), 2u); // a miss draws no marker
}

TEST(SpriteOutline, FourLinesAroundTheSpriteBounds) {
    Scene scene;
    DebugDraw& draw = scene.Service<DebugDraw>();
    draw.SetOverlay(true);
    LoadObjects(scene, R"([ { "name": "Sprite", "transform": { "position": [3, 4, 0] },
        "components": [ { "type": "SpriteRenderer", "_size": [2, 1] }, { "type": "BoundryDrower" } ] } ])");
    scene.RunFixedFrame();
    const BoundryDrower& outline = *scene.FindObject("Sprite")->GetComponent<BoundryDrower>();
    EXPECT_EQ(outline.TargetBounds().center, glm::vec3(3, 4, 0));
    EXPECT_EQ(outline.TargetBounds().extents, glm::vec3(1, 0.5f, 0));
    // Half the size (2, 1) around (3, 4) gives x from 2 to 4 and y from 3.5 to 4.5. The sides come
    // as left, top, right, bottom, and the bottom runs left to right instead of closing the loop,
    // so both ends of each line are compared.
    const glm::vec3 expected[4][2] = {{{2, 3.5f, 0}, {2, 4.5f, 0}},
                                      {{2, 4.5f, 0}, {4, 4.5f, 0}},
                                      {{4, 4.5f, 0}, {4, 3.5f, 0}},
                                      {{2, 3.5f, 0}, {4, 3.5f, 0}}};
    ASSERT_EQ(draw.Lines().size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(draw.Lines()[i].from, expected[i][0]) << i;
        EXPECT_EQ(draw.Lines()[i].to, expected[i][1]) << i;
        EXPECT_EQ(draw.Lines()[i].color, DebugColors::Yellow);
    }
    // The bounds follow the sprite every frame.
    scene.FindObject("Sprite")->GetTransform().SetPosition({0, 0, 0});
    // The bounds are refreshed during a frame, so one must run between the move and the check.
    scene.RunFixedFrame();
    EXPECT_EQ(outline.TargetBounds().center, glm::vec3(0, 0, 0));
}

// Each frame adds a line from the present position back to the previous one. The first previous
// position is taken when the component is added, which is why the mover is placed at x = 1 before
// that and moved to 2 after it.
TEST(MovementTrail, TimedLinesFromEachFrameLastOneHundredSeconds) {
    Scene scene;
    DebugDraw& draw = scene.Service<DebugDraw>();
    GameObject& mover = scene.CreateObject("Mover");
    mover.GetTransform().SetPosition({1, 0, 0});
    mover.AddComponent<DrawPath>();
    mover.GetTransform().SetPosition({2, 0, 0});
    scene.RunFixedFrame();
    mover.GetTransform().SetPosition({3, 0, 0});
    scene.RunFixedFrame();
    ASSERT_EQ(draw.TimedLines().size(), 2u);
    EXPECT_EQ(draw.TimedLines()[0].line.from, glm::vec3(2, 0, 0));
    EXPECT_EQ(draw.TimedLines()[0].line.to, glm::vec3(1, 0, 0));
    EXPECT_EQ(draw.TimedLines()[1].line.to, glm::vec3(2, 0, 0));
    EXPECT_EQ(draw.TimedLines()[0].line.color, DebugColors::Red);
    // With the mover gone no frame adds another line, so the list can run empty; the lines already
    // drawn live on without it.
    scene.Destroy(mover);
    // One hundred seconds at 60 frames a second, with two frames to spare for the last line to
    // expire.
    for (int i = 0; i < 100 * 60 + 2; ++i)
        scene.RunFixedFrame();
    EXPECT_TRUE(draw.TimedLines().empty());
}

} // namespace
