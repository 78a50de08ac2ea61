/*
 * Builds simple meshes from formulas. Round shapes are described as a profile that Lathe turns
 * about the y axis, while the box and the plane are index grids and the arrow is a fixed list.
 * Most builders end in Finish, which names the mesh and computes bounds and, if wanted, normals.
 * Shapes with a texture seam compute normals first, average them across the seam with SmoothSeam,
 * and then tell Finish to leave them alone.
 */
#include "platform/render/ProceduralMeshes.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <numbers>
#include <vector>

namespace {
constexpr float Pi = std::numbers::pi_v<float>;

struct ProfilePoint {
    float radius;
    float y;
};

uint32_t Index(size_t i) {
    return static_cast<uint32_t>(i);
}

// Turns a profile (radius over height, bottom to top) about the y axis. Profile ends of radius 0 become
// single pole vertices. With a seam, the first column is repeated at the end for wrapping texture
// coordinates; without one the surface is closed and every position appears once.
void Lathe(Mesh& mesh, const std::vector<ProfilePoint>& profile, int segments, bool seam) {
    // Indices start from the mesh's current vertex count, so a lathe can be added to a mesh that
    // already has vertices. With a seam, 24 segments give 25 columns per ring, the last at the
    // place of the first but with u = 1 instead of 0.
    const int columns = seam ? segments + 1 : segments;
    const float height = profile.back().y - profile.front().y;
    std::vector<std::vector<uint32_t>> rows;
    for (size_t i = 0; i < profile.size(); ++i) {
        const ProfilePoint& p = profile[i];
        const float v = height > 0.0f ? (p.y - profile.front().y) / height : 0.0f;
        std::vector<uint32_t> row;
        // The comparison is exact, so callers must give a pole a radius of literally 0. Its one
        // index fills the whole row, which lets the loop below treat it like a ring.
        if (p.radius == 0.0f) {
            const uint32_t pole = Index(mesh.positions.size());
            mesh.positions.push_back({0.0f, p.y, 0.0f});
            mesh.uvs.push_back({0.5f, v});
            row.assign(columns, pole);
        } else {
            for (int j = 0; j < columns; ++j) {
                const float a = 2.0f * Pi * static_cast<float>(j) / static_cast<float>(segments);
                row.push_back(Index(mesh.positions.size()));
                // Angle 0 is on +z and grows towards +x; together with the index order below this
                // makes the faces point outwards.
                mesh.positions.push_back({p.radius * std::sin(a), p.y, p.radius * std::cos(a)});
                mesh.uvs.push_back({static_cast<float>(j) / static_cast<float>(segments), v});
            }
        }
        rows.push_back(std::move(row));
    }
    for (size_t i = 0; i + 1 < rows.size(); ++i) {
        for (int j = 0; j < segments; ++j) {
            const int k = seam ? j + 1 : (j + 1) % segments;
            const uint32_t a = rows[i][j], b = rows[i][k], c = rows[i + 1][j], d = rows[i + 1][k];
            // Each cell is two triangles. Next to a pole two of the corners are the same vertex,
            // so the triangle that would have no area is left out and the cells form a fan.
            if (a != b) mesh.indices.insert(mesh.indices.end(), {a, b, c});
            if (c != d) mesh.indices.insert(mesh.indices.end(), {b, d, c});
        }
    }
}

// Recomputed normals differ on the two copies of a seam column: give both their average.
void SmoothSeam(Mesh& mesh, size_t firstVertex, size_t rowCount, int segments) {
    std::vector<glm::vec3>& normals = mesh.EditNormals();
    // The rows must lie one after another, each with segments + 1 vertices and no pole among them.
    // With 24 segments and firstVertex 1, row 0 joins vertices 1 and 25, row 1 joins 26 and 50.
    for (size_t r = 0; r < rowCount; ++r) {
        const size_t first = firstVertex + r * static_cast<size_t>(segments + 1);
        const size_t last = first + static_cast<size_t>(segments);
        const glm::vec3 n = glm::normalize(normals[first] + normals[last]);
        normals[first] = normals[last] = n;
    }
}

// Pass false for normals after SmoothSeam: computing them again would undo the averaging and bring
// the visible seam back.
std::shared_ptr<Mesh> Finish(std::shared_ptr<Mesh> mesh, const char* name, bool normals = true) {
    mesh->name = name;
    if (normals) mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}
} // namespace

namespace ProceduralMeshes {

std::shared_ptr<Mesh> RunnerBody() {
    // A capsule sampled evenly along its outline, with a slight belly.
    constexpr float height = 1.6f, radius = 0.45f;
    // The 15 rings of 20 vertices and two poles make the 302 vertices.
    constexpr int rings = 15, segments = 20;
    // The outline is a quarter circle, a straight side and another quarter circle: about 0.707 +
    // 0.7 + 0.707 = 2.114, cut into 16 steps of 0.132. Each of the three parts receives five
    // rings.
    const float arc = 0.5f * Pi * radius, straight = height - 2.0f * radius;
    const float length = 2.0f * arc + straight;
    std::vector<ProfilePoint> profile;
    for (int k = 0; k <= rings + 1; ++k) {
        const float d = length * static_cast<float>(k) / static_cast<float>(rings + 1);
        ProfilePoint p{};
        // The ends are set outright because the cosine of a rounded quarter turn is not exactly 0,
        // and Lathe would then build a tiny ring instead of the top pole.
        if (k == 0) {
            p = {0.0f, 0.0f};
        } else if (k == rings + 1) {
            p = {0.0f, height};
        } else if (d < arc) {
            const float a = d / radius;
            p = {radius * std::sin(a), radius - radius * std::cos(a)};
        } else if (d < arc + straight) {
            p = {radius, radius + (d - arc)};
        } else {
            const float a = (d - arc - straight) / radius;
            p = {radius * std::cos(a), height - radius + radius * std::sin(a)};
        }
        // The widening is greatest at half height, where 0.45 becomes 0.4725. The front projection
        // below divides by 0.99, so u stays between about 0.02 and 0.98.
        p.radius *= 1.0f + 0.05f * std::sin(Pi * p.y / height);
        profile.push_back(p);
    }
    auto mesh = std::make_shared<Mesh>();
    Lathe(*mesh, profile, segments, false);
    // Without a seam, texture coordinates are a front projection.
    for (size_t i = 0; i < mesh->positions.size(); ++i)
        mesh->uvs[i] = {mesh->positions[i].x / (2.2f * radius) + 0.5f, mesh->positions[i].y / height};
    return Finish(mesh, "RunnerBody");
}

std::shared_ptr<Mesh> Box(int subdivisions) {
    const int n = subdivisions < 1 ? 1 : subdivisions;
    auto mesh = std::make_shared<Mesh>();
    struct Face {
        glm::vec3 normal, u, v; // cross(u, v) == normal
    };
    // The order of u and v decides the winding: swapping them in one entry would turn that face
    // inwards.
    const Face faces[] = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                          {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                          {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}};
    for (const Face& f : faces) {
        const uint32_t start = Index(mesh->positions.size());
        // Neighbouring faces share no vertices. With n = 4 each face has 25 vertices and 32
        // triangles, 150 and 192 for the box.
        for (int t = 0; t <= n; ++t)
            for (int s = 0; s <= n; ++s) {
                const float a = static_cast<float>(s) / static_cast<float>(n);
                const float b = static_cast<float>(t) / static_cast<float>(n);
                mesh->positions.push_back(f.normal * 0.5f + f.u * (a - 0.5f) + f.v * (b - 0.5f));
                mesh->uvs.push_back({a, b});
            }
        const auto at = [&](int s, int t) { return start + Index(t * (n + 1) + s); };
        for (int t = 0; t < n; ++t)
            for (int s = 0; s < n; ++s)
                mesh->indices.insert(mesh->indices.end(), {at(s, t), at(s + 1, t), at(s, t + 1), at(s + 1, t),
                                                           at(s + 1, t + 1), at(s, t + 1)});
    }
    return Finish(mesh, "Box");
}

std::shared_ptr<Mesh> Cylinder(int segments) {
    const int n = segments < 3 ? 3 : segments;
    auto mesh = std::make_shared<Mesh>();
    // The side must come first: its two rows start at vertex 0, which is what the SmoothSeam call
    // below relies on.
    Lathe(*mesh, {{0.5f, -0.5f}, {0.5f, 0.5f}}, n, true);
    for (const float y : {-0.5f, 0.5f}) {
        const uint32_t centre = Index(mesh->positions.size());
        mesh->positions.push_back({0.0f, y, 0.0f});
        mesh->uvs.push_back({0.5f, 0.5f});
        // The rim is repeated for each cap so that its normals are not mixed with those of the
        // side. The texture is mapped as a disc, so no seam column is needed and the last triangle
        // wraps to the first rim vertex.
        for (int j = 0; j < n; ++j) {
            const float a = 2.0f * Pi * static_cast<float>(j) / static_cast<float>(n);
            mesh->positions.push_back({0.5f * std::sin(a), y, 0.5f * std::cos(a)});
            mesh->uvs.push_back({0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
        }
        for (int j = 0; j < n; ++j) {
            const uint32_t a = centre + 1 + Index(j), b = centre + 1 + Index((j + 1) % n);
            // The bottom cap reverses the order so that it faces down.
            if (y > 0.0f)
                mesh->indices.insert(mesh->indices.end(), {centre, a, b});
            else
                mesh->indices.insert(mesh->indices.end(), {centre, b, a});
        }
    }
    mesh->RecalculateNormals();
    SmoothSeam(*mesh, 0, 2, n);
    return Finish(mesh, "Cylinder", false);
}

std::shared_ptr<Mesh> Plane(int subdivisions) {
    const int n = subdivisions < 1 ? 1 : subdivisions;
    auto mesh = std::make_shared<Mesh>();
    for (int t = 0; t <= n; ++t)
        for (int s = 0; s <= n; ++s) {
            const float a = static_cast<float>(s) / static_cast<float>(n);
            const float b = static_cast<float>(t) / static_cast<float>(n);
            mesh->positions.push_back({a - 0.5f, 0.0f, b - 0.5f});
            mesh->uvs.push_back({a, b});
        }
    // A row holds n + 1 vertices, one more than its quads.
    const auto at = [&](int s, int t) { return Index(t * (n + 1) + s); };
    for (int t = 0; t < n; ++t)
        for (int s = 0; s < n; ++s)
            mesh->indices.insert(mesh->indices.end(), {at(s, t), at(s, t + 1), at(s + 1, t), at(s + 1, t),
                                                       at(s, t + 1), at(s + 1, t + 1)});
    return Finish(mesh, "Plane");
}

std::shared_ptr<Mesh> Sphere(int rings, int segments) {
    // Two rings are the least that leave a circle between the poles, and three segments the least
    // that enclose a volume.
    const int r = rings < 2 ? 2 : rings, n = segments < 3 ? 3 : segments;
    std::vector<ProfilePoint> profile;
    for (int k = 0; k <= r; ++k) {
        // The angle runs from -90 to 90 degrees, bottom to top as Lathe expects. The end radii are
        // forced to 0 so that they become poles.
        const float a = Pi * static_cast<float>(k) / static_cast<float>(r) - 0.5f * Pi;
        profile.push_back({k == 0 || k == r ? 0.0f : 0.5f * std::cos(a), 0.5f * std::sin(a)});
    }
    auto mesh = std::make_shared<Mesh>();
    Lathe(*mesh, profile, n, true);
    mesh->RecalculateNormals();
    // Rows 1 .. r-1 carry the seam; the poles are single vertices.
    SmoothSeam(*mesh, 1, static_cast<size_t>(r - 1), n);
    return Finish(mesh, "Sphere", false);
}

} // namespace ProceduralMeshes

std::shared_ptr<Mesh> ProceduralMeshes::Arrow() {
    // A flat arrow on the ground plane, pointing along +x, about 1 unit long, facing up.
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Arrow";
    // The first four points are the shaft, the last three the head. They share no vertices, as the
    // base of the head is wider than the shaft.
    mesh->positions = {{-0.5f, 0, -0.14f}, {0.05f, 0, -0.14f}, {0.05f, 0, 0.14f}, {-0.5f, 0, 0.14f},
                       {0.05f, 0, -0.36f}, {0.5f, 0, 0.0f},    {0.05f, 0, 0.36f}};
    // Clockwise seen from above, so the faces point up.
    mesh->indices = {0, 3, 2, 0, 2, 1, 4, 6, 5};
    mesh->uvs.assign(mesh->positions.size(), glm::vec2(0.0f));
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}
