#include "answer_page.h"

namespace setezor::gateway {

namespace {

void appendEscaped(std::string& page, std::string_view text)
{
    for (const char c : text) {
        switch (c) {
        case '&': page += "&amp;"; break;
        case '<': page += "&lt;"; break;
        case '>': page += "&gt;"; break;
        case '"': page += "&quot;"; break;
        default: page += c;
        }
    }
}

std::string pageAround(const std::string& escapedBlock)
{
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Whois</title></head>\n<body><pre>"
        + escapedBlock + "</pre></body></html>\n";
}

} // namespace

std::string answerPage(std::string_view firstLine, const std::vector<AnswerSection>& sections, std::string_view note)
{
    std::string block;
    if (!firstLine.empty()) {
        appendEscaped(block, firstLine);
        block += "\n\n";
    }
    for (const AnswerSection& section : sections) {
        appendEscaped(block, "% Ответ сервера " + section.server + ":\n");
        appendEscaped(block, section.text);
        if (!section.text.empty() && section.text.back() != '\n')
            block += '\n';
        block += '\n';
    }
    appendEscaped(block, note);
    return pageAround(block);
}

std::string messagePage(std::string_view message)
{
    std::string block;
    appendEscaped(block, message);
    return pageAround(block);
}

} // namespace setezor::gateway
