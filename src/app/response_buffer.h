#pragma once

#include "lookup/byte_buffer.h"

#include <filesystem>
#include <string_view>

namespace setezor {

// The hidden text buffer that carries an answer from the HTTP exchange to the
// lookup command. It keeps every byte it is given, NUL bytes included.
class ResponseBuffer {
public:
    void setText(ByteBuffer text) { text_ = std::move(text); }
    // The text may be a part of the buffer's own content.
    void setText(std::string_view text) { text_ = ByteBuffer(text); }
    std::string_view text() const { return text_.view(); }
    // Replaces the file with the content, byte for byte; throws
    // "Cannot create file <name>" or "Stream write error".
    void saveToFile(const std::filesystem::path& file) const;

private:
    ByteBuffer text_{"Memo1\r\n"};
};

} // namespace setezor
