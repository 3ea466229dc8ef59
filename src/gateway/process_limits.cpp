// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/process_limits.h"

#include <malloc.h>
#include <sys/resource.h>

namespace setezor::gateway {

void setUpGatewayProcess()
{
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    mallopt(M_ARENA_MAX, 2);
    // Answers and pages of more than this are mapped apart and given back
    // the moment they are freed (by default the limit grows with them).
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
}

void returnFreeMemory()
{
    malloc_trim(0);
}

} // namespace setezor::gateway
