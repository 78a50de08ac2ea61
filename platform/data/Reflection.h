#pragma once
#include <cstdint>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <typeindex>
#include <vector>

#include "core/FloatRange.h"
#include "platform/data/Prefab.h"
#include "platform/scene/GameObject.h"

using Json = nlohmann::json;

// What a field reader needs: where it is (for error messages) and a way to resolve object paths once
// the whole file has been built.
class ReadContext {
public:
    virtual ~ReadContext() = default;
    [[noreturn]] virtual void Fail(const std::string& message) const = 0;
    // Resolves an object path of this file after every object exists; null JSON gives null.
    virtual void ResolveObject(const Json& path, std::function<void(GameObject*)> assign) = 0;
    virtual Prefab LoadPrefab(const std::string& assetPath) = 0;
    // The scene whose assets (meshes, materials, templates) the file's names mean; null where a file
    // cannot name them.
    virtual Scene* AssetScene() { return nullptr; }
};

// What a field writer needs: paths of objects relative to the file being written.
class WriteContext {
public:
    virtual ~WriteContext() = default;
    virtual std::string PathOf(const GameObject* object) const = 0;
};

// Value codecs for the field types data files hold. Game types add overloads next to their declaration.
void ReadValue(const Json& v, bool& out, ReadContext& c);
void ReadValue(const Json& v, int32_t& out, ReadContext& c);
void ReadValue(const Json& v, int64_t& out, ReadContext& c);
void ReadValue(const Json& v, float& out, ReadContext& c);
// A finite number that fits a float, else a load error.
float ReadNumber(const Json& v, ReadContext& c);
void ReadValue(const Json& v, double& out, ReadContext& c);
void ReadValue(const Json& v, std::string& out, ReadContext& c);
void ReadValue(const Json& v, glm::vec2& out, ReadContext& c);
void ReadValue(const Json& v, glm::vec3& out, ReadContext& c);
void ReadValue(const Json& v, glm::vec4& out, ReadContext& c);
void ReadValue(const Json& v, glm::quat& out, ReadContext& c); // [x, y, z] Euler degrees or [x, y, z, w]
void ReadValue(const Json& v, FloatRange& out, ReadContext& c);
void ReadValue(const Json& v, Prefab& out, ReadContext& c);
void WriteValue(Json& v, const bool& in, const WriteContext& c);
void WriteValue(Json& v, const int32_t& in, const WriteContext& c);
void WriteValue(Json& v, const int64_t& in, const WriteContext& c);
void WriteValue(Json& v, const float& in, const WriteContext& c);
void WriteValue(Json& v, const double& in, const WriteContext& c);
void WriteValue(Json& v, const std::string& in, const WriteContext& c);
void WriteValue(Json& v, const glm::vec2& in, const WriteContext& c);
void WriteValue(Json& v, const glm::vec3& in, const WriteContext& c);
void WriteValue(Json& v, const glm::vec4& in, const WriteContext& c);
void WriteValue(Json& v, const glm::quat& in, const WriteContext& c);
void WriteValue(Json& v, const FloatRange& in, const WriteContext& c);
void WriteValue(Json& v, const Prefab& in, const WriteContext& c);

namespace DataDetail {
size_t ArraySize(const Json& v, ReadContext& c); // fails unless v is an array
const Json& ArrayAt(const Json& v, size_t i);
Json& AppendArray(Json& v);
bool IsNull(const Json& v);
void SetNull(Json& v);
void SetEmptyArray(Json& v);
void WriteString(Json& v, const std::string& s);
} // namespace DataDetail

template <class T> void ReadValue(const Json& v, std::vector<T>& out, ReadContext& c) {
    const size_t n = DataDetail::ArraySize(v, c);
    out.clear();
    out.resize(n);
    for (size_t i = 0; i < n; ++i)
        ReadValue(DataDetail::ArrayAt(v, i), out[i], c);
}
template <class T> void WriteValue(Json& v, const std::vector<T>& in, const WriteContext& c) {
    DataDetail::SetEmptyArray(v); // an empty list reads back as one
    for (const T& item : in)
        WriteValue(DataDetail::AppendArray(v), item, c);
}

template <class E>
requires std::is_enum_v<E>
void ReadValue(const Json& v, E& out, ReadContext& c) {
    int32_t raw = 0;
    ReadValue(v, raw, c);
    out = static_cast<E>(raw);
}
template <class E>
requires std::is_enum_v<E>
void WriteValue(Json& v, const E& in, const WriteContext& c) {
    WriteValue(v, static_cast<int32_t>(in), c);
}

// A reference to an object of the same file by path; for a component type, the first such
// component on that object.
template <class T> void ReadValue(const Json& v, Ref<T>& out, ReadContext& c) {
    c.ResolveObject(v, [&out, &c](GameObject* object) {
        if constexpr (std::is_same_v<T, GameObject>) {
            (void)c; // read only for component references
            out = object;
        } else {
            if (!object) {
                out = nullptr;
                return;
            }
            T* component = object->GetComponent<T>();
            if (!component) c.Fail("object \"" + object->Name() + "\" has no component of the field's type");
            out = component;
        }
    });
}
template <class T> void WriteValue(Json& v, const Ref<T>& in, const WriteContext& c) {
    const T* target = in.Get();
    if (!target) return DataDetail::SetNull(v);
    if constexpr (std::is_same_v<T, GameObject>)
        DataDetail::WriteString(v, c.PathOf(target));
    else
        DataDetail::WriteString(v, c.PathOf(&target->GetGameObject()));
}

// Plain value records (structs) registered with their fields.
struct RecordField {
    std::string name;
    std::function<void(void*, const Json&, ReadContext&)> read;
    std::function<void(const void*, Json&, const WriteContext&)> write;
};
namespace DataDetail {
const std::vector<RecordField>* FindRecord(std::type_index type);
void AddRecord(std::type_index type, std::vector<RecordField> fields);
void ReadRecord(const std::vector<RecordField>& fields, void* record, const Json& v, ReadContext& c);
void WriteRecord(const std::vector<RecordField>& fields, const void* record, Json& v, const WriteContext& c);
} // namespace DataDetail

template <class R> class RecordBuilder {
public:
    template <class M> RecordBuilder& Field(const std::string& name, M R::*member) {
        _fields.push_back({name,
                           [member](void* r, const Json& v, ReadContext& c) {
                               ReadValue(v, static_cast<R*>(r)->*member, c);
                           },
                           [member](const void* r, Json& v, const WriteContext& c) {
                               WriteValue(v, static_cast<const R*>(r)->*member, c);
                           }});
        return *this;
    }
    ~RecordBuilder() { DataDetail::AddRecord(typeid(R), std::move(_fields)); }

private:
    std::vector<RecordField> _fields;
};

template <class R>
requires(std::is_class_v<R> && !std::is_enum_v<R>) void ReadValue(const Json& v, R& out, ReadContext& c) {
    const auto* fields = DataDetail::FindRecord(typeid(R));
    if (!fields) c.Fail("this field's type cannot be read from a data file");
    DataDetail::ReadRecord(*fields, &out, v, c);
}
template <class R>
requires std::is_class_v<R>
void WriteValue(Json& v, const R& in, const WriteContext& c) {
    if (const auto* fields = DataDetail::FindRecord(typeid(R))) DataDetail::WriteRecord(*fields, &in, v, c);
}

// A component type: its name, how to add one to an object, its fields and editor buttons.
struct FieldInfo {
    std::string name;
    std::function<void(Component&, const Json&, ReadContext&)> read;
    std::function<void(const Component&, Json&, const WriteContext&)> write;
    // For a reference (an object, a component or a template): whether it is set.
    std::function<bool(const Component&)> isSet;
    bool readOnly = false;
    bool required = false; // a reference the file must set: the load fails without it
    bool hasSlider = false;
    float sliderMin = 0.0f, sliderMax = 0.0f;
};
struct ButtonInfo {
    std::string name;
    std::function<void(Component&)> invoke;
};
struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    std::function<Component&(GameObject&)> add;
    std::vector<FieldInfo> fields;
    std::vector<ButtonInfo> buttons;
    // Content checks run after loading a component's fields: an error message, or "" when sound.
    std::vector<std::function<std::string(const Component&)>> checks;
    const FieldInfo* FindField(const std::string& field) const;
    const ButtonInfo* FindButton(const std::string& button) const;
};

class ComponentRegistry {
public:
    static ComponentRegistry& Get();
    void Add(ComponentType type);
    const ComponentType* Find(const std::string& name) const;
    const ComponentType* Find(std::type_index type) const;
    const std::vector<ComponentType>& Types() const { return _types; }

private:
    std::vector<ComponentType> _types;
};

namespace DataDetail {
template <class M> struct IsReference : std::false_type {};
template <class T> struct IsReference<Ref<T>> : std::true_type {};
template <> struct IsReference<Prefab> : std::true_type {};
// A mistake in a type's field description: reported and the program stops, as registration runs at start.
[[noreturn]] void RegistrationFault(const std::string& message);
} // namespace DataDetail

template <class T> class TypeBuilder {
public:
    explicit TypeBuilder(ComponentType& type) : _type(type) {}

    // Fields of a base class are welcome too.
    template <class M, class B>
    requires std::is_base_of_v<B, T> TypeBuilder& Field(const std::string& name, M B::*member) {
        FieldInfo f;
        f.name = name;
        f.read = [member](Component& c, const Json& v, ReadContext& ctx) {
            ReadValue(v, static_cast<B&>(static_cast<T&>(c)).*member, ctx);
        };
        f.write = [member](const Component& c, Json& v, const WriteContext& ctx) {
            WriteValue(v, static_cast<const B&>(static_cast<const T&>(c)).*member, ctx);
        };
        if constexpr (DataDetail::IsReference<M>::value)
            f.isSet = [member](const Component& c) {
                return static_cast<bool>(static_cast<const B&>(static_cast<const T&>(c)).*member);
            };
        _type.fields.push_back(std::move(f));
        return *this;
    }
    TypeBuilder& ReadOnly() {
        _type.fields.back().readOnly = true;
        return *this;
    }
    // The last field is a reference the component uses without looking: a file that leaves it unset
    // (or null) fails to load, naming the object and the field.
    TypeBuilder& Required() {
        if (_type.fields.empty() || !_type.fields.back().isSet)
            DataDetail::RegistrationFault(_type.name + ": Required() follows a reference field");
        _type.fields.back().required = true;
        return *this;
    }
    TypeBuilder& Slider(float min, float max) {
        auto& f = _type.fields.back();
        f.hasSlider = true;
        f.sliderMin = min;
        f.sliderMax = max < min ? min : max;
        return *this;
    }
    // An operation shown as an editor button (authoring actions, test hooks).
    TypeBuilder& Button(const std::string& name, void (T::*method)()) {
        _type.buttons.push_back({name, [method](Component& c) { (static_cast<T&>(c).*method)(); }});
        return *this;
    }

    // A content check: returns an error message for bad data, "" when the component is sound.
    TypeBuilder& Check(std::string (*check)(const T&)) {
        _type.checks.push_back([check](const Component& c) { return check(static_cast<const T&>(c)); });
        return *this;
    }

private:
    ComponentType& _type;
};

namespace DataDetail {
template <class T> bool RegisterComponent(const char* name, void (*describe)(TypeBuilder<T>&)) {
    ComponentType type;
    type.name = name;
    type.type = typeid(T);
    type.add = [](GameObject& o) -> Component& { return o.AddComponent<T>(); };
    TypeBuilder<T> builder(type);
    describe(builder);
    ComponentRegistry::Get().Add(std::move(type));
    return true;
}
} // namespace DataDetail

// In a component class: declares its field description and type name.
#define WR_COMPONENT(T)                                                                                      \
public:                                                                                                      \
    using RecordedComponent = T;                                                                             \
    static void Describe(TypeBuilder<T>& type);                                                              \
    const char* TypeName() const override {                                                                  \
        return #T;                                                                                           \
    }                                                                                                        \
    uint32_t HandledMoments() const override {                                                               \
        return (Overrides(&T::OnPhysicsStep) ? PhysicsStepMoment : 0u) |                                     \
               (Overrides(&T::OnFrame) ? FrameMoment : 0u) |                                                 \
               (Overrides(&T::OnAfterFrame) ? AfterFrameMoment : 0u);                                        \
    }

// In the component's source file, followed by the body of Describe.
#define WR_REGISTER_COMPONENT(T)                                                                             \
    static const bool wr_registered_##T = DataDetail::RegisterComponent<T>(#T, &T::Describe);                \
    void T::Describe([[maybe_unused]] TypeBuilder<T>& type)

// Registers a plain record type; the body names its fields on `record`.
#define WR_REGISTER_RECORD(R)                                                                                \
    static void wr_describe_record_##R(RecordBuilder<R>& record);                                            \
    static const bool wr_registered_record_##R = [] {                                                        \
        RecordBuilder<R> builder;                                                                            \
        wr_describe_record_##R(builder);                                                                     \
        return true;                                                                                         \
    }();                                                                                                     \
    static void wr_describe_record_##R(RecordBuilder<R>& record)
