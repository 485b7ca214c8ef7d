#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

// A small reader of the XML that MIDI Name Documents use, for the tests'
// structure checks: the XML declaration, a DOCTYPE without an internal
// subset, comments, elements with attributes, character data with the five
// named entities and character references. Anything else is an error.
namespace tavrin::testing {

struct XmlElement {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;  // in document order, unescaped
    std::vector<std::unique_ptr<XmlElement>> children;
    std::string text;  // the element's own character data, unescaped

    const std::string* attribute(const std::string& attributeName) const {
        for (const auto& [n, value] : attributes) {
            if (n == attributeName) return &value;
        }
        return nullptr;
    }
};

struct XmlDocument {
    std::string doctypeRoot;  // the root element the DOCTYPE names; empty without one
    std::unique_ptr<XmlElement> root;
};

// The document, or the first error with its byte offset in what.
struct XmlParse {
    XmlDocument document;
    std::string error;  // empty when the document was read
};

XmlParse parseXml(const std::string& text);

}  // namespace tavrin::testing
