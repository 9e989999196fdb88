// Web pages built from the fuzzer's bytes rather than taken as they are:
// the bytes choose tags to open and close, text, markup that hides tags from
// the tree builder (comments, processing instructions, CDATA, declarations,
// attribute values, scripts and other raw text), long links, and how often a
// piece repeats, up to pages past the size a page may have. Deep nesting,
// hidden closers and repetition are what the parser's bounds must hold
// against; a plain byte fuzzer rarely builds them consistently enough to
// reach the parser's slow paths. Each page is parsed and, when read, laid
// out at a width chosen by the bytes.
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Harness.h"
#include "foundation/Error.h"
#include "web/DocumentLayout.h"
#include "web/HTMLBounds.h"
#include "web/HTMLDocument.h"
#include "web/WebError.h"

namespace {

constexpr std::array<std::string_view, 48> webpageTags = {
    "div", "p",        "b",     "i",      "a",        "span",   "x",      "table",    "tr",     "td",
    "th",  "tbody",    "caption", "ul",   "ol",       "li",     "dl",     "dd",       "pre",    "h1",
    "blockquote", "button", "select", "option", "svg", "math", "foreignObject", "template", "script", "style",
    "textarea", "title", "noscript", "iframe", "xmp", "form", "font", "nobr", "em", "u",
    "code", "br",      "hr",    "img",    "html",     "body",   "head",   "frameset"};

// What hides inside comments, instructions, CDATA, attribute values and raw
// text: tags that must not count there, and the ends of other markup.
constexpr std::array<std::string_view, 16> webpageHidden = {
    "</div>", "</b>", "<div>", "<b>", "</x>", "<x>", "</p>", "</table>",
    "\"",     "'",    ">",     "-->", "?>",  "]]>", "</script>", "<a href=x>"};

constexpr std::array<std::size_t, 8> webpageRepeats = {2, 3, 16, 100, 600, 5000, 40000, 300000};
constexpr std::array<std::size_t, 4> webpageHrefLengths = {10, 1000, 40000, 500000};

// Past the page limit, so that the size refusal is reached too.
constexpr std::size_t webpageMaxLength = web::HTMLBounds::maxBytes + (web::HTMLBounds::maxBytes >> 2);

class WebpageWriter {
public:
    explicit WebpageWriter(fuzz::ByteReader& bytes) : bytes_(bytes) {}

    std::string page() {
        std::string out;
        while (!bytes_.done() && out.size() < webpageMaxLength) out += piece(0);
        return out;
    }

private:
    std::string hidden() {
        std::string out;
        const int count = bytes_.next() % 4;
        for (int i = 0; i < count; ++i) out += bytes_.pick(webpageHidden);
        return out;
    }

    std::string attribute() {
        static constexpr std::array<std::string_view, 6> names = {"href", "id", "hidden", "class", "start", "x"};
        std::string out = " " + std::string(bytes_.pick(names));
        switch (bytes_.next() % 4) {
            case 0:
                return out;
            case 1:
                return out + "=\"" + hidden() + "\"";
            case 2:
                return out + "='" + hidden() + "'";
            default:
                return out + "=v" + hidden();
        }
    }

    std::string openTag() {
        const std::string_view name = bytes_.pick(webpageTags);
        open_.emplace_back(name);
        std::string out = "<" + std::string(name);
        const int attributes = bytes_.next() % 3;
        for (int i = 0; i < attributes; ++i) out += attribute();
        return out + (bytes_.next() % 8 == 0 ? "/>" : ">");
    }

    std::string closeTag() {
        if (!open_.empty() && bytes_.next() % 2 == 0) {
            std::string name = std::move(open_.back());
            open_.pop_back();
            return "</" + name + ">";
        }
        return "</" + std::string(bytes_.pick(webpageTags)) + ">";
    }

    std::string text() {
        static constexpr std::array<std::string_view, 8> texts = {"t", "word ", " ", "\n", "&amp;", "&#0;", "\xff",
                                                                  "long-long-long-long-long-long-long-long-word"};
        return std::string(bytes_.pick(texts));
    }

    std::string rawText() {
        static constexpr std::array<std::string_view, 5> names = {"script", "style", "textarea", "title", "xmp"};
        const std::string name(bytes_.pick(names));
        const std::string content = hidden();
        return "<" + name + ">" + content + (bytes_.next() % 4 == 0 ? "" : "</" + name + ">");
    }

    std::string stray() {
        static constexpr std::array<std::string_view, 8> strays = {"<", "</", "&", "<!", "</ >", "<a", "<?", "<!-"};
        return std::string(bytes_.pick(strays));
    }

    // Markup around hidden content; its end is sometimes left out, and the
    // rest of the page is then inside it. (The bytes are read in order:
    // hidden content first, then whether the end is written.)
    std::string around(std::string_view start, std::string_view terminator) {
        std::string out(start);
        out += hidden();
        if (bytes_.next() % 8 != 0) out += terminator;
        return out;
    }

    std::string piece(int level) {
        switch (bytes_.next() % 13) {
            case 0:
            case 1:
                return openTag();
            case 2:
                return closeTag();
            case 3:
                return text();
            case 4:
                return around("<!--", "-->");
            case 5:
                return around("<?p ", "?>");
            case 6:
                return around("<![CDATA[", "]]>");
            case 7:
                return around("<!x ", ">");
            case 8:
                return rawText();
            case 9:
                return stray();
            case 10:
                return "<a href=\"" + std::string(bytes_.pick(webpageHrefLengths), 'h') + "\">";
            case 11:
                return std::string(1, static_cast<char>(bytes_.next()));
            default:
                return repeat(level);
        }
    }

    // A few pieces written once and repeated.
    std::string repeat(int level) {
        if (level >= 2) return "";
        const std::size_t times = bytes_.pick(webpageRepeats);
        const int pieces = 1 + bytes_.next() % 4;
        std::string unit;
        for (int i = 0; i < pieces; ++i) unit += piece(level + 1);
        if (unit.empty()) return "";
        std::string out;
        for (std::size_t i = 0; i < times && out.size() < webpageMaxLength; ++i) out += unit;
        return out;
    }

    fuzz::ByteReader& bytes_;
    std::vector<std::string> open_;
};

}  // namespace

QEV_FUZZ_HARNESS(webpage) {
    fuzz::ByteReader bytes(data, size);
    // The widths of the views pages are shown in: laying text out costs
    // time with its count of lines, which a narrower view raises without
    // bound.
    const double width = 200.0 + bytes.next() * 2.0;
    const std::string page = WebpageWriter(bytes).page();
    std::optional<web::HTMLDocument> document;
    try {
        document.emplace(web::HTMLDocument::parse(page));
    } catch (const foundation::Error& error) {
        fuzz::check(error.domain() == web::errorDomain &&
                        error.code() == static_cast<std::int64_t>(web::ErrorCode::documentTooLarge),
                    "a page is refused only as too large");
        fuzz::check(!error.localizedDescription().empty(), "a refusal says why");
        return;
    }
    fuzz::check(page.size() <= web::HTMLBounds::maxBytes, "a page over the size bound is refused");
    const web::DocumentLayout layout(*document, width);
    const auto content = layout.contentSize();
    fuzz::check(std::isfinite(content.height) && content.height >= 0 && content.width >= width, "the page lays out");
    layout.linkAt({width / 2, content.height / 2});
}
