#pragma once

#include <filesystem>
#include <string>

namespace setezor {

// The hidden text buffer that carries an answer from the HTTP exchange to the
// lookup command. It keeps every byte it is given, NUL bytes included.
class ResponseBuffer {
public:
    void setText(std::string text) { text_ = std::move(text); }
    const std::string& text() const { return text_; }
    // Replaces the file with the content, byte for byte; throws
    // "Cannot create file <name>" or "Stream write error".
    void saveToFile(const std::filesystem::path& file) const;

private:
    std::string text_ = "Memo1\r\n";
};

} // namespace setezor
