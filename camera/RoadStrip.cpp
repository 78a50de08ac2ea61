/*
 * Turns a spline into road meshes. A centre line of points becomes a left and right edge at each
 * point, and each neighbouring pair of edges becomes quads for the surface, the skirts and the two
 * edge lines. Directions are worked out in the spline's space, and the edges are then brought into
 * this object's local space, where all the meshes are built. The finished meshes go to components
 * on this object and to a child that holds the lines.
 */
#include "camera/RoadStrip.h"

#include <algorithm>
#include <cmath>

#include "core/Maths.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"
#include "platform/spline/SplinePath.h"

WR_REGISTER_COMPONENT(RoadStrip) {
    type.Field("_splinePath", &RoadStrip::_splinePath)
        .Field("_width", &RoadStrip::_width)
        .Field("_sampleSpacing", &RoadStrip::_sampleSpacing)
        .Field("_skirtDepth", &RoadStrip::_skirtDepth)
        .Field("_edgeLineWidth", &RoadStrip::_edgeLineWidth);
}

namespace {
struct Edge {
    glm::vec3 left, right, forward;
};

// A quad a-b-c-d (a, b along one side; c, d along the other) facing along cross(b - a, d - a).
void Quad(Mesh& m, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d) {
    // Taken before the pushes, so it is the index of the quad's first vertex. Quads share no
    // vertices with each other.
    const uint32_t i = static_cast<uint32_t>(m.positions.size());
    for (const glm::vec3& p : {a, b, c, d})
        m.positions.push_back(p);
    // Triangles a-b-d and d-b-c, split along the diagonal b-d and wound alike so that both face
    // the same way.
    m.indices.insert(m.indices.end(), {i, i + 1, i + 3, i + 3, i + 1, i + 2});
}
} // namespace

void RoadStrip::Build() {
    // The assigned spline wins over one on this object. With neither, or with fewer than two
    // points, the method leaves any earlier meshes in place.
    SplinePath* path = _splinePath.Get();
    if (!path) path = GetComponent<SplinePath>();
    if (!path || path->PointCount() < 2) return;
    const Transform& t = GetTransform();
    const float half = _width * 0.5f;

    // The centre line: the control points of a straight-segment road, or samples of a curved one.
    std::vector<glm::vec3> centre;
    if (path->IsLinear()) {
        // Near-coincident neighbours are dropped because a stretch of no length has no direction
        // to build an edge from.
        for (const ControlPoint& p : path->GetPoints())
            if (centre.empty() || Maths::Magnitude(p.position - centre.back()) > 1e-3f)
                centre.push_back(p.position);
    } else {
        const float length = path->CalculateLength();
        // A length of 10 with spacing 0.75 gives ceil(13.3) + 1 = 15 points. The 0.05 floor
        // prevents a division by zero, and the minimum of 2 does the same for count - 1 below.
        const int count =
            std::max(2, static_cast<int>(std::ceil(length / std::max(_sampleSpacing, 0.05f))) + 1);
        for (int i = 0; i < count; ++i)
            centre.push_back(path->Evaluate(static_cast<double>(i) / (count - 1)).position);
    }
    if (centre.size() < 2) return;

    // Mitred edges: at a corner the road is the union of its two stretches, outer corner included.
    std::vector<Edge> edges;
    edges.reserve(centre.size());
    auto flat = [](const glm::vec3& v) { return Maths::Normalize(glm::vec3(v.x, 0.0f, v.z)); };
    for (size_t i = 0; i < centre.size(); ++i) {
        // The first point has no stretch before it and the last none after it, so one direction is
        // zero there and the other stands in for it below.
        const glm::vec3 in = flat(centre[i] - centre[i > 0 ? i - 1 : 0]);
        const glm::vec3 out = flat(centre[std::min(i + 1, centre.size() - 1)] - centre[i]);
        const glm::vec3 rightIn = glm::cross(Maths::Up, in == glm::vec3(0.0f) ? out : in);
        const glm::vec3 rightOut = glm::cross(Maths::Up, out == glm::vec3(0.0f) ? in : out);
        glm::vec3 miter = Maths::Normalize(rightIn + rightOut);
        // A full reversal makes the two sides cancel out, leaving no bisector.
        if (miter == glm::vec3(0.0f)) miter = rightIn;
        // The dot product is the cosine of half the turn. With half = 3.5, a 90 degree corner
        // reaches 3.5 / 0.707 = 4.95. The 0.35 floor stops sharp corners from spiking, capping the
        // reach at 10.
        const float reach = half / std::max(glm::dot(miter, rightIn), 0.35f);
        edges.push_back({t.InverseTransformPoint(centre[i] - miter * reach),
                         t.InverseTransformPoint(centre[i] + miter * reach), out});
    }

    auto surface = std::make_shared<Mesh>();
    auto lines = std::make_shared<Mesh>();
    std::vector<glm::vec3> triangles;
    // The lift keeps the lines from flickering against the surface they lie on.
    const glm::vec3 down(0.0f, -_skirtDepth, 0.0f), lift(0.0f, 0.01f, 0.0f);
    // A share of the width rather than a distance, so lines keep their thickness where mitred
    // edges are longer: 0.22 / 7 is about 0.031. At 0.5 the two lines meet in the middle.
    const float lineFraction = std::clamp(_edgeLineWidth / std::max(_width, 0.01f), 0.0f, 0.5f);
    for (size_t i = 0; i + 1 < edges.size(); ++i) {
        const Edge& a = edges[i];
        const Edge& b = edges[i + 1];
        Quad(*surface, a.left, b.left, b.right, a.right);
        // The same two triangles as the drawn surface; skirts and lines stay out of the collider.
        triangles.insert(triangles.end(), {a.left, b.left, a.right, a.right, b.left, b.right});
        Quad(*surface, a.left + down, b.left + down, b.left, a.left);     // left skirt, facing out
        Quad(*surface, a.right, b.right, b.right + down, a.right + down); // right skirt, facing out
        auto inner = [&](const glm::vec3& edge, const glm::vec3& other) {
            return edge + (other - edge) * lineFraction;
        };
        Quad(*lines, a.left + lift, b.left + lift, inner(b.left, b.right) + lift,
             inner(a.left, a.right) + lift);
        Quad(*lines, inner(a.right, a.left) + lift, inner(b.right, b.left) + lift, b.right + lift,
             a.right + lift);
    }
    for (auto* mesh : {surface.get(), lines.get()}) {
        mesh->uvs.assign(mesh->positions.size(), glm::vec2(0.0f));
        mesh->RecalculateNormals();
        mesh->RecalculateBounds();
    }
    surface->name = "RoadSurface";
    lines->name = "RoadLines";

    if (auto* filter = GetComponent<MeshFilter>()) filter->SetMesh(surface);
    if (auto* collider = GetComponent<MeshCollider>()) collider->SetTriangles(std::move(triangles));

    // Reusing the child keeps a second Build from stacking up line objects. A child that already
    // exists must carry a MeshFilter.
    Transform* linesObject = GetTransform().Find("EdgeLines");
    if (!linesObject) {
        GameObject& o = GetScene().CreateObject("EdgeLines", &GetTransform());
        o.AddComponent<MeshFilter>();
        o.AddComponent<MeshRenderer>().SetMaterial(GetScene().Service<MaterialLibrary>().Find("RoadEdge"));
        linesObject = &o.GetTransform();
    }
    linesObject->GetGameObject().GetComponent<MeshFilter>()->SetMesh(lines);
}
