/*
 * Reads and writes packed settings of a model's materials, for one material or for the whole
 * model. A Field picks a word of Material and the bits inside it, and the public setters and
 * getters pass one to Set, Get or SetAll, which do the shifting and masking. SetAll goes through
 * Set for each index, so single and whole-model writes pack values alike. The last two functions
 * use no Field and switch bits given by a mask in two other words.
 */
#include "model_file/model_file.h"

namespace {

// The mask is right-aligned, so kPolygonId covers bits 24 to 29 (0x3F << 24). The member pointer
// lets one Set and one Get serve three different words.
struct Field {
    u32 Material::*word;
    u32 shift;
    u32 mask;  // before the shift
};

// Two 15-bit colours share a word, at bits 0 to 14 and 16 to 30. Bits 15 and 31 belong to neither
// and survive both writes.
constexpr Field kDiffuse = { &Material::diffuseAmbient, 0, 0x7FFF };
constexpr Field kAmbient = { &Material::diffuseAmbient, 16, 0x7FFF };
constexpr Field kSpecular = { &Material::specularEmission, 0, 0x7FFF };
constexpr Field kEmission = { &Material::specularEmission, 16, 0x7FFF };
// Fields in polygonAttr must not overlap, or setting one would change another. These take bits
// 0-3, 4-5, 6-7, 24-29 and 16-20, and FlagField adds 11-15.
constexpr Field kLightMask = { &Material::polygonAttr, 0, 0xF };
constexpr Field kPolygonMode = { &Material::polygonAttr, 4, 0x3 };
constexpr Field kCullMode = { &Material::polygonAttr, 6, 0x3 };
constexpr Field kPolygonId = { &Material::polygonAttr, 24, 0x3F };
constexpr Field kAlpha = { &Material::polygonAttr, 16, 0x1F };

Material *MaterialOf(Model *model, u32 i)
{
    return Model_GetMaterial(Model_GetMaterials(model), i);
}

void Set(Model *model, u32 i, const Field &field, u32 value)
{
    if (Material *material = MaterialOf(model, i)) {
        u32 &word = material->*field.word;
        // Old bits are cleared before the new ones are merged, and value bits beyond the mask are
        // dropped: polygon id 0x45 becomes 0x05 and is stored as 0x05000000.
        word = (word & ~(field.mask << field.shift)) | ((value & field.mask) << field.shift);
    }
}

u32 Get(Model *model, u32 i, const Field &field)
{
    Material *material = MaterialOf(model, i);
    // A result of 0 can mean either a missing material or a field that holds 0.
    return material == nullptr ? 0 : (material->*field.word >> field.shift) & field.mask;
}

void SetAll(Model *model, const Field &field, u32 value)
{
    // The null test comes first in the condition so that materialCount is not read through a null
    // model.
    for (u32 i = 0; model != nullptr && i < model->materialCount; ++i) {
        Set(model, i, field, value);
    }
}

Field FlagField(u32 bit)
{
    // Bits outside 11 to 15 get a mask of 0, which makes Set write the word back unchanged and Get
    // return 0. Bit 12 gives shift 12 and mask 1.
    return { &Material::polygonAttr, bit >= 11 && bit <= 15 ? bit : 0, bit >= 11 && bit <= 15 ? 1u : 0u };
}

} // namespace

void Model_SetMaterialDiffuse(Model *model, u32 i, u32 colour) { Set(model, i, kDiffuse, colour); }
u32 Model_GetMaterialDiffuse(Model *model, u32 i) { return Get(model, i, kDiffuse); }
void Model_SetMaterialAmbient(Model *model, u32 i, u32 colour) { Set(model, i, kAmbient, colour); }
u32 Model_GetMaterialAmbient(Model *model, u32 i) { return Get(model, i, kAmbient); }
void Model_SetMaterialSpecular(Model *model, u32 i, u32 colour) { Set(model, i, kSpecular, colour); }
u32 Model_GetMaterialSpecular(Model *model, u32 i) { return Get(model, i, kSpecular); }
void Model_SetMaterialEmission(Model *model, u32 i, u32 colour) { Set(model, i, kEmission, colour); }
u32 Model_GetMaterialEmission(Model *model, u32 i) { return Get(model, i, kEmission); }
void Model_SetMaterialLightMask(Model *model, u32 i, u32 mask) { Set(model, i, kLightMask, mask); }
u32 Model_GetMaterialLightMask(Model *model, u32 i) { return Get(model, i, kLightMask); }
void Model_SetMaterialPolygonMode(Model *model, u32 i, u32 mode) { Set(model, i, kPolygonMode, mode); }
u32 Model_GetMaterialPolygonMode(Model *model, u32 i) { return Get(model, i, kPolygonMode); }
void Model_SetMaterialCullMode(Model *model, u32 i, u32 mode) { Set(model, i, kCullMode, mode); }
u32 Model_GetMaterialCullMode(Model *model, u32 i) { return Get(model, i, kCullMode); }
void Model_SetMaterialPolygonId(Model *model, u32 i, u32 id) { Set(model, i, kPolygonId, id); }
u32 Model_GetMaterialPolygonId(Model *model, u32 i) { return Get(model, i, kPolygonId); }
void Model_SetMaterialAlpha(Model *model, u32 i, u32 alpha) { Set(model, i, kAlpha, alpha); }
u32 Model_GetMaterialAlpha(Model *model, u32 i) { return Get(model, i, kAlpha); }
// Comparing with 0 turns any nonzero value into 1. Passed on directly, 2 would be masked to 0 and
// clear the flag.
void Model_SwitchMaterialFlag(Model *model, u32 i, u32 bit, u32 on) { Set(model, i, FlagField(bit), on != 0); }
u32 Model_TestMaterialFlag(Model *model, u32 i, u32 bit) { return Get(model, i, FlagField(bit)); }

void Model_SetAllMaterialsDiffuse(Model *model, u32 colour) { SetAll(model, kDiffuse, colour); }
void Model_SetAllMaterialsAmbient(Model *model, u32 colour) { SetAll(model, kAmbient, colour); }
void Model_SetAllMaterialsSpecular(Model *model, u32 colour) { SetAll(model, kSpecular, colour); }
void Model_SetAllMaterialsEmission(Model *model, u32 colour) { SetAll(model, kEmission, colour); }
void Model_SetAllMaterialsLightMask(Model *model, u32 mask) { SetAll(model, kLightMask, mask); }
void Model_SetAllMaterialsPolygonMode(Model *model, u32 mode) { SetAll(model, kPolygonMode, mode); }
void Model_SetAllMaterialsCullMode(Model *model, u32 mode) { SetAll(model, kCullMode, mode); }
void Model_SetAllMaterialsPolygonId(Model *model, u32 id) { SetAll(model, kPolygonId, id); }
void Model_SetAllMaterialsAlpha(Model *model, u32 alpha) { SetAll(model, kAlpha, alpha); }
void Model_SwitchAllMaterialsFlag(Model *model, u32 bit, u32 on) { SetAll(model, FlagField(bit), on != 0); }

void Model_SetMaterialFlags(Model *model, u32 on, u32 mask)
{
    for (u32 i = 0; model != nullptr && i < model->materialCount; ++i) {
        if (Material *material = MaterialOf(model, i)) {
            // With flags 0x0005 and mask 0x0003, on gives 0x0007 and off gives 0x0004. The cast
            // keeps 16 bits, so higher mask bits have no effect.
            material->flags = static_cast<u16>(on != 0 ? material->flags | mask : material->flags & ~mask);
        }
    }
}

void Model_SetPolyAttrMask(Model *model, u32 on, u32 mask)
{
    for (u32 i = 0; model != nullptr && i < model->materialCount; ++i) {
        if (Material *material = MaterialOf(model, i)) {
            // Changes polygonAttrMask only; the values held in polygonAttr stay as they were.
            material->polygonAttrMask = on != 0 ? material->polygonAttrMask | mask : material->polygonAttrMask & ~mask;
        }
    }
}
