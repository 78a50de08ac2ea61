/*
 * Looks up a component's registered field by name and returns it as JSON.
 */
#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <typeinfo>

#include "platform/data/Reflection.h"

// Reads a component's registered field as the inspector shows it.
template <class T> Json FieldValue(const T& component, const std::string& field) {
    struct NoPaths : WriteContext {
        std::string PathOf(const GameObject*) const override { return ""; }
    } context;
    const ComponentType* type = ComponentRegistry::Get().Find(typeid(T));
    const FieldInfo* info = type ? type->FindField(field) : nullptr;
    Json value;
    // An unknown type or field leaves the value null, and converting that to a number throws.
    if (info) info->write(component, value, context);
    return value;
}
