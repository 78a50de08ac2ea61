#pragma once
#include <memory>
#include <vector>

#include "platform/data/Reflection.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

class MeshFilter;

// Draws the mesh of the object's MeshFilter with its materials (one per submesh; the first one when the
// mesh has a single index list). Materials are shared assets unless a component puts copies here.
class MeshRenderer : public Component {
    WR_COMPONENT(MeshRenderer)

    const std::vector<std::shared_ptr<Material>>& Materials() const { return _materials; }
    void SetMaterials(std::vector<std::shared_ptr<Material>> materials) { _materials = std::move(materials); }
    // The first material, or null.
    std::shared_ptr<Material> SharedMaterial() const { return _materials.empty() ? nullptr : _materials[0]; }
    void SetMaterial(std::shared_ptr<Material> material) { _materials = {std::move(material)}; }

    // The renderer's layer is its object's layer.
    int Layer() const;
    void SetLayer(int layer);
    // Drawing order among transparent renderers: higher draws later.
    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }

    // The mesh's bounding box, carried into world space by the object's transform (the box around its
    // eight transformed corners). Empty (zero size at the object's position) without a mesh.
    Bounds WorldBounds() const;
    // The mesh shown, from the MeshFilter on the same object (null without one).
    Mesh* GetMesh() const;
    MeshFilter* GetMeshFilter() const;

private:
    std::vector<std::shared_ptr<Material>> _materials;
    int _sortingOrder = 0;
};
