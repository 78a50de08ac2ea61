#pragma once
#include <memory>

#include "platform/data/Reflection.h"
#include "platform/render/Material.h"

// Class-wide access to the runner pieces' shared materials. The provider created last answers; with none
// alive the materials read as null.
class MaterialProvider : public Component {
    WR_COMPONENT(MaterialProvider)

    void OnCreated() override;

    static MaterialProvider* Instance();
    static std::shared_ptr<Material> PieceDefaultMaterial();
    static std::shared_ptr<Material> PieceBurnedMaterial();
    static std::shared_ptr<Material> PieceMissedMaterial();

private:
    std::shared_ptr<Material> _pieceDefaultMaterial;
    std::shared_ptr<Material> _pieceBurnedMaterial;
    std::shared_ptr<Material> _pieceMissedMaterial;

    static Ref<MaterialProvider> _instance;
};
