#include "midnam/xml_tree.h"

#include <stdexcept>

namespace tavrin::testing {
namespace {

class XmlError : public std::runtime_error {
public:
    XmlError(std::size_t at, const std::string& what)
        : std::runtime_error("at byte " + std::to_string(at) + ": " + what) {}
};

bool isNameCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           c == '_' || c == '-' || c == '.' || c == ':';
}

class Reader {
public:
    explicit Reader(const std::string& text) : text_(text) {}

    XmlDocument document() {
        XmlDocument doc;
        if (startsWith("<?xml")) skipPast("?>");
        skipMisc();
        if (startsWith("<!DOCTYPE")) {
            at_ += 9;
            skipBlanks();
            doc.doctypeRoot = name();
            // The external identifiers, in quotes; no internal subset.
            for (;;) {
                skipBlanks();
                if (peek() == '>') break;
                if (peek() == '"' || peek() == '\'') {
                    quoted();
                } else if (isNameCharacter(peek())) {
                    name();
                } else {
                    throw XmlError(at_, "unexpected character in DOCTYPE");
                }
            }
            ++at_;
        }
        skipMisc();
        if (peek() != '<') throw XmlError(at_, "no root element");
        doc.root = element();
        skipMisc();
        if (at_ != text_.size()) throw XmlError(at_, "content after the root element");
        return doc;
    }

private:
    char peek() const {
        if (at_ >= text_.size()) throw XmlError(at_, "unexpected end");
        return text_[at_];
    }
    bool startsWith(const char* s) const { return text_.compare(at_, std::char_traits<char>::length(s), s) == 0; }
    void skipPast(const char* end) {
        const std::size_t found = text_.find(end, at_);
        if (found == std::string::npos) throw XmlError(at_, std::string("no ") + end);
        at_ = found + std::char_traits<char>::length(end);
    }
    void skipBlanks() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\n' ||
                                       text_[at_] == '\r' || text_[at_] == '\t'))
            ++at_;
    }
    void skipMisc() {
        for (;;) {
            skipBlanks();
            if (startsWith("<!--")) {
                skipPast("-->");
            } else {
                return;
            }
        }
    }
    std::string name() {
        const std::size_t start = at_;
        while (at_ < text_.size() && isNameCharacter(text_[at_])) ++at_;
        if (at_ == start) throw XmlError(at_, "a name was expected");
        return text_.substr(start, at_ - start);
    }
    std::string quoted() {
        const char quote = peek();
        const std::size_t end = text_.find(quote, at_ + 1);
        if (end == std::string::npos) throw XmlError(at_, "unterminated quote");
        const std::string raw = text_.substr(at_ + 1, end - at_ - 1);
        const std::size_t start = at_ + 1;
        at_ = end + 1;
        if (raw.find('<') != std::string::npos) throw XmlError(start, "< in an attribute value");
        return unescaped(raw, start);
    }

    static void appendUtf8(std::string& out, unsigned long c) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }

    static std::string unescaped(const std::string& raw, std::size_t offset) {
        std::string out;
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] != '&') {
                out += raw[i];
                continue;
            }
            const std::size_t semicolon = raw.find(';', i);
            if (semicolon == std::string::npos) throw XmlError(offset + i, "& without ;");
            const std::string entity = raw.substr(i + 1, semicolon - i - 1);
            if (entity == "amp") {
                out += '&';
            } else if (entity == "lt") {
                out += '<';
            } else if (entity == "gt") {
                out += '>';
            } else if (entity == "quot") {
                out += '"';
            } else if (entity == "apos") {
                out += '\'';
            } else if (entity.size() > 1 && entity[0] == '#') {
                const bool hex = entity[1] == 'x';
                appendUtf8(out, std::stoul(entity.substr(hex ? 2 : 1), nullptr, hex ? 16 : 10));
            } else {
                throw XmlError(offset + i, "unknown entity &" + entity + ";");
            }
            i = semicolon;
        }
        return out;
    }

    std::unique_ptr<XmlElement> element() {
        if (peek() != '<') throw XmlError(at_, "< expected");
        ++at_;
        auto e = std::make_unique<XmlElement>();
        e->name = name();
        for (;;) {
            const std::size_t before = at_;
            skipBlanks();
            if (startsWith("/>")) {
                at_ += 2;
                return e;
            }
            if (peek() == '>') {
                ++at_;
                break;
            }
            if (at_ == before) throw XmlError(at_, "a blank must come before an attribute");
            std::string attributeName = name();
            if (e->attribute(attributeName) != nullptr)
                throw XmlError(at_, "attribute " + attributeName + " given twice");
            skipBlanks();
            if (peek() != '=') throw XmlError(at_, "= expected");
            ++at_;
            skipBlanks();
            if (peek() != '"' && peek() != '\'') throw XmlError(at_, "a quoted value expected");
            std::string value = quoted();
            e->attributes.emplace_back(std::move(attributeName), std::move(value));
        }
        // Content up to the end tag.
        for (;;) {
            if (startsWith("</")) {
                at_ += 2;
                const std::string endName = name();
                if (endName != e->name)
                    throw XmlError(at_, "</" + endName + "> closes <" + e->name + ">");
                skipBlanks();
                if (peek() != '>') throw XmlError(at_, "> expected");
                ++at_;
                return e;
            }
            if (startsWith("<!--")) {
                skipPast("-->");
            } else if (peek() == '<') {
                e->children.push_back(element());
            } else {
                const std::size_t start = at_;
                const std::size_t end = text_.find('<', at_);
                if (end == std::string::npos) throw XmlError(at_, "unexpected end");
                e->text += unescaped(text_.substr(start, end - start), start);
                at_ = end;
            }
        }
    }

    const std::string& text_;
    std::size_t at_ = 0;
};

}  // namespace

XmlParse parseXml(const std::string& text) {
    XmlParse parse;
    try {
        parse.document = Reader(text).document();
    } catch (const std::exception& error) {
        parse.error = error.what();
    }
    return parse;
}

}  // namespace tavrin::testing
