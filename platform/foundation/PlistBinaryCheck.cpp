#include "foundation/PlistBinaryCheck.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace foundation::plist {

namespace {

constexpr const char* kBinaryMalformed = "Property list is malformed";
constexpr const char* kUnreadableSizes = "Property list is malformed: offsets or references not 1 to 8 bytes wide";
constexpr const char* kUnreadableLength = "Property list is malformed: a length or number wider than 8 bytes";
constexpr const char* kUnreadableInteger = "Property list is malformed: an integer wider than its value";
constexpr const char* kBinaryTooDeep = "Property list nests too deeply";
constexpr const char* kTooManyObjects = "Property list expands to too many objects";
constexpr const char* kTooManyBytes = "Property list expands to too many bytes of text and data";
constexpr const char* kNulKey = "Property list has a key holding U+0000";
constexpr const char* kChangedText =
    "Property list holds text that cannot be read whole (ASCII holding U+0000 or a lone UTF-16 surrogate)";

std::uint64_t readBigEndian(std::string_view bytes, std::size_t offset, std::size_t size) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
    return value;
}

// One object as libplist reads it: its kind (the marker's high nibble), the
// references it holds (a dictionary's keys first) and the bytes of text (as
// UTF-8) or data it holds.
struct BinaryObject {
    unsigned kind = 0;
    std::vector<std::uint64_t> refs;
    std::uint64_t bytes = 0;
    bool holdsNul = false;  // UTF-16 text holding U+0000
};

class BinaryReader {
public:
    explicit BinaryReader(std::string_view bytes) : bytes_(bytes) {}

    // Reads the header and trailer; the reason when they cannot be read.
    const char* readTrailer() {
        if (!bytes_.starts_with("bplist00") || bytes_.size() < 8 + 1 + 32) return kBinaryMalformed;
        trailer_ = bytes_.size() - 32;
        offsetSize_ = static_cast<unsigned char>(bytes_[trailer_ + 6]);
        refSize_ = static_cast<unsigned char>(bytes_[trailer_ + 7]);
        // libplist reads wider sizes as well, by rules of its own.
        if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8) return kUnreadableSizes;
        count_ = readBigEndian(bytes_, trailer_ + 8, 8);
        top_ = readBigEndian(bytes_, trailer_ + 16, 8);
        table_ = readBigEndian(bytes_, trailer_ + 24, 8);
        if (count_ == 0 || count_ > bytes_.size() || top_ >= count_ || table_ < 8 || table_ > trailer_ ||
            (trailer_ - table_) / offsetSize_ < count_) {
            return kBinaryMalformed;
        }
        return nullptr;
    }

    std::uint64_t count() const { return count_; }
    std::uint64_t top() const { return top_; }

    // Object `index` read whole, or the reason it cannot be.
    const char* read(std::uint64_t index, BinaryObject& object) const {
        const std::uint64_t offset = readBigEndian(bytes_, static_cast<std::size_t>(table_ + index * offsetSize_),
                                                   offsetSize_);
        if (offset < 8 || offset >= trailer_) return kBinaryMalformed;
        std::size_t pos = static_cast<std::size_t>(offset);
        const auto marker = static_cast<unsigned char>(bytes_[pos++]);
        object.kind = marker >> 4;
        const unsigned low = marker & 0x0F;
        switch (object.kind) {
            case 0x0:  // false, true; libplist reads no other
                return low == 0x8 || low == 0x9 ? nullptr : kBinaryMalformed;
            case 0x1: {  // integers of 1, 2, 4, 8 or 16 bytes
                if (low > 4) return kUnreadableLength;
                const std::size_t size = std::size_t{1} << low;
                if (!available(pos, size)) return kBinaryMalformed;
                // libplist keeps the low 8 bytes of 16: they must be the value.
                if (size == 16) {
                    const std::uint64_t high = readBigEndian(bytes_, pos, 8);
                    const bool negative = (static_cast<unsigned char>(bytes_[pos + 8]) & 0x80) != 0;
                    if (high != (negative ? ~std::uint64_t{0} : 0)) return kUnreadableInteger;
                }
                return nullptr;
            }
            case 0x2:  // reals of 4 or 8 bytes
                return (low == 2 || low == 3) && available(pos, std::size_t{1} << low) ? nullptr : kBinaryMalformed;
            case 0x3:  // dates: an 8-byte real
                return low == 3 && available(pos, 8) ? nullptr : kBinaryMalformed;
            case 0x8: {  // UIDs of 1 to 8 bytes, read as integers
                const std::size_t size = low + 1;
                if (size > 8) return kUnreadableLength;
                if (!available(pos, size)) return kBinaryMalformed;
                return size == 8 && (static_cast<unsigned char>(bytes_[pos]) & 0x80) ? kUnreadableInteger : nullptr;
            }
            case 0x4:
            case 0x5:
            case 0x6:
            case 0xA:
            case 0xC:  // a set, which libplist reads as an array
            case 0xD:
                break;
            default:
                return kBinaryMalformed;
        }
        std::uint64_t length = low;
        if (low == 0x0F) {
            if (!available(pos, 1)) return kBinaryMalformed;
            const auto lengthMarker = static_cast<unsigned char>(bytes_[pos++]);
            if ((lengthMarker >> 4) != 0x1) return kBinaryMalformed;
            if ((lengthMarker & 0x0F) > 3) return kUnreadableLength;
            const std::size_t size = std::size_t{1} << (lengthMarker & 0x0F);
            if (!available(pos, size)) return kBinaryMalformed;
            length = readBigEndian(bytes_, pos, size);
            pos += size;
        }
        const std::size_t room = trailer_ - pos;
        switch (object.kind) {
            case 0x4:
                if (length > room) return kBinaryMalformed;
                object.bytes = length;
                return nullptr;
            case 0x5:
                if (length > room) return kBinaryMalformed;
                object.bytes = length;
                // libplist cuts ASCII text at U+0000.
                if (bytes_.substr(pos, static_cast<std::size_t>(length)).find('\0') != std::string_view::npos) {
                    return kChangedText;
                }
                return nullptr;
            case 0x6:
                if (length > room / 2) return kBinaryMalformed;
                return readUTF16(pos, static_cast<std::size_t>(length), object);
            default: {
                const std::uint64_t refs = object.kind == 0xD ? 2 * length : length;
                if (length > room || refs > room / refSize_) return kBinaryMalformed;
                object.refs.reserve(static_cast<std::size_t>(refs));
                for (std::uint64_t i = 0; i < refs; ++i) {
                    const std::uint64_t ref =
                        readBigEndian(bytes_, pos + static_cast<std::size_t>(i) * refSize_, refSize_);
                    if (ref >= count_) return kBinaryMalformed;
                    object.refs.push_back(ref);
                }
                return nullptr;
            }
        }
    }

private:
    bool available(std::size_t pos, std::size_t size) const { return pos <= trailer_ && size <= trailer_ - pos; }

    // Big-endian UTF-16 text: libplist drops an unpaired surrogate. Counts
    // the UTF-8 bytes it becomes and notes whether it holds U+0000.
    const char* readUTF16(std::size_t pos, std::size_t units, BinaryObject& object) const {
        bool afterHigh = false;
        for (std::size_t i = 0; i < units; ++i) {
            const auto unit = static_cast<unsigned>(readBigEndian(bytes_, pos + 2 * i, 2));
            const bool high = unit >= 0xD800 && unit <= 0xDBFF;
            const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
            if (afterHigh != low) return kChangedText;
            afterHigh = high;
            if (unit == 0) object.holdsNul = true;
            object.bytes += high || low ? 2 : unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
        }
        return afterHigh ? kChangedText : nullptr;
    }

    std::string_view bytes_;
    std::size_t trailer_ = 0;
    std::size_t offsetSize_ = 0;
    std::size_t refSize_ = 0;
    std::uint64_t count_ = 0;
    std::uint64_t top_ = 0;
    std::uint64_t table_ = 0;
};

}  // namespace

// libplist parses and frees nested containers recursively, so nesting is
// bounded. It parses an object once for every reference to it, so a few
// hundred bytes of shared references could expand to billions of objects
// or gigabytes of copies: the expansion is bounded in objects and in bytes.
// One walk from the top object, reading each object once.
const char* binaryRefusal(std::string_view bytes, const BinaryBounds& bounds) {
    BinaryReader reader(bytes);
    if (const char* reason = reader.readTrailer()) return reason;
    const std::uint64_t count = reader.count();
    const char* refusal = nullptr;
    auto open = [&](std::uint64_t index, BinaryObject& object) {
        refusal = reader.read(index, object);
        return refusal == nullptr;
    };
    // The longest chain of containers below the top object, found without
    // recursion and measuring each object once; a loop counts as too deep.
    enum : unsigned char { unvisited, opened, done };
    std::vector<unsigned char> state(static_cast<std::size_t>(count), unvisited);
    std::vector<int> height(static_cast<std::size_t>(count), 0);
    // What each object expands to (itself included), capped past the bounds.
    std::vector<std::uint64_t> objects(static_cast<std::size_t>(count), 1);
    std::vector<std::uint64_t> contents(static_cast<std::size_t>(count), 0);
    // What a dictionary needs to know of its keys, each read once: libplist
    // takes keys as C strings (and stops the process on one holding
    // U+0000), and reads no key but text.
    enum : unsigned char { notText, text, textWithNul };
    std::vector<unsigned char> textKind(static_cast<std::size_t>(count), notText);
    struct Frame {
        std::uint64_t index;
        BinaryObject object;
        std::size_t next = 0;
    };
    std::vector<Frame> stack;
    stack.push_back(Frame{reader.top(), {}});
    if (!open(reader.top(), stack.back().object)) return refusal;
    state[static_cast<std::size_t>(reader.top())] = opened;
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next < frame.object.refs.size()) {
            const std::uint64_t child = frame.object.refs[frame.next++];
            auto& childState = state[static_cast<std::size_t>(child)];
            if (childState == opened) return kBinaryTooDeep;
            if (childState == unvisited) {
                if (static_cast<int>(stack.size()) > bounds.depth) return kBinaryTooDeep;
                childState = opened;
                Frame next{child, {}};
                if (!open(child, next.object)) return refusal;
                stack.push_back(std::move(next));
            }
            continue;
        }
        const auto finished = static_cast<std::size_t>(frame.index);
        if (frame.object.kind == 0xD) {
            for (std::size_t i = 0; i < frame.object.refs.size() / 2; ++i) {
                const auto key = textKind[static_cast<std::size_t>(frame.object.refs[i])];
                if (key == notText) return kBinaryMalformed;
                if (key == textWithNul) return kNulKey;
            }
        }
        std::uint64_t objectCount = 1;
        std::uint64_t byteCount = frame.object.bytes;
        int finishedHeight = 0;
        for (std::uint64_t child : frame.object.refs) {
            const auto c = static_cast<std::size_t>(child);
            objectCount = std::min(objectCount + objects[c], bounds.objects + 1);
            byteCount = std::min(byteCount + contents[c], bounds.bytes + 1);
            finishedHeight = std::max(finishedHeight, height[c] + 1);
        }
        if (objectCount > bounds.objects) return kTooManyObjects;
        if (byteCount > bounds.bytes) return kTooManyBytes;
        if (finishedHeight > bounds.depth) return kBinaryTooDeep;
        objects[finished] = objectCount;
        contents[finished] = byteCount;
        height[finished] = finishedHeight;
        if (frame.object.kind == 0x5 || frame.object.kind == 0x6) textKind[finished] = frame.object.holdsNul ? textWithNul : text;
        state[finished] = done;
        stack.pop_back();
    }
    return nullptr;
}

}  // namespace foundation::plist
