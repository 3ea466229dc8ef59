#include "lookup/result_html.h"
#include "support/html_subset.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

// Whatever a service sends, the view is given only the safe subset.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view html(reinterpret_cast<const char*>(data), size);
    if (!setezor::testing::isWithinResultSubset(setezor::safeResultHtml(html).html))
        std::abort();
    return 0;
}
