#include "process_limits.h"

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
}

void returnFreeMemory()
{
    malloc_trim(0);
}

} // namespace setezor::gateway
