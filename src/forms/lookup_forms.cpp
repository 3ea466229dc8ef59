// SPDX-License-Identifier: GPL-3.0-or-later
#include "lookup_forms.h"

#include "text/code_pages.h"

#include <map>
#include <stdexcept>

namespace setezor {

namespace {

// Tests for bytes that go into a body unescaped. The ranges are spelled out so that no locale can
// widen them: a Windows-1251 letter lies above 0x7F and must be escaped. The space is missing here
// because encodeFormValue turns it into "+".
bool isUnreserved(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
        || c == '*' || c == '-' || c == '.' || c == '_';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Collects the raw bytes of the whole text before judging their encoding, since one UTF-8 letter
// spans several escapes. "%CF%F0" gives the bytes CF F0, which are not valid UTF-8, so they are
// read as Windows-1251: "Пр".
std::string percentDecoded(std::string_view text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            bytes += ' ';
        } else if (text[i] != '%') {
            bytes += text[i];
        } else {
            // Both digits must lie inside the text: in "A%2" the escape starts at 1, and 1 + 2 is
            // not below 3, so both become -1 and the escape is refused.
            const int high = i + 2 < text.size() ? hexValue(text[i + 1]) : -1;
            const int low = i + 2 < text.size() ? hexValue(text[i + 2]) : -1;
            if (high < 0 || low < 0)
                throw std::invalid_argument("Неверная кодировка формы: «" + std::string(text.substr(i, 3)) + "»");
            bytes += static_cast<char>(high * 16 + low);
            i += 2;
        }
    }
    return isValidUtf8(bytes) ? bytes : cp1251ToUtf8(bytes);
}

// The reference points into `fields`, so it lasts no longer than that map; the callers copy it
// into the form they return. A field that is present but empty is accepted.
const std::string& field(const std::map<std::string, std::string>& fields, const std::string& name)
{
    const auto found = fields.find(name);
    if (found == fields.end())
        throw std::invalid_argument("В форме нет поля «" + name + "»");
    return found->second;
}

} // namespace

// The whole path must match: a trailing slash or a query string gives no form.
std::optional<LookupForm> formAt(std::string_view path)
{
    if (path == ipLookupPath)
        return LookupForm::IpLookup;
    if (path == domainCheckPath)
        return LookupForm::DomainCheck;
    return std::nullopt;
}

std::string formBody(const IpLookupForm& form)
{
    return "Host=" + encodeFormValue(form.host) + "&Whois=" + encodeFormValue(form.whois);
}

std::string formBody(const DomainCheckForm& form)
{
    return "domain=" + encodeFormValue(form.domain) + "&ext=" + encodeFormValue(form.ext);
}

IpLookupForm ipLookupFormOf(std::string_view body)
{
    const auto fields = decodeFormFields(body);
    return {field(fields, "Host"), field(fields, "Whois")};
}

DomainCheckForm domainCheckFormOf(std::string_view body)
{
    const auto fields = decodeFormFields(body);
    return {field(fields, "domain"), field(fields, "ext")};
}

std::string encodeFormValue(std::string_view typedText)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : utf8ToCp1251(typedText)) {
        // Where char is signed, a Cyrillic byte is negative and would index before the start of
        // `hex`. As unsigned, "П" is 0xCF and becomes "%CF".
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

std::map<std::string, std::string> decodeFormFields(std::string_view body)
{
    std::map<std::string, std::string> fields;
    while (!body.empty()) {
        const std::size_t end = body.find('&');
        const std::string_view field = body.substr(0, end);
        // Without the check for npos, end + 1 would wrap to 0 and the last field would be read for
        // ever.
        body = end == std::string_view::npos ? std::string_view() : body.substr(end + 1);
        if (field.empty())
            continue;
        const std::size_t equals = field.find('=');
        const std::string_view name = field.substr(0, equals);
        const std::string_view value = equals == std::string_view::npos ? std::string_view() : field.substr(equals + 1);
        // Splitting comes before decoding, so an escaped "%26" or "%3D" stays part of a name or
        // value instead of acting as a separator.
        fields[percentDecoded(name)] = percentDecoded(value);
    }
    return fields;
}

} // namespace setezor
