// SPDX-License-Identifier: GPL-3.0-or-later
#include "request_head.h"

namespace setezor {

std::string buildRequestHead(const FormAddress& address, std::size_t contentLength,
                             std::optional<std::string_view> cookie)
{
    std::string head;
    head += "POST " + address.path + " HTTP/1.0\r\n";
    head += "Host: " + address.host + "\r\n";
    head += "Accept: www/source, text/html, video/mpeg, image/jpeg, image/x-tiff\r\n";
    head += "Accept: image/x-rgb, image/x-xbm, image/gif, */*, application/postscript\r\n";
    if (cookie)
        head += "Cookie: " + std::string(*cookie) + "\r\n";
    head += "Content-type: application/x-www-form-urlencoded\r\n";
    head += "Content-Length: " + std::to_string(contentLength) + "\r\n";
    head += "\r\n";
    return head;
}

} // namespace setezor
