/*
 * Keeps one component in a static reference so that callers can fetch its materials without
 * holding it. The getters depend on OnCreated having run.
 */
#include "ui/MaterialProvider.h"

Ref<MaterialProvider> MaterialProvider::_instance;

WR_REGISTER_COMPONENT(MaterialProvider) {
    type.Field("_pieceDefaultMaterial", &MaterialProvider::_pieceDefaultMaterial);
    type.Field("_pieceBurnedMaterial", &MaterialProvider::_pieceBurnedMaterial);
    type.Field("_pieceMissedMaterial", &MaterialProvider::_pieceMissedMaterial);
}

void MaterialProvider::OnCreated() {
    _instance = this;
}

MaterialProvider* MaterialProvider::Instance() {
    // A bare pointer that gives the caller no ownership; test it for null.
    return _instance.Get();
}

// Returned by value, so the caller's shared pointer keeps the material alive even if the provider
// goes.
std::shared_ptr<Material> MaterialProvider::PieceDefaultMaterial() {
    return _instance ? _instance->_pieceDefaultMaterial : nullptr;
}
std::shared_ptr<Material> MaterialProvider::PieceBurnedMaterial() {
    return _instance ? _instance->_pieceBurnedMaterial : nullptr;
}
std::shared_ptr<Material> MaterialProvider::PieceMissedMaterial() {
    return _instance ? _instance->_pieceMissedMaterial : nullptr;
}
