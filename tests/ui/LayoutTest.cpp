#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "platform/render/FontAtlas.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"
#include "support/GameScene.h"

// Every screen the game shows, laid out at phone and tablet sizes from 4:3 to 21:9, portrait and
// landscape: each visible text and button lies inside the screen, a margin clear of its edges, and no
// text overlaps another text or a box (button, bar, badge, card) it is not part of. The elements are
// found by walking the canvases, so a screen added later is checked once a moment below shows it.
namespace {
namespace fs = std::filesystem;

const glm::ivec2 Sizes[] = {{540, 960},   {1080, 2340}, {1440, 3200}, {1280, 720},
                            {2048, 1536}, {1536, 2048}, {2520, 1080}, {1080, 2520}};
constexpr float MarginShare = 0.03f; // of the shorter side

struct Element {
    std::string name;
    UiRect box;
    const GameObject* object = nullptr;
    bool text = false;
};

std::string PathOf(const GameObject& object) {
    std::string path = object.Name();
    for (const Transform* t = object.GetTransform().Parent(); t; t = t->Parent())
        path = t->GetGameObject().Name() + "/" + path;
    return path;
}

bool IsAncestor(const GameObject& ancestor, const GameObject& of) {
    for (const Transform* t = of.GetTransform().Parent(); t; t = t->Parent())
        if (&t->GetGameObject() == &ancestor) return true;
    return false;
}

// What the player sees of the interface, in drawing order: texts as the block their glyphs take, and
// the boxes they may not cover. A full-screen backdrop of at least half opacity (a dialog's) hides
// what lies beneath it; images inside a button are part of the button.
class Walk {
public:
    std::vector<Element> elements;

    explicit Walk(Scene& scene) {
        std::vector<Canvas*> canvases;
        for (Canvas* c : scene.FindAll<Canvas>()) {
            const Transform* parent = c->GetTransform().Parent();
            if ((!parent || !parent->GetGameObject().GetComponentInParent<Canvas>()) && c->Enabled() &&
                c->GetGameObject().ActiveInHierarchy())
                canvases.push_back(c);
        }
        std::stable_sort(canvases.begin(), canvases.end(),
                         [](const Canvas* a, const Canvas* b) { return a->SortOrder() < b->SortOrder(); });
        for (Canvas* c : canvases) {
            _screen = c->ScreenRect();
            Visit(c->GetGameObject(), false);
        }
    }

private:
    void Visit(GameObject& object, bool inButton) {
        if (!object.ActiveSelf() || object.IsDestroying()) return;
        // The paid coins fly across the win panel to the counter on purpose: motion, not layout.
        if (object.Name() == "FlyCoins") return;
        if (const RectTransform* rect = object.GetComponent<RectTransform>()) {
            const UiRect r = rect->ScreenRect();
            const Image* image = object.GetComponent<Image>();
            const bool seen = image && image->Enabled() && image->Color().w > 0.01f;
            const Button* button = object.GetComponent<Button>();
            const Slider* slider = object.GetComponent<Slider>();
            const bool fullScreen = r.min.x <= _screen.min.x + 0.5f && r.min.y <= _screen.min.y + 0.5f &&
                                    r.max.x >= _screen.max.x - 0.5f && r.max.y >= _screen.max.y - 0.5f;
            if (seen && fullScreen && image->Color().w >= 0.5f) elements.clear();
            const bool box = (slider && slider->Enabled()) ||
                             (seen && !fullScreen && (button ? button->Enabled() : !inButton));
            if (box) elements.push_back({PathOf(object), r, &object, false});
            if (const Text* text = object.GetComponent<Text>();
                text && text->Enabled() && !text->GetText().empty() && text->Alpha() > 0.01f)
                elements.push_back({PathOf(object) + " \"" + text->GetText() + "\"", LayOutText(*text).block,
                                    &object, true});
            inButton = inButton || (button && button->Enabled());
        }
        for (Transform* child : object.GetTransform().Children())
            Visit(child->GetGameObject(), inButton);
    }

    UiRect _screen;
};

std::string Box(const UiRect& r) {
    std::ostringstream s;
    s << "[" << r.min.x << ", " << r.min.y << " .. " << r.max.x << ", " << r.max.y << "]";
    return s.str();
}

// Faults of one laid-out screen, each naming the elements.
std::vector<std::string> Faults(Scene& scene, glm::ivec2 size) {
    std::vector<std::string> faults;
    const std::vector<Element> all = Walk(scene).elements;
    const float margin = MarginShare * float(std::min(size.x, size.y)) - 0.5f;
    for (const Element& e : all)
        if (e.box.min.x < margin || e.box.min.y < margin || e.box.max.x > float(size.x) - margin ||
            e.box.max.y > float(size.y) - margin)
            faults.push_back(e.name + " " + Box(e.box) + " is not inside the screen's margin");
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j) {
            const Element &a = all[i], &b = all[j];
            if (!a.text && !b.text) continue;
            if (IsAncestor(*a.object, *b.object) || IsAncestor(*b.object, *a.object)) continue;
            const glm::vec2 lo = glm::max(a.box.min, b.box.min), hi = glm::min(a.box.max, b.box.max);
            if (hi.x - lo.x > 0.5f && hi.y - lo.y > 0.5f)
                faults.push_back(a.name + " " + Box(a.box) + " overlaps " + b.name + " " + Box(b.box));
        }
    return faults;
}

// The recorded winning taps of a level (its replay), with PLAY pressed first.
std::map<int64_t, std::string> Recorded(int levelNumber) {
    char name[32];
    std::snprintf(name, sizeof name, "level%02d.taps", levelNumber);
    std::ifstream in(fs::path(WR_TEST_DIR) / "replay" / name);
    std::map<int64_t, std::string> script;
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) continue;
        if (line.rfind("play@", 0) == 0)
            script[std::stoll(line.substr(5))] = "MainPanel/Play";
        else
            script[std::stoll(line)] = "";
    }
    return script;
}

struct Layout : ::testing::Test {
    fs::path dir;
    std::unique_ptr<Scene> scene;
    std::unique_ptr<ScriptedTouches> touches; // presses and taps by frame; a moment can add presses

    void SetUp() override {
        dir = fs::path(::testing::TempDir()) /
              ("wr_layout_" + std::to_string(::getpid()) +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Without the font every text measures empty and nothing could overlap.
        ASSERT_TRUE(InterfaceFont().Loaded());
    }
    void TearDown() override {
        scene.reset();
        fs::remove_all(dir);
    }

    void Start(int levelIndex, std::map<int64_t, std::string> script) {
        scene.reset();
        scene = std::make_unique<Scene>();
        scene->Service<Input>().SetScreenSize(Sizes[0].x, Sizes[0].y);
        touches = std::make_unique<ScriptedTouches>(*scene, std::move(script));
        LoadGame(*scene, *touches, levelIndex, dir);
    }
    int64_t Frame() const { return scene->GetTime().frameCount; }
    GameObject* Find(const std::string& path) const {
        const size_t slash = path.find('/');
        GameObject* root = scene->FindObject(path.substr(0, slash));
        if (!root || slash == std::string::npos) return root;
        Transform* t = root->GetTransform().Find(path.substr(slash + 1));
        return t ? &t->GetGameObject() : nullptr;
    }
    bool Shown(const std::string& path) const {
        const GameObject* o = Find(path);
        return o && o->ActiveInHierarchy();
    }
    std::string TextOf(const std::string& path) const {
        const GameObject* o = Find(path);
        const Text* t = o ? o->GetComponent<Text>() : nullptr;
        return t && t->Enabled() && o->ActiveInHierarchy() ? t->GetText() : "";
    }
    void Press(const std::string& button) { touches->Add(Frame() + 1, button); }

    // Runs frames until `reached` holds (at most `limit`), then lays the screen out at every size, one
    // frame each so that what follows the world (the crowd counter) is placed for that size.
    void Check(const std::string& screen, const std::function<bool()>& reached, int limit = 4000) {
        for (int i = 0; i < limit && !reached(); ++i)
            scene->RunFixedFrame();
        ASSERT_TRUE(reached()) << screen << ": never reached by frame " << Frame();
        for (const glm::ivec2 size : Sizes) {
            scene->Service<Input>().SetScreenSize(size.x, size.y);
            scene->RunFixedFrame();
            for (const std::string& fault : Faults(*scene, size))
                ADD_FAILURE() << screen << " at " << size.x << "x" << size.y << " (frame " << Frame()
                              << "): " << fault;
        }
        scene->Service<Input>().SetScreenSize(Sizes[0].x, Sizes[0].y);
    }
};

TEST_F(Layout, StartAndSettings) {
    Start(0, {});
    Check("start", [&] { return Frame() >= 2; });
    Press("MainPanel/Gear");
    Check("settings", [&] { return Shown("Canvas/SettingsPanel/Dialog"); });
}

// Level 1: the start hint, then its one tutorial prompt; no tap, so the crowd is lost, TRY AGAIN
// rebuilds the level and waits for a tap to start.
TEST_F(Layout, FirstLevelTutorialLossAndTapToStart) {
    Start(0, {{0, "MainPanel/Play"}});
    Check("playing level 1", [&] { return Frame() >= 30; });
    Check("level 1's tutorial", [&] { return Shown("Canvas/HudPanel/TutorialHint"); });
    Check("loss panel", [&] { return Shown("Canvas/GameOverPanel/Restart"); });
    Press("GameOverPanel/Restart");
    Check("tap to start after a loss", [&] { return Shown("Canvas/HudPanel/TapToStart"); });
}

// Level 2 won: the counter with a gate's "+N" and the timing word, the win word, the win panel and the
// next level's tap to start.
TEST_F(Layout, PlayingWinAndNextLevel) {
    Start(1, Recorded(2));
    const auto popShown = [&] {
        for (int i = 0; i < 6; ++i)
            if (!TextOf("Canvas/CrowdCounter/Pop" + std::to_string(i)).empty()) return true;
        return false;
    };
    Check("playing: counter and a gate's +N", popShown);
    Check("playing: counter and timing word",
          [&] { return !TextOf("Canvas/CrowdCounter/Badge/Word").empty(); });
    Check("win word", [&] { return !TextOf("Canvas/WinWord").empty(); });
    Check("win panel", [&] { return Shown("Canvas/LevelUpPanel/Next"); });
    Check("win panel, figure shown", [&] { return Frame() % 60 == 0; });
    Press("LevelUpPanel/Next");
    Check("tap to start after a win", [&] { return Shown("Canvas/HudPanel/TapToStart"); });
}

// A fresh data folder on a new day: the start screen with the gift card under PLAY, taken; then the
// shop, a look too dear for the coins (its refusal message), and one bought and worn.
TEST_F(Layout, GiftCardAndShop) {
    Start(0, {});
    Check("start with the gift card", [&] { return Shown("Canvas/MainPanel/GiftPanel/Card"); });
    Press("MainPanel/GiftPanel/Card/Take");
    Check("start, gift taken", [&] { return !Shown("Canvas/MainPanel/GiftPanel/Card"); });
    Press("MainPanel/Shop");
    Check("shop", [&] { return Shown("Canvas/ShopPanel/Dialog"); });
    Press("ShopPanel/Dialog/Card/Items/Look8/Buy");
    Check("shop, refusal message", [&] { return Shown("Canvas/ShopPanel/Dialog/Card/Message"); });
    PreferenceStore::Of(*scene).SetInt("Coins", 5000);
    Start(0, {});
    Press("MainPanel/Shop");
    Check("shop, rich", [&] { return Shown("Canvas/ShopPanel/Dialog"); });
    Press("ShopPanel/Dialog/Card/Items/Look2/Buy");
    Check("shop, a look bought", [&] { return Shown("Canvas/ShopPanel/Dialog/Card/Items/Look2/Worn"); });
}

// Level 2 won with the look bar at 80%: the coins paid counting up and flying to the counter, the bar
// filling, and the look it unlocks revealed with WEAR.
TEST_F(Layout, WinRewardAndUnlock) {
    StorePreference(dir, "LookProgress", 80);
    Start(1, Recorded(2));
    const std::string reward = "Canvas/LevelUpPanel/Reward/";
    Check("win panel, coins counting",
          [&] { return Shown(reward + "FlyCoins/Fly0") || TextOf(reward + "Paid/Amount").size() > 2; });
    Check("win panel, look bar filling", [&] {
        const std::string bar = TextOf(reward + "LookBar/Label");
        return !bar.empty() && bar != "New look 80%";
    });
    Check("win panel, new look with WEAR", [&] { return Shown(reward + "LookBar/NewLook/Wear"); });
    Press("LevelUpPanel/Reward/LookBar/NewLook/Wear");
    Check("win panel, new look worn",
          [&] { return TextOf(reward + "LookBar/NewLook/Wear/Label") == "WORN"; });
}

// The last level won: the ending message over the win word, then over the win panel.
TEST_F(Layout, Ending) {
    Start(19, Recorded(20));
    Check("ending with the win word", [&] { return !TextOf("Ending Canvas/Message").empty(); });
    Check("ending with the win panel",
          [&] { return Shown("Canvas/LevelUpPanel/Next") && !TextOf("Ending Canvas/Message").empty(); });
}

// The check itself: overlapping texts, a text outside the margin and a text over a button it is not
// part of are each named; a label inside its own button is not a fault.
TEST(LayoutCheck, NamesWhatOverlapsOrLeavesTheScreen) {
    ASSERT_TRUE(InterfaceFont().Loaded());
    Scene scene;
    scene.Service<Input>().SetScreenSize(1000, 1000);
    GameObject& canvas = scene.CreateObject("UI");
    canvas.AddComponent<Canvas>().SetReferenceResolution({1000, 1000});
    auto add = [&](GameObject& parent, const char* name, glm::vec2 at, glm::vec2 size) -> GameObject& {
        GameObject& o = scene.CreateObject(name);
        o.GetTransform().SetParent(&parent.GetTransform());
        auto& rect = o.AddComponent<RectTransform>();
        rect.SetAnchors({0, 0}, {0, 0});
        rect.SetPivot({0, 0});
        rect.SetAnchoredPosition(at);
        rect.SetSizeDelta(size);
        return o;
    };
    auto text = [&](GameObject& o, const char* s) {
        Text& t = o.AddComponent<Text>();
        t.SetText(s);
        t.SetFontSize(40);
    };
    GameObject& button = add(canvas, "Go", {100, 100}, {300, 100});
    button.AddComponent<Image>();
    button.AddComponent<Button>();
    text(add(button, "Label", {0, 0}, {300, 100}), "GO");
    text(add(canvas, "A", {100, 500}, {300, 100}), "Alpha");
    text(add(canvas, "B", {150, 520}, {300, 100}), "Beta");
    text(add(canvas, "Edge", {-100, 800}, {300, 100}), "Edgeways");
    text(add(canvas, "Over", {200, 120}, {300, 60}), "Over");
    const std::vector<std::string> faults = Faults(scene, {1000, 1000});
    auto has = [&](const std::string& a, const std::string& b) {
        return std::any_of(faults.begin(), faults.end(), [&](const std::string& f) {
            return f.find(a) != std::string::npos && f.find(b) != std::string::npos;
        });
    };
    EXPECT_TRUE(has("UI/A \"Alpha\"", "UI/B \"Beta\"")) << ::testing::PrintToString(faults);
    EXPECT_TRUE(has("UI/Edge", "margin"));
    EXPECT_TRUE(has("UI/Go ", "UI/Over"));
    EXPECT_FALSE(has("UI/Go/Label", "UI/Go "));
    EXPECT_EQ(faults.size(), 3u) << ::testing::PrintToString(faults);
}

// A text keeps its size while it fits its box, and otherwise shrinks until its widest line, or its lines'
// height, just fits; the alignment places the block inside the box.
TEST(TextFit, LongTextsShrinkIntoTheirBoxAndSitByTheirAlignment) {
    const FontAtlas& font = InterfaceFont();
    ASSERT_TRUE(font.Loaded());
    const UiRect box{{100, 100}, {500, 200}};
    const float wide = font.Width("All 20 levels done!", 1.0f);
    const struct {
        const char* text;
        float size, expected;
        TextAlignment alignment;
        glm::vec2 corner; // the block's min.x and min.y, -1 for centred
    } cases[] = {
        {"GO", 40, 40, TextAlignment::MiddleCenter, {-1, 130}},
        {"All 20 levels done!", 80, 400 / wide, TextAlignment::MiddleCenter, {100, -1}},
        {"GO", 300, 100, TextAlignment::UpperLeft, {100, 100}},
        {"one\ntwo", 80, 50, TextAlignment::LowerRight, {-1, 100}},
        {"GO", 40, 40, TextAlignment::UpperLeft, {100, 160}},
        {"GO", 40, 40, TextAlignment::LowerRight, {500 - font.Width("GO", 40), 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const TextLayout l = LayOutText(c.text, c.size, c.alignment, box, font);
        EXPECT_NEAR(l.fontSize, c.expected, 1e-3f);
        EXPECT_GE(l.block.min.x, box.min.x - 1e-3f);
        EXPECT_LE(l.block.max.x, box.max.x + 1e-3f);
        EXPECT_GE(l.block.min.y, box.min.y - 1e-3f);
        EXPECT_LE(l.block.max.y, box.max.y + 1e-3f);
        if (c.corner.x >= 0) {
            EXPECT_NEAR(l.block.min.x, c.corner.x, 1e-2f);
        }
        if (c.corner.y >= 0) {
            EXPECT_NEAR(l.block.min.y, c.corner.y, 1e-2f);
        }
    }
    EXPECT_EQ(LayOutText("", 40, TextAlignment::MiddleCenter, box, font).fontSize, 0.0f);
}
} // namespace
