#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace web {

// How a stretch of text looks.
struct TextStyle {
    double fontSize = 16;
    bool bold = false;
    bool italic = false;
    bool monospace = false;
    bool underline = false;
    // The href of the link the text is in, as written; none outside links.
    // Shared by every run and every nested element of the link, however
    // long it is.
    std::shared_ptr<const std::string> link;

    // Links compare by their text.
    friend bool operator==(const TextStyle& a, const TextStyle& b) {
        return a.fontSize == b.fontSize && a.bold == b.bold && a.italic == b.italic && a.monospace == b.monospace &&
               a.underline == b.underline &&
               (a.link == b.link || (a.link && b.link && *a.link == *b.link));
    }
};

struct TextRun {
    std::string text;
    TextStyle style;
};

struct TableCell {
    std::vector<TextRun> runs;
    bool header = false;
};

// One box of the page, top to bottom: a run of text (a paragraph, heading,
// list item, preformatted block or the loose text between blocks), a
// horizontal rule, or a table row. Spacing is already worked out: margins of
// neighbouring and nested blocks collapse as the platform's default style
// sheet has them (body 8, paragraphs and lists 1em, headings their own em).
struct DocumentBlock {
    enum class Kind { text, rule, tableRow };
    Kind kind = Kind::text;
    // Collapsed margin above the block, and space below it that does not
    // collapse (a table's cell spacing).
    double spaceBefore = 0;
    double spaceAfter = 0;
    // From the body's content edges (lists, quotes and definitions indent).
    double indentLeft = 0;
    double indentRight = 0;
    // The block's own font size: a marker and an empty line use it.
    double fontSize = 16;
    // White space kept as written, lines never wrapped.
    bool preformatted = false;
    bool centered = false;
    // A list item's marker ("•", "3."), drawn left of the first line.
    std::string marker;
    // No text, but one line high (an empty list item, a lone <br>).
    bool emptyLine = false;
    std::vector<TextRun> runs;
    std::vector<TableCell> cells;
};

// An HTML document reduced to what the web view shows: its title and its
// text blocks in order, with inline styles (bold, italic, monospace, links,
// underline, sizes). Parsed with gumbo, which takes any input the way a
// browser does, so malformed markup still gives a document, within the
// bounds of HTMLBounds.
//
// Not shown: the head, scripts, styles, templates, embedded objects, form
// fields and elements marked `hidden`; images take no room (nothing is
// fetched). Style sheets and style attributes are not read.
class HTMLDocument {
public:
    // Any markup within the bounds gives a document (invalid UTF-8 is read
    // as the parser reads it); an empty input gives one without blocks.
    // Throws foundation::Error (errorDomain, ErrorCode::documentTooLarge)
    // with the reason for a page past one of HTMLBounds: its length, or
    // what the parser builds from it (ParserBudget).
    static HTMLDocument parse(std::string_view html);

    // The first <title>'s text with white space collapsed; empty when none.
    const std::string& title() const { return title_; }
    const std::vector<DocumentBlock>& blocks() const { return blocks_; }
    // The collapsed margin under the last block.
    double spaceAfter() const { return spaceAfter_; }

    // The text of every block, one line per block (cells joined by tabs).
    std::string text() const;

private:
    friend class HTMLDocumentBuilder;
    std::string title_;
    std::vector<DocumentBlock> blocks_;
    double spaceAfter_ = 0;
};

}  // namespace web
