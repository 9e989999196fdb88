#include "web/HTMLBounds.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <unordered_map>
#include <vector>

namespace web {

namespace {

bool boundsIsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool boundsIsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

char boundsLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string boundsLowered(std::string_view name) {
    std::string out(name);
    for (char& c : out) c = boundsLower(c);
    return out;
}

// Tag names as the tokenizer compares them: ASCII letters without case.
bool boundsSameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (boundsLower(a[i]) != boundsLower(b[i])) return false;
    }
    return true;
}

bool boundsIsOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    for (std::string_view candidate : names) {
        if (boundsSameName(name, candidate)) return true;
    }
    return false;
}

// Void in every namespace: these leave foreign content before they are
// inserted, so they never hold anything.
bool boundsNeverOpen(std::string_view name) {
    return boundsIsOneOf(name, {"br", "embed", "hr", "img", "meta"});
}

// Void where the parser reads HTML: inserted and closed at once.
bool boundsIsVoid(std::string_view name) {
    return boundsIsOneOf(name, {"area", "base", "basefont", "bgsound", "br", "embed", "hr", "img", "image", "input",
                                "keygen", "link", "meta", "param", "source", "track", "wbr", "menuitem"});
}

// The formatting elements, which the parser copies around later text when
// they were closed around it.
bool boundsIsFormatting(std::string_view name) {
    return boundsIsOneOf(name, {"a", "b", "big", "code", "em", "font", "i", "nobr", "s", "small", "strike", "strong",
                                "tt", "u"});
}

// End tags that close their element with whatever was left open inside it
// (when nothing that bounds a scope stands between).
bool boundsClosesThrough(std::string_view name) {
    return boundsIsOneOf(name, {"address", "article", "aside",   "blockquote", "button",  "center", "details",
                                "dialog",  "dir",     "div",     "dl",         "fieldset", "figcaption", "figure",
                                "footer",  "header",  "hgroup",  "listing",    "main",    "menu",   "nav",
                                "ol",      "pre",     "section", "summary",    "ul",      "li",     "dd",
                                "dt",      "p",       "h1",      "h2",         "h3",      "h4",     "h5",
                                "h6",      "table",   "tbody",   "thead",      "tfoot",   "tr",     "td",
                                "th",      "caption", "select"});
}

bool boundsClosesTableParts(std::string_view name) {
    return boundsIsOneOf(name, {"table", "tbody", "thead", "tfoot", "tr"});
}

// Elements whose end tag may be left out: closing an element around them
// closes them too.
bool boundsMayBeLeftOpen(std::string_view name, bool tableParts) {
    if (boundsIsOneOf(name, {"p", "li", "dd", "dt", "option", "optgroup", "rb", "rp", "rt", "rtc"})) return true;
    return tableParts && boundsIsOneOf(name, {"td", "th", "tr", "tbody", "thead", "tfoot", "caption", "colgroup"});
}

// Start tags that close an open paragraph (in button scope).
bool boundsClosesParagraph(std::string_view name) {
    return boundsIsOneOf(name, {"address", "article", "aside", "blockquote", "center", "details", "dir", "div",
                                "dl", "fieldset", "figcaption", "figure", "footer", "form", "h1", "h2", "h3", "h4",
                                "h5", "h6", "header", "hgroup", "hr", "isindex", "li", "dd", "dt", "listing", "main",
                                "menu", "nav", "ol", "p", "plaintext", "pre", "section", "summary", "ul", "xmp"});
}

bool boundsIsHeading(std::string_view name) {
    return boundsIsOneOf(name, {"h1", "h2", "h3", "h4", "h5", "h6"});
}

// Elements a paragraph in button scope is not found past.
bool boundsBoundsButtonScope(std::string_view name) {
    return boundsIsOneOf(name, {"applet", "button", "caption", "html", "marquee", "object", "table", "td", "template",
                                "th"});
}

// The elements a search for an open list item stops at.
bool boundsIsSpecial(std::string_view name) {
    return boundsIsOneOf(
        name, {"address", "applet",   "area",    "article",  "aside",   "base",     "basefont", "bgsound",
               "blockquote", "body",  "br",      "button",   "caption", "center",   "col",      "colgroup",
               "dd",      "details",  "dir",     "div",      "dl",      "dt",       "embed",    "fieldset",
               "figcaption", "figure", "footer", "form",     "frame",   "frameset", "h1",       "h2",
               "h3",      "h4",       "h5",      "h6",       "head",    "header",   "hgroup",   "hr",
               "html",    "iframe",   "img",     "input",    "isindex", "keygen",   "li",       "link",
               "listing", "main",     "marquee", "menu",     "menuitem", "meta",    "nav",      "noembed",
               "noframes", "noscript", "object", "ol",       "p",       "param",    "plaintext", "pre",
               "script",  "section",  "select",  "source",   "style",   "summary",  "table",    "tbody",
               "td",      "template", "textarea", "tfoot",   "th",      "thead",    "title",    "tr",
               "track",   "ul",       "wbr",     "xmp"});
}

// Elements whose content the parser reads as text.
bool boundsIsRawText(std::string_view name) {
    return boundsIsOneOf(name, {"iframe", "noembed", "noframes", "noscript", "plaintext", "script", "style",
                                "textarea", "title", "xmp"});
}

// Elements inside which the parser reads start tags by other rules (as
// text, as foreign elements, as a select's options, a template's content,
// a frame set or a head): nothing the estimate follows holds there.
bool boundsIsOpaque(std::string_view name) {
    return boundsIsRawText(name) ||
           boundsIsOneOf(name, {"select", "template", "head", "frameset", "frame", "svg", "math", "colgroup", "html",
                                "body"});
}

bool boundsIsTablePart(std::string_view name) {
    return boundsIsOneOf(name, {"caption", "col", "colgroup", "tbody", "td", "tfoot", "th", "thead", "tr"});
}

// The parts of a table that stand where table parts may be opened.
bool boundsIsTableStructure(std::string_view name) {
    return boundsIsOneOf(name, {"caption", "colgroup", "table", "tbody", "td", "tfoot", "th", "thead", "tr"});
}

// Elements that put a marker in the list of active formatting elements:
// formatting elements opened before one are neither copied nor compared
// inside it.
bool boundsIsMarker(std::string_view name) {
    return boundsIsOneOf(name, {"applet", "caption", "marquee", "object", "td", "template", "th"});
}

// Start tags before which the parser does not copy the formatting elements
// closed around them: the blocks, the table parts, the elements of the head
// and the few it reads as text. Every other start tag (and text) copies
// them first, so an unknown name counts as one that does.
bool boundsSkipsReconstruction(std::string_view name) {
    if (boundsClosesParagraph(name)) return !boundsIsOneOf(name, {"xmp", "isindex"});
    return boundsIsOneOf(name, {"base",   "basefont", "bgsound", "body",  "caption", "col",      "colgroup", "dd",
                                "dt",     "form",     "frame",   "frameset", "head", "hr",       "html",     "iframe",
                                "li",     "link",     "meta",    "noembed", "noframes", "param",  "rb",       "rp",
                                "rt",     "rtc",      "script",  "source", "style",   "table",    "tbody",    "td",
                                "template", "textarea", "tfoot", "th",     "thead",   "title",    "tr",       "track"});
}

// What comparing a formatting element's attributes with another's may cost:
// m attributes, the bytes of their names plus m, and three times the bytes
// of their values plus m (a character reference or NUL in a value makes at
// most three bytes of each byte written).
struct FormattingFigures {
    std::size_t attributes = 0;
    std::size_t nameBytes = 0;
    std::size_t valueBytes = 0;
    // The tag as written after its name: two tags written alike hold the
    // same attributes.
    std::string_view written;

    // What a copy of the element costs the parser: its names and values,
    // and for each attribute three allocations (the attribute, its name and
    // its value), which cost gumbo about as much as reading 32 bytes.
    std::size_t copyCost() const { return 32 * attributes + nameBytes + valueBytes; }
};

// What the searches through the open elements need of a name, looked up
// once per element.
constexpr std::uint32_t boundsFormatting = 1;
constexpr std::uint32_t boundsOpaque = 2;
constexpr std::uint32_t boundsRawText = 4;
// A search for an open list item stops here (or takes it).
constexpr std::uint32_t boundsSpecialStop = 8;
// A search for an open paragraph in button scope stops here (or takes it).
constexpr std::uint32_t boundsParagraphStop = 16;
constexpr std::uint32_t boundsTableStop = 32;

std::uint32_t boundsTraits(std::string_view name) {
    static const auto* const table = [] {
        auto* traits = new std::unordered_map<std::string, std::uint32_t>;
        for (std::string_view known :
             {"a", "address", "applet", "area", "article", "aside", "b", "base", "basefont", "bgsound", "big",
              "blockquote", "body", "br", "button", "caption", "center", "code", "col", "colgroup", "dd", "details",
              "dir", "div", "dl", "dt", "em", "embed", "fieldset", "figcaption", "figure", "font", "footer", "form",
              "frame", "frameset", "h1", "h2", "h3", "h4", "h5", "h6", "head", "header", "hgroup", "hr", "html", "i",
              "iframe", "img", "input", "isindex", "keygen", "li", "link", "listing", "main", "marquee", "math",
              "menu", "menuitem", "meta", "nav", "nobr", "noembed", "noframes", "noscript", "object", "ol", "p",
              "param", "plaintext", "pre", "s", "script", "section", "select", "small", "source", "strike",
              "strong", "style", "summary", "svg", "table", "tbody", "td", "template", "textarea", "tfoot", "th",
              "thead", "title", "tr", "track", "tt", "u", "ul", "wbr", "xmp"}) {
            std::uint32_t bits = 0;
            if (boundsIsFormatting(known)) bits |= boundsFormatting;
            if (boundsIsOpaque(known)) bits |= boundsOpaque;
            if (boundsIsRawText(known)) bits |= boundsRawText;
            if (boundsIsSpecial(known) && !boundsIsOneOf(known, {"address", "div", "p"})) bits |= boundsSpecialStop;
            if (boundsIsOneOf(known, {"li", "dd", "dt"})) bits |= boundsSpecialStop;
            if (known == "p" || boundsBoundsButtonScope(known)) bits |= boundsParagraphStop;
            if (boundsIsTableStructure(known)) bits |= boundsTableStop;
            traits->emplace(known, bits);
        }
        return traits;
    }();
    constexpr std::size_t longestKnown = 10;
    if (name.size() > longestKnown) return 0;
    const auto found = table->find(boundsLowered(name));
    return found == table->end() ? 0 : found->second;
}

// What the parser counts while it reads a tag's attributes: the tokenizer's
// states from a tag's name to its end.
enum class TagState : unsigned char {
    name,
    beforeAttribute,
    attribute,
    afterAttribute,
    beforeValue,
    doubleQuoted,
    singleQuoted,
    unquoted,
    afterQuoted,
    selfClosing,
    ended,
};
constexpr std::size_t tagStateCount = static_cast<std::size_t>(TagState::ended);

struct TagStep {
    TagState next;
    bool startsAttribute = false;
};

TagStep boundsTagStep(TagState state, char c) {
    const bool space = boundsIsSpace(c);
    switch (state) {
        case TagState::name:
            if (c == '>') return {TagState::ended};
            if (space) return {TagState::beforeAttribute};
            if (c == '/') return {TagState::selfClosing};
            return {TagState::name};
        case TagState::beforeAttribute:
            if (c == '>') return {TagState::ended};
            if (space) return {TagState::beforeAttribute};
            if (c == '/') return {TagState::selfClosing};
            return {TagState::attribute, true};
        case TagState::attribute:
            if (c == '>') return {TagState::ended};
            if (space) return {TagState::afterAttribute};
            if (c == '/') return {TagState::selfClosing};
            if (c == '=') return {TagState::beforeValue};
            return {TagState::attribute};
        case TagState::afterAttribute:
            if (c == '>') return {TagState::ended};
            if (space) return {TagState::afterAttribute};
            if (c == '/') return {TagState::selfClosing};
            if (c == '=') return {TagState::beforeValue};
            return {TagState::attribute, true};
        case TagState::beforeValue:
            if (c == '>') return {TagState::ended};
            if (space) return {TagState::beforeValue};
            if (c == '"') return {TagState::doubleQuoted};
            if (c == '\'') return {TagState::singleQuoted};
            return {TagState::unquoted};
        case TagState::doubleQuoted:
            return {c == '"' ? TagState::afterQuoted : TagState::doubleQuoted};
        case TagState::singleQuoted:
            return {c == '\'' ? TagState::afterQuoted : TagState::singleQuoted};
        case TagState::unquoted:
            if (c == '>') return {TagState::ended};
            return {space ? TagState::beforeAttribute : TagState::unquoted};
        case TagState::afterQuoted:
            if (c == '>') return {TagState::ended};
            if (space) return {TagState::beforeAttribute};
            if (c == '/') return {TagState::selfClosing};
            return boundsTagStep(TagState::beforeAttribute, c);  // read again there
        case TagState::selfClosing:
            if (c == '>') return {TagState::ended};
            return boundsTagStep(TagState::beforeAttribute, c);  // read again there
        case TagState::ended:
            break;
    }
    return {TagState::ended};
}

// The attributes of every tag the page may hold: a tag is read from every
// "<" followed by a letter (or "</" and a letter), wherever it stands, as the
// tokenizer would read it from there. Tags read from different places that
// reach the same state at the same byte read the same from there on, so they
// are read together: at most one group per state, and one pass over the page.
//
// For a tag of m attributes whose names hold L bytes (each counted one more,
// for the byte that ends a comparison), the parser compares each name with
// the ones before it: m(m-1)/2 comparisons, each reading at most the bytes of
// the newer name, so at most (m-1)(L) bytes. The html and body tags also
// give their attributes to the one html or body element, comparing each
// with every attribute it holds.
class HTMLAttributeEstimate {
public:
    explicit HTMLAttributeEstimate(std::string_view html) : html_(html) {}

    void run() {
        const std::size_t n = html_.size();
        for (std::size_t p = 0; p < n; ++p) {
            const char c = html_[p];
            step(c);
            if (c != '<') continue;
            const std::size_t nameFrom = p + 1 < n && html_[p + 1] == '/' ? p + 2 : p + 1;
            if (nameFrom >= n || !boundsIsLetter(html_[nameFrom])) continue;
            const bool end = nameFrom == p + 2;
            std::size_t nameTo = nameFrom;
            constexpr std::size_t longestNameThatMatters = 8;
            while (nameTo < n && nameTo - nameFrom <= longestNameThatMatters && !boundsIsSpace(html_[nameTo]) &&
                   html_[nameTo] != '/' && html_[nameTo] != '>') {
                ++nameTo;
            }
            const std::string_view name = html_.substr(nameFrom, nameTo - nameFrom);
            if (end) {
                if (boundsIsFormatting(name)) ++formattingEnds_;
                // A stray end tag of a paragraph or a line break makes one.
                if (boundsIsOneOf(name, {"p", "br"})) ++starts_;
            } else {
                ++starts_;
                if (boundsIsOneOf(name, {"a", "nobr"})) ++formattingEnds_;
            }
            // The tag's name starts at its letter: the "/" of an end tag is
            // read before the group starts.
            pendingMerges_ = !end && boundsIsOneOf(name, {"html", "body"});
            if (nameFrom == p + 2) {
                ++p;
                step(html_[p]);
            }
            start();
        }
        for (auto& kind : groups_) {
            for (Group& group : kind) finish(group, &kind == &groups_[1]);
        }
    }

    // Attribute names compared within tags and with the html and body
    // elements' attributes.
    std::size_t comparisons() const { return comparisons_ + merged_ * merged_; }
    // The bytes those comparisons read.
    std::size_t work() const { return work_ + merged_ * mergedBytes_; }
    // Every place a start tag may stand, and every end tag that may make
    // an element.
    std::size_t starts() const { return starts_; }
    // End tags of formatting elements and starts of "a" and "nobr": each may
    // make the parser copy formatting elements.
    std::size_t formattingEnds() const { return formattingEnds_; }

private:
    // The tags being read in one state; for each, m attributes and L bytes
    // of names, summed over the group.
    struct Group {
        std::size_t tags = 0;
        std::size_t sumM = 0;
        std::size_t sumM2 = 0;
        std::size_t sumL = 0;
        std::size_t sumML = 0;

        void add(const Group& other) {
            tags += other.tags;
            sumM += other.sumM;
            sumM2 += other.sumM2;
            sumL += other.sumL;
            sumML += other.sumML;
        }
    };

    void start() {
        Group fresh;
        fresh.tags = 1;
        groups_[pendingMerges_ ? 1 : 0][static_cast<std::size_t>(TagState::name)].add(fresh);
        reading_ = true;
    }

    void step(char c) {
        if (!reading_) return;
        reading_ = false;
        for (std::size_t kind = 0; kind < 2; ++kind) {
            std::array<Group, tagStateCount> next{};
            for (std::size_t s = 0; s < tagStateCount; ++s) {
                Group& group = groups_[kind][s];
                if (group.tags == 0) continue;
                const TagStep move = boundsTagStep(static_cast<TagState>(s), c);
                if (move.startsAttribute) {
                    // m grows by one for every tag of the group, and L by
                    // the byte that ends the new name.
                    group.sumM2 += 2 * group.sumM + group.tags;
                    group.sumML += group.sumM + group.sumL + group.tags;
                    group.sumM += group.tags;
                    group.sumL += group.tags;
                }
                if (move.next == TagState::attribute) {
                    // A byte of a name; NUL becomes U+FFFD, three bytes.
                    const std::size_t bytes = c == '\0' ? 3 : 1;
                    group.sumML += bytes * group.sumM;
                    group.sumL += bytes * group.tags;
                }
                if (move.next == TagState::ended) {
                    finish(group, kind == 1);
                } else {
                    next[static_cast<std::size_t>(move.next)].add(group);
                    reading_ = true;
                }
                group = Group();
            }
            groups_[kind] = next;
        }
    }

    void finish(Group& group, bool merges) {
        if (group.tags == 0) return;
        comparisons_ += (group.sumM2 - group.sumM) / 2;
        work_ += group.sumML - group.sumL;
        if (merges) {
            merged_ += group.sumM;
            mergedBytes_ += group.sumL;
        }
        group = Group();
    }

    std::string_view html_;
    // [0]: ordinary tags; [1]: html and body tags.
    std::array<std::array<Group, tagStateCount>, 2> groups_{};
    bool pendingMerges_ = false;
    // Whether any tag is being read.
    bool reading_ = false;
    std::size_t comparisons_ = 0;
    std::size_t work_ = 0;
    std::size_t merged_ = 0;
    std::size_t mergedBytes_ = 0;
    std::size_t starts_ = 0;
    std::size_t formattingEnds_ = 0;
};

// The open elements, estimated from above (see HTMLBounds.h).
class HTMLNestingEstimate {
public:
    HTMLNestingEstimate(std::string_view html, HTMLBounds::Estimate& estimate) : html_(html), estimate_(estimate) {
        // The html and body elements the parser always makes.
        for (std::string_view name : {"html", "body"}) {
            Entry entry{name, false, false, true, Content::html, true};
            placeStops(entry);
            stack_.push_back(entry);
        }
        estimate_.depth = stack_.size();
        quirks_ = quirksMode();
    }

    void run() {
        std::size_t i = 0;
        const std::size_t n = html_.size();
        while (i < n && !refused()) {
            const std::size_t lt = html_.find('<', i);
            if ((lt == std::string_view::npos ? n : lt) > i) text();
            if (lt == std::string_view::npos) break;
            i = next(lt);
        }
    }

private:
    // What the children of an element are to the parser.
    enum class Content : unsigned char {
        html,    // elements, by the rules the estimate follows
        select,  // a select's options
        other,   // anything else: text, foreign elements, a template's content
    };

    struct Entry {
        std::string_view name;
        // Opened where the tokenizer reads no tag (a comment, an attribute
        // value): kept, but never closed through.
        bool fake;
        bool formatting;
        // Certainly one of the parser's open elements, with this name, for
        // as long as the estimate keeps it.
        bool certain;
        Content content;
        // The html and body elements the parser always makes.
        bool base = false;
        bool opaque = false;
        bool rawText = false;
        // The nearest entry, this one or one below, that each search
        // through the open elements stops at: the searches cost what they
        // find, however deep the page.
        std::size_t listStop = 0;
        std::size_t paragraphStop = 0;
        std::size_t tableStop = 0;
        // The entry of the list of active formatting elements this element
        // stands for (0: none), and whether it put a marker there.
        std::size_t listId = 0;
        bool marker = false;
        // A select, or an option or option group the parser keeps in one:
        // it reads their content by the select's rules, copying no
        // formatting elements.
        bool selectPart = false;
    };

    // An entry of the list of active formatting elements: a formatting
    // element, open or closed (the parser copies the closed ones after the
    // last open one before later text and most tags), or a marker.
    struct Listed {
        std::string_view name;
        FormattingFigures figures;
        std::size_t id;
        bool open;
        bool marker;
    };

    bool refused() const { return estimate_.refusal.has_value(); }

    // Whether the parser reads the page in quirks mode, where a table does
    // not close a paragraph.
    enum class Quirks : unsigned char { yes, no, unknown };

    // Without a doctype first (after white space) the page is read in quirks
    // mode; after "<!DOCTYPE html>", written in any case, it is not. Other
    // doctypes, and comments before one, are not told apart.
    Quirks quirksMode() const {
        std::size_t p = 0;
        while (p < html_.size() && boundsIsSpace(html_[p])) ++p;
        const auto at = [&](std::size_t q) { return q < html_.size() ? html_[q] : '\0'; };
        if (at(p) != '<' || (at(p + 1) != '!' && at(p + 1) != '?')) return Quirks::yes;
        if (!boundsSameName(html_.substr(p + 1, 8), "!doctype")) return Quirks::unknown;
        p += 9;
        if (!boundsIsSpace(at(p))) return Quirks::unknown;
        while (boundsIsSpace(at(p))) ++p;
        if (!boundsSameName(html_.substr(p, 4), "html")) return Quirks::unknown;
        p += 4;
        while (boundsIsSpace(at(p))) ++p;
        return at(p) == '>' ? Quirks::no : Quirks::unknown;
    }

    // Reads the markup at `lt` (a "<"); returns where reading goes on.
    std::size_t next(std::size_t lt) {
        const std::size_t n = html_.size();
        const auto at = [&](std::size_t p) { return p < n ? html_[p] : '\0'; };
        if (boundsIsLetter(at(lt + 1))) return startTag(lt);
        if (at(lt + 1) == '/') {
            if (boundsIsLetter(at(lt + 2))) return endTag(lt);
            if (lt + 2 >= n) return n;
            if (at(lt + 2) == '>') return lt + 3;
            return skipTo(lt + 2, ">");
        }
        if (at(lt + 1) == '!') {
            if (html_.substr(lt + 2, 2) == "--") return comment(lt + 4);
            // CDATA ends at "]]>" in foreign content and at the first ">"
            // elsewhere: reading to the later end credits no end tag the
            // parser might not see; a tag it may see there is counted.
            if (html_.substr(lt + 2, 7) == "[CDATA[") {
                const std::size_t opened = stack_.size();
                fakesMayBeReal_ = true;
                const std::size_t end = skipTo(lt + 9, "]]>");
                fakesMayBeReal_ = false;
                if (stack_.size() != opened) taint();
                return end;
            }
            return skipTo(lt + 2, ">");
        }
        if (at(lt + 1) == '?') return skipTo(lt + 2, ">");
        return lt + 1;
    }

    // A comment ends where the tokenizer ends it: at once for "<!-->" and
    // "<!--->", else at the first "-->" or "--!>".
    std::size_t comment(std::size_t from) {
        const std::size_t n = html_.size();
        if (from < n && html_[from] == '>') return from + 1;
        if (from + 1 < n && html_[from] == '-' && html_[from + 1] == '>') return from + 2;
        // Each comment is read only up to its own end.
        std::size_t end = html_.find("--", from);
        std::size_t length = 0;
        for (; end != std::string_view::npos; end = html_.find("--", end + 1)) {
            if (end + 2 < n && html_[end + 2] == '>') {
                length = 3;
                break;
            }
            if (end + 3 < n && html_[end + 2] == '!' && html_[end + 3] == '>') {
                length = 4;
                break;
            }
        }
        const std::size_t stop = end == std::string_view::npos ? n : end;
        fakesIn(from, stop);
        work();
        if (end == std::string_view::npos) return n;
        return end + length;
    }

    // A declaration, processing instruction or bogus comment: its end is the
    // first `terminator`.
    std::size_t skipTo(std::size_t from, std::string_view terminator) {
        const std::size_t end = html_.find(terminator, from);
        const std::size_t stop = end == std::string_view::npos ? html_.size() : end;
        fakesIn(from, stop);
        work();
        return end == std::string_view::npos ? html_.size() : end + terminator.size();
    }

    std::size_t nameEnd(std::size_t from) const {
        std::size_t p = from;
        while (p < html_.size() && !boundsIsSpace(html_[p]) && html_[p] != '/' && html_[p] != '>') ++p;
        return p;
    }

    std::size_t startTag(std::size_t lt) {
        const std::size_t n = html_.size();
        const std::size_t nameFrom = lt + 1;
        const std::size_t nameTo = nameEnd(nameFrom);
        const std::size_t end = tagEnd(nameTo);
        fakesIn(nameFrom, end == std::string_view::npos ? html_.size() : end);
        const std::string_view name = html_.substr(nameFrom, nameTo - nameFrom);
        FormattingFigures figures;
        if (boundsIsFormatting(name)) figures = formattingFigures(nameTo, end == std::string_view::npos ? n : end);
        openTag(name, figures);
        // A link or nobr opened inside another runs the same repair.
        if (tainted_ && boundsIsOneOf(name, {"a", "nobr"})) estimate_.work += 32 * listedCopyCost_;
        work();
        return end == std::string_view::npos ? html_.size() : end;
    }

    std::size_t endTag(std::size_t lt) {
        const std::size_t nameFrom = lt + 2;
        const std::size_t nameTo = nameEnd(nameFrom);
        const std::size_t end = tagEnd(nameTo);
        if (end == std::string_view::npos) {
            // A tag cut by the end of the page is dropped.
            fakesIn(nameFrom, html_.size());
            return html_.size();
        }
        fakesIn(nameFrom, end);
        const std::string_view name = html_.substr(nameFrom, nameTo - nameFrom);
        close(name);
        // The parser's repair of misnested formatting copies elements of the
        // list, up to 32 of them, for each such end tag.
        if (tainted_ && boundsIsFormatting(name)) estimate_.work += 32 * listedCopyCost_;
        work();
        return end;
    }

    // Where a tag whose name ends at `p` ends (after its ">"), by the
    // tokenizer's attribute states; npos when the page ends first.
    std::size_t tagEnd(std::size_t p) const {
        TagState state = TagState::beforeAttribute;
        for (; p < html_.size(); ++p) {
            state = boundsTagStep(state, html_[p]).next;
            if (state == TagState::ended) return p + 1;
        }
        return std::string_view::npos;
    }

    // Every "<" and letter inside text the tokenizer does not read as tags.
    // Such a name is read no further than the longest name that is void or
    // formatting, all that matters of it: reading each to its end would
    // read the same text again for every "<" in it. Where the parser may be
    // reading raw text, which may end inside such text, the tags there may
    // be real: the estimate stops closing anything implicitly.
    void fakesIn(std::size_t from, std::size_t to) {
        constexpr std::size_t longestNameThatMatters = 8;
        for (std::size_t p = html_.find('<', from); p < to && !refused(); p = html_.find('<', p + 1)) {
            // A stray end tag of a paragraph or a line break the parser may
            // read there makes an element inside the current one.
            if (p + 2 < html_.size() && html_[p + 1] == '/' && boundsIsLetter(html_[p + 2])) {
                std::size_t nameTo = p + 2;
                while (nameTo < html_.size() && nameTo - (p + 2) <= 2 && boundsIsLetter(html_[nameTo])) ++nameTo;
                if (boundsIsOneOf(html_.substr(p + 2, nameTo - (p + 2)), {"p", "br"})) note(stack_.size() + 1);
                continue;
            }
            if (p + 1 < html_.size() && boundsIsLetter(html_[p + 1])) {
                std::size_t nameTo = p + 1;
                while (nameTo < html_.size() && nameTo - (p + 1) <= longestNameThatMatters &&
                       !boundsIsSpace(html_[nameTo]) && html_[nameTo] != '/' && html_[nameTo] != '>') {
                    ++nameTo;
                }
                const std::string_view name = html_.substr(p + 1, nameTo - (p + 1));
                // Where the parser may read the tag, it may also keep it as
                // a formatting element, compared with the others.
                const bool mayBeReal = rawTextOpen_ > 0 || fakesMayBeReal_;
                if (mayBeReal) taint();
                std::size_t listId = 0;
                if (mayBeReal && boundsIsFormatting(name)) {
                    const FormattingFigures figures = formattingFigures(nameTo, html_.size());
                    if (refused()) return;
                    listId = listFormatting(name, figures);
                }
                push(name, true, false, Content::other, listId);
            }
        }
    }

    // A start tag the tokenizer reads.
    void openTag(std::string_view name, const FormattingFigures& figures) {
        if (refused()) return;
        placed_ = false;
        const bool htmlContext = !tainted_ && stack_.back().certain && stack_.back().content == Content::html;
        if (!tainted_) closeImplicitly(name);
        if (refused()) return;
        if (!boundsSkipsReconstruction(name)) reconstruct();
        if (refused()) return;
        if (boundsIsOneOf(name, {"isindex"})) note(stack_.size() + 3);  // a form, a label and a field inside
        // The html and body tags give their attributes to the elements the
        // parser made at the start (outside foreign content, where an html
        // tag makes an element).
        if (boundsIsOneOf(name, {"body"}) || (htmlContext && boundsIsOneOf(name, {"html"}))) return;
        if (boundsNeverOpen(name) || (htmlContext && boundsIsVoid(name))) {
            note(stack_.size() + 1);
            return;
        }
        if (boundsIsTablePart(name)) {
            if (placed_) return;  // placed by closeImplicitly
            // The row group and row the parser may add around it.
            if (boundsIsOneOf(name, {"td", "th"})) pushImplied("tbody", false, Content::other);
            if (boundsIsOneOf(name, {"td", "th", "tr"})) pushImplied("tr", false, Content::other);
            if (boundsIsOneOf(name, {"col"})) pushImplied("colgroup", false, Content::other);
            push(name, false, false, Content::other);
            return;
        }
        const Entry& top = stack_.back();
        bool certain = !tainted_ && top.certain && top.content != Content::other;
        Content content = Content::other;
        bool selectPart = false;
        if (certain && top.content == Content::select) {
            // A select keeps only its options and option groups.
            certain = boundsIsOneOf(name, {"option", "optgroup"});
            if (certain && boundsIsOneOf(name, {"optgroup"})) content = Content::select;
            selectPart = certain;
        } else if (certain) {
            // Ignored by the parser: the html and body tags give it their
            // attributes, a second form and the head inside the body are
            // dropped, and a table keeps no form or field of its own.
            const bool inTable = boundsIsOneOf(top.name, {"table", "tbody", "thead", "tfoot", "tr"});
            if (boundsIsOneOf(name, {"html", "body", "head", "frameset", "frame"}) ||
                (boundsIsOneOf(name, {"form"}) && formOpen_) ||
                (inTable && boundsIsOneOf(name, {"form", "input"}))) {
                certain = false;
                // What the html and body tags hold is the body's content.
                if (boundsIsOneOf(name, {"html", "body"})) content = Content::html;
            } else if (boundsIsOneOf(name, {"select"})) {
                content = Content::select;
                selectPart = true;
            } else if (!boundsIsOpaque(name)) {
                content = Content::html;
            }
        }
        if (boundsIsOneOf(name, {"form"})) formOpen_ = true;
        const std::size_t listId = boundsIsFormatting(name) ? listFormatting(name, figures) : 0;
        if (refused()) return;
        push(name, false, certain, content, listId);
        if (selectPart && !refused()) stack_.back().selectPart = true;
    }

    // What the parser closes before it opens `name`, where the estimate can
    // follow it; where it cannot, the estimate is tainted.
    void closeImplicitly(std::string_view name) {
        if (boundsIsOneOf(name, {"li"})) {
            closeListItem({"li"});
        } else if (boundsIsOneOf(name, {"dd", "dt"})) {
            closeListItem({"dd", "dt"});
        }
        if (boundsIsOneOf(name, {"form"}) && formOpen_) return;  // ignored: closes nothing
        if (boundsClosesParagraph(name)) closeParagraph(true);
        if (boundsIsHeading(name) && currentIs({"h1", "h2", "h3", "h4", "h5", "h6"})) popTo(stack_.size() - 1);
        if (boundsIsOneOf(name, {"option", "optgroup"}) && currentIs({"option"})) popTo(stack_.size() - 1);
        // Inside a select an option group closes the one before it.
        if (boundsIsOneOf(name, {"optgroup"}) && currentIs({"optgroup"})) {
            if (stack_.back().content == Content::select) {
                popTo(stack_.size() - 1);
            } else {
                taint();
            }
        }
        if (boundsIsOneOf(name, {"table"})) {
            // A paragraph is closed unless the page is read in quirks mode,
            // and a table opened where a table's rows go closes that table.
            if (quirks_ == Quirks::no) {
                closeParagraph(true);
            } else if (quirks_ == Quirks::unknown) {
                closeParagraph(false);
            }
            if (!tainted_) checkNotInTableRows();
        }
        if (boundsIsTablePart(name)) placeTablePart(name);
        if (boundsIsOneOf(name, {"a"})) {
            // A link left open and closed since is only taken off the list;
            // one still open is closed by the parser's repair of misnested
            // formatting, which the estimate follows where it can tell what
            // stands inside the link (closeOpenLink).
            const std::size_t k = lastListed(name);
            if (k != noListed && !active_[k].open) {
                unlist(k);
            } else if (k != noListed) {
                closeOpenLink(k);
            }
        }
        // (A link open before the last marker, in a cell around the new
        // one, is not in the part of the list the parser searches.)
        if ((boundsIsOneOf(name, {"button"}) && holds("button")) ||
            (boundsIsOneOf(name, {"a"}) && lastListed(name) != noListed) ||
            (boundsIsOneOf(name, {"nobr"}) && (holds("nobr") || lastListed(name) != noListed)) ||
            (boundsIsOneOf(name, {"select", "input", "keygen", "textarea"}) && holds("select")) ||
            (boundsIsOneOf(name, {"rb", "rp", "rt", "rtc"}) && holds("ruby")) || boundsIsOneOf(name, {"frameset"})) {
            taint();
        }
    }

    // A link opened while the last link in the list (entry `k`) is still
    // open: the parser runs its repair of misnested formatting for that
    // link, up to eight rounds. Each round takes the special element (the
    // "furthest block") nearest above the link, moves it under the element
    // below the link, copies the formatting elements of the list between
    // them into that place and drops the others from the open elements, and
    // puts a copy of the link inside the block, around what the block held;
    // the round without such a block closes the copy and everything above
    // it, and the link leaves the list. So the open elements become those
    // below the link, then the special ones above it and the listed
    // formatting elements between them, in order; what stood above the last
    // special one is closed (its formatting elements stay in the list, to be
    // copied back before the new link). No element ends up deeper than it
    // stood. Where the estimate cannot tell what stands above the link or
    // below it (or the parser would place a block by a table's rules), it
    // leaves the link open, and the caller taints it.
    void closeOpenLink(std::size_t k) {
        const std::size_t id = active_[k].id;
        std::size_t at = stack_.size();
        while (at > 0 && stack_[at - 1].listId != id) --at;
        if (at < 2) return;
        const std::size_t link = at - 1;
        const Entry& below = stack_[link - 1];
        const auto known = [](const Entry& entry) {
            return entry.certain && !entry.fake && !entry.opaque && !entry.marker && entry.content == Content::html &&
                   !boundsIsTableStructure(entry.name) && !boundsIsOneOf(entry.name, {"template"});
        };
        if (stack_[link].base || !stack_[link].certain || stack_[link].fake) return;
        // The element below may be a cell or caption (a marker after which
        // the link was opened), not a table's rows, where the parser would
        // place the block by a table's rules.
        const bool belowKnown = below.certain && !below.fake && !below.opaque && below.content == Content::html &&
                                !boundsIsOneOf(below.name, {"table", "tbody", "thead", "tfoot", "tr", "template"});
        if (!below.base && !belowKnown) return;
        // Rounds with a block, and the elements each steps past (at most three,
        // within any reading of the parser's limit on them).
        std::size_t blocks = 0;
        std::size_t between = 0;
        std::size_t lastBlock = link;
        for (std::size_t i = link + 1; i < stack_.size(); ++i) {
            const Entry& inside = stack_[i];
            if (inside.base || !known(inside) || boundsSameName(inside.name, "a")) return;
            if (boundsIsSpecial(inside.name)) {
                if (between > 3) return;
                between = 0;
                ++blocks;
                lastBlock = i;
            } else {
                ++between;
            }
        }
        if (blocks > 7) return;
        const std::vector<Entry> above(stack_.begin() + static_cast<std::ptrdiff_t>(link + 1), stack_.end());
        const std::size_t linkCopy = active_[k].figures.copyCost();
        while (stack_.size() > link + 1) dropTop();
        popTo(link, true);
        // What stood above the last block is put back only to be closed
        // as the parser closes it.
        std::size_t kept = stack_.size();
        for (std::size_t i = 0; i < above.size() && !refused(); ++i) {
            const Entry& entry = above[i];
            const std::size_t listed = entry.listId != 0 ? listedIndex(entry.listId) : noListed;
            const bool block = i + link + 1 <= lastBlock && boundsIsSpecial(entry.name);
            const bool copied = i + link + 1 < lastBlock && entry.formatting && listed != noListed;
            if (i + link + 1 <= lastBlock && !block && !copied) continue;
            if (copied) {
                ++estimate_.elements;
                estimate_.work += active_[listed].figures.copyCost();
            }
            push(entry.name, false, true, Content::html, entry.listId);
            if (i + link + 1 <= lastBlock) kept = stack_.size();
        }
        estimate_.elements += blocks;
        estimate_.work += blocks * linkCopy;
        popTo(kept);
    }

    // Takes the top entry off, leaving the list as it is.
    void dropTop() {
        const Entry& top = stack_.back();
        if (top.formatting) --formatting_;
        if (top.rawText) --rawTextOpen_;
        --openNames_[boundsLowered(top.name)];
        stack_.pop_back();
    }

    // How an entry meets a search through the open elements.
    enum class Meets { pass, stop, unknown };

    static Meets meets(const Entry& entry) {
        if (entry.base) return Meets::stop;
        if (entry.fake || !entry.certain || entry.formatting || entry.opaque) return Meets::unknown;
        return Meets::pass;
    }

    // A formatting element the estimate certainly has where it stands: the
    // searches for a list item and a paragraph pass it, and closing it
    // keeps it in the list, to be copied where the parser copies it.
    bool passableFormatting(const Entry& entry) const {
        return !tainted_ && entry.formatting && entry.certain && !entry.fake && !entry.opaque && !entry.base;
    }

    // Where each search stops, for an entry about to be pushed.
    void placeStops(Entry& entry) {
        const std::size_t index = stack_.size();
        const Entry* below = stack_.empty() ? nullptr : &stack_.back();
        const Meets meeting = meets(entry);
        const bool halts = meeting != Meets::pass;
        const bool haltsInline = halts && !passableFormatting(entry);
        const auto stop = [&](bool here, std::size_t Entry::*field) {
            return here || !below ? index : below->*field;
        };
        const std::uint32_t traits = boundsTraits(entry.name);
        entry.listStop = stop(haltsInline || (traits & boundsSpecialStop), &Entry::listStop);
        entry.paragraphStop = stop(haltsInline || (traits & boundsParagraphStop), &Entry::paragraphStop);
        // A formatting element opened where the parser reads the body or a
        // cell, not a table's rows, leaves it reading there: the searches
        // for where a table or its parts go pass it.
        bool haltsTable = halts;
        if (halts && below && passableFormatting(entry)) {
            const Entry& reading = stack_[below->tableStop];
            haltsTable = !(reading.base ||
                           (meets(reading) == Meets::pass && boundsIsOneOf(reading.name, {"td", "th", "caption"})));
        }
        entry.tableStop = stop(haltsTable || (traits & boundsTableStop), &Entry::tableStop);
    }

    // An open list item closes at the next item: the parser looks down the
    // open elements for one, past anything but the special elements other
    // than address, div and p.
    void closeListItem(std::initializer_list<std::string_view> targets) {
        const std::size_t k = stack_.back().listStop;
        const Entry& entry = stack_[k];
        const Meets meeting = meets(entry);
        if (meeting == Meets::stop) return;
        if (meeting == Meets::unknown) return taint();
        if (boundsIsOneOf(entry.name, targets)) popTo(k);
    }

    // An open paragraph in button scope closes before a block. With `pop`
    // false, only whether the parser may close one matters: it may, so the
    // estimate is tainted.
    void closeParagraph(bool pop) {
        const std::size_t k = stack_.back().paragraphStop;
        const Entry& entry = stack_[k];
        const Meets meeting = meets(entry);
        if (meeting == Meets::stop) return;
        if (meeting == Meets::unknown) return taint();
        if (boundsSameName(entry.name, "p")) return pop ? popTo(k) : taint();
    }

    // Whether the parser's current element has one of these names; where
    // the estimate cannot tell which element that is, it is tainted.
    bool currentIs(std::initializer_list<std::string_view> names) {
        const Entry& top = stack_.back();
        if (top.base) return false;
        if (!top.certain) {
            taint();
            return false;
        }
        return boundsIsOneOf(top.name, names);
    }

    // A table opened straight inside a table, its row groups or rows closes
    // that table.
    void checkNotInTableRows() {
        const Entry& entry = stack_[stack_.back().tableStop];
        const Meets meeting = meets(entry);
        if (meeting == Meets::stop) return;
        if (meeting == Meets::unknown) return taint();
        if (!boundsIsOneOf(entry.name, {"td", "th", "caption"})) taint();
    }

    // A table part goes where the parser puts it: it closes the cells, rows
    // and row groups it cannot stand in, and the parser adds the row group
    // and row it needs. Outside a table the parser drops it.
    void placeTablePart(std::string_view name) {
        const bool cell = boundsIsOneOf(name, {"td", "th"});
        const bool row = boundsIsOneOf(name, {"tr"});
        const bool column = boundsIsOneOf(name, {"col"});
        for (std::size_t k = stack_.back().tableStop;; k = stack_[k - 1].tableStop) {
            const Entry& entry = stack_[k];
            const Meets meeting = meets(entry);
            if (meeting == Meets::stop) {
                // No table: dropped, though still counted.
                push(name, false, false, Content::other);
                placed_ = true;
                return;
            }
            if (meeting == Meets::unknown && !(entry.certain && boundsIsOneOf(entry.name, {"colgroup"}))) {
                return taint();
            }
            const std::string_view at = entry.name;
            const bool rowGroup = boundsIsOneOf(at, {"tbody", "thead", "tfoot"});
            const bool standsHere = boundsIsOneOf(at, {"table"}) || (rowGroup && (cell || row)) ||
                                    (cell && boundsIsOneOf(at, {"tr"})) || (column && boundsIsOneOf(at, {"colgroup"}));
            if (!standsHere) continue;
            popTo(k + 1);
            placed_ = true;
            if (column) {
                if (!boundsIsOneOf(at, {"colgroup"})) pushImplied("colgroup", true, Content::other);
                note(stack_.size() + 1);
                return;
            }
            if ((cell || row) && boundsIsOneOf(at, {"table"})) pushImplied("tbody", true, Content::html);
            if (cell && !boundsIsOneOf(at, {"tr"})) pushImplied("tr", true, Content::html);
            push(name, false, true, boundsIsOneOf(name, {"colgroup"}) ? Content::other : Content::html);
            return;
        }
    }

    // Whether an entry of this name is open.
    bool holds(std::string_view name) const {
        const auto found = openNames_.find(boundsLowered(name));
        return found != openNames_.end() && found->second > 0;
    }

    void close(std::string_view name) {
        if (refused()) return;
        if (boundsIsOneOf(name, {"br"})) reconstruct();  // read as a line break's start tag
        if (refused()) return;
        if (boundsIsFormatting(name) && !tainted_) {
            // The parser's end tag of a formatting element acts on the last
            // one in the list: one closed already is only taken off it.
            const std::size_t k = lastListed(name);
            if (k != noListed && !active_[k].open) return unlist(k);
        }
        if (boundsIsOneOf(name, {"form"})) formOpen_ = false;
        // A stray end tag of a paragraph or a line break makes an element.
        if (boundsIsOneOf(name, {"p", "br"})) note(stack_.size() + 1);
        if (boundsIsOneOf(name, {"html", "body"})) return;
        // An option group's end tag closes the option left open in it (in a
        // select by the select's rule, elsewhere as an element that is not
        // special).
        if (boundsIsOneOf(name, {"optgroup"}) && !tainted_ && stack_.size() > 2) {
            const Entry& top = stack_.back();
            const Entry& group = stack_[stack_.size() - 2];
            if (!top.base && top.certain && !top.fake && boundsIsOneOf(top.name, {"option"}) && !group.base &&
                group.certain && !group.fake && boundsIsOneOf(group.name, {"optgroup"})) {
                popTo(stack_.size() - 1);
            }
        }
        const bool certainlyClosed = closeNamed(name);
        // The parser may have closed an element the estimate keeps, unless
        // the end tag of a formatting element it no longer lists meets a
        // special element first: the parser ignores it then.
        if (!tainted_ && !certainlyClosed && holds(name) &&
            !(boundsIsFormatting(name) && lastListed(name) == noListed && ignoredEndTag(name))) {
            taint();
        }
    }

    // Whether the parser's search for an open element of this name, from
    // the current one down, certainly meets a special element first.
    bool ignoredEndTag(std::string_view name) const {
        for (std::size_t k = stack_.size(); k-- > 0;) {
            const Entry& entry = stack_[k];
            if (entry.base) return true;
            if (entry.fake) continue;
            if (!entry.certain || entry.opaque || boundsSameName(entry.name, name)) return false;
            if (boundsIsSpecial(entry.name)) return true;
        }
        return true;
    }

    // Returns whether the element the parser closes is the one the estimate
    // closed.
    bool closeNamed(std::string_view name) {
        if (boundsSameName(stack_.back().name, name) && !stack_.back().base) {
            const bool certain = stack_.back().certain && !stack_.back().fake;
            popTo(stack_.size() - 1, true);
            return certain;
        }
        if (!boundsClosesThrough(name)) return false;
        const bool tableParts = boundsClosesTableParts(name);
        for (std::size_t k = stack_.size(); k-- > 0;) {
            const Entry& entry = stack_[k];
            if (entry.base) return false;
            const bool target = tainted_ ? !entry.fake : entry.certain && !entry.fake;
            if (target && boundsSameName(entry.name, name)) {
                popTo(k);
                return true;
            }
            if (!boundsMayBeLeftOpen(entry.name, tableParts) && !passableFormatting(entry)) return false;
        }
        return false;
    }

    void push(std::string_view name, bool fake, bool certain, Content content, std::size_t listId = 0) {
        if (refused()) return;
        if (fake && boundsNeverOpen(name)) {
            // Never kept open, but made where the parser reads it (a CDATA
            // it ends at its first ">" hides no line break).
            return note(stack_.size() + 1);
        }
        const std::uint32_t traits = boundsTraits(name);
        Entry entry{name, fake, (traits & boundsFormatting) != 0, certain && !fake, content};
        entry.opaque = traits & boundsOpaque;
        entry.rawText = traits & boundsRawText;
        entry.listId = listId;
        if (!fake && boundsIsMarker(name)) {
            // Where the estimate cannot tell whether the parser made the
            // element, it cannot tell where the list's marker stands.
            if (!entry.certain) taint();
            entry.marker = true;
            active_.push_back(Listed{name, {}, 0, false, true});
        }
        placeStops(entry);
        stack_.push_back(entry);
        if (entry.formatting) ++formatting_;
        if (entry.rawText) ++rawTextOpen_;
        ++openNames_[boundsLowered(name)];
        note(stack_.size());
    }

    // An element the parser adds without a tag.
    void pushImplied(std::string_view name, bool certain, Content content) {
        ++estimate_.elements;
        push(name, false, certain, content);
    }

    // Closes the entries above `size`. A formatting element closed by its
    // own end tag (`unlisting`) leaves the list; one closed around it stays
    // there, closed, and a marker's element takes the list back to before
    // the marker. Once tainted, the list only loses what end tags close.
    void popTo(std::size_t size, bool unlisting = false) {
        while (stack_.size() > size && !stack_.back().base) {
            const Entry& top = stack_.back();
            if (top.formatting) --formatting_;
            if (top.rawText) --rawTextOpen_;
            --openNames_[boundsLowered(top.name)];
            if (top.listId != 0) {
                const std::size_t k = listedIndex(top.listId);
                if (k != noListed && unlisting) {
                    unlist(k);
                } else if (k != noListed && !tainted_) {
                    active_[k].open = false;
                    ++dormant_;
                }
            }
            if (top.marker && !tainted_) clearToMarker();
            stack_.pop_back();
        }
    }

    static constexpr std::size_t noListed = static_cast<std::size_t>(-1);

    std::size_t listedIndex(std::size_t id) const {
        for (std::size_t k = active_.size(); k-- > 0;) {
            if (active_[k].id == id) return k;
        }
        return noListed;
    }

    // The last formatting element of this name after the last marker.
    std::size_t lastListed(std::string_view name) const {
        for (std::size_t k = active_.size(); k-- > 0;) {
            if (active_[k].marker) break;
            if (boundsSameName(active_[k].name, name)) return k;
        }
        return noListed;
    }

    void unlist(std::size_t k) {
        if (!active_[k].open && !active_[k].marker && !tainted_) --dormant_;
        listedCopyCost_ -= active_[k].figures.copyCost();
        active_.erase(active_.begin() + static_cast<std::ptrdiff_t>(k));
    }

    void clearToMarker() {
        while (!active_.empty()) {
            const bool marker = active_.back().marker;
            unlist(active_.size() - 1);
            if (marker) break;
        }
    }

    // The parser copies the formatting elements closed after the last open
    // one (or the last marker) into the current element, in order, before
    // text and most start tags. Where the estimate does not know the current
    // element well enough to tell, it is tainted.
    void reconstruct() {
        if (tainted_ || dormant_ == 0 || refused()) return;
        const Entry& top = stack_.back();
        if (top.certain && !top.fake && top.selectPart) return;
        if (!top.certain || top.fake || top.content != Content::html) return taint();
        std::size_t first = active_.size();
        while (first > 0 && !active_[first - 1].open && !active_[first - 1].marker) --first;
        for (std::size_t k = first; k < active_.size() && !refused(); ++k) {
            active_[k].open = true;
            --dormant_;
            ++estimate_.elements;
            estimate_.work += active_[k].figures.copyCost();
            push(active_[k].name, false, true, Content::html, active_[k].id);
        }
    }

    // A formatting element about to be opened joins the list; the parser
    // first compares its attributes with those of every element of its
    // name there, after the last marker (any, once tainted), and where
    // three of them match, drops the earliest. Where the estimate cannot
    // tell whether they match, it is tainted. Returns the element's entry.
    std::size_t listFormatting(std::string_view name, const FormattingFigures& figures) {
        if (refused()) return 0;
        const std::size_t m = figures.attributes;
        // Elements whose attributes match (known to), or may match.
        std::size_t matching = 0;
        std::size_t mayMatch = 0;
        std::size_t earliestMatch = noListed;
        for (std::size_t k = active_.size(); k-- > 0;) {
            const Listed& other = active_[k];
            if (other.marker) {
                if (!tainted_) break;
                continue;
            }
            if (!boundsSameName(other.name, name)) continue;
            const std::size_t n = other.figures.attributes;
            estimate_.attributeComparisons += m * n;
            // Each name compared reads at most the other name and the byte
            // that ends it; each value, at most the other value.
            estimate_.work += m * (other.figures.nameBytes + n) + (m > 0 ? other.figures.valueBytes + n : 0);
            // Tags written alike match, and so do tags without attributes;
            // one without and one with never do. Any others may: a name
            // written twice in a tag is kept once.
            if ((m == 0 && n == 0) || other.figures.written == figures.written) {
                ++matching;
                earliestMatch = k;
            } else if (m > 0 && n > 0) {
                ++mayMatch;
            }
        }
        if (estimate_.work > HTMLBounds::maxWork) {
            estimate_.refusal = "The page gives its tags too many attributes to be read (more work than " +
                                std::to_string(HTMLBounds::maxWork) + " steps).";
            return 0;
        }
        if (!tainted_ && mayMatch > 0 && matching + mayMatch >= 3) {
            taint();
        } else if (!tainted_ && matching >= 3) {
            unlist(earliestMatch);
        }
        active_.push_back(Listed{name, figures, nextListId_, true, false});
        listedCopyCost_ += figures.copyCost();
        return nextListId_++;
    }

    // The attributes of a tag whose name ends at `from`, read as the
    // tokenizer reads them up to the tag's end or `to`. Each byte read
    // counts as work: the estimate reads a tag only where the parser may
    // read it too.
    FormattingFigures formattingFigures(std::size_t from, std::size_t to) {
        FormattingFigures figures;
        TagState state = TagState::beforeAttribute;
        for (std::size_t p = from; p < to && p < html_.size(); ++p) {
            const char c = html_[p];
            const TagStep move = boundsTagStep(state, c);
            if (move.startsAttribute) ++figures.attributes;
            if (move.next == TagState::attribute) figures.nameBytes += c == '\0' ? 3 : 1;
            const bool inValue = move.next == TagState::doubleQuoted || move.next == TagState::singleQuoted ||
                                 move.next == TagState::unquoted;
            if (inValue && !(state == TagState::beforeValue && (c == '"' || c == '\''))) figures.valueBytes += 3;
            state = move.next;
            if (state == TagState::ended) break;
            if (++estimate_.work > HTMLBounds::maxWork) {
                estimate_.refusal = "The page gives its tags too many attributes to be read (more work than " +
                                    std::to_string(HTMLBounds::maxWork) + " steps).";
                break;
            }
        }
        figures.nameBytes += figures.attributes;
        figures.valueBytes += figures.attributes;
        figures.written = html_.substr(from, std::min(to, html_.size()) - from);
        return figures;
    }

    // The depth of an element made with `depth` elements around it.
    void note(std::size_t depth) {
        if (depth > estimate_.depth) estimate_.depth = depth;
        if (depth > HTMLBounds::maxDepth && !refused()) {
            estimate_.refusal = "The page nests more than " + std::to_string(HTMLBounds::maxDepth) + " elements deep.";
        }
    }

    // From here the estimate follows the parser no more. The formatting
    // elements closed but still listed may be copied anywhere later: they
    // are counted open from here on.
    void taint() {
        if (tainted_) return;
        tainted_ = true;
        for (Listed& listed : active_) {
            if (listed.open || listed.marker) continue;
            listed.open = true;
            push(listed.name, false, false, Content::other, listed.id);
        }
        dormant_ = 0;
    }

    void text() {
        reconstruct();
        work();
    }

    // Each tag and piece of text: the parser's scope checks, and the copies
    // of formatting elements it may make there.
    void work() {
        if (refused()) return;
        estimate_.elements += formatting_ + dormant_;
        estimate_.work += stack_.size() * (formatting_ + dormant_ + 1);
        // Once the estimate no longer follows the list, any element in it
        // may be copied here, attributes and all.
        if (tainted_) estimate_.work += listedCopyCost_;
        if (estimate_.work > HTMLBounds::maxWork) {
            estimate_.refusal =
                "The page keeps too many elements open around its tags and text to be read (more work than " +
                std::to_string(HTMLBounds::maxWork) + " steps).";
        }
    }

    std::string_view html_;
    HTMLBounds::Estimate& estimate_;
    std::vector<Entry> stack_;
    std::unordered_map<std::string, std::size_t> openNames_;
    std::size_t formatting_ = 0;
    std::size_t rawTextOpen_ = 0;
    // The list of active formatting elements, as far as the estimate
    // follows it, and how many of its elements are closed.
    std::vector<Listed> active_;
    std::size_t nextListId_ = 1;
    std::size_t dormant_ = 0;
    // What copying every element in the list costs.
    std::size_t listedCopyCost_ = 0;
    // Whether the page's markup being read as text may be read as tags.
    bool fakesMayBeReal_ = false;
    bool formOpen_ = false;
    bool tainted_ = false;
    // Whether the table part being opened was placed where the parser puts
    // it.
    bool placed_ = false;
    Quirks quirks_ = Quirks::unknown;
};

}  // namespace

HTMLBounds::Estimate HTMLBounds::estimate(std::string_view html) {
    Estimate estimate;
    if (html.size() > maxBytes) {
        estimate.refusal = "The page is " + std::to_string(html.size()) + " bytes long; a page may hold at most " +
                           std::to_string(maxBytes) + " bytes.";
        return estimate;
    }
    HTMLAttributeEstimate attributes(html);
    attributes.run();
    estimate.attributeComparisons = attributes.comparisons();
    estimate.work = attributes.work();
    // Each tag may make an element, and each formatting end tag (or "a" or
    // "nobr" start tag) up to 32 copies: eight rounds of the parser's
    // repair of misnested formatting, each copying the formatting element
    // and at most three elements inside it.
    constexpr std::size_t copiesPerRepair = 32;
    // The html, head and body elements are always made.
    estimate.elements = 3 + attributes.starts() + copiesPerRepair * attributes.formattingEnds();
    if (estimate.work > maxWork) {
        estimate.refusal = "The page gives its tags too many attributes to be read (more work than " +
                           std::to_string(maxWork) + " steps).";
        return estimate;
    }
    HTMLNestingEstimate(html, estimate).run();
    return estimate;
}

std::optional<std::string> HTMLBounds::refusal(std::string_view html) {
    return estimate(html).refusal;
}

}  // namespace web
