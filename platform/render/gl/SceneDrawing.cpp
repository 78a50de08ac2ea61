/*
 * Turns the scene's components into draw items, quads and lines. Meshes are only collected here,
 * into a list for the caller, while sprites, texts, interface shapes and debug figures are laid
 * out and handed to the shared quad batch between its Begin and End. Sprites and world texts use
 * the camera's matrix with the depth test on; the interface, labels and overlay use a pixel
 * projection with the origin at the bottom left and y up. Apart from the overlay's rows, text
 * passes through one block layout that splits, shrinks and aligns it.
 */
#include "platform/render/gl/SceneDrawing.h"

#include <algorithm>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <string>

#include "platform/debug/DebugDraw.h"
#include "platform/render/Camera.h"
#include "platform/render/InterfaceShapes.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/gl/QuadBatch.h"
#include "platform/render/gl/TextureCache.h"
#include "platform/scene/Scene.h"
#include "platform/ui/WorldText.h"

namespace {
// Rounds to the given decimals, so 59.6 with 0 decimals gives "60". The buffer holds 31 characters
// and snprintf cuts anything longer.
std::string Fixed(float value, int decimals) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

QuadBatch::Align Horizontal(TextAlignment a) {
    switch (a) {
    case TextAlignment::UpperLeft:
    case TextAlignment::MiddleLeft:
    case TextAlignment::LowerLeft:
        return QuadBatch::Align::Start;
    case TextAlignment::UpperRight:
    case TextAlignment::MiddleRight:
    case TextAlignment::LowerRight:
        return QuadBatch::Align::End;
    default:
        return QuadBatch::Align::Center;
    }
}

// y runs up: upper text sits at the box's top end.
QuadBatch::Align Vertical(TextAlignment a) {
    switch (a) {
    case TextAlignment::UpperLeft:
    case TextAlignment::UpperCenter:
    case TextAlignment::UpperRight:
        return QuadBatch::Align::End;
    case TextAlignment::LowerLeft:
    case TextAlignment::LowerCenter:
    case TextAlignment::LowerRight:
        return QuadBatch::Align::Start;
    default:
        return QuadBatch::Align::Center;
    }
}

// Lines of text (split at '\n') placed as a block inside the box by the alignment; a box of no width
// (3D text) places the block around its point.
void TextBlock(QuadBatch& quads, const std::string& text, glm::vec2 min, glm::vec2 max, float size,
               const glm::vec4& color, TextAlignment alignment) {
    std::vector<std::string_view> lines;
    for (size_t start = 0;;) {
        const size_t end = text.find('\n', start);
        // When no '\n' is left, `end` is npos and substr takes the rest. A trailing '\n' adds an
        // empty last line and empty text gives one empty line, so `lines` is never empty.
        lines.push_back(std::string_view(text).substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // Text wider than its box shrinks to fit it rather than run off the screen.
    if (max.x > min.x) {
        float widest = 0.0f;
        for (std::string_view line : lines)
            widest = std::max(widest, quads.Font().Width(line, size));
        // The widest line sets one size for the whole block: in a box 100 wide, a widest line of
        // 200 turns size 20 into 10. The width is above zero here; without that check a
        // point-sized box would shrink its text to nothing.
        if (widest > max.x - min.x) size *= (max.x - min.x) / widest;
    }
    const QuadBatch::Align h = Horizontal(alignment), v = Vertical(alignment);
    // A single line needs no stacking, so Text applies both alignments to the full box.
    if (lines.size() == 1) {
        quads.Text(lines[0], min, max, size, color, h, v);
        return;
    }
    const float lineHeight = quads.Font().Ascent(size) - quads.Font().Descent(size);
    const float block = lineHeight * float(lines.size());
    // The top edge of the block. Centred in a box from 0 to 100, a block 60 high gets (0 + 100 +
    // 60) / 2 = 80 and so spans 80 down to 20. With a box of no height at 0, it spans 30 to -30.
    const float top = v == QuadBatch::Align::End     ? max.y
                      : v == QuadBatch::Align::Start ? min.y + block
                                                     : (min.y + max.y + block) * 0.5f;
    // Each line gets a strip one line high, counted down from the top because y runs up. The
    // vertical alignment is already in `top`, so within its strip a line is just centred.
    for (size_t i = 0; i < lines.size(); ++i) {
        const float lineTop = top - lineHeight * float(i);
        quads.Text(lines[i], {min.x, lineTop - lineHeight}, {max.x, lineTop}, size, color, h,
                   QuadBatch::Align::Center);
    }
}

// Screen text with a soft drop shadow so it reads over a busy picture; dark text goes without.
void ShadowedText(QuadBatch& quads, const std::string& text, glm::vec2 min, glm::vec2 max, float size,
                  const glm::vec4& color, TextAlignment alignment) {
    // Brightness weighted by channel, from 0 to 1 for colours in that range. White gives 1 and
    // pure green 0.59, so both get a shadow; pure red gives 0.3 and does not.
    const float luma = color.x * 0.3f + color.y * 0.59f + color.z * 0.11f;
    if (luma > 0.55f) {
        const glm::vec2 drop(size * 0.03f, -size * 0.06f);
        // The shadow goes first so that the text covers it, and its opacity follows the text's so
        // both fade together. At size 50 it sits 1.5 to the right and 3 below. Its box has the
        // same width, so both copies shrink alike.
        TextBlock(quads, text, min + drop, max + drop, size, {0.05f, 0.05f, 0.2f, 0.3f * color.w}, alignment);
    }
    TextBlock(quads, text, min, max, size, color, alignment);
}
} // namespace

// May keep a box that is outside near a corner of the view, where no single plane rejects it, but
// does not drop one that reaches into the view.
bool SceneDrawing::InView(const glm::mat4& viewProjection, const Bounds& box) {
    // Gribb-Hartmann planes of the clip volume; a box is out when it lies wholly behind one plane.
    const glm::mat4 t = glm::transpose(viewProjection);
    // After the transpose, t[i] is row i of the matrix, so t[3] + t[0] stands for w + x >= 0, the
    // left side. The last two planes assume clip depth from -w to w.
    const glm::vec4 planes[6] = {t[3] + t[0], t[3] - t[0], t[3] + t[1],
                                 t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    for (const glm::vec4& p : planes) {
        const glm::vec3 n(p);
        // The box's half-size measured along the plane's normal. The planes need no normalizing,
        // since distance and reach carry the same scale. With reach 2, a centre at -3 is out and
        // one at -1 still crosses the plane.
        const float reach = glm::dot(glm::abs(n), box.extents);
        if (glm::dot(n, box.center) + p.w < -reach) return false;
    }
    return true;
}

// Appends to `items` without clearing it. A null `viewProjection` skips the view test.
void SceneDrawing::CollectMeshes(Scene& scene, const glm::mat4* viewProjection,
                                 std::vector<DrawItem>& items) {
    std::shared_ptr<Material> fallback;
    for (MeshRenderer* r : scene.FindAll<MeshRenderer>()) {
        if (!r->Enabled()) continue;
        const MeshFilter* filter = r->GetMeshFilter();
        if (!filter || !filter->SharedMesh()) continue;
        if (viewProjection && !InView(*viewProjection, r->WorldBounds())) continue;
        std::shared_ptr<Material> material = r->SharedMaterial();
        if (!material) {
            // Looked up only when a visible mesh has no material, then reused for the others in
            // this call.
            if (!fallback) fallback = scene.Service<MaterialLibrary>().Find("Default");
            material = fallback;
        }
        items.push_back({filter->SharedMesh(), material, r->GetTransform().LocalToWorldMatrix(), true,
                         r->SortingOrder()});
    }
}

void SceneDrawing::DrawWorld(Scene& scene, const Camera& camera) {
    // One list for both kinds, so that a single sort can interleave them. Exactly one of the two
    // pointers is set.
    struct Entry {
        int order;
        const SpriteRenderer* sprite;
        const WorldText* text;
    };
    std::vector<Entry> entries;
    for (SpriteRenderer* s : scene.FindAll<SpriteRenderer>())
        if (s->IsActiveAndEnabled() && s->Color().w > 0.0f)
            entries.push_back({s->SortingOrder(), s, nullptr});
    for (WorldText* t : scene.FindAll<WorldText>())
        if (t->IsActiveAndEnabled() && !t->GetText().empty() && t->Color().w > 0.0f)
            entries.push_back({t->SortingOrder(), nullptr, t});
    if (entries.empty()) return;
    // Stable, so entries of equal order keep the order they were gathered in, with sprites before
    // texts.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.order < b.order; });

    const FontAtlas& font = _quads.Font();
    // Line height of the font at size 1. Dividing by it below makes the character size the height
    // of a line: with a ratio of 1.25, a character size of 0.5 asks for font size 0.4. Without a
    // loaded font the ratio is 1.
    const float lineRatio = font.Loaded() ? font.Ascent(1.0f) - font.Descent(1.0f) : 1.0f;
    _quads.Begin(camera.ViewProjection(), true);
    for (const Entry& e : entries) {
        if (e.sprite) {
            _quads.SetTransform(e.sprite->GetTransform().LocalToWorldMatrix());
            const glm::vec2 half = e.sprite->Size() * 0.5f;
            const std::string& texture = e.sprite->Texture();
            _quads.Image(-half, half, texture.empty() ? nullptr : &_textures.Get(texture), e.sprite->Color());
        } else {
            // Laid out in the object's x-y plane, read from behind it (looking along its forward).
            _quads.SetTransform(e.text->DrawMatrix(camera.GetTransform().Position()));
            TextBlock(_quads, e.text->GetText(), {0, 0}, {0, 0}, e.text->CharacterSize() / lineRatio,
                      e.text->Color(), e.text->Alignment());
        }
    }
    _quads.End();
}

void SceneDrawing::DrawInterface(Scene& scene, int width, int height) {
    const std::vector<InterfaceShape> shapes = BuildInterfaceShapes(scene);
    if (shapes.empty()) return;
    _quads.Begin(glm::orthoLH_NO(0.0f, float(width), 0.0f, float(height), -1.0f, 1.0f), false);
    // With the depth test off, the order of the list decides what covers what.
    for (const InterfaceShape& s : shapes) {
        switch (s.kind) {
        case InterfaceShape::Kind::Rect:
            _quads.RoundedRect(s.min, s.max, s.radius, s.color, s.softness);
            break;
        case InterfaceShape::Kind::Image:
            _quads.Image(s.min, s.max, &_textures.Get(s.texture), s.color);
            break;
        case InterfaceShape::Kind::Text:
            ShadowedText(_quads, s.text, s.min, s.max, s.fontSize, s.color, s.alignment);
            break;
        }
    }
    _quads.End();
}

int SceneDrawing::DrawDebugShapes(Scene& scene, const Camera& camera, int width, int height) {
    const DebugDraw* debug = scene.FindService<DebugDraw>();
    if (!debug) return 0;
    const Transform& ct = camera.GetTransform();
    const glm::vec3 right = ct.Right(), up = ct.Up();
    const glm::mat4 viewProjection = camera.ViewProjection();

    const glm::mat4 screen = glm::orthoLH_NO(0.0f, float(width), 0.0f, float(height), -1.0f, 1.0f);
    // Solid spheres are discs of the size they appear at.
    if (!debug->Spheres().empty()) {
        // Pixels covered by one world unit at depth 1. With height 960 and a 60 degree field of
        // view this is 480 / tan(30°), about 831, so a sphere of radius 0.5 at depth 10 gets a
        // disc of about 42 pixels radius.
        const float focal = 0.5f * float(height) / std::tan(glm::radians(camera.FieldOfView()) * 0.5f);
        _quads.Begin(screen, false);
        for (const DebugDraw::Sphere& s : debug->Spheres()) {
            const glm::vec3 p = camera.WorldToScreenPoint(s.center);
            // Skipping everything up to the near plane also keeps the division by depth below away
            // from zero and negative values.
            if (s.wire || p.z <= camera.NearClip()) continue;
            // At least 1.5 pixels, so distant spheres stay visible. A square of side 2r with
            // corner radius r is a disc.
            const float r = std::max(s.radius * focal / p.z, 1.5f);
            _quads.RoundedRect(glm::vec2(p) - r, glm::vec2(p) + r, r, s.color);
        }
        _quads.End();
    }
    for (const DebugDraw::Line& l : debug->Lines())
        _lines.Add(l.from, l.to, l.color);
    for (const DebugDraw::TimedLine& t : debug->TimedLines())
        _lines.Add(t.line.from, t.line.to, t.line.color);
    // Wire spheres get a circle in each of the three world planes. Solid ones get only the
    // outline, drawn over their disc because the discs' batch has already ended.
    for (const DebugDraw::Sphere& s : debug->Spheres()) {
        if (s.wire) {
            _lines.Circle(s.center, {1, 0, 0}, {0, 1, 0}, s.radius, s.color);
            _lines.Circle(s.center, {0, 1, 0}, {0, 0, 1}, s.radius, s.color);
            _lines.Circle(s.center, {0, 0, 1}, {1, 0, 0}, s.radius, s.color);
        }
        _lines.Circle(s.center, right, up, s.radius, s.color); // the outline as seen
    }
    const int draws = _lines.Draw(viewProjection);

    if (!debug->Labels().empty()) {
        // 16 pixels up to a height of 960, then growing with the picture: 32 at 1920.
        const float size = 16.0f * std::max(1.0f, height / 960.0f);
        _quads.Begin(screen, false);
        for (const DebugDraw::Label& label : debug->Labels()) {
            const glm::vec3 p = camera.WorldToScreenPoint(label.position);
            // A point behind the camera has no meaningful place on the screen.
            if (p.z <= 0.0f) continue;
            const glm::vec2 at(p.x, p.y);
            // The empty box centres the label on its point and keeps it from being shrunk.
            ShadowedText(_quads, label.text, at, at, size, label.color, TextAlignment::MiddleCenter);
        }
        _quads.End();
    }
    return draws;
}

void SceneDrawing::DrawOverlay(const OverlayFigures& f, int width, int height) {
    const float scale = std::max(1.0f, height / 960.0f);
    const float line = 22.0f * scale, size = 18.0f * scale, pad = 8.0f * scale;
    const std::string lines[] = {
        "FPS " + Fixed(f.fps, 0) + "   " + Fixed(f.frameMs, 1) + " ms",
        "Draw calls " + std::to_string(f.drawCalls) + "   crowd " + std::to_string(f.crowdDrawCalls) + " (" +
            std::to_string(f.batchedMeshes) + " meshes)",
        "Runners " + std::to_string(f.runners),
    };
    // The panel's height and the loop both follow this count, so a new row needs only a new entry
    // above. The panel's width is fixed and does not follow the text.
    const int count = static_cast<int>(std::size(lines));
    _quads.Begin(glm::orthoLH_NO(0.0f, float(width), 0.0f, float(height), -1.0f, 1.0f), false);
    const glm::vec2 min{pad, height - pad - count * line - pad};
    const glm::vec2 max{pad + 330.0f * scale, height - pad};
    _quads.RoundedRect(min, max, 6.0f * scale, {0.0f, 0.0f, 0.0f, 0.55f});
    for (int i = 0; i < count; ++i) {
        const float top = max.y - pad - i * line;
        _quads.Text(lines[i], {min.x + pad, top - line}, {max.x - pad, top}, size, {1.0f, 1.0f, 1.0f, 1.0f},
                    QuadBatch::Align::Start);
    }
    _quads.End();
}
