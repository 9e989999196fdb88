#include "foundation/PlistXmlReader.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/Date.h"

namespace foundation::plist {

namespace {

constexpr const char* kXmlMalformed = "Property list is malformed";

enum class Kind { plist, array, dict, key, string, integer, real, date, data, yes, no };

std::optional<Kind> kindNamed(std::string_view name) {
    static constexpr std::pair<std::string_view, Kind> kNames[] = {
        {"plist", Kind::plist},   {"array", Kind::array},     {"dict", Kind::dict}, {"key", Kind::key},
        {"string", Kind::string}, {"integer", Kind::integer}, {"real", Kind::real}, {"date", Kind::date},
        {"data", Kind::data},     {"true", Kind::yes},        {"false", Kind::no},
    };
    for (const auto& [text, kind] : kNames) {
        if (text == name) return kind;
    }
    return std::nullopt;
}

bool isContainer(Kind kind) {
    return kind == Kind::array || kind == Kind::dict;
}

bool isBlank(const char* text, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
        const char c = text[i];
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
    }
    return true;
}

enum class Encoding { utf8, utf16LittleEndian, utf16BigEndian, other };

// The encoding the list's first bytes announce, told as libxml2 tells it:
// a byte-order mark, or "<?" with a zero byte beside each. Lists are UTF-8
// or UTF-16: the scan below reads code units it must know. Anything else
// is read as UTF-8, where a zero byte is refused.
Encoding encodingOf(std::string_view xml) {
    using namespace std::string_view_literals;
    if (xml.starts_with("\0\0"sv) || xml.starts_with("\xFF\xFE\0\0"sv) || xml.starts_with("\x4C\x6F\xA7\x94"sv)) {
        return Encoding::other;  // UCS-4, EBCDIC
    }
    if (xml.starts_with("\xFF\xFE"sv) || xml.starts_with("<\0?\0"sv)) return Encoding::utf16LittleEndian;
    if (xml.starts_with("\xFE\xFF"sv) || xml.starts_with("\0<\0?"sv)) return Encoding::utf16BigEndian;
    return Encoding::utf8;
}

// The most attributes of any start tag, and whether a code unit is zero.
// libxml2 compares each new attribute name of an element with every
// earlier one (45,000 of them cost seconds), and tells us of the element
// only once that is done, so they are counted before it reads. A start
// tag is '<' and a name; in it, each attribute takes an '=' outside its
// quoted value, and it ends at '>' outside a value. XML allows no '<' in a
// tag, so a '<' ends one in any case: a reading that went wrong (markup
// libxml2 refuses, which stops it there) can go wrong only until the next
// '<', and every start tag libxml2 reads is counted from its own '<', the
// same way it reads it. Text between tags counts nothing.
struct Scan {
    std::size_t mostAttributes = 0;
    bool zero = false;
};

Scan scanUnits(std::string_view xml, Encoding encoding) {
    Scan scan;
    const std::size_t width = encoding == Encoding::utf8 ? 1 : 2;
    const auto unitAt = [&](std::size_t i) -> unsigned {
        const unsigned first = static_cast<unsigned char>(xml[i]);
        if (width == 1) return first;
        const unsigned second = static_cast<unsigned char>(xml[i + 1]);
        return encoding == Encoding::utf16LittleEndian ? first | second << 8 : first << 8 | second;
    };
    const auto startsName = [](unsigned unit) {
        return (unit >= 'a' && unit <= 'z') || (unit >= 'A' && unit <= 'Z') || unit == '_' || unit == ':' ||
               unit >= 0x80;
    };
    bool inTag = false;
    unsigned quote = 0;  // the quote of the value being read, or 0
    std::size_t attributes = 0;
    if (width == 1) scan.zero = xml.find('\0') != std::string_view::npos;
    for (std::size_t i = 0; i + width <= xml.size(); i += width) {
        // Text between tags counts nothing: UTF-8 jumps to the next '<'.
        if (width == 1 && !inTag) {
            i = xml.find('<', i);
            if (i == std::string_view::npos) break;
        }
        const unsigned unit = unitAt(i);
        if (unit == 0) scan.zero = true;
        if (unit == '<') {
            inTag = i + 2 * width <= xml.size() && startsName(unitAt(i + width));
            quote = 0;
            attributes = 0;
        } else if (!inTag) {
            continue;
        } else if (quote) {
            if (unit == quote) quote = 0;
        } else if (unit == '"' || unit == '\'') {
            quote = unit;
        } else if (unit == '>') {
            inTag = false;
        } else if (unit == '=') {
            scan.mostAttributes = std::max(scan.mostAttributes, ++attributes);
        }
    }
    return scan;
}

// The most attributes one element may have; property lists written by
// any writer have one, on <plist>.
constexpr std::size_t kMostAttributes = 4096;

// One open element. A container gathers its items; a scalar its text.
struct Frame {
    explicit Frame(Kind kind) : kind(kind) {}
    Kind kind;
    bool top = false;                // the top dictionary
    bool holdsValue = false;         // <plist>: its one value has come
    Value::Array items;              // array
    Value::Dictionary entries;       // dictionary below the top one
    std::optional<std::string> key;  // dictionary: the key waiting for its value
    const char* problem = nullptr;   // why something inside cannot be held
};

class XmlReader {
public:
    XmlReader(const Bounds& bounds, bool entryByEntry) : bounds_(bounds), entryByEntry_(entryByEntry) {}

    Reading read(std::string_view xml) {
        static std::once_flag initialised;
        std::call_once(initialised, [] { xmlInitParser(); });
        if (xml.size() > static_cast<std::size_t>(INT_MAX))
            refuseList(Code::emptyOrTooLarge, "Property list is too large");
        encoding_ = encodingOf(xml);
        if (encoding_ == Encoding::other) {
            refuseList(Code::malformed, std::string(kXmlMalformed) + ": an encoding other than UTF-8 and UTF-16");
        }
        const Scan scan = scanUnits(xml, encoding_);
        // A NUL byte is U+0000, which XML allows nowhere; libxml2 would
        // take one after the document for the end of the input.
        if (scan.zero) refuseList(Code::malformed, std::string(kXmlMalformed) + ": a NUL character");
        if (scan.mostAttributes > kMostAttributes) {
            refuseList(Code::malformed, std::string(kXmlMalformed) + ": an element with more than " +
                                            std::to_string(kMostAttributes) + " attributes");
        }
        xmlParserCtxtPtr context = xmlCreateMemoryParserCtxt(xml.data(), static_cast<int>(xml.size()));
        if (!context) refuseList(Code::malformed, kXmlMalformed);
        // No network, no external subset, no entity replaced by its text:
        // the options say so, and the handler has no callback to load one.
        xmlCtxtUseOptions(context, XML_PARSE_NONET);
        xmlSAXHandler handler;
        std::memset(&handler, 0, sizeof handler);
        handler.initialized = XML_SAX2_MAGIC;
        handler.startDocument = &XmlReader::onStartDocument;
        handler.startElementNs = &XmlReader::onStart;
        handler.endElementNs = &XmlReader::onEnd;
        handler.characters = &XmlReader::onText;
        handler.cdataBlock = &XmlReader::onText;
        handler.ignorableWhitespace = &XmlReader::onText;
        handler.comment = &XmlReader::onComment;
        handler.processingInstruction = &XmlReader::onInstruction;
        handler.reference = &XmlReader::onReference;
        handler.entityDecl = &XmlReader::onEntityDeclaration;
        handler.unparsedEntityDecl = &XmlReader::onUnparsedEntityDeclaration;
        handler.elementDecl = &XmlReader::onElementDeclaration;
        handler.attributeDecl = &XmlReader::onAttributeDeclaration;
        handler.notationDecl = &XmlReader::onNotationDeclaration;
        handler.serror = &XmlReader::onError;
        xmlSAXHandlerPtr own = context->sax;
        context->sax = &handler;
        context->_private = this;
        context_ = context;
        const int result = xmlParseDocument(context);
        const bool wellFormed = context->wellFormed != 0;
        context->sax = own;
        // libxml2 keeps the entities a document declares in a document of
        // its own, which the context does not free.
        if (context->myDoc) {
            xmlFreeDoc(context->myDoc);
            context->myDoc = nullptr;
        }
        xmlFreeParserCtxt(context);
        context_ = nullptr;

        if (failure_) refuseList(failureCode_, *failure_);
        if (result != 0 || !wellFormed || !root_) refuseList(Code::malformed, kXmlMalformed);
        if (rootIsTopDictionary_) {
            Reading reading = top_.finish(entryByEntry_);
            return reading;
        }
        if (rootProblem_) refuseList(Code::refused, rootProblem_);
        return Reading{std::move(*root_), {}};
    }

private:
    static XmlReader& of(void* context) {
        return *static_cast<XmlReader*>(static_cast<xmlParserCtxtPtr>(context)->_private);
    }

    void fail(int code, std::string reason) {
        if (failure_) return;
        failure_ = std::move(reason);
        failureCode_ = code;
        if (context_) xmlStopParser(context_);
    }

    bool insideScalar() const {
        return !stack_.empty() && !isContainer(stack_.back().kind) && stack_.back().kind != Kind::plist;
    }

    void count(std::uint64_t objects, std::uint64_t bytes) {
        objects_ += objects;
        bytes_ += bytes;
        if (objects_ > bounds_.objects) fail(Code::refused, kTooManyObjects);
        if (bytes_ > bounds_.bytes) fail(Code::refused, kTooManyBytes);
    }

    // Whether a value may start here: at the top, as the one value of
    // <plist>, in an array, or after a key in a dictionary.
    bool valueMayStart() {
        if (stack_.empty()) return !root_;
        Frame& parent = stack_.back();
        switch (parent.kind) {
            case Kind::plist:
                if (parent.holdsValue) return false;
                parent.holdsValue = true;
                return true;
            case Kind::array:
                return true;
            case Kind::dict:
                return parent.key.has_value();
            default:
                return false;
        }
    }

    void start(std::string_view name, bool qualified) {
        const std::optional<Kind> kind = kindNamed(name);
        if (!kind || qualified)
            return fail(Code::malformed, std::string(kXmlMalformed) + ": an element no property list has");
        if (insideScalar()) return fail(Code::malformed, std::string(kXmlMalformed) + ": an element inside a value");
        if (*kind == Kind::plist) {
            if (!stack_.empty() || root_)
                return fail(Code::malformed, std::string(kXmlMalformed) + ": <plist> inside a list");
            stack_.push_back(Frame(Kind::plist));
            return;
        }
        if (*kind == Kind::key) {
            if (stack_.empty() || stack_.back().kind != Kind::dict || stack_.back().key) {
                return fail(Code::malformed, std::string(kXmlMalformed) + ": a key outside a dictionary's entries");
            }
            text_.clear();
            stack_.push_back(Frame(Kind::key));
            return;
        }
        if (!valueMayStart())
            return fail(Code::malformed, std::string(kXmlMalformed) + ": a value where none may stand");
        Frame frame(*kind);
        if (isContainer(*kind)) {
            if (++containers_ > bounds_.depth) return fail(Code::refused, kTooDeep);
            frame.top = *kind == Kind::dict && (stack_.empty() || stack_.back().kind == Kind::plist);
        }
        text_.clear();
        stack_.push_back(std::move(frame));
    }

    void end() {
        if (stack_.empty()) return fail(Code::malformed, kXmlMalformed);
        Frame frame = std::move(stack_.back());
        stack_.pop_back();
        switch (frame.kind) {
            case Kind::plist:
                if (!frame.holdsValue) fail(Code::malformed, std::string(kXmlMalformed) + ": <plist> holds no value");
                return;
            case Kind::key: {
                count(1, text_.size());
                Frame& dictionary = stack_.back();
                dictionary.key = std::move(text_);
                text_.clear();
                return;
            }
            case Kind::array:
                --containers_;
                return deliver(Value(std::move(frame.items)), frame.problem);
            case Kind::dict:
                --containers_;
                if (frame.key) return fail(Code::malformed, std::string(kXmlMalformed) + ": a key without a value");
                if (frame.top) {
                    rootIsTopDictionary_ = true;
                    return deliver(Value(), nullptr);
                }
                return deliver(Value(std::move(frame.entries)), frame.problem);
            case Kind::yes:
            case Kind::no:
                return deliver(Value(frame.kind == Kind::yes), nullptr);
            default:
                return scalar(frame.kind);
        }
    }

    void scalar(Kind kind) {
        std::string text = std::move(text_);
        text_.clear();
        switch (kind) {
            case Kind::string: {
                count(0, text.size());
                const char* problem = textRefusal(text);
                return deliver(Value(std::move(text)), problem);
            }
            case Kind::integer: {
                const auto value = xmlInteger(text);
                return deliver(value ? Value(*value) : Value(), value ? nullptr : kBadInteger);
            }
            case Kind::real: {
                const auto value = xmlReal(text);
                return deliver(value ? Value(*value) : Value(), value ? nullptr : kBadReal);
            }
            case Kind::date: {
                const auto seconds = xmlDate(text);
                if (!seconds) return deliver(Value(), kBadDate);
                return deliver(Value(Date::fromTimeIntervalSinceReferenceDate(*seconds)), nullptr);
            }
            case Kind::data: {
                auto data = xmlData(text);
                if (!data) return deliver(Value(), kBadData);
                count(0, data->size());
                return deliver(Value(std::move(*data)), nullptr);
            }
            default:
                return fail(Code::malformed, kXmlMalformed);
        }
    }

    // A value read whole, with why it cannot be held if it cannot, to the
    // element around it.
    void deliver(Value value, const char* problem) {
        count(1, 0);
        if (stack_.empty() || stack_.back().kind == Kind::plist) {
            root_ = std::move(value);
            rootProblem_ = problem;
            return;
        }
        Frame& parent = stack_.back();
        if (parent.kind == Kind::array) {
            parent.items.push_back(std::move(value));
            if (!parent.problem) parent.problem = problem;
            return;
        }
        std::string key = std::move(*parent.key);
        parent.key.reset();
        const char* keyProblem = textRefusal(key);
        if (parent.top) return top_.add(std::move(key), std::move(value), keyProblem ? keyProblem : problem);
        if (!parent.problem) parent.problem = keyProblem ? keyProblem : problem;
        if (!parent.entries.emplace(std::move(key), std::move(value)).second && !parent.problem) {
            parent.problem = kDuplicateKey;
        }
    }

    void text(const char* characters, std::size_t length) {
        if (insideScalar()) {
            const Kind kind = stack_.back().kind;
            if ((kind == Kind::yes || kind == Kind::no) && !isBlank(characters, length)) {
                return fail(Code::malformed, std::string(kXmlMalformed) + ": text inside <true/> or <false/>");
            }
            text_.append(characters, length);
            return;
        }
        if (!isBlank(characters, length)) fail(Code::malformed, std::string(kXmlMalformed) + ": text outside a value");
    }

    // Comments and processing instructions are skipped between elements;
    // inside a value they would split its text, and are refused there.
    void markup() {
        if (insideScalar()) fail(Code::malformed, std::string(kXmlMalformed) + ": markup inside a value");
    }

    // The XML declaration has been read, and libxml2 has switched to the
    // encoding it names: the rest of the list would be read in it, while
    // the count above read it in the one the first bytes announce (UTF-16
    // of the other byte order makes every tag after the declaration
    // invisible to the count). Only that one encoding is read: UTF-8
    // without a decoder, or libxml2's own decoder of that byte order.
    static void onStartDocument(void* context) {
        XmlReader& reader = of(context);
        const auto* parser = static_cast<xmlParserCtxtPtr>(context);
        const xmlCharEncodingHandler* encoder =
            parser->input && parser->input->buf ? parser->input->buf->encoder : nullptr;
        const xmlCharEncodingHandler* announced = nullptr;
        if (reader.encoding_ == Encoding::utf16LittleEndian) {
            announced = xmlGetCharEncodingHandler(XML_CHAR_ENCODING_UTF16LE);
        } else if (reader.encoding_ == Encoding::utf16BigEndian) {
            announced = xmlGetCharEncodingHandler(XML_CHAR_ENCODING_UTF16BE);
        }
        if (encoder != announced) {
            reader.fail(Code::malformed,
                        std::string(kXmlMalformed) + ": an encoding declared other than the one its first bytes are in");
        }
    }

    // A list has no namespaces. Declared, they stay in scope for every
    // element inside, and libxml2 looks each prefixed attribute up through
    // all of them: the first declaration or prefixed name stops the reading.
    static void onStart(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri,
                        int namespaces, const xmlChar**, int attributes, int, const xmlChar** attributeParts) {
        XmlReader& reader = of(context);
        if (reader.failure_) return;
        if (namespaces > 0) {
            return reader.fail(Code::malformed, std::string(kXmlMalformed) + ": a namespace declaration");
        }
        // Each attribute is five pointers: name, prefix, namespace, value, end.
        for (int i = 0; i < attributes; ++i) {
            if (attributeParts[5 * i + 1] || attributeParts[5 * i + 2]) {
                return reader.fail(Code::malformed, std::string(kXmlMalformed) + ": an attribute with a prefix");
            }
        }
        reader.start(reinterpret_cast<const char*>(localName), prefix != nullptr || uri != nullptr);
    }
    static void onEnd(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
        XmlReader& reader = of(context);
        if (!reader.failure_) reader.end();
    }
    static void onText(void* context, const xmlChar* characters, int length) {
        XmlReader& reader = of(context);
        if (!reader.failure_ && length > 0) {
            reader.text(reinterpret_cast<const char*>(characters), static_cast<std::size_t>(length));
        }
    }
    static void onComment(void* context, const xmlChar*) {
        XmlReader& reader = of(context);
        if (!reader.failure_) reader.markup();
    }
    static void onInstruction(void* context, const xmlChar*, const xmlChar*) {
        XmlReader& reader = of(context);
        if (!reader.failure_) reader.markup();
    }
    static void onReference(void* context, const xmlChar*) {
        of(context).fail(Code::malformed, std::string(kXmlMalformed) + ": a reference to an entity");
    }
    static void refuseDeclarations(void* context) {
        of(context).fail(Code::malformed,
                         std::string(kXmlMalformed) + ": a document type with declarations of its own");
    }
    static void onEntityDeclaration(void* context, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*) {
        refuseDeclarations(context);
    }
    static void onUnparsedEntityDeclaration(void* context, const xmlChar*, const xmlChar*, const xmlChar*,
                                            const xmlChar*) {
        refuseDeclarations(context);
    }
    static void onElementDeclaration(void* context, const xmlChar*, int, xmlElementContentPtr) {
        refuseDeclarations(context);
    }
    static void onAttributeDeclaration(void* context, const xmlChar*, const xmlChar*, int, int, const xmlChar*,
                                       xmlEnumerationPtr values) {
        // The handler owns the list of values it is given.
        if (values) xmlFreeEnumeration(values);
        refuseDeclarations(context);
    }
    static void onNotationDeclaration(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
        refuseDeclarations(context);
    }
    static void onError(void* userData, xmlErrorPtr error) {
        if (!error || error->level < XML_ERR_ERROR) return;
        auto* context = static_cast<xmlParserCtxtPtr>(error->ctxt);
        if (!context || !context->_private) context = static_cast<xmlParserCtxtPtr>(userData);
        if (!context || !context->_private) return;
        std::string message = error->message ? error->message : "";
        while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
        of(context).fail(Code::malformed,
                         std::string(kXmlMalformed) + " (line " + std::to_string(error->line) + "): " + message);
    }

    Bounds bounds_;
    bool entryByEntry_;
    Encoding encoding_ = Encoding::utf8;
    xmlParserCtxtPtr context_ = nullptr;
    std::vector<Frame> stack_;
    std::string text_;
    int containers_ = 0;
    std::uint64_t objects_ = 0;
    std::uint64_t bytes_ = 0;
    std::optional<Value> root_;
    const char* rootProblem_ = nullptr;
    bool rootIsTopDictionary_ = false;
    TopEntries top_;
    std::optional<std::string> failure_;
    int failureCode_ = Code::malformed;
};

}  // namespace

Reading readXml(std::string_view xml, const Bounds& bounds, bool entryByEntry) {
    return XmlReader(bounds, entryByEntry).read(xml);
}

}  // namespace foundation::plist
