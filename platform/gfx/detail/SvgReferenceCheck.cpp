#include "gfx/detail/SvgReferenceCheck.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace gfx::detail {

namespace {

char svgAsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool svgAsciiBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool svgSameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (svgAsciiLower(a[i]) != svgAsciiLower(b[i])) return false;
    }
    return true;
}

std::string_view svgXmlText(const xmlChar* text) {
    return text ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view();
}

// A value as a refusal shows it: its start (whole characters), on one line.
std::string svgShown(std::string_view value) {
    std::size_t length = std::min<std::size_t>(value.size(), 40);
    while (length < value.size() && length > 0 && (static_cast<unsigned char>(value[length]) & 0xC0) == 0x80) {
        --length;
    }
    std::string out = "\"";
    for (char c : value.substr(0, length)) out += svgAsciiBlank(c) ? ' ' : c;
    return out + (length < value.size() ? "…\"" : "\"");
}

// What a URL reader would take for a data: URL: tabs and line breaks inside
// a URL are dropped, letters compared in any case.
bool svgHoldsDataUrl(std::string_view text) {
    std::string folded;
    folded.reserve(text.size());
    for (char c : text) {
        if (c != '\t' && c != '\n' && c != '\r') folded += svgAsciiLower(c);
    }
    return folded.find("data:") != std::string::npos;
}

// The rules for text librsvg may read as CSS: attribute values (presentation
// attributes and style) and style sheets.
std::optional<std::string> svgCssRefusal(std::string_view text) {
    if (svgHoldsDataUrl(text)) return "it embeds a data: URL";
    if (text.find('\\') != std::string_view::npos) return "it escapes characters in a style (a backslash)";
    std::string lowered;
    lowered.reserve(text.size());
    for (char c : text) lowered += svgAsciiLower(c);
    if (lowered.find("@import") != std::string::npos) return "it imports a style sheet";
    for (std::size_t at = lowered.find("url"); at != std::string::npos; at = lowered.find("url", at + 3)) {
        std::size_t p = at + 3;
        while (p < lowered.size() && svgAsciiBlank(lowered[p])) ++p;
        if (p >= lowered.size() || lowered[p] != '(') continue;
        ++p;
        while (p < lowered.size() && svgAsciiBlank(lowered[p])) ++p;
        if (p < lowered.size() && (lowered[p] == '"' || lowered[p] == '\'')) ++p;
        if (p >= lowered.size() || lowered[p] != '#') {
            return "it refers to " + svgShown(text.substr(at)) + " outside the document";
        }
    }
    return std::nullopt;
}

// --- parsing ------------------------------------------------------------------

struct SvgParse {
    std::optional<std::string> refusal;
};

void svgRefuseWhileParsing(void* context, std::string why) {
    auto* parser = static_cast<xmlParserCtxtPtr>(context);
    auto* parse = static_cast<SvgParse*>(parser->_private);
    if (!parse->refusal) parse->refusal = std::move(why);
    xmlStopParser(parser);
}

// Declarations are refused as they are read, before anything could use them.
void svgInternalSubset(void* context, const xmlChar* name, const xmlChar* externalId, const xmlChar* systemId) {
    if (externalId || systemId) return svgRefuseWhileParsing(context, "it names an external DTD");
    xmlSAX2InternalSubset(context, name, externalId, systemId);
}

void svgExternalSubset(void* context, const xmlChar*, const xmlChar* externalId, const xmlChar* systemId) {
    if (externalId || systemId) svgRefuseWhileParsing(context, "it names an external DTD");
}

// No picture of the module declares an entity, and expanding one copies its
// text wherever it is named: a few KB of entities naming each other become
// hundreds of MB of document. Every declaration is refused.
void svgEntityDecl(void* context, const xmlChar*, int type, const xmlChar* publicId, const xmlChar* systemId,
                   xmlChar*) {
    if (type == XML_INTERNAL_PARAMETER_ENTITY || type == XML_EXTERNAL_PARAMETER_ENTITY) {
        return svgRefuseWhileParsing(context, "it declares a parameter entity");
    }
    if (type != XML_INTERNAL_GENERAL_ENTITY || publicId || systemId) {
        return svgRefuseWhileParsing(context, "it declares an external entity");
    }
    svgRefuseWhileParsing(context, "it declares an entity");
}

void svgUnparsedEntityDecl(void* context, const xmlChar*, const xmlChar*, const xmlChar*, const xmlChar*) {
    svgRefuseWhileParsing(context, "it declares an external entity");
}

void svgAttributeDecl(void* context, const xmlChar*, const xmlChar*, int, int, const xmlChar*,
                      xmlEnumerationPtr values) {
    // Given to the handler to keep or free.
    if (values) xmlFreeEnumeration(values);
    svgRefuseWhileParsing(context, "it declares attributes in its DTD");
}

void svgElementDecl(void* context, const xmlChar*, int, xmlElementContentPtr) {
    svgRefuseWhileParsing(context, "it declares elements in its DTD");
}

void svgNotationDecl(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
    svgRefuseWhileParsing(context, "it declares a notation in its DTD");
}

xmlParserInputPtr svgResolveEntity(void* context, const xmlChar*, const xmlChar*) {
    svgRefuseWhileParsing(context, "it refers to an external entity");
    return nullptr;
}

struct SvgDocumentFree {
    void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
};
using SvgDocumentOwner = std::unique_ptr<xmlDoc, SvgDocumentFree>;

struct SvgParserFree {
    void operator()(xmlParserCtxtPtr parser) const { xmlFreeParserCtxt(parser); }
};

struct SvgXmlFree {
    void operator()(xmlChar* text) const { xmlFree(text); }
};
using SvgXmlTextOwner = std::unique_ptr<xmlChar, SvgXmlFree>;

// The document as libxml2 reads it, or why it cannot be.
SvgDocumentOwner svgParsed(std::string_view document, std::optional<std::string>& refusal) {
    static std::once_flag initialised;
    std::call_once(initialised, [] { xmlInitParser(); });
    const std::unique_ptr<xmlParserCtxt, SvgParserFree> parser(
        xmlCreateMemoryParserCtxt(document.data(), static_cast<int>(document.size())));
    if (!parser) {
        refusal = "the XML parser could not start";
        return nullptr;
    }
    SvgParse parse;
    parser->_private = &parse;
    xmlSAXHandlerPtr sax = parser->sax;
    sax->internalSubset = svgInternalSubset;
    sax->externalSubset = svgExternalSubset;
    sax->entityDecl = svgEntityDecl;
    sax->unparsedEntityDecl = svgUnparsedEntityDecl;
    sax->attributeDecl = svgAttributeDecl;
    sax->elementDecl = svgElementDecl;
    sax->notationDecl = svgNotationDecl;
    sax->resolveEntity = svgResolveEntity;
    // Nothing but the predefined entities can be named (the parse stops at
    // any declaration), and those are expanded in the tree; errors kept in
    // the parser, not printed.
    xmlCtxtUseOptions(parser.get(), XML_PARSE_NONET | XML_PARSE_NOENT | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    xmlParseDocument(parser.get());
    SvgDocumentOwner doc(parser->myDoc);
    parser->myDoc = nullptr;
    if (parse.refusal) {
        refusal = std::move(parse.refusal);
        return nullptr;
    }
    if (!parser->wellFormed || !doc) {
        const xmlError& error = parser->lastError;
        std::string why = "it is not well-formed XML";
        if (error.message) {
            std::string message(error.message);
            while (!message.empty() && svgAsciiBlank(message.back())) message.pop_back();
            why += " (line " + std::to_string(error.line) + ": " + message + ")";
        }
        refusal = std::move(why);
        return nullptr;
    }
    return doc;
}

// --- the tree -------------------------------------------------------------------

bool svgIsStyleSheet(xmlNodePtr element) {
    return svgSameIgnoringCase(svgXmlText(element->name), "style");
}

std::optional<std::string> svgAttributeRefusal(xmlDocPtr doc, xmlAttrPtr attribute) {
    const std::string_view name = svgXmlText(attribute->name);
    const std::string_view prefix = attribute->ns ? svgXmlText(attribute->ns->prefix) : std::string_view();
    if (prefix == "xml" && svgSameIgnoringCase(name, "base")) return "it sets a base URL (xml:base)";
    const SvgXmlTextOwner owned(xmlNodeListGetString(doc, attribute->children, 1));
    const std::string_view value = svgXmlText(owned.get());
    if (svgSameIgnoringCase(name, "href")) {
        if (svgHoldsDataUrl(value)) return "it embeds a data: URL";
        if (!value.starts_with('#')) return "it refers to " + svgShown(value) + " outside the document";
    }
    return svgCssRefusal(value);
}

std::optional<std::string> svgElementRefusal(xmlDocPtr doc, xmlNodePtr element) {
    if (svgSameIgnoringCase(svgXmlText(element->name), "include")) return "it includes another document";
    for (xmlAttrPtr attribute = element->properties; attribute; attribute = attribute->next) {
        if (auto refusal = svgAttributeRefusal(doc, attribute)) return refusal;
    }
    // librsvg draws what a <use> names once for each use, and a <use> may
    // name a group of uses: a few levels of them draw a shape millions of
    // times. No picture of the module has one.
    if (svgSameIgnoringCase(svgXmlText(element->name), "use")) return "it reuses an element (<use>)";
    // A marker is drawn at every vertex of the paths that name it, and may
    // hold paths with markers of their own: a 6 KB picture of a few levels
    // took 20 s. A filter works over every pixel of its region for each
    // pixel of its radius: one morphology over 2000 x 2000 took 86 s. No
    // picture of the module has either.
    if (svgSameIgnoringCase(svgXmlText(element->name), "marker")) return "it draws markers (<marker>)";
    if (svgSameIgnoringCase(svgXmlText(element->name), "filter")) return "it filters its pixels (<filter>)";
    if (!svgIsStyleSheet(element)) return std::nullopt;
    // A style sheet is read as the text of its children, run together.
    std::string sheet;
    for (xmlNodePtr child = element->children; child; child = child->next) {
        if (child->type != XML_TEXT_NODE && child->type != XML_CDATA_SECTION_NODE) {
            return std::string("it has markup inside a style sheet");
        }
        sheet += svgXmlText(child->content);
    }
    return svgCssRefusal(sheet);
}

std::optional<std::string> svgNodeRefusal(xmlDocPtr doc, xmlNodePtr node) {
    switch (node->type) {
        case XML_ELEMENT_NODE:
            return svgElementRefusal(doc, node);
        case XML_PI_NODE:
            if (svgSameIgnoringCase(svgXmlText(node->name), "xml-stylesheet")) return std::string("it loads a style sheet");
            return "it holds a processing instruction (" + svgShown(svgXmlText(node->name)) + ")";
        case XML_ENTITY_REF_NODE:
        case XML_ENTITY_NODE:
        case XML_XINCLUDE_START:
        case XML_XINCLUDE_END:
            return std::string("it refers to an entity it does not declare");
        default:
            return std::nullopt;
    }
}

// Every node in document order, without recursion (the parser allows
// hundreds of levels).
std::optional<std::string> svgTreeRefusal(xmlDocPtr doc) {
    xmlNodePtr node = doc->children;
    while (node) {
        if (auto refusal = svgNodeRefusal(doc, node)) return refusal;
        // The DTD's declarations were checked as they were read.
        if (node->type != XML_DTD_NODE && node->type != XML_ENTITY_REF_NODE && node->children) {
            node = node->children;
            continue;
        }
        while (node && !node->next) {
            node = node->parent;
            if (node == reinterpret_cast<xmlNodePtr>(doc)) node = nullptr;
        }
        if (node) node = node->next;
    }
    return std::nullopt;
}

}  // namespace

CheckedSvg checkedSvgAsset(std::string_view document) {
    CheckedSvg result;
    if (document.empty()) {
        result.refusal = "it is empty";
        return result;
    }
    if (document.size() > kMaxSvgAssetBytes) {
        result.refusal = "it is larger than " + std::to_string(kMaxSvgAssetBytes) + " bytes";
        return result;
    }
    SvgDocumentOwner doc = svgParsed(document, result.refusal);
    if (!doc) return result;
    if ((result.refusal = svgTreeRefusal(doc.get()))) return result;
    // An empty DTD may stand: it goes, and with it every reading of the
    // document but this one.
    if (xmlDtdPtr dtd = doc->intSubset) {
        xmlUnlinkNode(reinterpret_cast<xmlNodePtr>(dtd));
        xmlFreeDtd(dtd);
    }
    xmlChar* written = nullptr;
    int size = 0;
    xmlDocDumpMemoryEnc(doc.get(), &written, &size, "UTF-8");
    const SvgXmlTextOwner owned(written);
    if (!written || size < 0) {
        result.refusal = "it cannot be written back";
    } else if (std::size_t(size) > kMaxSvgCanonicalBytes) {
        result.refusal = "written back, it is larger than " + std::to_string(kMaxSvgCanonicalBytes) + " bytes";
    } else {
        result.canonical.assign(reinterpret_cast<const char*>(written), std::size_t(size));
    }
    return result;
}

}  // namespace gfx::detail
