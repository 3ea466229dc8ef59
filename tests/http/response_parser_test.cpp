// SPDX-License-Identifier: GPL-3.0-or-later
#include "http/response_parser.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

namespace setezor {
namespace {

using namespace std::string_literals;

struct AnswerCase {
    const char* name;
    std::string bytes;
    int status;
    std::string header;
    std::optional<std::string> location;
    std::optional<std::string> cookie;
    std::string body;
};

const AnswerCase answers[] = {
    {"typical", "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<html>\r\n</html>", 200,
     "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n", {}, {}, "<html>\r\n</html>"},
    {"bare_line_feeds", "HTTP/1.1 404 Not Found\nX: y\n\nbody\n", 404, "HTTP/1.1 404 Not Found\nX: y\n\n", {}, {},
     "body\n"},
    {"last_location_and_cookie_count", "HTTP/1.0 302 Found\r\nLOCATION: /a\r\nlocation: /b\r\n"
     "Set-Cookie: a=1\r\nset-cookie: b=2; path=/\r\n\r\n", 302,
     "HTTP/1.0 302 Found\r\nLOCATION: /a\r\nlocation: /b\r\nSet-Cookie: a=1\r\nset-cookie: b=2; path=/\r\n\r\n", "/b",
     "b=2; path=/", ""},
    {"no_space_after_the_colon", "HTTP/1.0 302 x\r\nLocation:/a\r\nSet-Cookie:\r\n\r\n", 302,
     "HTTP/1.0 302 x\r\nLocation:/a\r\nSet-Cookie:\r\n\r\n", "/a", "", ""},
    {"spaces_around_values_trimmed", "HTTP/1.0 302 x\r\nLocation: \t /a \r\nSet-Cookie:  s=1 \r\n\r\n", 302,
     "HTTP/1.0 302 x\r\nLocation: \t /a \r\nSet-Cookie:  s=1 \r\n\r\n", "/a", "s=1", ""},
    {"name_must_end_at_the_colon", "HTTP/1.0 302 x\r\nLocations: /a\r\nLocation : /b\r\n\r\n", 302,
     "HTTP/1.0 302 x\r\nLocations: /a\r\nLocation : /b\r\n\r\n", {}, {}, ""},
    {"control_bytes_kept_for_the_redirect_rules", "HTTP/1.0 302 x\r\nLocation: /x\rX-Injected: yes\r\n\r\n", 302,
     "HTTP/1.0 302 x\r\nLocation: /x\rX-Injected: yes\r\n\r\n", "/x\rX-Injected: yes", {}, ""},
    {"content_length_met", "HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\nbody", 200,
     "HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\n", {}, {}, "body"},
    {"more_than_announced_is_kept", "HTTP/1.0 200 OK\r\ncontent-length:2\r\n\r\nbody", 200,
     "HTTP/1.0 200 OK\r\ncontent-length:2\r\n\r\n", {}, {}, "body"},
    {"unreadable_length_is_no_length", "HTTP/1.0 200 OK\r\nContent-Length: 9x\r\n\r\nbody", 200,
     "HTTP/1.0 200 OK\r\nContent-Length: 9x\r\n\r\n", {}, {}, "body"},
    {"empty_location", "HTTP/1.0 302 x\r\nLocation: \r\n\r\n", 302, "HTTP/1.0 302 x\r\nLocation: \r\n\r\n", "", {}, ""},
    {"nothing_at_all", "", 0, "", {}, {}, ""},
    {"empty_status_line", "\r\nLocation: x\r\n\r\nbody", 0, "\r\nLocation: x\r\n\r\n", "x", {}, "body"},
    {"status_of_garbage", "garbage\r\n\r\nbody", 0, "garbage\r\n\r\n", {}, {}, "body"},
    {"status_out_of_range", "HTTP/1.0 99999\r\n\r\n", 0, "HTTP/1.0 99999\r\n\r\n", {}, {}, ""},
    {"negative_status", "HTTP/1.0 -5 odd\r\n\r\n", -5, "HTTP/1.0 -5 odd\r\n\r\n", {}, {}, ""},
    {"status_with_letters", "HTTP/1.0 200OK\r\n\r\n", 0, "HTTP/1.0 200OK\r\n\r\n", {}, {}, ""},
    {"header_ended_by_close", "HTTP/1.0 301 Moved\r\nLocation: http://h/x", 301,
     "HTTP/1.0 301 Moved\r\nLocation: http://h/x", "http://h/x", {}, ""},
    {"status_line_cut_by_close", "HTTP/1.0 40", 40, "HTTP/1.0 40", {}, {}, ""},
    {"carriage_return_without_line_feed", "HTTP/1.0 200 OK\rX: 1\r\n\r\nbody", 200, "HTTP/1.0 200 OK\rX: 1\r\n\r\n", {},
     {}, "body"},
    {"binary_body", "HTTP/1.0 500 E\r\n\r\n"s + "a\0b\r\n\r\n\xff\xfe"s, 500, "HTTP/1.0 500 E\r\n\r\n", {}, {},
     "a\0b\r\n\r\n\xff\xfe"s},
};

void PrintTo(const AnswerCase& answer, std::ostream* out)
{
    *out << answer.name;
}

void expectAnswer(ResponseParser& parser, const AnswerCase& expected)
{
    EXPECT_TRUE(parser.headerComplete());
    EXPECT_EQ(parser.status(), expected.status);
    EXPECT_EQ(parser.headerText(), expected.header);
    EXPECT_EQ(parser.location(), expected.location);
    EXPECT_EQ(parser.setCookie(), expected.cookie);
    EXPECT_EQ(parser.body().view(), expected.body);
}

class Answers : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(Answers, ReadWhole)
{
    ResponseParser parser;
    parser.feed(GetParam().bytes);
    parser.finish();
    expectAnswer(parser, GetParam());
}

TEST_P(Answers, ReadOneByteAtATime)
{
    ResponseParser parser;
    for (const char c : GetParam().bytes)
        parser.feed(std::string_view(&c, 1));
    parser.finish();
    expectAnswer(parser, GetParam());
}

TEST_P(Answers, EveryPrefixBeforeTheEmptyLineLeavesTheHeaderOpen)
{
    const std::string& bytes = GetParam().bytes;
    const std::size_t headerEnd = GetParam().header.size();
    for (std::size_t cut = 0; cut < headerEnd; ++cut) {
        ResponseParser parser;
        parser.feed(std::string_view(bytes).substr(0, cut));
        EXPECT_FALSE(parser.headerComplete()) << "cut at " << cut;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Answers, ::testing::ValuesIn(answers),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ResponseLimits, EndTheExchangeWithAClearError)
{
    const ResponseLimits small{16, 64, 8};
    const struct {
        std::string bytes;
        const char* message;
    } cases[] = {
        {"HTTP/1.0 200 OK" + std::string(10, 'x'), "Response header line too long"},
        {"HTTP/1.0 200\r\n" + std::string(7, 'x') + "\r\n", ""},
        {"HTTP/1.0 200\r\na: 123456789\r\na: 123456789\r\na: 123456789\r\na: 123456789\r\na: 123456789\r\n", "Response header too large"},
        {"HTTP/1.0 200\r\n\r\n123456789", "Response body too large"},
        {"HTTP/1.0 200\r\n\r\n12345678", ""},
    };
    for (const auto& c : cases) {
        for (const std::size_t piece : {std::size_t{1}, c.bytes.size()}) {
            ResponseParser parser(small);
            std::string message;
            try {
                for (std::size_t at = 0; at < c.bytes.size(); at += piece)
                    parser.feed(std::string_view(c.bytes).substr(at, piece));
            } catch (const std::runtime_error& error) {
                message = error.what();
            }
            EXPECT_EQ(message, c.message) << c.bytes << " in pieces of " << piece;
        }
    }
}

TEST(ContentLength, AnswerCutShortOfItIsAnError)
{
    const struct {
        std::string bytes;
        const char* message;
    } cases[] = {
        {"HTTP/1.0 200 OK\r\nContent-Length: 5000\r\n\r\n" + std::string(1200, 'b'),
         "Connection closed after 1200 of 5000 bytes"},
        {"HTTP/1.0 404 No\r\nContent-Length: 3\r\n\r\n", "Connection closed after 0 of 3 bytes"},
        {"HTTP/1.0 200 OK\r\nContent-Length: 10\r\nX: cut in the hea", "Connection closed after 0 of 10 bytes"},
        {"HTTP/1.0 200 OK\r\nContent-Length: 99\r\nContent-Length: 1\r\n\r\nb", ""},
        {"HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n", ""},
    };
    for (const auto& c : cases) {
        ResponseParser parser;
        parser.feed(c.bytes);
        std::string message;
        try {
            parser.finish();
        } catch (const std::runtime_error& error) {
            message = error.what();
        }
        EXPECT_EQ(message, c.message) << c.bytes.substr(0, 60);
    }
}

} // namespace
} // namespace setezor
