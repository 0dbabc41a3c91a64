#pragma once
// Shared by the big-number sources only: the context's temporaries taken
// as a stack for the length of one operation, and handed back when it
// returns.
#include "crypto/bignum.h"

struct BigNumScope {
    BigNumContext *ctx;
    s32 saved;
    explicit BigNumScope(BigNumContext *context)
        : ctx(context)
        , saved(context->next)
    {
    }
    ~BigNumScope()
    {
        ctx->next = saved;
    }
    BigNumScope(const BigNumScope &) = delete;
    BigNumScope &operator=(const BigNumScope &) = delete;
    // A temporary set to 0, or null when all are taken.
    BigNum *Take()
    {
        if (ctx->next >= BIGNUM_CONTEXT_TEMPORARIES) {
            return nullptr;
        }
        BigNum *n = &ctx->temporaries[ctx->next++];
        n->used = 0;
        n->negative = 0;
        return n;
    }
};
