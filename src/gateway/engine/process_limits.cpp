// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/engine/process_limits.h"

#include <malloc.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/resource.h>

#include <stdexcept>

namespace setezor::gateway {

namespace {

// Each thread's stack: the workers, the registry thread, libmicrohttpd's and
// libcurl's resolver threads, of which a check of many zones starts dozens.
constexpr std::size_t threadStack = 1024 * 1024;

// AddressSanitizer maps its shadow of the whole address space as data and
// keeps freed memory in quarantine: a build with it gets no data ceiling.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool addressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool addressSanitizer = true;
#else
constexpr bool addressSanitizer = false;
#endif
#else
constexpr bool addressSanitizer = false;
#endif

} // namespace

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
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, threadStack);
    pthread_setattr_default_np(&attributes);
    pthread_attr_destroy(&attributes);
}

void containGatewayProcess()
{
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        throw std::runtime_error("cannot give up new privileges");
    if (addressSanitizer)
        return;
    rlimit data{};
    if (getrlimit(RLIMIT_DATA, &data) != 0)
        throw std::runtime_error("cannot read the data limit");
    // Only ever lowered: a tighter limit of the user's stays.
    if (data.rlim_cur == RLIM_INFINITY || data.rlim_cur > dataCeiling) {
        data.rlim_cur = dataCeiling;
        if (data.rlim_max != RLIM_INFINITY && data.rlim_max < data.rlim_cur)
            data.rlim_cur = data.rlim_max;
        if (setrlimit(RLIMIT_DATA, &data) != 0)
            throw std::runtime_error("cannot set the data limit");
    }
}

void returnFreeMemory()
{
    malloc_trim(0);
}

} // namespace setezor::gateway
