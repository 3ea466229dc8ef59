/*
 * Writes the buffer's text over a file and turns a failure into one of two exceptions: opening
 * failed, or any later step.
 */
#include "response_buffer.h"

#include "lookup/scratch_files.h"

#include <stdexcept>

namespace setezor {

void ResponseBuffer::saveToFile(const std::filesystem::path& file) const
{
    const auto failure = replaceFileContent(file, text_.view());
    if (!failure)
        return;
    if (failure->step == WriteStep::Open)
        throw std::runtime_error("Cannot create file " + file.string());
    throw std::runtime_error("Stream write error");
}

} // namespace setezor
