/*
 * Turns the bytes of a strings table into a sorted map from key to value. The first bytes choose
 * the path: a property list goes to PropertyList::parse and its dictionary is copied out, while
 * other input is brought to UTF-8, checked, and handed to a hand-written parser. That parser moves
 * one cursor forward through the text and throws at the first malformed entry, so no partial table
 * gets out. Line numbers are worked out from the cursor at the moment of failure, which is why
 * some error paths move it back first.
 */
#include "foundation/StringsFile.h"

#include <cctype>

#include "foundation/FileIO.h"
#include "foundation/PropertyList.h"
#include "foundation/Text.h"

namespace foundation {

namespace {

// Turns UTF-16 with a byte-order mark into UTF-8; a lone surrogate becomes
// U+FFFD, a trailing odd byte is an error.
std::string stringsFromUtf16(std::string_view bytes, bool bigEndian) {
    if (bytes.size() % 2 != 0) throw StringsFileError(0, "UTF-16 strings table has an odd number of bytes");
    auto unit = [&](std::size_t i) {
        // Where char is signed, a byte such as 0xE9 would become negative and spill ones into the
        // upper bits of the combined unit; the cast prevents that.
        auto a = static_cast<unsigned char>(bytes[i]);
        auto b = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<char32_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
    };
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        char32_t u = unit(i);
        // The bound i + 3 keeps both bytes of the second unit inside the input. A high surrogate
        // at the very end, or one not followed by a low one, drops through and is appended alone.
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
            char32_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                Text::appendScalar(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        Text::appendScalar(out, u);  // a lone surrogate appends U+FFFD
    }
    return out;
}

bool stringsIsUnquotedChar(char c) {
    // std::isalnum is undefined for negative arguments other than EOF, hence the cast.
    auto u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '_' || c == '$' || c == '+' || c == '/' || c == ':' || c == '.' || c == '-';
}

// Serves a single parse() call, since the cursor is not rewound. The text must already be valid
// UTF-8: quoted bytes are copied through without another check.
class StringsParser {
public:
    explicit StringsParser(std::string_view text) : text_(text) {}

    StringsFile::Table parse() {
        StringsFile::Table table;
        for (;;) {
            skipSpaceAndComments();
            if (atEnd()) break;
            std::string key = readString("a key");
            skipSpaceAndComments();
            std::string value;
            if (!atEnd() && peek() == '=') {
                ++pos_;
                skipSpaceAndComments();
                if (atEnd()) fail("expected a value after '='");
                value = readString("a value");
                skipSpaceAndComments();
            } else {
                // Copies the key instead of moving it, because the error message and the insertion
                // below still need it.
                value = key;
            }
            if (atEnd() || peek() != ';') fail("expected ';' after the entry for \"" + key + "\"");
            ++pos_;
            table.insert_or_assign(std::move(key), std::move(value));
        }
        return table;
    }

private:
    bool atEnd() const { return pos_ >= text_.size(); }
    char peek() const { return text_[pos_]; }

    [[noreturn]] void fail(const std::string& message) const {
        std::size_t line = 1;
        for (std::size_t i = 0; i < pos_ && i < text_.size(); ++i) {
            if (text_[i] == '\n') ++line;
        }
        throw StringsFileError(line, "Strings table, line " + std::to_string(line) + ": " + message);
    }

    void skipSpaceAndComments() {
        while (!atEnd()) {
            char c = peek();
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
                ++pos_;
            } else if (text_.substr(pos_, 2) == "//") {
                while (!atEnd() && peek() != '\n') ++pos_;
            } else if (text_.substr(pos_, 2) == "/*") {
                std::size_t end = text_.find("*/", pos_ + 2);
                if (end == std::string_view::npos) fail("comment is not closed");
                pos_ = end + 2;
            } else {
                break;
            }
        }
    }

    // The caller must have checked atEnd(), as peek() reads without a bounds check. `what` serves
    // only the error message. An unquoted run has at least one character, but a quoted string may
    // be empty.
    std::string readString(const char* what) {
        if (peek() == '"') return readQuoted();
        if (!stringsIsUnquotedChar(peek())) {
            fail(std::string("expected ") + what + ", found '" + std::string(1, peek()) + "'");
        }
        std::size_t start = pos_;
        while (!atEnd() && stringsIsUnquotedChar(peek())) ++pos_;
        return std::string(text_.substr(start, pos_ - start));
    }

    std::string readQuoted() {
        std::size_t start = pos_;
        ++pos_;  // opening quote
        std::string out;
        char32_t pendingHigh = 0;  // a \U high surrogate waiting for its low half
        // Called before anything else is appended, so an unpaired high surrogate leaves its U+FFFD
        // in its own place, ahead of the text that follows it. With nothing pending it does
        // nothing.
        auto flushHigh = [&] {
            if (pendingHigh) Text::appendScalar(out, 0xFFFD);
            pendingHigh = 0;
        };
        for (;;) {
            if (atEnd()) {
                // Moves the cursor back to the opening quote, so the error names the line where
                // the string began and not the end of the text.
                pos_ = start;
                fail("string is not closed");
            }
            char c = text_[pos_++];
            if (c == '"') break;
            if (c != '\\') {
                flushHigh();
                // Raw newlines and multi-byte characters are kept as they are. Copying byte by
                // byte cannot mistake part of a character for a quote or backslash, since every
                // byte of a multi-byte UTF-8 sequence is 0x80 or above.
                out += c;
                continue;
            }
            if (atEnd()) {
                pos_ = start;
                fail("string is not closed");
            }
            char e = text_[pos_++];
            if (e == 'U' || e == 'u') {
                char32_t code = 0;
                int digits = 0;
                while (digits < 4 && !atEnd() && std::isxdigit(static_cast<unsigned char>(peek()))) {
                    char h = text_[pos_++];
                    // Each digit shifts the earlier ones up by four bits: for 00e9 the last two
                    // steps give 14, then 14 * 16 + 9 = 233, which is U+00E9.
                    code =
                        code * 16 + static_cast<char32_t>(std::isdigit(static_cast<unsigned char>(h))
                                                              ? h - '0'
                                                              : std::tolower(static_cast<unsigned char>(h)) - 'a' + 10);
                    ++digits;
                }
                if (digits == 0) fail("\\U without hexadecimal digits");
                if (code >= 0xD800 && code <= 0xDBFF) {
                    flushHigh();
                    pendingHigh = code;
                } else if (code >= 0xDC00 && code <= 0xDFFF && pendingHigh) {
                    // For \UD83D\UDE00 the halves contribute 0x3D << 10 = 0xF400 and 0x200, and
                    // adding 0x10000 gives U+1F600.
                    Text::appendScalar(out, 0x10000 + ((pendingHigh - 0xD800) << 10) + (code - 0xDC00));
                    pendingHigh = 0;
                } else {
                    flushHigh();
                    // A low surrogate with no high one before it also lands here, and appendScalar
                    // turns it into U+FFFD.
                    Text::appendScalar(out, code);
                }
                continue;
            }
            flushHigh();
            if (e >= '0' && e <= '7') {
                int code = e - '0';
                // Takes at most two more octal digits. The result is a code point, not a raw byte:
                // \351 is 3 * 64 + 5 * 8 + 1 = 233 and is stored as the two UTF-8 bytes of U+00E9.
                for (int k = 0; k < 2 && !atEnd() && peek() >= '0' && peek() <= '7'; ++k) {
                    code = code * 8 + (text_[pos_++] - '0');
                }
                Text::appendScalar(out, static_cast<char32_t>(code));
                continue;
            }
            switch (e) {
                case 'n':
                    out += '\n';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 'a':
                    out += '\a';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'v':
                    out += '\v';
                    break;
                default:
                    out += e;
                    break;  // \" \' \\ and any other character stand for themselves
            }
        }
        flushHigh();
        return out;
    }

    // Not owned: the caller's buffer must outlive the parser.
    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace

StringsFile::Table StringsFile::parse(std::string_view bytes) {
    // A compiled table is a property list.
    std::string_view head = bytes.substr(0, 64);
    std::size_t firstNonSpace = head.find_first_not_of(" \t\r\n");
    if (bytes.substr(0, 6) == "bplist" ||
        (firstNonSpace != std::string_view::npos &&
         (head.substr(firstNonSpace, 5) == "<?xml" || head.substr(firstNonSpace, 6) == "<plist"))) {
        Value root;
        // Rethrown as StringsFileError so that callers meet one error type for a bad table,
        // whichever form it had.
        try {
            root = PropertyList::parse(bytes);
        } catch (const Error& e) {
            throw StringsFileError(0, "Compiled strings table: " + e.localizedDescription());
        }
        const Value::Dictionary* dict = root.dictionaryValue();
        if (!dict) throw StringsFileError(0, "Compiled strings table is not a dictionary");
        Table table;
        for (const auto& [key, value] : *dict) {
            if (!value.stringValue())
                throw StringsFileError(0, "Compiled strings table: value of \"" + key + "\" is not text");
            table.emplace(key, *value.stringValue());
        }
        return table;
    }

    std::string utf8;
    std::string_view text = bytes;
    if (bytes.substr(0, 2) == "\xFE\xFF" || bytes.substr(0, 2) == "\xFF\xFE") {
        // The test above has matched both mark bytes, so the first alone settles the byte order.
        // The converted text lives in `utf8`, which must stay in scope until the parser below has
        // finished.
        utf8 = stringsFromUtf16(bytes.substr(2), bytes[0] == '\xFE');
        text = utf8;
    } else if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        text = bytes.substr(3);
    }
    if (!Text::isValidUTF8(text)) {
        std::size_t line = 1;
        for (std::size_t pos = 0; pos < text.size();) {
            auto lead = static_cast<unsigned char>(text[pos]);
            std::size_t length = lead < 0x80                    ? 1
                                 : lead >= 0xC2 && lead <= 0xDF ? 2
                                 : lead >= 0xE0 && lead <= 0xEF ? 3
                                 : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                                : 0;
            if (length == 0 || !Text::isValidUTF8(text.substr(pos, length)) || pos + length > text.size()) break;
            if (text[pos] == '\n') ++line;
            pos += length;
        }
        throw StringsFileError(line, "Strings table, line " + std::to_string(line) + ": text is not valid UTF-8");
    }
    return StringsParser(text).parse();
}

StringsFile::Table StringsFile::read(const std::filesystem::path& path) {
    // Reading stays outside the try block, so file errors pass through unchanged; errors in the
    // table keep their line and gain the path.
    std::string bytes = FileIO::read(path);
    try {
        return parse(bytes);
    } catch (const StringsFileError& e) {
        throw StringsFileError(e.line(), e.localizedDescription() + " (" + path.string() + ")");
    }
}

}  // namespace foundation
