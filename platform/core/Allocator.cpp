/*
 * Zeroes mimalloc's decommit delay; in builds without mimalloc the body is empty.
 */
#include "platform/core/Allocator.h"

#if HVQ_USES_MIMALLOC
#    include <mimalloc.h>
#endif

namespace core {

void returnFreedPagesAtOnce()
{
#if HVQ_USES_MIMALLOC
    mi_option_set(mi_option_decommit_delay, 0);
#endif
}

}
