#include "web/HTMLBounds.h"

#include <initializer_list>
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
                                "th",      "caption"});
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

class HTMLNestingEstimate {
public:
    explicit HTMLNestingEstimate(std::string_view html) : html_(html) {}

    std::optional<std::string> run() {
        std::size_t i = 0;
        const std::size_t n = html_.size();
        while (i < n && !refusal_) {
            const std::size_t lt = html_.find('<', i);
            if ((lt == std::string_view::npos ? n : lt) > i) work();
            if (lt == std::string_view::npos) break;
            i = next(lt);
        }
        return refusal_;
    }

private:
    struct Entry {
        std::string_view name;
        // Opened where the tokenizer reads no tag (a comment, an attribute
        // value): kept, but never closed through.
        bool fake;
        bool formatting;
    };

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
            if (html_.substr(lt + 2, 2) == "--") return skipTo(lt + 4, "-->");
            // CDATA ends at "]]>" in foreign content and at the first ">"
            // elsewhere: reading to the later end credits no end tag the
            // parser might not see.
            if (html_.substr(lt + 2, 7) == "[CDATA[") return skipTo(lt + 9, "]]>");
            return skipTo(lt + 2, ">");
        }
        if (at(lt + 1) == '?') return skipTo(lt + 2, ">");
        return lt + 1;
    }

    // A comment, declaration or bogus comment: its end is the first
    // `terminator` (the latest end the tokenizer may give it).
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
        const std::size_t nameFrom = lt + 1;
        const std::size_t nameTo = nameEnd(nameFrom);
        const std::size_t end = tagEnd(nameTo);
        fakesIn(nameFrom, end == std::string_view::npos ? html_.size() : end);
        open(html_.substr(nameFrom, nameTo - nameFrom), false);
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
        close(html_.substr(nameFrom, nameTo - nameFrom));
        work();
        return end;
    }

    // Where a tag whose name ends at `p` ends (after its ">"), by the
    // tokenizer's attribute states; npos when the page ends first.
    std::size_t tagEnd(std::size_t p) const {
        enum class State { beforeName, name, afterName, beforeValue, doubleQuoted, singleQuoted, unquoted, afterQuoted,
                           selfClosing };
        State state = State::beforeName;
        const std::size_t n = html_.size();
        while (p < n) {
            const char c = html_[p];
            switch (state) {
                case State::beforeName:
                    if (c == '>') return p + 1;
                    if (c == '/') {
                        state = State::selfClosing;
                    } else if (!boundsIsSpace(c)) {
                        state = State::name;
                    }
                    ++p;
                    break;
                case State::name:
                    if (c == '>') return p + 1;
                    if (boundsIsSpace(c)) state = State::afterName;
                    if (c == '/') state = State::selfClosing;
                    if (c == '=') state = State::beforeValue;
                    ++p;
                    break;
                case State::afterName:
                    if (c == '>') return p + 1;
                    if (c == '/') {
                        state = State::selfClosing;
                    } else if (c == '=') {
                        state = State::beforeValue;
                    } else if (!boundsIsSpace(c)) {
                        state = State::name;
                    }
                    ++p;
                    break;
                case State::beforeValue:
                    if (c == '>') return p + 1;
                    if (c == '"') {
                        state = State::doubleQuoted;
                    } else if (c == '\'') {
                        state = State::singleQuoted;
                    } else if (!boundsIsSpace(c)) {
                        state = State::unquoted;
                    }
                    ++p;
                    break;
                case State::doubleQuoted:
                    if (c == '"') state = State::afterQuoted;
                    ++p;
                    break;
                case State::singleQuoted:
                    if (c == '\'') state = State::afterQuoted;
                    ++p;
                    break;
                case State::unquoted:
                    if (c == '>') return p + 1;
                    if (boundsIsSpace(c)) state = State::beforeName;
                    ++p;
                    break;
                case State::afterQuoted:
                    if (c == '>') return p + 1;
                    if (boundsIsSpace(c)) {
                        state = State::beforeName;
                        ++p;
                    } else if (c == '/') {
                        state = State::selfClosing;
                        ++p;
                    } else {
                        state = State::beforeName;  // read again there
                    }
                    break;
                case State::selfClosing:
                    if (c == '>') return p + 1;
                    state = State::beforeName;  // read again there
                    break;
            }
        }
        return std::string_view::npos;
    }

    // Every "<" and letter inside text the tokenizer does not read as tags.
    // Such a name is read no further than the longest name that is void or
    // formatting, all that matters of it: reading each to its end would
    // read the same text again for every "<" in it.
    void fakesIn(std::size_t from, std::size_t to) {
        constexpr std::size_t longestNameThatMatters = 8;
        for (std::size_t p = html_.find('<', from); p < to && !refusal_; p = html_.find('<', p + 1)) {
            if (p + 1 < html_.size() && boundsIsLetter(html_[p + 1])) {
                std::size_t nameTo = p + 1;
                while (nameTo < html_.size() && nameTo - (p + 1) <= longestNameThatMatters &&
                       !boundsIsSpace(html_[nameTo]) && html_[nameTo] != '/' && html_[nameTo] != '>') {
                    ++nameTo;
                }
                open(html_.substr(p + 1, nameTo - (p + 1)), true);
            }
        }
    }

    void open(std::string_view name, bool fake) {
        if (refusal_ || boundsNeverOpen(name)) return;
        const bool formatting = boundsIsFormatting(name);
        stack_.push_back({name, fake, formatting});
        if (formatting) ++formatting_;
        if (stack_.size() > HTMLBounds::maxDepth) {
            refusal_ = "The page nests more than " + std::to_string(HTMLBounds::maxDepth) + " elements deep.";
        }
    }

    void close(std::string_view name) {
        if (stack_.empty() || boundsIsOneOf(name, {"html", "body"})) return;
        if (boundsSameName(stack_.back().name, name)) {
            popTo(stack_.size() - 1);
            return;
        }
        if (!boundsClosesThrough(name)) return;
        const bool tableParts = boundsClosesTableParts(name);
        for (std::size_t k = stack_.size(); k-- > 0;) {
            const Entry& entry = stack_[k];
            if (!entry.fake && boundsSameName(entry.name, name)) {
                popTo(k);
                return;
            }
            if (!boundsMayBeLeftOpen(entry.name, tableParts)) return;
        }
    }

    void popTo(std::size_t size) {
        while (stack_.size() > size) {
            if (stack_.back().formatting) --formatting_;
            stack_.pop_back();
        }
    }

    void work() {
        if (refusal_) return;
        work_ += stack_.size() * (formatting_ + 1);
        if (work_ > HTMLBounds::maxWork) {
            refusal_ =
                "The page keeps too many elements open around its tags and text to be read (more work than " +
                std::to_string(HTMLBounds::maxWork) + " steps).";
        }
    }

    std::string_view html_;
    std::vector<Entry> stack_;
    std::size_t formatting_ = 0;
    std::size_t work_ = 0;
    std::optional<std::string> refusal_;
};

}  // namespace

std::optional<std::string> HTMLBounds::refusal(std::string_view html) {
    if (html.size() > maxBytes) {
        return "The page is " + std::to_string(html.size()) + " bytes long; a page may hold at most " +
               std::to_string(maxBytes) + " bytes.";
    }
    return HTMLNestingEstimate(html).run();
}

}  // namespace web
