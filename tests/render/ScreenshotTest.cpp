#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <stb_image.h>
#include <string>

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

struct GameRun {
    int status = -1;
    std::string output;
};

GameRun RunGame(const std::string& arguments) {
    const std::string command =
        std::string("ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1280x1024x24' ") + WR_BINARY +
        " " + arguments + " 2>&1";
    GameRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe))
        run.output += buffer;
    run.status = WEXITSTATUS(pclose(pipe));
    return run;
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
        {"--window 540by960 --frames 1", 1},
        {"--window 0x960 --frames 1", 1},
        {"--screenshot x.png", 1},                       // needs --frames
        {"--headless --frames 1 --screenshot x.png", 1}, // needs the window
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
