// Value codecs between JSON and the basic field types.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>

#include "core/Maths.h"
#include "platform/data/Reflection.h"

namespace {
// Every number a field holds is finite and fits its type: a value such as 1e39 in a float field would
// become infinity and poison every sum it enters.
float Number(const Json& v, ReadContext& c) {
    // Each check relies on Fail() not returning: the conversion after it assumes the value has the
    // right type.
    if (!v.is_number()) c.Fail("expected a number, got " + v.dump());
    const double d = v.get<double>();
    // Tested as a double, before narrowing: converting a value beyond float's range is undefined,
    // so a test on the result would come too late.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
        c.Fail("number out of range: " + v.dump());
    return static_cast<float>(d);
}
// Fills N floats in a row from `out`. The vector readers pass the address of x, so they depend on
// the components lying next to each other in x, y, z, w order. If an element fails, those before
// it have already been written.
template <int N> void Numbers(const Json& v, float* out, ReadContext& c) {
    if (!v.is_array() || v.size() != N)
        c.Fail("expected an array of " + std::to_string(N) + " numbers, got " + v.dump());
    for (int i = 0; i < N; ++i)
        out[i] = Number(v[i], c);
}
} // namespace

void ReadValue(const Json& v, bool& out, ReadContext& c) {
    if (!v.is_boolean()) c.Fail("expected true or false, got " + v.dump());
    out = v.get<bool>();
}
void ReadValue(const Json& v, int64_t& out, ReadContext& c) {
    // A number written with a fraction, even 3.0, is stored as floating point and refused here.
    if (!v.is_number_integer()) c.Fail("expected an integer, got " + v.dump());
    // The JSON library keeps large positive integers unsigned. Without this test
    // 9223372036854775808, one above the signed maximum, would turn negative in the conversion
    // below.
    if (v.is_number_unsigned() && v.get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max()))
        c.Fail("integer out of range: " + v.dump());
    out = v.get<int64_t>();
}
void ReadValue(const Json& v, int32_t& out, ReadContext& c) {
    // Read at 64 bits first, so 3000000000 is reported as out of range instead of wrapping to a
    // negative number.
    int64_t wide = 0;
    ReadValue(v, wide, c);
    if (wide < std::numeric_limits<int32_t>::min() || wide > std::numeric_limits<int32_t>::max())
        c.Fail("integer out of range: " + v.dump());
    out = static_cast<int32_t>(wide);
}
void ReadValue(const Json& v, float& out, ReadContext& c) {
    out = Number(v, c);
}
// Gives callers outside this file the same checked conversion; FileBuilder uses it for a scale
// written as one number.
float ReadNumber(const Json& v, ReadContext& c) {
    return Number(v, c);
}
void ReadValue(const Json& v, double& out, ReadContext& c) {
    if (!v.is_number()) c.Fail("expected a number, got " + v.dump());
    out = v.get<double>();
    if (!std::isfinite(out)) c.Fail("number out of range: " + v.dump());
}
void ReadValue(const Json& v, std::string& out, ReadContext& c) {
    if (!v.is_string()) c.Fail("expected a string, got " + v.dump());
    out = v.get<std::string>();
}
void ReadValue(const Json& v, glm::vec2& out, ReadContext& c) {
    Numbers<2>(v, &out.x, c);
}
void ReadValue(const Json& v, glm::vec3& out, ReadContext& c) {
    Numbers<3>(v, &out.x, c);
}
void ReadValue(const Json& v, glm::vec4& out, ReadContext& c) {
    // Colours may also be written "#rrggbb" or "#rrggbbaa".
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        if (s.size() != 7 && s.size() != 9) c.Fail("expected a colour \"#rrggbb\", got " + v.dump());
        if (s[0] != '#') c.Fail("expected a colour \"#rrggbb\", got " + v.dump());
        // Alpha starts at 1 and keeps that value when the text has only three channels.
        float channels[4] = {1, 1, 1, 1};
        // Seven characters give (7 - 1) / 2 = 3 channels, nine give 4. "#ff8000" splits into ff,
        // 80 and 00, which become 1, 128/255 (about 0.502) and 0, with alpha 1.
        for (size_t i = 0; i < (s.size() - 1) / 2; ++i) {
            const std::string hex = s.substr(1 + 2 * i, 2);
            char* end = nullptr;
            const long value = std::strtol(hex.c_str(), &end, 16);
            // The conversion stops at the first character it cannot use: "1g" ends after one
            // character instead of two and is refused.
            if (end != hex.c_str() + 2) c.Fail("expected a colour \"#rrggbb\", got " + v.dump());
            channels[i] = static_cast<float>(value) / 255.0f;
        }
        out = {channels[0], channels[1], channels[2], channels[3]};
        return;
    }
    Numbers<4>(v, &out.x, c);
}
void ReadValue(const Json& v, glm::quat& out, ReadContext& c) {
    // The array's length picks the meaning: three numbers are Euler angles, four are a quaternion.
    if (v.is_array() && v.size() == 3) {
        glm::vec3 euler;
        Numbers<3>(v, &euler.x, c);
        out = Maths::Euler(euler);
        return;
    }
    float q[4];
    Numbers<4>(v, q, c);
    // Data files hold x, y, z, w, but this constructor takes w first. Normalising lets a file give
    // any non-zero length: [0, 0, 0, 2] becomes the identity rotation.
    out = glm::normalize(glm::quat(q[3], q[0], q[1], q[2]));
}
void ReadValue(const Json& v, FloatRange& out, ReadContext& c) {
    if (v.is_number()) {
        out = FloatRange(Number(v, c));
        return;
    }
    if (v.is_object()) {
        // Keys are checked before any value is read, so a misspelt "mim" is an error and not a
        // silent 0.
        for (auto it = v.begin(); it != v.end(); ++it)
            if (it.key() != "min" && it.key() != "max") c.Fail("a range has only \"min\" and \"max\"");
        // A missing end counts as 0: {"max": 3} gives 0 to 3.
        out = FloatRange(Number(v.value("min", Json(0.0f)), c), Number(v.value("max", Json(0.0f)), c));
        return;
    }
    float pair[2];
    Numbers<2>(v, pair, c);
    out = FloatRange(pair[0], pair[1]);
}
void ReadValue(const Json& v, Prefab& out, ReadContext& c) {
    // Null stands for no template and clears whatever the field held; WriteValue() writes an empty
    // Prefab the same way.
    if (v.is_null()) {
        out = Prefab();
        return;
    }
    if (!v.is_string()) c.Fail("expected a template's asset path, got " + v.dump());
    out = c.LoadPrefab(v.get<std::string>());
}

void WriteValue(Json& v, const bool& in, const WriteContext&) {
    v = in;
}
void WriteValue(Json& v, const int32_t& in, const WriteContext&) {
    v = in;
}
void WriteValue(Json& v, const int64_t& in, const WriteContext&) {
    v = in;
}
void WriteValue(Json& v, const float& in, const WriteContext&) {
    v = in;
}
void WriteValue(Json& v, const double& in, const WriteContext&) {
    v = in;
}
void WriteValue(Json& v, const std::string& in, const WriteContext&) {
    v = in;
}
void WriteValue(Json& v, const glm::vec2& in, const WriteContext&) {
    v = Json::array({in.x, in.y});
}
void WriteValue(Json& v, const glm::vec3& in, const WriteContext&) {
    v = Json::array({in.x, in.y, in.z});
}
// Written as four numbers even when the value was read from a "#rrggbb" string.
void WriteValue(Json& v, const glm::vec4& in, const WriteContext&) {
    v = Json::array({in.x, in.y, in.z, in.w});
}
void WriteValue(Json& v, const glm::quat& in, const WriteContext&) {
    // The same x, y, z, w order the four-number reader expects; changing one side alone would
    // scramble saved rotations.
    v = Json::array({in.x, in.y, in.z, in.w});
}
void WriteValue(Json& v, const FloatRange& in, const WriteContext&) {
    v = Json::array({in.min, in.max});
}
void WriteValue(Json& v, const Prefab& in, const WriteContext&) {
    v = in ? Json(in.Path()) : Json(nullptr);
}

namespace DataDetail {
size_t ArraySize(const Json& v, ReadContext& c) {
    if (!v.is_array()) c.Fail("expected an array, got " + v.dump());
    return v.size();
}
const Json& ArrayAt(const Json& v, size_t i) {
    // The index is not checked, so it must be below what ArraySize() returned.
    return v[i];
}
Json& AppendArray(Json& v) {
    if (!v.is_array()) v = Json::array();
    // Adds a null placeholder for the caller to fill through the returned reference. A later
    // append may move the elements, so the reference must not be kept across one.
    v.push_back(nullptr);
    return v.back();
}
bool IsNull(const Json& v) {
    return v.is_null();
}
void SetNull(Json& v) {
    v = nullptr;
}
void SetEmptyArray(Json& v) {
    v = Json::array();
}
void WriteString(Json& v, const std::string& s) {
    v = s;
}

namespace {
std::unordered_map<std::type_index, std::vector<RecordField>>& Records() {
    // Created on first call, so a registration made while other statics are still being
    // initialised finds a working map.
    static std::unordered_map<std::type_index, std::vector<RecordField>> records;
    return records;
}
} // namespace
const std::vector<RecordField>* FindRecord(std::type_index type) {
    auto it = Records().find(type);
    return it == Records().end() ? nullptr : &it->second;
}
void AddRecord(std::type_index type, std::vector<RecordField> fields) {
    // Registering a type again replaces its earlier fields.
    Records()[type] = std::move(fields);
}
void ReadRecord(const std::vector<RecordField>& fields, void* record, const Json& v, ReadContext& c) {
    if (!v.is_object()) c.Fail("expected an object, got " + v.dump());
    // Walks the keys in the data, not the record's fields: an unknown key is an error, while a
    // field the data leaves out keeps the value the record already had.
    for (auto it = v.begin(); it != v.end(); ++it) {
        const RecordField* field = nullptr;
        for (const auto& f : fields)
            if (f.name == it.key()) field = &f;
        if (!field) c.Fail("unknown record field \"" + it.key() + "\"");
        field->read(record, it.value(), c);
    }
}
void WriteRecord(const std::vector<RecordField>& fields, const void* record, Json& v, const WriteContext& c) {
    v = Json::object();
    // Indexing by name creates the entry, which the field's writer then fills.
    for (const auto& f : fields)
        f.write(record, v[f.name], c);
}
void RegistrationFault(const std::string& message) {
    // Ends the program instead of throwing, so a faulty registration cannot be caught and carried
    // on from.
    std::fprintf(stderr, "wobble-road: component registration: %s\n", message.c_str());
    std::abort();
}
} // namespace DataDetail

const FieldInfo* ComponentType::FindField(const std::string& field) const {
    // A null result is what lets FileBuilder report an unknown field by name.
    for (const auto& f : fields)
        if (f.name == field) return &f;
    return nullptr;
}
const ButtonInfo* ComponentType::FindButton(const std::string& button) const {
    for (const auto& b : buttons)
        if (b.name == button) return &b;
    return nullptr;
}

ComponentRegistry& ComponentRegistry::Get() {
    static ComponentRegistry registry;
    return registry;
}
void ComponentRegistry::Add(ComponentType type) {
    _types.push_back(std::move(type));
}
const ComponentType* ComponentRegistry::Find(const std::string& name) const {
    // Add() does not look for duplicates; of two types with the same name, the one added first is
    // found.
    for (const auto& t : _types)
        if (t.name == name) return &t;
    return nullptr;
}
const ComponentType* ComponentRegistry::Find(std::type_index type) const {
    for (const auto& t : _types)
        if (t.type == type) return &t;
    return nullptr;
}
