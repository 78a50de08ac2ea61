/*
 * Keeps one provider reference per scene and hands out its materials through static getters. A
 * provider writes itself into the scene's slot when created, and the getters look there at every
 * call, so callers need no reference of their own.
 */
#include "ui/MaterialProvider.h"

#include "platform/scene/Scene.h"

WR_REGISTER_COMPONENT(MaterialProvider) {
    type.Field("_pieceDefaultMaterial", &MaterialProvider::_pieceDefaultMaterial);
    type.Field("_pieceBurnedMaterial", &MaterialProvider::_pieceBurnedMaterial);
    type.Field("_pieceMissedMaterial", &MaterialProvider::_pieceMissedMaterial);
}

void MaterialProvider::OnCreated() {
    // A later provider replaces an earlier one, which is not put back when the later one goes.
    GetScene().Local<Latest>().provider = this;
}

MaterialProvider* MaterialProvider::Instance(Scene& scene) {
    return scene.Local<Latest>().provider.Get();
}

std::shared_ptr<Material> MaterialProvider::PieceDefaultMaterial(Scene& scene) {
    MaterialProvider* p = Instance(scene);
    return p ? p->_pieceDefaultMaterial : nullptr;
}
std::shared_ptr<Material> MaterialProvider::PieceBurnedMaterial(Scene& scene) {
    MaterialProvider* p = Instance(scene);
    return p ? p->_pieceBurnedMaterial : nullptr;
}
std::shared_ptr<Material> MaterialProvider::PieceMissedMaterial(Scene& scene) {
    MaterialProvider* p = Instance(scene);
    return p ? p->_pieceMissedMaterial : nullptr;
}
