#pragma once
#include <memory>

#include "platform/data/Reflection.h"
#include "platform/render/Material.h"

// Scene-wide access to the runner pieces' shared materials. The scene's provider created last answers;
// with none alive the materials read as null.
class MaterialProvider : public Component {
    WR_COMPONENT(MaterialProvider)

    void OnCreated() override;

    static MaterialProvider* Instance(Scene& scene);
    static std::shared_ptr<Material> PieceDefaultMaterial(Scene& scene);
    static std::shared_ptr<Material> PieceBurnedMaterial(Scene& scene);
    static std::shared_ptr<Material> PieceMissedMaterial(Scene& scene);

private:
    std::shared_ptr<Material> _pieceDefaultMaterial;
    std::shared_ptr<Material> _pieceBurnedMaterial;
    std::shared_ptr<Material> _pieceMissedMaterial;

    struct Latest {
        Ref<MaterialProvider> provider;
    };
};
