/*
 * Encodes a form value byte by byte after converting it to Windows-1251, so a Cyrillic letter
 * takes one escape.
 */
#include "form_body.h"

#include "cp1251.h"

namespace setezor {

namespace {

bool isUnreserved(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
        || c == '*' || c == '-' || c == '.' || c == '_';
}

} // namespace

std::string encodeFormValue(std::string_view typedText)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : utf8ToCp1251(typedText)) {
        // Unsigned, since a negative char would give a negative index into hex. "Я" is 0xDF there:
        // digits 13 and 15, "%DF".
        const auto byte = static_cast<unsigned char>(c);
        if (isUnreserved(c)) {
            encoded += c;
        } else if (c == ' ') {
            encoded += '+';
        } else {
            encoded += '%';
            encoded += hex[byte >> 4];
            encoded += hex[byte & 0x0F];
        }
    }
    return encoded;
}

} // namespace setezor
