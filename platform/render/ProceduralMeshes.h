#pragma once
#include <memory>

#include "platform/render/Mesh.h"

// Meshes built in code. Triangles wind so that Mesh::RecalculateNormals points their normals outwards.
namespace ProceduralMeshes {
// The runner's body: a rounded bean standing on the origin, 1.6 high and about 0.9 wide, one closed
// surface without seams (302 vertices), so recomputed normals stay smooth while it wobbles.
std::shared_ptr<Mesh> RunnerBody();
// A unit cube centred on the origin; each face is a grid of `subdivisions` x `subdivisions` quads with
// its own vertices (hard edges).
std::shared_ptr<Mesh> Box(int subdivisions = 4);
// Radius 0.5, height 1, centred on the origin; the side and both caps have their own vertices.
std::shared_ptr<Mesh> Cylinder(int segments = 24);
// A unit square in the xz plane facing up, a grid of `subdivisions` x `subdivisions` quads.
std::shared_ptr<Mesh> Plane(int subdivisions = 10);
// Radius 0.5, centred on the origin.
std::shared_ptr<Mesh> Sphere(int rings = 16, int segments = 24);
// A flat arrow on the ground plane pointing along +x.
std::shared_ptr<Mesh> Arrow();
} // namespace ProceduralMeshes
