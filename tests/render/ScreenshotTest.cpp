#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>
#include <regex>
#include <stb_image.h>
#include <sstream>
#include <string>

#include "support/RunBinary.h"

// Runs the game in a window under a virtual X server and checks the pictures it saves.
namespace {
namespace fs = std::filesystem;

struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    std::array<unsigned char, 3> At(int x, int y) const {
        const unsigned char* p = &rgba[(size_t(y) * width + x) * 4];
        return {p[0], p[1], p[2]};
    }
};

Image Load(const fs::path& file) {
    Image image;
    int n = 0;
    unsigned char* data = stbi_load(file.c_str(), &image.width, &image.height, &n, 4);
    if (data) {
        image.rgba.assign(data, data + size_t(image.width) * image.height * 4);
        stbi_image_free(data);
    }
    return image;
}

// Fraction of pixels within `tolerance` (per channel) of a colour, in a region of the image.
double Share(const Image& image, std::array<int, 3> color, int tolerance, int x0 = 0, int y0 = 0, int x1 = -1,
             int y1 = -1) {
    if (x1 < 0) x1 = image.width;
    if (y1 < 0) y1 = image.height;
    size_t hits = 0, total = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const auto p = image.At(x, y);
            bool near = true;
            for (int c = 0; c < 3; ++c)
                near &= std::abs(int(p[c]) - color[c]) <= tolerance;
            hits += near;
            ++total;
        }
    return total ? double(hits) / double(total) : 0.0;
}

using GameRun = RunResult;

// The arguments are words without spaces (the test's own paths and options).
GameRun RunGame(const std::string& arguments) {
    std::vector<std::string> args;
    std::istringstream words(arguments);
    for (std::string word; words >> word;)
        args.push_back(word);
    return RunInWindow(args);
}

struct ScreenshotFixture : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("wr-render-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Common() const { return "--data-dir " + (dir / "data").string() + " "; }
};
} // namespace

TEST_F(ScreenshotFixture, DemoSceneShowsRoadRunnersObstaclesAndShadows) {
    const fs::path shot = dir / "demo.png";
    const GameRun run = RunGame(Common() + "--scene demo.json --frames 30 --screenshot " + shot.string());
    ASSERT_EQ(run.status, 0) << run.output;
    const Image image = Load(shot);
    ASSERT_EQ(image.width, 540) << run.output;
    ASSERT_EQ(image.height, 960);
    // Not one flat colour: the sky, the road, the runners and the obstacles all show.
    EXPECT_LT(Share(image, {image.At(0, 0)[0], image.At(0, 0)[1], image.At(0, 0)[2]}, 4), 0.9);
    // Lit colours keep their hue: look for pixels dominated by each material's colour.
    size_t yellow = 0, red = 0, violet = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const auto p = image.At(x, y);
            const int r = p[0], g = p[1], b = p[2];
            yellow += r > 150 && g > 110 && b < 90;                         // runners (#ffc61a)
            red += r > 150 && g < 110 && b < 140 && r - g > 80;             // obstacles (#ff4f6e)
            violet += b > 110 && r > 90 && g > 90 && b - g > 15 && r < 200; // road (#9d9bc4)
        }
    const double pixels = double(image.width) * image.height;
    EXPECT_GT(yellow / pixels, 0.002) << "runners";
    EXPECT_GT(red / pixels, 0.002) << "obstacles";
    EXPECT_GT(violet / pixels, 0.05) << "road";
    EXPECT_NE(run.output.find("render: draw calls"), std::string::npos) << run.output;
}

TEST_F(ScreenshotFixture, WindowSizeOptionSetsTheImageSize) {
    const fs::path shot = dir / "wide.png";
    const GameRun run =
        RunGame(Common() + "--scene demo.json --window 640x360 --frames 2 --screenshot " + shot.string());
    ASSERT_EQ(run.status, 0) << run.output;
    const Image image = Load(shot);
    EXPECT_EQ(image.width, 640);
    EXPECT_EQ(image.height, 360);
}

TEST_F(ScreenshotFixture, BadArgumentsAreRefused) {
    const struct {
        const char* arguments;
        int status;
    } cases[] = {
        {"--window 540by960 --frames 1", 2},
        {"--window 0x960 --frames 1", 2},
        {"--screenshot x.png", 2},                       // needs --frames
        {"--headless --frames 1 --screenshot x.png", 2}, // needs the window
        {"--scene missing-scene.json --frames 1", 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RunGame(Common() + c.arguments).status, c.status) << c.arguments;
}

TEST_F(ScreenshotFixture, TwoHundredJellyRunnersCostOneCrowdDraw) {
    // A scene of 200 jelly runners of one material in front of the camera.
    std::ofstream scene(dir / "crowd.json");
    scene << R"({"settings": {"layers": ["Default"], "tags": ["Untagged", "Player"]}, "objects": [
        {"name": "Camera", "transform": {"position": [0, 20, -16], "rotation": [45, 0, 0]},
         "components": [{"type": "Camera"}]},
        {"name": "Sun", "transform": {"rotation": [50, -35, 0]}, "components": [{"type": "Light"}]})";
    for (int i = 0; i < 200; ++i)
        scene << R"(, {"name": "Runner", "tag": "Player", "transform": {"position": [)"
              << (i % 20 - 9.5f) * 0.9f << ", 0, " << (i / 20) * 1.2f
              << R"(], "scale": [0.7, 0.7, 0.7]}, "components": [
            {"type": "MeshFilter", "_mesh": "RunnerBody"}, {"type": "MeshRenderer", "_materials": ["Runner"]},
            {"type": "Jelly"}]})";
    scene << "]}";
    scene.close();
    const fs::path shot = dir / "crowd.png";
    const GameRun run = RunGame(Common() + "--scene " + (dir / "crowd.json").string() +
                                " --frames 10 --debug-overlay --screenshot " + shot.string());
    ASSERT_EQ(run.status, 0) << run.output;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(run.output, m, std::regex(R"(crowd draws (\d+) \((\d+) meshes\))")))
        << run.output;
    EXPECT_EQ(std::stoi(m[2]), 200);
    EXPECT_LE(std::stoi(m[1]), 10);
    const Image image = Load(shot);
    size_t yellow = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const auto p = image.At(x, y);
            yellow += p[0] > 150 && p[1] > 110 && p[2] < 90;
        }
    EXPECT_GT(double(yellow) / (double(image.width) * image.height), 0.02);
}

namespace {
struct Region {
    int x0, y0, x1, y1; // pixels from the image's top left, end exclusive
};

glm::vec3 Mean(const Image& image, Region r) {
    glm::vec3 sum(0.0f);
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) {
            const auto p = image.At(x, y);
            sum += glm::vec3(p[0], p[1], p[2]);
        }
    return sum / float((r.x1 - r.x0) * (r.y1 - r.y0));
}

float Brightness(const glm::vec3& c) {
    return c.x * 0.3f + c.y * 0.59f + c.z * 0.11f;
}

float Saturation(const glm::vec3& c) {
    return std::max({c.x, c.y, c.z}) - std::min({c.x, c.y, c.z});
}
} // namespace

TEST_F(ScreenshotFixture, InterfaceControlsAndWorldTextAreDrawnWhereTheirAnchorsPutThem) {
    const fs::path shot = dir / "interface.png";
    const std::string scene = std::string(WR_TEST_DIR) + "/render/interface.json";
    const GameRun run = RunGame(Common() + "--scene " + scene + " --frames 5 --screenshot " + shot.string());
    ASSERT_EQ(run.status, 0) << run.output;
    const Image image = Load(shot);
    ASSERT_EQ(image.width, 540) << run.output;

    const Region road{220, 590, 320, 650};
    const Region play{150, 705, 390, 775}; // bottom-anchored green button
    const Region locked{165, 835, 375, 885};
    const glm::vec3 roadColor = Mean(image, road);
    EXPECT_GT(roadColor.z, roadColor.y) << "the road is its violet";
    const glm::vec3 playColor = Mean(image, play);
    EXPECT_GT(playColor.y, playColor.x + 60.0f) << "green";
    EXPECT_GT(playColor.y, roadColor.y + 20.0f);
    EXPECT_GT(Share(image, {255, 255, 255}, 20, play.x0, play.y0, play.x1, play.y1), 0.05) << "its label";
    // The button that cannot be pressed is a faded grey next to the bright one.
    EXPECT_LT(Saturation(Mean(image, locked)), Saturation(playColor) * 0.5f);

    // The slider's yellow fill covers 60% of its track, from the track's left end.
    int first = -1, last = -1;
    for (int x = 0; x < image.width; ++x) {
        const auto p = image.At(x, 105);
        if (p[0] > 200 && p[1] > 150 && p[2] < 90) {
            if (first < 0) first = x;
            last = x;
        }
    }
    ASSERT_GE(first, 0) << "no slider fill";
    EXPECT_NEAR(first, 97, 5);
    EXPECT_NEAR(double(last - first) / 344.0, 0.6, 0.05);

    // The panel is near-white with a dark title; the "x2" label floats above the gate in white.
    EXPECT_GT(Share(image, {248, 248, 250}, 12, 70, 360, 470, 400), 0.6);
    EXPECT_GT(Brightness(Mean(image, {70, 360, 470, 400})), Brightness(roadColor) + 30.0f);
    EXPECT_GT(Share(image, {59, 58, 120}, 40, 160, 300, 380, 350), 0.1);
    EXPECT_GT(Share(image, {255, 255, 255}, 25, 220, 210, 320, 270), 0.2);

    // The scene's screen capturer wrote the window's picture under the data folder.
    const Image captured = Load(dir / "data" / "ScreenShots" / "ui_540x960.png");
    EXPECT_EQ(captured.width, 540);
    EXPECT_EQ(captured.height, 960);
    EXPECT_LT(Share(captured, {captured.At(0, 0)[0], captured.At(0, 0)[1], captured.At(0, 0)[2]}, 4), 0.9);
}

TEST_F(ScreenshotFixture, DebugOverlayDrawsTheComponentsShapesOverTheInterface) {
    const std::string scene = std::string(WR_TEST_DIR) + "/render/interface.json";
    const fs::path plain = dir / "plain.png", debug = dir / "debug.png";
    ASSERT_EQ(RunGame(Common() + "--scene " + scene + " --frames 5 --screenshot " + plain.string()).status,
              0);
    const GameRun run =
        RunGame(Common() + "--scene " + scene + " --frames 5 --debug-overlay --screenshot " + debug.string());
    ASSERT_EQ(run.status, 0) << run.output;
    const Image a = Load(plain), b = Load(debug);
    ASSERT_EQ(a.width, b.width);
    // The blue wire sphere and the yellow ray start show over the white panel and the road.
    EXPECT_EQ(Share(a, {0, 0, 255}, 90, 60, 320, 240, 480), 0.0);
    EXPECT_GT(Share(b, {0, 0, 255}, 90, 60, 320, 240, 480), 0.005);
    EXPECT_GT(Share(b, {255, 235, 4}, 40, 5, 415, 25, 435), 0.2);
}

namespace {
// Lit pixels of the road's violet (#9d9bc4).
bool RoadLike(const std::array<unsigned char, 3>& p) {
    const int r = p[0], g = p[1], b = p[2];
    return b > 110 && r > 90 && g > 90 && b - g > 15 && r < 200;
}

// The mean colour of the road's pixels in a region.
glm::vec3 RoadMean(const Image& image, Region region, size_t& count) {
    glm::vec3 sum(0.0f);
    count = 0;
    for (int y = region.y0; y < region.y1; ++y)
        for (int x = region.x0; x < region.x1; ++x)
            if (const auto p = image.At(x, y); RoadLike(p)) {
                sum += glm::vec3(p[0], p[1], p[2]);
                ++count;
            }
    return count ? sum / float(count) : sum;
}
} // namespace

TEST_F(ScreenshotFixture, StartScreenShowsTheRoadAndABrighterPlayButton) {
    const fs::path shot = dir / "start.png";
    const GameRun run = RunGame(Common() + "--frames 30 --screenshot " + shot.string());
    ASSERT_EQ(run.status, 0) << run.output;
    const Image image = Load(shot);
    ASSERT_EQ(image.width, 540) << run.output;
    EXPECT_LT(Share(image, {image.At(0, 0)[0], image.At(0, 0)[1], image.At(0, 0)[2]}, 4), 0.9);
    size_t roadPixels = 0;
    const glm::vec3 road = RoadMean(image, {0, 0, image.width, image.height}, roadPixels);
    EXPECT_GT(double(roadPixels) / (double(image.width) * image.height), 0.1) << "the road";
    // The play button (560 x 200 canvas units centred 300 above the safe area's bottom, which is 3.5% of
    // the width up, at half scale: 741 to 841 from the top): its own yellow with a dark label, brighter
    // than the road.
    const Region play{150, 751, 390, 831};
    const glm::vec3 button = Mean(image, play);
    EXPECT_GT(Share(image, {255, 210, 63}, 40, play.x0, play.y0, play.x1, play.y1), 0.4) << "#ffd23f";
    EXPECT_GT(Share(image, {107, 62, 0}, 40, play.x0, play.y0, play.x1, play.y1), 0.03) << "its label";
    auto luma = [](const glm::vec3& c) { return 0.299f * c.x + 0.587f * c.y + 0.114f * c.z; };
    EXPECT_GT(luma(button), luma(road) + 10.0f);
}

TEST_F(ScreenshotFixture, MiddleOfALevelShowsTheRunners) {
    const fs::path shot = dir / "play.png";
    const GameRun run = RunGame(Common() + "--press play@5 --frames 200 --screenshot " + shot.string());
    ASSERT_EQ(run.status, 0) << run.output;
    const Image image = Load(shot);
    ASSERT_EQ(image.width, 540) << run.output;
    size_t yellow = 0, roadPixels = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const auto p = image.At(x, y);
            yellow += p[0] > 150 && p[1] > 110 && p[2] < 90; // runners (#ffc61a)
            roadPixels += RoadLike(p);
        }
    const double pixels = double(image.width) * image.height;
    EXPECT_GT(yellow / pixels, 0.002) << "runners";
    EXPECT_GT(roadPixels / pixels, 0.1) << "road";
}
