#include "answer_page.h"

#include <algorithm>
#include <cstring>

namespace setezor::gateway {

namespace {

// What a byte of text becomes in the page.
std::string_view escapedForm(const char& c)
{
    switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return "&quot;";
    default: return {&c, 1};
    }
}

std::size_t escapedSize(std::string_view text)
{
    std::size_t size = 0;
    for (const char& c : text)
        size += escapedForm(c).size();
    return size;
}

HtmlPage pageAround(auto addBlock)
{
    HtmlPage page;
    page.addMarkup("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Whois</title></head>\n<body><pre>");
    addBlock(page);
    page.addMarkup("</pre></body></html>\n");
    return page;
}

} // namespace

void HtmlPage::addMarkup(std::string markup)
{
    size_ += markup.size();
    parts_.push_back({std::move(markup), false});
}

void HtmlPage::addText(std::string text)
{
    size_ += escapedSize(text);
    parts_.push_back({std::move(text), true});
}

std::size_t HtmlPage::read(char* out, std::size_t room)
{
    std::size_t written = 0;
    while (written < room && part_ < parts_.size()) {
        const Part& part = parts_[part_];
        if (byte_ == part.bytes.size()) {
            ++part_;
            byte_ = 0;
            continue;
        }
        if (!part.escaped) {
            const std::size_t n = std::min(room - written, part.bytes.size() - byte_);
            std::memcpy(out + written, part.bytes.data() + byte_, n);
            written += n;
            byte_ += n;
            continue;
        }
        const std::string_view form = escapedForm(part.bytes[byte_]);
        const std::size_t n = std::min(room - written, form.size() - entityDone_);
        std::memcpy(out + written, form.data() + entityDone_, n);
        written += n;
        entityDone_ += n;
        if (entityDone_ == form.size()) {
            entityDone_ = 0;
            ++byte_;
        }
    }
    return written;
}

std::string HtmlPage::str() const
{
    std::string page;
    page.reserve(size_);
    for (const Part& part : parts_) {
        if (!part.escaped) {
            page += part.bytes;
            continue;
        }
        for (const char& c : part.bytes)
            page += escapedForm(c);
    }
    return page;
}

HtmlPage answerPage(std::string firstLine, std::vector<AnswerSection> sections, std::string note)
{
    return pageAround([&](HtmlPage& page) {
        if (!firstLine.empty())
            page.addText(std::move(firstLine) + "\n\n");
        for (AnswerSection& section : sections) {
            page.addText("% Ответ сервера " + section.server + ":\n");
            const bool endsLine = section.text.empty() || section.text.back() == '\n';
            page.addText(std::move(section.text));
            page.addMarkup(endsLine ? "\n" : "\n\n");
        }
        page.addText(std::move(note));
    });
}

HtmlPage messagePage(std::string message)
{
    return pageAround([&](HtmlPage& page) { page.addText(std::move(message)); });
}

} // namespace setezor::gateway
