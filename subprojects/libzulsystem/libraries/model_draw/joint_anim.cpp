/*
 * Works out the translation, rotation and scale of a model joint, either from an animation at its
 * current frame or from the model's node record. AnimJoint_Init prepares the map from nodes to
 * tracks; AnimJoint_Evaluate then reads a track's tag word, whose bits choose for each part a
 * default, the model's value, a constant or a sampled track. ModelDraw_NodeSrtResult fills the
 * same kind of result from the node record alone. Evaluate finds the node being drawn through the
 * shared active state, so that has to be set before parts can come from the model.
 */
#include "model_draw/model_draw.h"

#include "fx/fx_mtx.h"
#include "fx/fx_vec.h"
#include "model_file/anim_track.h"

#include <cstring>

namespace {

RenderState *sActive;

// Bits 3 to 5 and 11 to 13 have no names here: AnimJoint_Evaluate tests them by shifting, as the
// per-axis constant marks of translation and scale. Where several bits of one part are set, the
// one tested first wins.
constexpr u32 kTagIdentity = 1 << 0;
constexpr u32 kTagTranslationZero = 1 << 1;
constexpr u32 kTagTranslationModel = 1 << 2;
constexpr u32 kTagRotationIdentity = 1 << 6;
constexpr u32 kTagRotationModel = 1 << 7;
constexpr u32 kTagRotationConstant = 1 << 8;
constexpr u32 kTagScaleOne = 1 << 9;
constexpr u32 kTagScaleModel = 1 << 10;

// For a pivot at element 3 * row + column, these are the four elements outside its row and column.
// Pivot 4, the centre, leaves the corners 0, 2, 6 and 8.
constexpr u8 kPivotElements[9][4] = {
    { 4, 5, 7, 8 }, { 3, 5, 6, 8 }, { 3, 4, 6, 7 }, { 1, 2, 7, 8 }, { 0, 2, 6, 8 },
    { 0, 1, 6, 7 }, { 1, 2, 4, 5 }, { 0, 2, 3, 5 }, { 0, 1, 3, 4 },
};

const u8 *Bytes(const void *p)
{
    return static_cast<const u8 *>(p);
}

template <typename T>
T Read(const void *base, u32 offset)
{
    T value;
    // The offsets come from file data and need not be aligned for T, so the value is copied
    // instead of read through a cast pointer.
    std::memcpy(&value, Bytes(base) + offset, sizeof value);
    return value;
}

s32 &Element(FixedMtx33 *m, u32 k)
{
    return m->m[k / 3][k % 3];
}

FixedVec3 Row(const FixedMtx33 &m, int r)
{
    return { m.m[r][0], m.m[r][1], m.m[r][2] };
}

void SetRow(FixedMtx33 *m, int r, const FixedVec3 &v)
{
    m->m[r][0] = v.x;
    m->m[r][1] = v.y;
    m->m[r][2] = v.z;
}

// Each component (a x b - c x d) >> 12.
FixedVec3 Cross(const FixedVec3 &a, const FixedVec3 &b)
{
    // Values have 12 fraction bits, so 1.0 times 1.0 is 4096 * 4096 >> 12 = 4096. The products are
    // taken in 64 bits because they can pass 32 bits before the shift.
    auto c = [](s64 p, s64 q, s64 r, s64 s) { return static_cast<s32>((p * q - r * s) >> 12); };
    return { c(a.y, b.z, a.z, b.y), c(a.z, b.x, a.x, b.z), c(a.x, b.y, a.y, b.x) };
}

void NormaliseRow(FixedMtx33 *m, int r)
{
    FixedVec3 v = Row(*m, r);
    FX_VecNormalize(&v, &v);
    SetRow(m, r, v);
}

// Builds a rotation that has 1 or -1 at the pivot and zeros in the rest of its row and column, so
// two numbers and three signs describe it. Pivot 8 with negThird set gives the rows (a, b, 0),
// (-b, a, 0) and (0, 0, 1).
void PivotMatrix(u32 pivot, s32 a, s32 b, bool negPivot, bool negThird, bool negFourth, FixedMtx33 *out)
{
    *out = FixedMtx33 {};
    if (pivot > 8) {
        FX_Mtx33Identity(out);  // refused by the check; kept safe all the same
        return;
    }
    Element(out, pivot) = negPivot ? -FX_ONE : FX_ONE;
    const u8 *t = kPivotElements[pivot];
    Element(out, t[0]) = a;
    Element(out, t[1]) = b;
    Element(out, t[2]) = negThird ? -b : b;
    Element(out, t[3]) = negFourth ? -a : a;
}

// The node-description command's node record, or null outside a draw.
const NodeSrt *CurrentNode(const RenderState **state)
{
    *state = sActive;
    // The state is handed back even when no node is found, since AnimJoint_Evaluate still needs
    // its scale function.
    if (sActive == nullptr || sActive->current == nullptr || sActive->nodeInfo == nullptr) {
        return nullptr;
    }
    return Model_GetNodeSrt(sActive->nodeInfo, sActive->current[1]);
}

// The parts of a node record after its flag word, in order.
struct SrtParts {
    // Null means that the record leaves the part out. The pointers lead into the record itself,
    // and scale is followed by six numbers in all.
    const s32 *translation = nullptr;
    const s16 *rotation = nullptr;
    const s32 *scale = nullptr;
};

// An absent part takes no room, so each position depends on the parts before it. A full record has
// translation at byte 4, rotation at 16 and scale at 32; without translation and with a pivot,
// rotation is at 4 and scale at 8.
SrtParts PartsOf(const NodeSrt *srt)
{
    SrtParts parts;
    const u8 *p = reinterpret_cast<const u8 *>(srt) + 4;
    if ((srt->flags & NODE_SRT_NO_TRANSLATION) == 0) {
        parts.translation = reinterpret_cast<const s32 *>(p);
        p += 12;
    }
    if ((srt->flags & NODE_SRT_NO_ROTATION) == 0) {
        parts.rotation = reinterpret_cast<const s16 *>(p);
        // A pivot keeps two 16-bit numbers. A full rotation keeps eight here, its first element
        // being firstRotation, outside this part.
        p += (srt->flags & NODE_SRT_PIVOT) != 0 ? 4 : 16;
    }
    if ((srt->flags & NODE_SRT_NO_SCALE) == 0) {
        parts.scale = reinterpret_cast<const s32 *>(p);
    }
    return parts;
}

void ModelRotation(const NodeSrt *srt, JointAnimResult *result)
{
    SrtParts parts = PartsOf(srt);
    if (parts.rotation == nullptr) {
        result->flags |= JOINT_RESULT_ROTATION_IDENTITY;
        return;
    }
    u16 f = srt->flags;
    if ((f & NODE_SRT_PIVOT) != 0) {
        // Bits 4 to 7 give the pivot's place and bits 8 to 10 the three signs: 0x240 means pivot 4
        // with the third element negated.
        PivotMatrix((f >> 4) & 0xF, parts.rotation[0], parts.rotation[1], (f & 0x100) != 0, (f & 0x200) != 0,
            (f & 0x400) != 0, &result->rotation);
        return;
    }
    Element(&result->rotation, 0) = srt->firstRotation;
    for (u32 k = 1; k < 9; ++k) {
        Element(&result->rotation, k) = parts.rotation[k - 1];
    }
}

// The info word holds the sampling step code in bits 30 and 31, the narrow mark in bit 29 and the
// last stepped frame in bits 16 to 28. values is a byte offset from the start of the animation.
struct Track {
    u32 info;
    u32 values;
};

// F is the time in 1/4096 of a frame and f its whole part, so F = 0x2800 is frame 2.5 with f = 2.
// frames is at least 1, which keeps frames - 1 from wrapping.
struct Frame {
    s32 F;
    u32 f;
    bool interpolate;
    u32 frames;
    bool toFirst;  // the last frame blends towards frame 0
};

u32 StepOf(u32 info)
{
    return anim::SamplingStep(info >> 30);
}

u32 LastOf(u32 info)
{
    return (info >> 16) & 0x1FFF;
}

// Where an interpolated read takes its two values, and how.
struct Span {
    // The result is (m * a + (frac * (b - a) >> 12)) >> s. frac runs over the whole step, so m and
    // s are the step and its logarithm; with single set, i1 is not read.
    u32 i0, i1;
    s64 frac;
    s64 m;
    u32 s;
    bool single;
};

// With step 2 or 4, a track stores one value per step up to the last stepped frame and one per
// frame after it. With step 4 and last 8, frames 0, 4 and 8 are values 0, 1 and 2, and frame 9 is
// value 9 / 4 + 1 = 3.
Span SpanAt(const Frame &fr, u32 info)
{
    u32 f = fr.f;
    u32 step = StepOf(info);
    u32 last = LastOf(info);
    // The final frame is handled first because it has no following value: it blends towards value
    // 0 when the animation wraps, and otherwise holds its own.
    if (f == fr.frames - 1) {
        u32 i0 = step == 1 ? f : step == 2 ? f / 2 + (f & 1) : f / 4 + (f & 3);
        return { i0, 0, fr.F & 0xFFF, 1, 0, !fr.toFirst };
    }
    if (step == 1) {
        return { f, f + 1, fr.F & 0xFFF, 1, 0, false };
    }
    if (step == 2) {
        if (f < last) {
            // Frame 3.5 has F = 0x3800 and lies between values 1 and 2, which are frames 2 and 4.
            // frac is 0x1800, so the result is (2a + 1.5(b - a)) / 2, three quarters of the way to
            // b.
            return { f / 2, f / 2 + 1, fr.F & 0x1FFF, 2, 1, false };
        }
        return { last / 2, last / 2 + 1, fr.F & 0xFFF, 1, 0, false };
    }
    if (f < last) {
        return { f / 4, f / 4 + 1, fr.F & 0x3FFF, 4, 2, false };
    }
    return { f / 4 + (f & 3), f / 4 + (f & 3) + 1, fr.F & 0xFFF, 1, 0, false };
}

// Element e of value i: single numbers have one element, pairs two.
s64 ValueOf(const AnimHeader *animation, const Track &t, u32 i, u32 width, u32 e)
{
    bool narrow = (t.info & (1u << 29)) != 0;
    // Element 1 of pair 3 has index 7, which is 14 bytes in for narrow values and 28 for wide
    // ones.
    u32 index = i * width + e;
    return narrow ? Read<s16>(animation, t.values + 2 * index) : Read<s32>(animation, t.values + 4 * index);
}

s32 DecodeNumber(const AnimHeader *animation, const Track &t, const Frame &fr, u32 width, u32 e)
{
    if (!fr.interpolate) {
        anim::Sample s = anim::SampleAt(fr.f, LastOf(t.info), StepOf(t.info));
        s64 a = ValueOf(animation, t, s.first, width, e);
        s64 b = ValueOf(animation, t, s.second, width, e);
        bool wide = (t.info & (1u << 29)) == 0;
        if (s.blend == anim::Blend::HALF && wide) {
            // Each value is halved before the sum, so low bits are lost: 3 and 5 give 1 + 2 = 3,
            // where halving the sum would give 4.
            return static_cast<s32>((a >> 1) + (b >> 1));
        }
        return static_cast<s32>(anim::Mix(a, b, s.blend));
    }
    Span sp = SpanAt(fr, t.info);
    s64 a = ValueOf(animation, t, sp.i0, width, e);
    if (sp.single) {
        return static_cast<s32>(a);
    }
    s64 b = ValueOf(animation, t, sp.i1, width, e);
    return static_cast<s32>((sp.m * a + ((sp.frac * (b - a)) >> 12)) >> sp.s);
}

// The track's values are 16-bit indices into the animation's rotation tables, not rotations
// themselves. One or two matrices are decoded, blended row by row and brought back to unit length.
void DecodeRotationTrack(const AnimHeader *animation, const Track &t, const Frame &fr, JointAnimResult *result)
{
    auto index = [&](u32 i) { return Read<u16>(animation, t.values + 2 * i); };
    FixedMtx33 &r0 = result->rotation;
    FixedMtx33 r1;
    bool packed0;
    bool packed1;
    s64 m;
    s64 frac;
    s64 k0 = 1;
    s64 k1 = 1;
    bool lerp = false;
    if (!fr.interpolate) {
        anim::Sample s = anim::SampleAt(fr.f, LastOf(t.info), StepOf(t.info));
        packed0 = AnimJoint_DecodeRotation(animation, index(s.first), &r0);
        if (s.blend == anim::Blend::ONE) {
            if (!packed0) {
                NormaliseRow(&r0, 2);
            }
            return;
        }
        packed1 = AnimJoint_DecodeRotation(animation, index(s.second), &r1);
        // A quarter blend lies closer to the first matrix, which therefore counts three times
        // against one; three quarters is the reverse.
        k0 = s.blend == anim::Blend::QUARTER ? 3 : 1;
        k1 = s.blend == anim::Blend::THREE_QUARTERS ? 3 : 1;
        m = 0;
        frac = 0;
    } else {
        Span sp = SpanAt(fr, t.info);
        packed0 = AnimJoint_DecodeRotation(animation, index(sp.i0), &r0);
        if (sp.single) {
            if (!packed0) {
                NormaliseRow(&r0, 2);
            }
            return;
        }
        packed1 = AnimJoint_DecodeRotation(animation, index(sp.i1), &r1);
        m = sp.m;
        frac = sp.frac;
        lerp = true;
    }
    // A matrix from the five-number form has a third row derived from the other two. If either
    // input is of that form, two rows are blended and the third is derived again; two pivot
    // matrices have all three rows blended.
    int rows = packed0 || packed1 ? 2 : 3;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < 3; ++c) {
            s64 a = r0.m[r][c];
            s64 b = r1.m[r][c];
            // The sum is not divided by the total weight: 3a + b is about four times too long, and
            // NormaliseRow takes that out.
            r0.m[r][c] = static_cast<s32>(lerp ? m * a + (((b - a) * frac) >> 12) : k0 * a + k1 * b);
        }
        NormaliseRow(&r0, r);
    }
    if (rows == 2) {
        SetRow(&r0, 2, Cross(Row(r0, 0), Row(r0, 1)));
    }
}

} // namespace

RenderState *RenderState_GetActive()
{
    return sActive;
}

// The pointer itself is kept, so the state has to stay alive until another call replaces it.
void RenderState_SetActive(RenderState *state)
{
    sActive = state;
}

// The top bit of index selects the table of 6-byte pivot entries; otherwise the entries are 10
// bytes long. Index 0x8002 reads 12 bytes into the pivot table. The result is true when the third
// row was derived by cross product, which tells DecodeRotationTrack how to blend.
bool AnimJoint_DecodeRotation(const AnimHeader *animation, u16 index, FixedMtx33 *out)
{
    if ((index & 0x8000) != 0) {
        u32 entry = Read<u32>(animation, 12) + 6u * (index & 0x7FFF);
        s16 info = Read<s16>(animation, entry);
        PivotMatrix(info & 0xF, Read<s16>(animation, entry + 2), Read<s16>(animation, entry + 4), (info & 0x10) != 0,
            (info & 0x20) != 0, (info & 0x40) != 0, out);
        return false;
    }
    u32 entry = Read<u32>(animation, 16) + 10u * index;
    s16 e[5];
    for (u32 i = 0; i < 5; ++i) {
        e[i] = Read<s16>(animation, entry + 2 * i);
    }
    *out = FixedMtx33 {};
    for (u32 i = 0; i < 5; ++i) {
        Element(out, i) = e[i] >> 3;
    }
    // The five words each keep an element in their upper 13 bits, and their spare low bits make up
    // a sixth: one bit from e[4], then three each from e[0] to e[3]. Bit 12 is the sign, so 0x1FFF
    // becomes -1.
    u32 bits = (e[4] & 1) << 12 | (e[0] & 7) << 9 | (e[1] & 7) << 6 | (e[2] & 7) << 3 | (e[3] & 7);
    Element(out, 5) = (bits & 0x1000) != 0 ? static_cast<s32>(bits) - 0x2000 : static_cast<s32>(bits);
    SetRow(out, 2, Cross(Row(*out, 0), Row(*out, 1)));
    return true;
}

// object->map needs room for one 16-bit entry per node of the model. Evaluate also reads
// object->animation and object->frame, which are not written here.
void AnimJoint_Init(AnimObject *object, const AnimHeader *animation, Model *model)
{
    if (object == nullptr || animation == nullptr || model == nullptr) {
        return;
    }
    object->evaluate = AnimJoint_Evaluate;
    object->mapCount = model->nodeCount;
    std::memset(object->map, 0, 2u * object->mapCount);
    u32 tracks = Read<u16>(animation, 6);
    // Tracks beyond the node count are ignored, and nodes without a track keep 0, which lacks
    // ANIM_MAP_EXISTS.
    for (u32 i = 0; i < tracks && i < object->mapCount; ++i) {
        u32 tag = Read<u32>(animation, Read<u16>(animation, 20 + 2 * i));
        object->map[i] = static_cast<u16>((tag >> 24) | ANIM_MAP_EXISTS);
    }
}

void AnimJoint_Evaluate(void *out, AnimObject *object, u32 track)
{
    auto *result = static_cast<JointAnimResult *>(out);
    const AnimHeader *animation = object->animation;
    u32 frames = animation->frameCount != 0 ? animation->frameCount : 1;
    // The latest time is just short of the end, so f stays a valid frame: 10 frames give 40959,
    // and 40959 >> 12 is 9.
    s64 limit = static_cast<s64>(frames) * 4096 - 1;
    s32 F = object->frame < 0 ? 0 : object->frame > limit ? static_cast<s32>(limit) : object->frame;
    u32 flags = Read<u32>(animation, 8);
    // Interpolation needs both a fraction of a frame and the animation's flag bit 0; otherwise the
    // whole frame f is sampled.
    Frame fr { F, static_cast<u32>(F >> 12), (F & 0xFFF) != 0 && (flags & 1) != 0, frames, (flags & 2) != 0 };

    u32 at = Read<u16>(animation, 20 + 2 * track);
    u32 tag = Read<u32>(animation, at);
    at += 4;
    if ((tag & kTagIdentity) != 0) {
        result->flags = JOINT_RESULT_SCALE_ONE | JOINT_RESULT_ROTATION_IDENTITY | JOINT_RESULT_TRANSLATION_ZERO;
        return;
    }
    result->flags = 0;
    const RenderState *state = nullptr;
    const NodeSrt *srt = CurrentNode(&state);
    // Each call moves the offset past one 8-byte track entry. The parts are stored without gaps,
    // so translation, rotation and scale must be read in this order, and each constant has to
    // advance the offset as well.
    auto readTrack = [&]() {
        Track t { Read<u32>(animation, at), Read<u32>(animation, at + 4) };
        at += 8;
        return t;
    };

    if ((tag & kTagTranslationZero) != 0) {
        result->flags |= JOINT_RESULT_TRANSLATION_ZERO;
    } else if ((tag & kTagTranslationModel) != 0) {
        const s32 *t = srt != nullptr ? PartsOf(srt).translation : nullptr;
        if (t == nullptr) {
            result->flags |= JOINT_RESULT_TRANSLATION_ZERO;
        } else {
            result->translation = { t[0], t[1], t[2] };
        }
    } else {
        s32 *axes[3] = { &result->translation.x, &result->translation.y, &result->translation.z };
        for (u32 axis = 0; axis < 3; ++axis) {
            if ((tag & (1u << (3 + axis))) != 0) {
                *axes[axis] = Read<s32>(animation, at);
                at += 4;
            } else {
                *axes[axis] = DecodeNumber(animation, readTrack(), fr, 1, 0);
            }
        }
    }

    if ((tag & kTagRotationIdentity) != 0) {
        result->flags |= JOINT_RESULT_ROTATION_IDENTITY;
    } else if ((tag & kTagRotationModel) != 0) {
        if (srt == nullptr) {
            result->flags |= JOINT_RESULT_ROTATION_IDENTITY;
        } else {
            ModelRotation(srt, result);
        }
    } else if ((tag & kTagRotationConstant) != 0) {
        AnimJoint_DecodeRotation(animation, static_cast<u16>(Read<u32>(animation, at)), &result->rotation);
        at += 4;
    } else {
        DecodeRotationTrack(animation, readTrack(), fr, result);
    }

    // The first three numbers are the scale of x, y and z. The second number of each axis is used
    // only by the state's scale function.
    s32 values[6] = { FX_ONE, FX_ONE, FX_ONE, FX_ONE, FX_ONE, FX_ONE };
    u32 scaleFlags = 0;
    if ((tag & kTagScaleOne) != 0) {
        result->flags |= JOINT_RESULT_SCALE_ONE;
        scaleFlags = JOINT_SCALE_ONE;
    } else if ((tag & kTagScaleModel) != 0) {
        // The node's own scale part, with its flag word, and nothing after.
        const s32 *scale = srt != nullptr ? PartsOf(srt).scale : nullptr;
        if (scale != nullptr) {
            for (int i = 0; i < 6; ++i) {
                values[i] = scale[i];
            }
        }
        scaleFlags = srt != nullptr ? srt->flags : JOINT_SCALE_ONE;
        if ((scaleFlags & JOINT_SCALE_ONE) != 0) {
            result->flags |= JOINT_RESULT_SCALE_ONE;
        }
    } else {
        for (u32 axis = 0; axis < 3; ++axis) {
            if ((tag & (1u << (11 + axis))) != 0) {
                values[axis] = Read<s32>(animation, at);
                values[3 + axis] = Read<s32>(animation, at + 4);
                at += 8;
            } else {
                // One track holds both numbers of an axis as pairs, so it is read once and decoded
                // twice; a second readTrack would move the offset onto the next axis.
                Track t = readTrack();
                values[axis] = DecodeNumber(animation, t, fr, 2, 0);
                values[3 + axis] = DecodeNumber(animation, t, fr, 2, 1);
            }
        }
    }
    // A scale function receives the numbers and the result, and result->scale is then not written
    // here. Without one, it is left unwritten for a scale of one, so readers must test
    // JOINT_RESULT_SCALE_ONE first.
    if (state != nullptr && state->jointScaleFunc != nullptr && state->current != nullptr) {
        state->jointScaleFunc(result, values, state->current, scaleFlags);
    } else if ((result->flags & JOINT_RESULT_SCALE_ONE) == 0) {
        result->scale = { values[0], values[1], values[2] };
    }
}

// Flags are only added to the result, so the caller has to clear them beforehand. Unlike
// AnimJoint_Evaluate, this takes the node and the state as arguments and does not use the active
// state.
void ModelDraw_NodeSrtResult(const NodeSrt *srt, JointAnimResult *result, const RenderState *state)
{
    SrtParts parts = PartsOf(srt);
    if (parts.translation == nullptr) {
        result->flags |= JOINT_RESULT_TRANSLATION_ZERO;
    } else {
        result->translation = { parts.translation[0], parts.translation[1], parts.translation[2] };
    }
    ModelRotation(srt, result);
    s32 values[6] = { FX_ONE, FX_ONE, FX_ONE, FX_ONE, FX_ONE, FX_ONE };
    if (parts.scale != nullptr) {
        for (int i = 0; i < 6; ++i) {
            values[i] = parts.scale[i];
        }
    }
    u32 flags = srt->flags;
    if ((flags & JOINT_SCALE_ONE) != 0) {
        result->flags |= JOINT_RESULT_SCALE_ONE;
    }
    if (state != nullptr && state->jointScaleFunc != nullptr && state->current != nullptr) {
        state->jointScaleFunc(result, values, state->current, flags);
    } else if ((flags & JOINT_SCALE_ONE) == 0) {
        result->scale = { values[0], values[1], values[2] };
    }
}
