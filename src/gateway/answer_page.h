#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace setezor::gateway {

// One whois server's answer, as UTF-8.
struct AnswerSection {
    std::string server;
    std::string text;
};

// The HTML page (UTF-8) that carries a lookup's result in one <pre> block:
// `firstLine` when not empty, then each answer under a line naming its
// server, then `note` when not empty. Every byte of them is escaped.
std::string answerPage(std::string_view firstLine, const std::vector<AnswerSection>& sections, std::string_view note);

// A short page whose <pre> block says `message`.
std::string messagePage(std::string_view message);

} // namespace setezor::gateway
