/*
 * Executes a model's render-command stream and turns it into geometry commands. RenderObject_Draw
 * prepares one static RenderState, and Draw then checks each command, runs its handler and steps
 * past it until an end command or a command that cannot be carried out. Handlers talk to each
 * other through that state: visibility and material commands set flags that later shapes obey, and
 * bit sets in it say which entries of the static material and envelope caches hold for this draw.
 * Most output goes through the geometry buffer, but matrices are read back with direct GX calls,
 * so the buffer has to be flushed before them. Handlers leave matrix mode 2 selected, which the
 * next ones count on.
 */
#include "model_draw/model_draw.h"

#include "fx/fx.h"
#include "fx/fx_mtx.h"
#include "g3/g3_commands.h"
#include "g3/g3_engine.h"
#include "geom_buffer/geom_buffer.h"
#include "global3d/global3d.h"

#include <cstring>

namespace {

constexpr u32 kStackSlots = 32;
// The slot number in a node's flags that means the node has no stored matrix.
constexpr u32 kNoSlot = 31;
// Alpha, bits 16 to 20 of the polygon attribute.
constexpr u32 kAlphaBits = 0x001F0000;
// The top two bits of the texture word: the environment map sets them to 2, the projection map to
// 3.
constexpr u32 kTexFormatBits = 0xC0000000;

// An entry counts only while its bit in the state's materialCached is set; those bits are cleared
// when a draw starts, so old contents need no clearing.
MaterialAnimResult sMaterialCache[MODEL_DRAW_MAX_NODES];

// A node's stack matrix multiplied by its inverse bind matrix, and the matching direction matrix.
// Entries hold only while the node's bit in envelopeCached is set.
struct EnvelopeCache {
    FixedMtx44 position;
    FixedMtx33 direction;
};
EnvelopeCache sEnvelopeCache[MODEL_DRAW_MAX_NODES];

// Rotation identity, translation and scale rewritten per use.
struct BillboardTemplate {
    FixedMtx43 matrix;
    FixedVec3 scale;
};
BillboardTemplate sBillboard = { { { { FX_ONE, 0, 0 }, { 0, FX_ONE, 0 }, { 0, 0, FX_ONE }, { 0, 0, 0 } } }, {} };
// The Y-only form rewrites rows 1 and 2, so it needs its own copy; sharing one would spoil the
// identity rotation of the full billboard.
BillboardTemplate sYBillboard = sBillboard;

// The index is three switches: bit 0 selects bits 0-14 of a colour word, bit 1 bits 16-30 and bit
// 2 bit 15. Index 5, for example, gives 0x7FFF | 0x8000 = 0xFFFF.
constexpr u32 kColourMasks[8] = { 0x0, 0x7FFF, 0x7FFF0000, 0x7FFF7FFF, 0x8000, 0xFFFF, 0x7FFF8000, 0x7FFFFFFF };

// The optional texture-matrix parts and the effect matrix after a material.
struct MaterialParts {
    // A null pointer means the part is absent. The pointers lead into the model's own data.
    const s32 *scale = nullptr;
    const s16 *rotation = nullptr;  // sine, cosine
    const s32 *translation = nullptr;
    const s32 *effect = nullptr;
};

// The parts are packed behind the material in a fixed order, and an absent one takes no room, so
// each present part has to move p on. Without a scale but with a rotation and a translation, they
// lie at offsets 0 and 4 and the effect matrix at 12. The three texture flags mark absence, while
// the effect flag marks presence.
MaterialParts PartsOf(const Material *m)
{
    MaterialParts parts;
    const u8 *p = reinterpret_cast<const u8 *>(m) + sizeof(Material);
    if ((m->flags & MATERIAL_FLAG_TEX_SCALE_ONE) == 0) {
        parts.scale = reinterpret_cast<const s32 *>(p);
        p += 8;
    }
    if ((m->flags & MATERIAL_FLAG_TEX_ROTATION_ZERO) == 0) {
        parts.rotation = reinterpret_cast<const s16 *>(p);
        p += 4;
    }
    if ((m->flags & MATERIAL_FLAG_TEX_TRANSLATION_ZERO) == 0) {
        parts.translation = reinterpret_cast<const s32 *>(p);
        p += 8;
    }
    if ((m->flags & MATERIAL_FLAG_EFFECT_MATRIX) != 0) {
        parts.effect = reinterpret_cast<const s32 *>(p);
    }
    return parts;
}

// The stored texture scale, rotation and translation, or the flags for
// the absent ones.
void ReadTextureParts(const Material *m, MaterialAnimResult *r)
{
    MaterialParts parts = PartsOf(m);
    if (parts.scale == nullptr) {
        r->flags |= MATERIAL_RESULT_SCALE_ONE;
    } else {
        r->scaleS = parts.scale[0];
        r->scaleT = parts.scale[1];
    }
    if (parts.rotation == nullptr) {
        r->flags |= MATERIAL_RESULT_ROTATION_ZERO;
    } else {
        r->rotationSin = parts.rotation[0];
        r->rotationCos = parts.rotation[1];
    }
    if (parts.translation == nullptr) {
        r->flags |= MATERIAL_RESULT_TRANSLATION_ZERO;
    } else {
        r->translationS = parts.translation[0];
        r->translationT = parts.translation[1];
    }
    // This flag is what later makes the material command copy the reference size and call the
    // texture-matrix function.
    r->flags |= MATERIAL_RESULT_LOAD_MATRIX;
}

void CopyReference(const Material *m, MaterialAnimResult *r)
{
    r->referenceWidth = m->referenceWidth;
    r->referenceHeight = m->referenceHeight;
    r->magnificationW = m->widthMagnification;
    r->magnificationH = m->heightMagnification;
}

// True when at least one of the bits is set, not when all are; callers pass masks of two flags and
// rely on that.
bool Has(u32 flags, u32 bits)
{
    return (flags & bits) != 0;
}

bool Bit(u64 set, u32 i)
{
    // An index of 64 or more counts as not in the set, which also keeps the shift in range.
    return i < 64 && ((set >> i) & 1) != 0;
}

u32 ReadU32(const u8 *p)
{
    u32 v;
    // Operands follow single opcode bytes and may be unaligned, hence the copy instead of a
    // pointer cast.
    std::memcpy(&v, p, sizeof v);
    return v;
}

void SendScale(s32 s)
{
    GeomBuffer_Scale(s, s, s);
}

// A texture coordinate already in 12.4.
void SendTexCoord124(s32 s, s32 t)
{
    // The mask stops the sign bits of a negative s from spilling into t: s = -16 and t = 32 give
    // 0x0020FFF0.
    u32 word = (static_cast<u32>(s) & 0xFFFF) | static_cast<u32>(t) << 16;
    GeomBuffer_AppendCommand(0x22, &word, 1);
}

void SendTexImage(u32 value)
{
    GeomBuffer_AppendCommand(0x2A, &value, 1);
}

void SendMaterialWords(const MaterialAnimResult *r)
{
    const u32 colours[3] = { r->diffuseAmbient, r->specularEmission, r->polygonAttribute };
    // A command word packs one opcode per byte, lowest byte first, and the parameters follow in
    // that same order: 0x30, 0x31, then 0x29.
    GeomBuffer_AppendCommand(0x00293130, colours, 3);
    const u32 texture[2] = { r->textureImage, r->paletteBase };
    GeomBuffer_AppendCommand(0x00002B2A, texture, 2);
}

void SendShape(const Shape *shape)
{
    GeomBuffer_SendDisplayList(Shape_GetDisplayList(shape), shape->displayListSize);
}

// Flush, matrix mode 0, push, identity, and the clip matrix read back: with
// an identity projection it is the position matrix. The caller undoes it.
void ReadClipWithIdentityProjection(FixedMtx44 *out)
{
    // Buffered commands must reach the engine before the direct calls, or the matrix read back
    // would miss them. The projection stays pushed and mode 0 stays selected for the caller to
    // undo.
    GeomBuffer_Flush();
    GX_SetMatrixMode(0);
    GX_PushMatrix();
    GX_Identity();
    GX_GetClipMatrix(out);
}

FixedMtx44 To44(const FixedMtx43 &m)
{
    FixedMtx44 out;
    FX_Mtx43ToMtx44(&m, &out);
    return out;
}

FixedMtx43 From33(const FixedMtx33 &m)
{
    FixedMtx43 out {};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            out.m[r][c] = m.m[r][c];
        }
    }
    return out;
}

FixedMtx33 Part33(const FixedMtx43 &m)
{
    FixedMtx33 out;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            out.m[r][c] = m.m[r][c];
        }
    }
    return out;
}

// Each square of a 32-bit entry fits 62 bits and the sum of three 64, so
// the sum is taken unsigned: a damaged model's huge matrix stays defined.
s32 Length(s64 x, s64 y, s64 z)
{
    u64 v = static_cast<u64>(x * x) + static_cast<u64>(y * y) + static_cast<u64>(z * z);
    u64 r = 0;
    // A binary square root, one result bit per round, rounded down. The root of a sum of squares
    // keeps the 12 fraction bits of its inputs: 12288 and 16384 (3.0 and 4.0) give 20480 (5.0).
    for (u64 bit = u64 { 1 } << 62; bit != 0; bit >>= 2) {
        if (v >= r + bit) {
            v -= r + bit;
            r = (r >> 1) + bit;
        } else {
            r >>= 1;
        }
    }
    return static_cast<s32>(r);
}

void Normalise(s32 *x, s32 *y, s32 *z)
{
    s32 length = Length(*x, *y, *z);
    // A zero vector has no direction and stays zero; dividing would fail.
    if (length == 0) {
        return;
    }
    *x = static_cast<s32>((static_cast<s64>(*x) << 12) / length);
    *y = static_cast<s32>((static_cast<s64>(*y) << 12) / length);
    *z = static_cast<s32>((static_cast<s64>(*z) << 12) / length);
}

// Carries out one draw. It owns nothing: the state and the model belong to the caller and must
// outlive it.
class Draw {
public:
    explicit Draw(RenderState *s) : s_(s), model_(s->renderObject->model) {}

    void Run();

private:
    RenderState *s_;
    Model *model_;

    RenderObject *Object() const { return s_->renderObject; }
    bool Sending() const { return !Has(s_->flags, RENDER_STATE_NO_GEOMETRY); }
    bool SkipDrawing() const { return Has(s_->flags, RENDER_STATE_SKIP_DRAWING); }
    bool Visible() const { return Has(s_->flags, RENDER_STATE_NODE_VISIBLE); }

    // A callback point: true when the work that follows is to be left out.
    bool Point(u8 timing)
    {
        // Callbacks are kept per opcode, the low five bits of the command byte, and each runs at a
        // single one of the three points.
        u32 n = s_->current[0] & 0x1F;
        if (s_->callbacks[n] == nullptr || s_->callbackTimings[n] != timing) {
            return false;
        }
        // Cleared first so that the answer reflects this callback alone and not a skip asked for
        // at an earlier point.
        s_->flags &= ~RENDER_STATE_SKIP;
        s_->callbacks[n](s_);
        return Has(s_->flags, RENDER_STATE_SKIP);
    }

    void Stop() { s_->flags |= RENDER_STATE_END; }
    void Advance(s32 size) { s_->current += size; }

    // The command's bytes are inside the model and name what it has.
    bool Fits(s32 size) const { return s_->streamEnd == nullptr || s_->current + size <= s_->streamEnd; }
    bool Node(u32 n) const { return n < model_->nodeCount; }
    bool MaterialIndex(u32 n) const { return n < model_->materialCount; }
    bool Slot(u32 n) const { return n < kStackSlots; }

    // Sends nothing in a no-geometry draw, so handlers can call it without a test of their own.
    // Store works alike.
    void Restore(u32 slot)
    {
        if (Sending()) {
            GeomBuffer_RestoreMatrix(slot);
        }
    }

    void Store(u32 slot)
    {
        if (Sending()) {
            GeomBuffer_StoreMatrix(slot);
        }
    }

    bool Step();
    void NoOperation(bool end);
    void NodeVisibility();
    void RestoreMatrix();
    void MaterialCommand(u32 opt);
    void ShapeCommand();
    void NodeDescription(u32 opt, s32 size);
    void Billboard(u32 opt, s32 size, bool yOnly);
    void Envelope(s32 size);
    void DisplayList();
    void PositionScale(u32 opt);
    void EnvironmentMap();
    void ProjectionMap();
    void TextureMapStepB(const u8 *command);
    MaterialAnimResult *CurrentMaterialResult()
    {
        // Before the first material command there is no result yet; the temporary one, zeroed at
        // the start of the draw, stands in.
        return s_->materialResult != nullptr ? s_->materialResult : &s_->tmpMaterialResult;
    }
};

void Draw::Run()
{
    // The end flag may come from the end command, from a failed step or from a callback.
    while (!Has(s_->flags, RENDER_STATE_END)) {
        s_->flags &= ~RENDER_STATE_SKIP;
        if (!Step()) {
            Stop();
        }
    }
}

// One command; false when it cannot be carried out and the draw ends.
bool Draw::Step()
{
    // The opcode byte itself must be inside the stream before its size can be looked up.
    if (!Fits(1)) {
        return false;
    }
    const u8 *c = s_->current;
    s32 size = RenderStream_GetCommandSize(c);
    if (size < 0 || (size > 1 && !Fits(2)) || !Fits(size)) {
        return false;
    }
    // The top three bits are options, the low five the opcode: 0x46 is a node description (0x06)
    // with option 0x40, which restores a slot first. All indices are checked here, so the handlers
    // use them unchecked.
    u32 opt = c[0] & 0xE0;
    switch (c[0] & 0x1F) {
    case 0x00:
        NoOperation(false);
        break;
    case 0x01:
        NoOperation(true);
        // Returns without advancing; NoOperation has already set the end flag.
        return true;
    case 0x02:
        if (!Node(c[1])) {
            return false;
        }
        NodeVisibility();
        break;
    case 0x03:
        if (!Slot(c[1])) {
            return false;
        }
        RestoreMatrix();
        break;
    case 0x04:
        if (!MaterialIndex(c[1])) {
            return false;
        }
        MaterialCommand(opt);
        break;
    case 0x05:
        if (c[1] >= model_->shapeCount) {
            return false;
        }
        ShapeCommand();
        break;
    case 0x06:
        if (!Node(c[1]) || !Node(c[2]) || (size >= 5 && !Slot(c[4])) || (size == 6 && !Slot(c[5]))) {
            return false;
        }
        NodeDescription(opt, size);
        break;
    case 0x07:
    case 0x08:
        if (!Node(c[1]) || (size >= 3 && !Slot(c[2])) || (size == 4 && !Slot(c[3]))) {
            return false;
        }
        Billboard(opt, size, (c[0] & 0x1F) == 0x08);
        break;
    case 0x09:
        // An envelope with no entries does not need the model's envelope table.
        if (!Slot(c[1]) || (c[2] != 0 && model_->envelopeOffset == 0)) {
            return false;
        }
        // Each entry takes three bytes from offset 3 on: matrix slot, node, weight.
        for (u32 e = 0; e < c[2]; ++e) {
            if (!Slot(c[3 + 3 * e]) || !Node(c[4 + 3 * e])) {
                return false;
            }
        }
        Envelope(size);
        break;
    case 0x0A: {
        u32 offset = ReadU32(c + 1);
        u32 bytes = ReadU32(c + 5);
        // The offset counts from the command's own first byte. It is compared first so that the
        // subtraction cannot wrap: with 100 bytes left and an offset of 40, at most 60 bytes are
        // accepted.
        if (s_->streamEnd != nullptr
            && (offset > static_cast<u64>(s_->streamEnd - c) || bytes > static_cast<u64>(s_->streamEnd - c) - offset)) {
            return false;
        }
        DisplayList();
        break;
    }
    case 0x0B:
        PositionScale(opt);
        break;
    case 0x0C:
    case 0x0D:
        if (!MaterialIndex(c[1])) {
            return false;
        }
        if ((c[0] & 0x1F) == 0x0C) {
            EnvironmentMap();
        } else {
            ProjectionMap();
        }
        break;
    default:
        return false;
    }
    Advance(size);
    return true;
}

// The callbacks of opcodes 0 and 1 run whatever timing they were given, and a skip request has no
// effect here.
void Draw::NoOperation(bool end)
{
    u32 n = end ? 1 : 0;
    if (s_->callbacks[n] != nullptr) {
        s_->callbacks[n](s_);
    }
    if (end) {
        Stop();
    }
}

void Draw::NodeVisibility()
{
    if (SkipDrawing()) {
        return;
    }
    const u8 *c = s_->current;
    u32 node = c[1];
    s_->currentNode = static_cast<u8>(node);
    s_->flags |= RENDER_STATE_NODE_RAN;
    // Reset for each node, so a pointer that a callback set for an earlier one does not carry
    // over.
    s_->visibilityResult = &s_->tmpVisibility;
    if (!Point(RENDER_CALLBACK_A)) {
        RenderObject *ro = Object();
        // The hint set spares the blend call for nodes no animation touches. When the blend
        // returns 0, the visibility bit in the command decides.
        bool blended = ro->visibilityAnims != nullptr && Bit(ro->visibilityAnimHint, node)
            && ro->visibilityBlend(s_->visibilityResult, ro->visibilityAnims, node) != 0;
        if (!blended) {
            *s_->visibilityResult = c[2] & 1;
        }
    }
    if (!Point(RENDER_CALLBACK_B)) {
        // The flag stays in force until the next visibility command and gates matrix restores,
        // shapes and texture maps.
        if ((*s_->visibilityResult & 1) != 0) {
            s_->flags |= RENDER_STATE_NODE_VISIBLE;
        } else {
            s_->flags &= ~RENDER_STATE_NODE_VISIBLE;
        }
    }
    Point(RENDER_CALLBACK_C);
}

// Has no point B, so a callback with that timing does not run for this command.
void Draw::RestoreMatrix()
{
    if (SkipDrawing() || !Visible()) {
        return;
    }
    if (!Point(RENDER_CALLBACK_A)) {
        Restore(s_->current[1]);
    }
    Point(RENDER_CALLBACK_C);
}

void Draw::MaterialCommand(u32 opt)
{
    const u8 *c = s_->current;
    u32 index = c[1];
    // On a hidden node only a material that is already current is passed over; a different one is
    // still processed, so the current material keeps following the stream.
    if (SkipDrawing()
        || (!Visible() && Has(s_->flags, RENDER_STATE_MATERIAL_SENT) && index == s_->currentMaterial)) {
        return;
    }
    const Material *m = Model_GetMaterial(s_->materials, index);
    // Such an entry is ignored and the draw goes on, unlike an index out of range, which ends it.
    if (m == nullptr || m->kind != 0) {
        return;
    }
    RenderObject *ro = Object();
    s_->currentMaterial = static_cast<u8>(index);
    s_->flags |= RENDER_STATE_MATERIAL_SENT;
    s_->materialResult = &s_->tmpMaterialResult;
    if (!Point(RENDER_CALLBACK_A)) {
        MaterialAnimResult *record = ro->materialRecord != nullptr ? &ro->materialRecord[index] : nullptr;
        bool cached = (opt == 0x20 || opt == 0x40) && Bit(s_->materialCached, index);
        MaterialAnimResult *r;
        bool compute = false;
        // A record is played back unless this draw is recording. Otherwise option 0x40 computes a
        // result and keeps it, and 0x20 reuses a kept one. Example: material 3 with 0x40 fills
        // cache entry 3 and sets bit 3, and a later 0x20 reads it; without that earlier 0x40, the
        // 0x20 command computes into the temporary result and keeps nothing.
        if (record != nullptr && !Has(s_->flags, RENDER_STATE_RECORD)) {
            r = record;
        } else if (cached) {
            r = record != nullptr ? record : &sMaterialCache[index];
        } else {
            compute = true;
            if (record != nullptr) {
                r = record;
                s_->materialCached |= u64 { 1 } << index;
            } else if (opt == 0x40) {
                r = &sMaterialCache[index];
                s_->materialCached |= u64 { 1 } << index;
            } else {
                r = &s_->tmpMaterialResult;
            }
        }
        if (compute) {
            const Global3DState *g = Global3D_Get();
            std::memset(r, 0, sizeof *r);
            if (Has(m->flags, MATERIAL_FLAG_WIREFRAME)) {
                r->flags = MATERIAL_RESULT_WIREFRAME;
            }
            u32 mask = kColourMasks[(m->flags >> 6) & 7];
            // Bits under the mask come from the material, the others from the global state. With
            // index 1 the mask is 0x7FFF, so the low 15 bits are the material's own.
            r->diffuseAmbient = (g->diffuseAmbient & ~mask) | (m->diffuseAmbient & mask);
            mask = kColourMasks[(m->flags >> 9) & 7];
            r->specularEmission = (g->specularEmission & ~mask) | (m->specularEmission & mask);
            r->polygonAttribute = (g->polygonAttr & ~m->polygonAttrMask) | (m->polygonAttr & m->polygonAttrMask);
            r->textureImage = m->texImageParam;
            r->paletteBase = m->paletteBase;
            if (Has(m->flags, MATERIAL_FLAG_TEX_MATRIX)) {
                ReadTextureParts(m, r);
            }
            // The result already holds the material's own values, so the blend starts from those.
            if (ro->materialAnims != nullptr && Bit(ro->materialAnimHint, index)) {
                ro->materialBlend(r, ro->materialAnims, index);
            }
            // Tested after the blend, which receives the result and may have asked for a matrix
            // that the material itself lacks.
            if (Has(r->flags, MATERIAL_RESULT_LOAD_MATRIX | MATERIAL_RESULT_MULTIPLY_MATRIX)) {
                CopyReference(m, r);
            }
        }
        s_->materialResult = r;
    }
    if (!Point(RENDER_CALLBACK_B)) {
        MaterialAnimResult *r = s_->materialResult;
        // Alpha 0 means invisible: nothing is sent, and shapes are left out until a later material
        // command clears the flag.
        if ((r->polygonAttribute & kAlphaBits) != 0) {
            if (Has(r->flags, MATERIAL_RESULT_WIREFRAME)) {
                r->polygonAttribute &= ~kAlphaBits;
            }
            s_->flags &= ~RENDER_STATE_MATERIAL_INVISIBLE;
            if (Sending()) {
                SendMaterialWords(r);
                if (Has(r->flags, MATERIAL_RESULT_LOAD_MATRIX | MATERIAL_RESULT_MULTIPLY_MATRIX)) {
                    s_->textureMatrixFunc(r);
                }
            }
        } else {
            s_->flags |= RENDER_STATE_MATERIAL_INVISIBLE;
        }
    }
    Point(RENDER_CALLBACK_C);
}

void Draw::ShapeCommand()
{
    if (SkipDrawing() || !Visible() || Has(s_->flags, RENDER_STATE_MATERIAL_INVISIBLE)) {
        return;
    }
    const Shape *shape = Model_GetShape(s_->shapes, s_->current[1]);
    if (shape == nullptr || shape->kind != 0) {
        return;
    }
    // Point is called first so that the callback runs even when no geometry is sent; the other
    // handlers keep the same order.
    if (!Point(RENDER_CALLBACK_A) && Sending()) {
        SendShape(shape);
    }
    Point(RENDER_CALLBACK_B);
    Point(RENDER_CALLBACK_C);
}

void Draw::NodeDescription(u32 opt, s32 size)
{
    const u8 *c = s_->current;
    u32 node = c[1];
    // The optional slots sit at the end of the command. With both options it has 6 bytes, the
    // store slot in byte 4 and the restore slot in byte 5; with only one option, that slot is byte
    // 4.
    u32 storeSlot = Has(opt, 0x20) ? c[4] : 0;
    u32 restoreSlot = Has(opt, 0x40) ? c[size - 1] : 0;
    s_->currentNodeDesc = static_cast<u8>(node);
    s_->flags |= RENDER_STATE_NODE_DESC_RAN;
    // The matrices of an earlier draw are reused: loading the slot this node would have stored
    // leaves the current matrix as if it had been computed.
    if (Has(s_->flags, RENDER_STATE_SKIP_MATRICES)) {
        if (Has(opt, 0x20)) {
            Restore(storeSlot);
        }
        return;
    }
    if (Has(opt, 0x40)) {
        Restore(restoreSlot);
    }
    RenderObject *ro = Object();
    JointAnimResult *r = &s_->tmpJointResult;
    std::memset(r, 0, sizeof *r);
    // Starts as a full identity, so when a callback at point A skips the evaluation and leaves the
    // result alone, the matrix function sends nothing.
    r->flags = JOINT_RESULT_SCALE_ONE | JOINT_RESULT_ROTATION_IDENTITY | JOINT_RESULT_TRANSLATION_ZERO
        | JOINT_RESULT_EXTRA_SCALE_ONE | JOINT_RESULT_EXTRA_SCALE2_ONE;
    s_->jointResult = r;
    if (!Point(RENDER_CALLBACK_A)) {
        bool compute = true;
        // A recorded result already contains the parent scales, so playing it back leaves the
        // joint-scale cache alone.
        if (ro->jointRecord != nullptr) {
            r = &ro->jointRecord[node];
            compute = Has(s_->flags, RENDER_STATE_RECORD);
        }
        if (compute) {
            r->flags = 0;
            bool blended = ro->jointAnims != nullptr && ro->jointBlend(r, ro->jointAnims, node) != 0;
            // No animation supplied this node: its transform comes from the model, and a node
            // without one counts as identity.
            if (!blended) {
                const NodeSrt *srt = Model_GetNodeSrt(s_->nodeInfo, node);
                if (srt == nullptr) {
                    r->flags = JOINT_RESULT_SCALE_ONE | JOINT_RESULT_ROTATION_IDENTITY
                        | JOINT_RESULT_TRANSLATION_ZERO | JOINT_RESULT_EXTRA_SCALE_ONE | JOINT_RESULT_EXTRA_SCALE2_ONE;
                } else {
                    ModelDraw_NodeSrtResult(srt, r, s_);
                }
            }
        }
        s_->jointResult = r;
    }
    if (!Point(RENDER_CALLBACK_B) && Sending()) {
        s_->jointMatrixFunc(s_->jointResult);
    }
    // Cleared before point C: a callback there no longer has a joint result to read.
    s_->jointResult = nullptr;
    // Storing is the last step, so the slot receives the finished matrix, and a callback at point
    // C can prevent it.
    if (!Point(RENDER_CALLBACK_C) && Has(opt, 0x20)) {
        Store(storeSlot);
    }
}

// Keeps the node's position and axis lengths but replaces its rotation, so the shape faces the
// viewer. The Y-only form keeps the direction of the node's Y axis. The matrix is read back from
// the engine, which makes the buffer flush on each use.
void Draw::Billboard(u32 opt, s32 size, bool yOnly)
{
    if (SkipDrawing()) {
        return;
    }
    const u8 *c = s_->current;
    u32 storeSlot = Has(opt, 0x20) ? c[2] : 0;
    u32 restoreSlot = Has(opt, 0x40) ? c[size - 1] : 0;
    if (Has(opt, 0x40)) {
        Restore(restoreSlot);
    }
    if (!Point(RENDER_CALLBACK_A) && Sending()) {
        BillboardTemplate &t = yOnly ? sYBillboard : sBillboard;
        const Global3DState *g = Global3D_Get();
        FixedMtx44 m;
        ReadClipWithIdentityProjection(&m);
        bool all = Has(g->flags, GLOBAL3D_ALL_IN_PROJECTION);
        bool camera = !all && Has(g->flags, GLOBAL3D_CAMERA_IN_PROJECTION);
        // With the camera held in the projection, the position matrix lacks it; it is multiplied
        // in here to get the node as the camera sees it.
        if (all || camera) {
            FixedMtx44 by = To44(all ? *Global3D_GetBaseCameraMatrix() : g->camera);
            FixedMtx44 product;
            FX_Mtx44Concat(&m, &by, &product);
            m = product;
        }
        t.matrix.m[3][0] = m.m[3][0];
        t.matrix.m[3][1] = m.m[3][1];
        t.matrix.m[3][2] = m.m[3][2];
        // The length of each row is the scale along that axis, which has to be kept apart because
        // the new rotation does not carry it.
        t.scale.x = Length(m.m[0][0], m.m[0][1], m.m[0][2]);
        t.scale.y = Length(m.m[1][0], m.m[1][1], m.m[1][2]);
        t.scale.z = Length(m.m[2][0], m.m[2][1], m.m[2][2]);
        if (yOnly) {
            // Row 1 is the node's Y axis in camera space. Row 2 takes (-z, y) against its (y, z),
            // and y * -z + z * y = 0 keeps the two at a right angle. If Y lies fully along the
            // camera's X axis, both parts are 0 and the Z axis in row 2 serves as the base
            // instead.
            if (m.m[1][1] != 0 || m.m[1][2] != 0) {
                s32 x = m.m[1][0], y = m.m[1][1], z = m.m[1][2];
                Normalise(&x, &y, &z);
                t.matrix.m[1][0] = x;
                t.matrix.m[1][1] = y;
                t.matrix.m[1][2] = z;
                t.matrix.m[2][1] = -z;
                t.matrix.m[2][2] = y;
            } else {
                s32 x = m.m[2][0], y = m.m[2][1], z = m.m[2][2];
                Normalise(&x, &y, &z);
                t.matrix.m[2][0] = x;
                t.matrix.m[2][1] = y;
                t.matrix.m[2][2] = z;
                t.matrix.m[1][2] = -y;
                t.matrix.m[1][1] = z;
            }
        }
        if (all || camera) {
            // Takes back the pushed projection. The inverse camera goes under the billboard
            // because the projection will apply the camera again, and the two cancel.
            GX_PopMatrix(1);
            GX_SetMatrixMode(2);
            GX_LoadMatrix43(all ? Global3D_GetInvBaseCameraMatrix() : Global3D_GetInvCameraMatrix());
            GX_MultMatrix43(&t.matrix);
            GX_Scale(t.scale.x, t.scale.y, t.scale.z);
        } else {
            u32 words[17];
            words[0] = 1;
            words[1] = 2;
            for (int r = 0; r < 4; ++r) {
                for (int k = 0; k < 3; ++k) {
                    words[2 + 3 * r + k] = static_cast<u32>(t.matrix.m[r][k]);
                }
            }
            words[14] = static_cast<u32>(t.scale.x);
            words[15] = static_cast<u32>(t.scale.y);
            words[16] = static_cast<u32>(t.scale.z);
            // The same undo and load as one packed command: pop (1 word), matrix mode (1), load
            // 4x3 (12) and scale (3), 17 words together.
            GeomBuffer_AppendCommand(0x1B171012, words, 17);
        }
    }
    if (!Point(RENDER_CALLBACK_C) && Has(opt, 0x20)) {
        Store(storeSlot);
    }
}

// Builds a skinning matrix as the weighted sum of several nodes' matrices and stores it in the
// slot named by byte 1. With no entries both sums stay zero and zero matrices are stored.
void Draw::Envelope(s32)
{
    const u8 *c = s_->current;
    u32 count = c[2];
    const u8 *table = reinterpret_cast<const u8 *>(model_) + model_->envelopeOffset;
    // A table record holds the 4x3 inverse bind matrix, followed directly by the 3x3 matrix for
    // directions.
    auto inverseBind = [&](u32 node) { return reinterpret_cast<const FixedMtx43 *>(table + ENVELOPE_RECORD_SIZE * node); };
    auto direction = [&](u32 node) {
        return reinterpret_cast<const FixedMtx33 *>(table + ENVELOPE_RECORD_SIZE * node + sizeof(FixedMtx43));
    };
    GeomBuffer_Flush();
    // The projection is saved and set to identity so that the clip matrix read below equals the
    // position matrix; it is put back after the blending.
    GX_SetMatrixMode(0);
    GX_StoreMatrix(1);
    GX_Identity();
    GX_SetMatrixMode(2);
    s64 p[4][3] = {};
    s64 d[3][3] = {};
    auto addDirection = [&](u32 node, s64 w) {
        for (int r = 0; r < 3; ++r) {
            for (int k = 0; k < 3; ++k) {
                d[r][k] += (sEnvelopeCache[node].direction.m[r][k] * w) >> 12;
            }
        }
    };
    u32 previous = 0;
    s64 previousWeight = 0;
    for (u32 e = 0; e < count; ++e) {
        u32 slot = c[3 + 3 * e];
        u32 node = c[4 + 3 * e];
        // Scales the weight byte to 12 fraction bits: 128 becomes 2048, which is 0.5.
        s64 w = static_cast<s64>(c[5 + 3 * e]) * 16;
        bool cached = Bit(s_->envelopeCached, node);
        // The cache is keyed by node alone, so the slot in the entry matters only the first time a
        // node appears in a draw.
        if (!cached) {
            s_->envelopeCached |= u64 { 1 } << node;
            GX_RestoreMatrix(slot);
            // Mode 1 multiplies the position matrix only; the direction matrix gets its own factor
            // further down.
            GX_SetMatrixMode(1);
            GX_MultMatrix43(inverseBind(node));
        }
        // Directions are added one entry late, so the last one has to be added after the loop.
        if (e > 0) {
            addDirection(previous, previousWeight);
        }
        if (!cached) {
            // Must be read before the next multiplication, which in mode 2 changes the position
            // matrix as well.
            GX_GetClipMatrix(&sEnvelopeCache[node].position);
            GX_SetMatrixMode(2);
            GX_MultMatrix33(direction(node));
        }
        const FixedMtx44 &pos = sEnvelopeCache[node].position;
        for (int r = 0; r < 4; ++r) {
            for (int k = 0; k < 3; ++k) {
                p[r][k] += (pos.m[r][k] * w) >> 12;
            }
        }
        if (!cached) {
            GX_GetVectorMatrix(&sEnvelopeCache[node].direction);
        }
        previous = node;
        previousWeight = w;
    }
    if (count > 0) {
        addDirection(previous, previousWeight);
    }
    FixedMtx43 dm {};
    FixedMtx43 pm {};
    for (int r = 0; r < 4; ++r) {
        for (int k = 0; k < 3; ++k) {
            pm.m[r][k] = static_cast<s32>(p[r][k]);
            if (r < 3) {
                dm.m[r][k] = static_cast<s32>(d[r][k]);
            }
        }
    }
    // Loading in mode 2 sets both matrices, and the load in mode 1 then replaces only the
    // position. In the other order the position would be lost.
    GX_LoadMatrix43(&dm);
    GX_SetMatrixMode(1);
    GX_LoadMatrix43(&pm);
    GX_SetMatrixMode(0);
    GX_RestoreMatrix(1);
    // Storing in mode 2 saves the position and direction matrices together.
    GX_SetMatrixMode(2);
    GX_StoreMatrix(c[1]);
}

void Draw::DisplayList()
{
    const u8 *c = s_->current;
    if (!Point(RENDER_CALLBACK_A) && Sending()) {
        GeomBuffer_SendDisplayList(c + ReadU32(c + 1), ReadU32(c + 5));
    }
    Point(RENDER_CALLBACK_C);
}

// Does not look at node visibility, so a change of it between the scale and its inverse cannot
// leave one of them unpaired.
void Draw::PositionScale(u32 opt)
{
    if (SkipDrawing() || !Sending()) {
        return;
    }
    SendScale(opt == 0x20 ? s_->inversePositionScale : s_->positionScale);
}

// Step B of both texture maps: the material's effect matrix.
void Draw::TextureMapStepB(const u8 *command)
{
    const Material *m = Model_GetMaterial(s_->materials, command[1]);
    // The callback runs even if the material has no effect matrix.
    if (!Point(RENDER_CALLBACK_B) && Sending() && m != nullptr && Has(m->flags, MATERIAL_FLAG_EFFECT_MATRIX)) {
        GeomBuffer_MultMatrix44(reinterpret_cast<const FixedMtx44 *>(PartsOf(m).effect));
    }
}

// Builds a texture matrix that looks the texture up by the direction of the normal, so the image
// follows the view like a reflection.
void Draw::EnvironmentMap()
{
    if (SkipDrawing() || !Visible()) {
        return;
    }
    const u8 *c = s_->current;
    bool send = Sending();
    MaterialAnimResult *r = CurrentMaterialResult();
    // The change is written into the result itself, and the word is sent only when it differs.
    if ((r->textureImage & kTexFormatBits) != 0x80000000) {
        r->textureImage = (r->textureImage & ~kTexFormatBits) | 0x80000000;
        if (send) {
            SendTexImage(r->textureImage);
        }
    }
    if (send) {
        GeomBuffer_SetMatrixMode(3);
    }
    if (!Point(RENDER_CALLBACK_A) && send) {
        s32 w = r->referenceWidth;
        s32 h = r->referenceHeight;
        // Puts the origin in the middle of the texture. For width 64 the scale is 512.0 and the
        // base coordinate 64 * 8 = 512, which is 32 texels in 12.4; a normal part of 1.0 reaches
        // 32 texels further. The negative height flips T.
        GeomBuffer_Scale(w * 32768, -h * 32768, 65536);
        SendTexCoord124(w * 8, h * 8);
    }
    TextureMapStepB(c);
    if (!Point(RENDER_CALLBACK_C) && send) {
        const Global3DState *g = Global3D_Get();
        GeomBuffer_SetMatrixMode(2);
        // The direction matrix is read straight from the engine, so everything buffered has to
        // arrive first.
        GeomBuffer_Flush();
        FixedMtx33 v;
        GX_GetVectorMatrix(&v);
        GeomBuffer_SetMatrixMode(3);
        FixedMtx33 camera = Part33(g->camera);
        // The direction matrix lacks whatever rotation was put into the projection, so it is
        // multiplied in here.
        if (Has(g->flags, GLOBAL3D_ALL_IN_PROJECTION)) {
            GeomBuffer_MultMatrix33(&camera);
            GeomBuffer_MultMatrix33(&g->baseRotation);
        } else if (Has(g->flags, GLOBAL3D_CAMERA_IN_PROJECTION)) {
            GeomBuffer_MultMatrix33(&camera);
        }
        GeomBuffer_MultMatrix33(&v);
    }
    // Runs even when callbacks skipped steps, since later commands expect mode 2.
    if (send) {
        GeomBuffer_SetMatrixMode(2);
    }
}

// Builds a texture matrix that looks the texture up by vertex position. The product is composed on
// the position matrix, read back and then loaded as the texture matrix.
void Draw::ProjectionMap()
{
    if (SkipDrawing() || !Visible()) {
        return;
    }
    const u8 *c = s_->current;
    bool send = Sending();
    MaterialAnimResult *r = CurrentMaterialResult();
    FixedMtx43 current {};
    if (send) {
        // The current matrix is needed as a factor later and is about to be overwritten. Slot 30
        // serves as scratch space, so a matrix stored there earlier is lost.
        Global3D_ReadCurrentMatrix(&current, nullptr);
        GeomBuffer_StoreMatrix(30);
    }
    if ((r->textureImage & kTexFormatBits) != 0xC0000000) {
        r->textureImage |= kTexFormatBits;
        if (send) {
            SendTexImage(r->textureImage);
        }
    }
    if (!Point(RENDER_CALLBACK_A) && send) {
        s32 w = r->referenceWidth;
        s32 h = r->referenceHeight;
        // Maps -1..1 to the whole texture in 1/16 texels: for x = 1.0 and width w, 8w + 8w = 16w,
        // the right edge, and for x = -1.0 the sum is 0. T runs the other way.
        FixedMtx44 m {};
        m.m[0][0] = w * 32768;
        m.m[1][1] = -h * 32768;
        m.m[2][2] = 65536;
        m.m[3][3] = 65536;
        m.m[3][0] = w * 32768;
        m.m[3][1] = h * 32768;
        GeomBuffer_LoadMatrix44(&m);
    }
    TextureMapStepB(c);
    if (!Point(RENDER_CALLBACK_C) && send) {
        const Global3DState *g = Global3D_Get();
        // Brings the current matrix to world space: the base transform is added if the projection
        // holds it, and the camera is taken out if the current matrix still contains it.
        if (Has(g->flags, GLOBAL3D_ALL_IN_PROJECTION)) {
            GeomBuffer_Translate(g->baseTranslation.x, g->baseTranslation.y, g->baseTranslation.z);
            GeomBuffer_MultMatrix33(&g->baseRotation);
        } else if (!Has(g->flags, GLOBAL3D_CAMERA_IN_PROJECTION)) {
            GeomBuffer_MultMatrix43(Global3D_GetInvCameraMatrix());
        }
        GeomBuffer_MultMatrix43(&current);
        FixedMtx44 t;
        ReadClipWithIdentityProjection(&t);
        // Undoes the push made while reading the clip matrix.
        GX_PopMatrix(1);
        GX_SetMatrixMode(3);
        GX_LoadMatrix44(&t);
        // The matrix already counts in 1/16 texels, so dropping the 12 fraction bits gives 12.4
        // coordinates.
        SendTexCoord124(t.m[3][0] >> 12, t.m[3][1] >> 12);
    }
    if (send) {
        GeomBuffer_SetMatrixMode(2);
        GeomBuffer_RestoreMatrix(30);
    }
}

} // namespace

// The limit of 64 matches the static caches and the 64-bit sets, and the rule and mode limits
// ensure that the function getters do not return null.
bool ModelDraw_IsDrawable(const Model *model)
{
    return model != nullptr && model->nodeCount <= MODEL_DRAW_MAX_NODES
        && model->materialCount <= MODEL_DRAW_MAX_NODES && model->scalingRule <= 2 && model->textureMatrixMode <= 3;
}

void RenderObject_Draw(RenderObject *object)
{
    // A draw from inside another would reset the state and caches the
    // outer one still uses: it is refused.
    if (object == nullptr || !ModelDraw_IsDrawable(object->model) || RenderState_GetActive() != nullptr) {
        return;
    }
    Model *model = object->model;
    // Has to come before the walk, because the handlers decide by the hint sets whether to call a
    // blend.
    RenderObject_UpdateHints(object);
    static RenderState state;
    std::memset(&state, 0, sizeof state);
    RenderState *s = &state;
    s->renderObject = object;
    s->scaleCacheOne = 1;
    JointScale_ResetCache();
    // Nodes count as visible until the first visibility command says otherwise.
    s->flags = RENDER_STATE_NODE_VISIBLE;
    // A stream set on the object has no known length: streamEnd stays null, the bounds checks
    // pass, and the stream must close with an end command.
    if (object->commandStream != nullptr) {
        s->current = object->commandStream;
    } else {
        s->current = reinterpret_cast<const u8 *>(model) + model->renderCommandOffset;
        s->streamEnd = reinterpret_cast<const u8 *>(model) + model->size;
    }
    s->nodeInfo = Model_GetNodeDict(model);
    s->materials = Model_GetMaterials(model);
    s->shapes = Model_GetShapes(model);
    s->positionScale = model->positionScale;
    s->inversePositionScale = model->inversePositionScale;
    s->jointScaleFunc = ModelDraw_GetJointScaleFunc(model->scalingRule);
    s->jointMatrixFunc = ModelDraw_GetJointMatrixFunc(model->scalingRule);
    s->textureMatrixFunc = ModelDraw_GetTextureMatrixFunc(model->textureMatrixMode);
    if (object->callback != nullptr && object->callbackCommand <= 31) {
        s->callbacks[object->callbackCommand] = object->callback;
        s->callbackTimings[object->callbackCommand] = object->callbackTiming;
    }
    constexpr u32 kMoved = RENDER_OBJECT_RECORD | RENDER_OBJECT_NO_GEOMETRY | RENDER_OBJECT_SKIP_DRAWING
        | RENDER_OBJECT_SKIP_MATRICES;
    // The four object flags, bits 0 to 3, have their state counterparts at bits 7 to 10 in the
    // same order. The mask keeps the stale-hints bit out.
    s->flags |= (object->flags & kMoved) << 7;
    RenderState_SetActive(s);
    // Runs with the state complete but no command executed yet, so it can still change callbacks
    // or flags for the whole draw.
    if (object->initCallback != nullptr) {
        object->initCallback(s);
    }
    Draw(s).Run();
    // Must be reached after each draw; while a state is active, further draws are refused.
    RenderState_SetActive(nullptr);
    // Recording lasts for one draw. Later draws play the records back as long as they stay
    // attached to the object.
    object->flags &= ~RENDER_OBJECT_RECORD;
}

void Model_DrawMaterialShape(Model *model, u32 material, u32 shape, bool sendMaterial)
{
    if (!ModelDraw_IsDrawable(model)) {
        return;
    }
    bool scaled = model->positionScale != FX_ONE;
    if (scaled) {
        SendScale(model->positionScale);
    }
    auto undo = [&] {
        if (model->inversePositionScale != FX_ONE) {
            SendScale(model->inversePositionScale);
        }
    };
    // An index the model lacks is ignored, and the shape is drawn with the material already in the
    // engine.
    if (sendMaterial && material < model->materialCount) {
        const Material *m = Model_GetMaterial(Model_GetMaterials(model), material);
        // The scale, once sent, is undone here too: it would stay on the
        // matrix for later draws.
        if ((m->polygonAttr & kAlphaBits) == 0) {
            if (scaled) {
                SendScale(model->inversePositionScale);
            }
            return;
        }
        // The material's own values are sent as they are; the global state and the colour masks
        // play no part here.
        MaterialAnimResult r {};
        r.diffuseAmbient = m->diffuseAmbient;
        r.specularEmission = m->specularEmission;
        r.polygonAttribute = Has(m->flags, MATERIAL_FLAG_WIREFRAME) ? m->polygonAttr & ~kAlphaBits : m->polygonAttr;
        r.textureImage = m->texImageParam;
        r.paletteBase = m->paletteBase;
        SendMaterialWords(&r);
        if (Has(m->flags, MATERIAL_FLAG_TEX_MATRIX)) {
            ReadTextureParts(m, &r);
            CopyReference(m, &r);
            // The getter cannot return null here, because ModelDraw_IsDrawable has limited the
            // mode.
            ModelDraw_GetTextureMatrixFunc(model->textureMatrixMode)(&r);
        }
    }
    if (shape < model->shapeCount) {
        SendShape(Model_GetShape(Model_GetShapes(model), shape));
    }
    undo();
}

namespace {

u32 NodeSlot(RenderObject *object, u32 node)
{
    if (object == nullptr || object->model == nullptr || node >= object->model->nodeCount) {
        return kNoSlot;
    }
    const NodeSrt *srt = Model_GetNodeSrt(Model_GetNodeDict(object->model), node);
    // The slot lies in bits 11 to 15 of the node's flags: 0x2800 >> 11 gives slot 5.
    return srt == nullptr ? kNoSlot : (srt->flags >> 11) & 0x1F;
}

} // namespace

int RenderObject_GetNodeMatrix(RenderObject *object, FixedMtx43 *position, FixedMtx33 *direction, u32 node)
{
    u32 slot = NodeSlot(object, node);
    if (slot == kNoSlot) {
        return 0;
    }
    // Overwrites the current matrix with the stored one, even when both outputs are null.
    GeomBuffer_RestoreMatrix(slot);
    if (position != nullptr || direction != nullptr) {
        Global3D_ReadCurrentMatrix(position, direction);
    }
    return 1;
}

int RenderObject_SetNodeMatrix(RenderObject *object, const FixedMtx43 *position, const FixedMtx33 *direction, u32 node)
{
    u32 slot = NodeSlot(object, node);
    // A node with a slot but no position given counts as success, and nothing is changed.
    if (slot == kNoSlot || position == nullptr) {
        return slot == kNoSlot ? 0 : 1;
    }
    GeomBuffer_Flush();
    GX_SetMatrixMode(2);
    if (direction != nullptr) {
        // The direction goes into both matrices first, then mode 1 replaces the position alone.
        // Without a direction, the position matrix serves for both.
        FixedMtx43 d = From33(*direction);
        GX_LoadMatrix43(&d);
        GX_SetMatrixMode(1);
        GX_LoadMatrix43(position);
        GX_SetMatrixMode(2);
    } else {
        GX_LoadMatrix43(position);
    }
    // The stored matrix also remains the current one, with mode 2 selected.
    GX_StoreMatrix(slot);
    return 1;
}
