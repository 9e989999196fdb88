/*
 * Reads a binary property list into a Value in three steps: the trailer gives the layout, a walk
 * from the top object checks and measures what is reachable, and a build makes the values,
 * referred-to objects first. Nothing is built until the walk has held the whole expansion to the
 * bounds. Broken structure or an exceeded bound ends the reading at once through refuseList.
 * Content that cannot be held, such as a lone surrogate or a date out of range, is instead noted
 * as a problem and passed up through the containers, so that it can be tied to the top
 * dictionary's entry it lies in.
 */
#include "foundation/PlistBinaryReader.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "foundation/Date.h"
#include "foundation/Text.h"

namespace foundation::plist {

namespace {

constexpr const char* kBinaryMalformed = "Property list is malformed";
constexpr const char* kUnreadableSizes = "Property list is malformed: offsets or references not 1 to 8 bytes wide";
constexpr const char* kUnreadableLength = "Property list is malformed: a length or number wider than 8 bytes";
constexpr const char* kUnreadableInteger = "Property list is malformed: an integer wider than its value";
constexpr const char* kNonTextKey = "Property list is malformed: a dictionary key that is not text";
// Unlike the reasons above, this one is not passed to fail(): it is recorded as the problem of one
// value.
constexpr const char* kLoneSurrogate = "Property list holds UTF-16 text with a lone surrogate";

// Needs `size` of at most 8 and a range the caller has already checked. The bytes 01 02 give 258;
// the unsigned cast keeps bytes from 0x80 up from being sign-extended.
std::uint64_t readBigEndian(std::string_view bytes, std::size_t offset, std::size_t size) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
    return value;
}

// One object: its kind (the marker's high nibble) and low nibble, where its
// payload starts and how long it is (in units of its kind), its references
// (a dictionary's keys first) in the reader's list of all references, and
// the bytes of text (as UTF-8) or data it holds.
struct BinaryObject {
    std::uint8_t kind = 0;
    std::uint8_t low = 0;
    std::size_t payload = 0;
    std::uint64_t length = 0;
    // An index into the reader's refs_, not a position in the file; it stays good while that
    // vector grows.
    std::size_t firstRef = 0;
    std::size_t refCount = 0;
    std::uint64_t bytes = 0;
};

// Reads one list once. It keeps only a view of the bytes, so they must outlive read().
class BinaryReader {
public:
    BinaryReader(std::string_view bytes, const Bounds& bounds, bool entryByEntry)
        : bytes_(bytes), bounds_(bounds), entryByEntry_(entryByEntry) {}

    // The order is fixed: walk() needs the widths and counts from the trailer, and build() needs
    // the finishing order and the use counts from walk().
    Reading read() {
        readTrailer();
        walk();
        return build();
    }

private:
    // Callers carry on as though their check had passed, so they depend on this call not
    // returning. It is for broken structure; exceeded bounds and unusable content go under
    // Code::refused.
    static void fail(const char* reason) { refuseList(Code::malformed, reason); }

    // Compares by subtraction, because pos + size could overflow. Objects have to end before the
    // trailer.
    bool available(std::size_t pos, std::size_t size) const { return pos <= trailer_ && size <= trailer_ - pos; }

    void readTrailer() {
        // The smallest list is 41 bytes: an 8-byte header, one byte and the 32-byte trailer. The
        // size has to be known before 32 is taken from it, or the subtraction would wrap.
        if (!bytes_.starts_with("bplist00") || bytes_.size() < 8 + 1 + 32) fail(kBinaryMalformed);
        trailer_ = bytes_.size() - 32;
        offsetSize_ = static_cast<unsigned char>(bytes_[trailer_ + 6]);
        refSize_ = static_cast<unsigned char>(bytes_[trailer_ + 7]);
        // More than 8 bytes would not fit the 64-bit values read, and a width of 0 would lead to
        // divisions by zero in the checks below and in open().
        if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8) fail(kUnreadableSizes);
        count_ = readBigEndian(bytes_, trailer_ + 8, 8);
        top_ = readBigEndian(bytes_, trailer_ + 16, 8);
        table_ = readBigEndian(bytes_, trailer_ + 24, 8);
        // Bounding the count by the file size keeps the tables sized from it in proportion to the
        // input. Dividing the room by the width avoids overflow in count * width: 10 bytes of
        // table at 2 bytes an offset hold 5 objects. From here on, an index below count_ has its
        // offset inside the file.
        if (count_ == 0 || count_ > bytes_.size() || top_ >= count_ || table_ < 8 || table_ > trailer_ ||
            (trailer_ - table_) / offsetSize_ < count_) {
            fail(kBinaryMalformed);
        }
    }

    // Reads object `index` whole through the offset table, or refuses the list.
    BinaryObject open(std::uint64_t index) {
        // The index must be below count_, which holds for the top object and for each reference
        // that open() accepts.
        const std::uint64_t offset =
            readBigEndian(bytes_, static_cast<std::size_t>(table_ + index * offsetSize_), offsetSize_);
        // An object may start neither in the 8-byte header nor in the trailer.
        if (offset < 8 || offset >= trailer_) fail(kBinaryMalformed);
        std::size_t pos = static_cast<std::size_t>(offset);
        const auto marker = static_cast<unsigned char>(bytes_[pos++]);
        BinaryObject object;
        object.kind = static_cast<std::uint8_t>(marker >> 4);
        object.low = static_cast<std::uint8_t>(marker & 0x0F);
        object.payload = pos;
        // References are appended to refs_ within this one call, so those of an object lie side by
        // side from here.
        object.firstRef = refs_.size();
        switch (object.kind) {
            case 0x0:  // false, true
                if (object.low != 0x8 && object.low != 0x9) fail(kBinaryMalformed);
                return object;
            case 0x1: {  // integers of 1, 2, 4, 8 or 16 bytes
                // The low nibble is a power of two: 0 means 1 byte and 4 means 16.
                if (object.low > 4) fail(kUnreadableLength);
                const std::size_t size = std::size_t{1} << object.low;
                if (!available(pos, size)) fail(kBinaryMalformed);
                // Of 16 bytes, the high 8 must only extend the sign of the low 8.
                if (size == 16) {
                    // High bytes of all ones over a low half ending in FE, with ones before it,
                    // are -2 and pass. High bytes of zero over a low half with its top bit set
                    // mean 2^63 or more, which a signed 64-bit value cannot hold, so they are
                    // refused.
                    const std::uint64_t high = readBigEndian(bytes_, pos, 8);
                    const bool negative = (static_cast<unsigned char>(bytes_[pos + 8]) & 0x80) != 0;
                    if (high != (negative ? ~std::uint64_t{0} : 0)) fail(kUnreadableInteger);
                }
                return object;
            }
            case 0x2:  // reals of 4 or 8 bytes
                if ((object.low != 2 && object.low != 3) || !available(pos, std::size_t{1} << object.low)) {
                    fail(kBinaryMalformed);
                }
                return object;
            case 0x3:  // dates: an 8-byte real
                if (object.low != 3 || !available(pos, 8)) fail(kBinaryMalformed);
                return object;
            case 0x8: {  // UIDs of 1 to 8 bytes, read as integers
                const std::size_t size = object.low + 1u;
                if (size > 8) fail(kUnreadableLength);
                if (!available(pos, size)) fail(kBinaryMalformed);
                // scalar() returns a UID as a signed integer, where this top bit would make it
                // negative.
                if (size == 8 && (static_cast<unsigned char>(bytes_[pos]) & 0x80)) fail(kUnreadableInteger);
                return object;
            }
            case 0x4:  // data
            case 0x5:  // ASCII text
            case 0x6:  // UTF-16 text
            case 0xA:  // array
            case 0xC:  // set, read as an array
            case 0xD:  // dictionary
                break;
            default:
                fail(kBinaryMalformed);
        }
        std::uint64_t length = object.low;
        // A nibble of 0 to 14 is the length itself; 15 says that an integer with the length
        // follows. So 5F 10 14 starts ASCII text of 20 bytes: 10 announces a one-byte integer and
        // 14 is its value.
        if (object.low == 0x0F) {
            if (!available(pos, 1)) fail(kBinaryMalformed);
            const auto lengthMarker = static_cast<unsigned char>(bytes_[pos++]);
            if ((lengthMarker >> 4) != 0x1) fail(kBinaryMalformed);
            if ((lengthMarker & 0x0F) > 3) fail(kUnreadableLength);
            const std::size_t size = std::size_t{1} << (lengthMarker & 0x0F);
            if (!available(pos, size)) fail(kBinaryMalformed);
            length = readBigEndian(bytes_, pos, size);
            pos += size;
        }
        object.payload = pos;
        object.length = length;
        // Cannot wrap: each step that moved pos was checked against the trailer first.
        const std::size_t room = trailer_ - pos;
        switch (object.kind) {
            case 0x4:
            case 0x5:
                if (length > room) fail(kBinaryMalformed);
                object.bytes = length;
                return object;
            case 0x6:
                // The length counts two-byte units; halving the room avoids doubling a length that
                // could overflow.
                if (length > room / 2) fail(kBinaryMalformed);
                object.bytes = utf8Length(pos, static_cast<std::size_t>(length));
                return object;
            default: {
                const std::uint64_t refs = object.kind == 0xD ? 2 * length : length;
                // The doubled count may have wrapped for a huge length, but such a length fails
                // the first test; once it is within the room, doubling is exact.
                if (length > room || refs > room / refSize_) fail(kBinaryMalformed);
                object.refCount = static_cast<std::size_t>(refs);
                for (std::uint64_t i = 0; i < refs; ++i) {
                    const std::uint64_t ref =
                        readBigEndian(bytes_, pos + static_cast<std::size_t>(i) * refSize_, refSize_);
                    // Lets walk() and build() index slots_ by reference without checking again.
                    if (ref >= count_) fail(kBinaryMalformed);
                    refs_.push_back(ref);
                }
                return object;
            }
        }
    }

    // The UTF-8 bytes `units` of big-endian UTF-16 become (a lone
    // surrogate counted as a pair's half).
    std::uint64_t utf8Length(std::size_t pos, std::size_t units) const {
        // Each surrogate counts 2, so a pair gives the 4 bytes its character takes in UTF-8;
        // U+20AC counts 3. This only measures: lone surrogates are dealt with in utf16Text().
        std::uint64_t length = 0;
        for (std::size_t i = 0; i < units; ++i) {
            const auto unit = static_cast<unsigned>(readBigEndian(bytes_, pos + 2 * i, 2));
            length += unit < 0x80 ? 1 : unit < 0x800 ? 2 : unit >= 0xD800 && unit <= 0xDFFF ? 2 : 3;
        }
        return length;
    }

    // These are the kinds for which open() collects references; the others are leaves.
    static bool isContainer(std::uint8_t kind) { return kind == 0xA || kind == 0xC || kind == 0xD; }

    // What the reader keeps of each object reachable from the top one.
    struct Reached {
        explicit Reached(const BinaryObject& object) : object(object) {}
        BinaryObject object;
        bool done = false;
        int levels = 0;              // containers nested in it, itself included
        std::uint64_t objects = 1;   // what it expands to, itself included,
        std::uint64_t contents = 0;  // capped just past the bounds
        // Counted up by walk() and down by take(), which uses it to recognize the last reference.
        std::uint32_t uses = 0;      // references to it
        // Why the value, or something inside it, cannot be held; null when there is no such
        // reason.
        const char* problem = nullptr;
        Value value;
    };
    // Slots are numbered from 0, so the largest number marks an object not reached yet.
    static constexpr std::uint32_t kUnreached = ~std::uint32_t{0};

    // One walk from the top object, without recursion, opening each object
    // once: checks the nesting (a loop counts as too deep) and what each
    // object expands to, counts the references to each, and notes the order
    // in which objects are finished, each after everything it refers to.
    // Only the objects reached are kept; the table may name many more.
    void walk() {
        // One small entry for each object the table names; the larger records in reached_ are made
        // only on reaching an object.
        slots_.assign(static_cast<std::size_t>(count_), kUnreached);
        std::vector<std::uint32_t> stack;
        // Gives the object the next slot, opens it and makes it the current one. The two pushes at
        // the end keep stack and next_ in step, one entry each for every open object.
        auto enter = [&](std::size_t index) {
            slots_[index] = static_cast<std::uint32_t>(reached_.size());
            reached_.emplace_back(open(index));
            // Everything on the stack is a container around this one. With a depth of 2, a third
            // nested container finds two there and is refused; a scalar at that place is not
            // counted.
            if (isContainer(reached_.back().object.kind) && static_cast<int>(stack.size()) + 1 > bounds_.depth) {
                refuseList(Code::refused, kTooDeep);
            }
            stack.push_back(slots_[index]);
            next_.push_back(0);
        };
        enter(static_cast<std::size_t>(top_));
        while (!stack.empty()) {
            const std::uint32_t slot = stack.back();
            std::size_t& next = next_.back();
            // A copy, because enter() may grow reached_ and move its elements. For the same reason
            // `next` is advanced before enter() is called and not used after it.
            const BinaryObject object = reached_[slot].object;
            if (next < object.refCount) {
                const auto child = static_cast<std::size_t>(refs_[object.firstRef + next++]);
                if (slots_[child] == kUnreached) {
                    enter(child);
                } else if (!reached_[slots_[child]].done) {
                    refuseList(Code::refused, kTooDeep);  // a loop
                }
                // Counts references, not objects: an array naming the same child three times adds
                // 3.
                ++reached_[slots_[child]].uses;
                continue;
            }
            // Checked on finishing, when all the keys have been opened and their kinds are known.
            // Keys are the first half of the references.
            if (object.kind == 0xD) {
                for (std::size_t i = 0; i < object.refCount / 2; ++i) {
                    const auto key = reached_[slots_[static_cast<std::size_t>(refs_[object.firstRef + i])]].object.kind;
                    if (key != 0x5 && key != 0x6) fail(kNonTextKey);
                }
            }
            std::uint64_t objectCount = 1;
            std::uint64_t byteCount = object.bytes;
            int levels = isContainer(object.kind) ? 1 : 0;
            // A shared child is added once for each reference, as its copies would be: an array of
            // ten scalars expands to 11 objects, and an array with ten references to it to 1 + 10
            // * 11 = 111. Capping at one past the bound keeps the sums from overflowing while
            // still showing that the bound is exceeded.
            for (std::size_t i = 0; i < object.refCount; ++i) {
                const Reached& child = reached_[slots_[static_cast<std::size_t>(refs_[object.firstRef + i])]];
                objectCount = std::min(objectCount + child.objects, bounds_.objects + 1);
                byteCount = std::min(byteCount + child.contents, bounds_.bytes + 1);
                levels = std::max(levels, child.levels + 1);
            }
            if (objectCount > bounds_.objects) refuseList(Code::refused, kTooManyObjects);
            if (byteCount > bounds_.bytes) refuseList(Code::refused, kTooManyBytes);
            // Needed besides the check on entering: a container finished near the top may be
            // referred to again from deeper down, and the walk does not go into it a second time.
            if (levels > bounds_.depth) refuseList(Code::refused, kTooDeep);
            Reached& finished = reached_[slot];
            finished.objects = objectCount;
            finished.contents = byteCount;
            finished.levels = levels;
            finished.done = true;
            // Children finish before their parents, and build() relies on this order.
            order_.push_back(slot);
            stack.pop_back();
            next_.pop_back();
        }
    }

    // The value of a finished object for one reference to it: the last
    // reference takes it, the others copy it.
    Value take(std::uint64_t index, const char*& problem) {
        Reached& child = reached_[slots_[static_cast<std::size_t>(index)]];
        problem = child.problem;
        // With three references, two calls copy and the third moves. This holds only if build()
        // takes each counted reference exactly once; one take too many would find the value
        // already moved out.
        if (--child.uses == 0) return std::move(child.value);
        return child.value;
    }

    std::string utf16Text(std::size_t pos, std::size_t units, const char*& problem) const {
        std::string text;
        text.reserve(units);
        for (std::size_t i = 0; i < units; ++i) {
            const auto unit = static_cast<char32_t>(readBigEndian(bytes_, pos + 2 * i, 2));
            // Joins a high unit and the low unit after it: D83D DE00 gives 10000 + F400 + 200 =
            // 1F600 in hexadecimal. The extra step of i passes over the low half.
            if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units) {
                const auto next = static_cast<char32_t>(readBigEndian(bytes_, pos + 2 * (i + 1), 2));
                if (next >= 0xDC00 && next <= 0xDFFF) {
                    Text::appendScalar(text, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
                    ++i;
                    continue;
                }
            }
            // Reached by a low unit with no high one before it, or by a high one that no low one
            // follows. The problem is reported to the caller instead of ending the reading here.
            if (unit >= 0xD800 && unit <= 0xDFFF) {
                problem = kLoneSurrogate;
                return {};
            }
            Text::appendScalar(text, unit);
        }
        problem = textRefusal(text);
        return text;
    }

    // A scalar's value, with why it cannot be held if it cannot.
    Value scalar(const BinaryObject& object, const char*& problem) const {
        // Sizes and ranges were checked by open(), so the payload is read without further tests.
        // `problem` is null on entry and is set only by the kinds whose content can be unusable.
        const std::size_t pos = object.payload;
        switch (object.kind) {
            case 0x0:
                return Value(object.low == 0x9);
            case 0x1: {
                const std::size_t size = std::size_t{1} << object.low;
                // Of 16 bytes the low 8 hold the value; 8 bytes are signed.
                const std::size_t from = size == 16 ? pos + 8 : pos;
                // Shorter integers are zero-extended, so they are not negative: one byte FF is
                // 255, while eight bytes FF are -1.
                return Value(static_cast<std::int64_t>(readBigEndian(bytes_, from, std::min<std::size_t>(size, 8))));
            }
            case 0x2: {
                if (object.low == 2) {
                    // The bytes are assembled into a number first and its bits copied into the
                    // float, so the result does not depend on the machine's byte order. Widening
                    // to double is exact.
                    const auto bits = static_cast<std::uint32_t>(readBigEndian(bytes_, pos, 4));
                    float value = 0;
                    std::memcpy(&value, &bits, sizeof value);
                    return Value(static_cast<double>(value));
                }
                const std::uint64_t bits = readBigEndian(bytes_, pos, 8);
                double value = 0;
                std::memcpy(&value, &bits, sizeof value);
                return Value(value);
            }
            case 0x3: {
                const std::uint64_t bits = readBigEndian(bytes_, pos, 8);
                double seconds = 0;
                std::memcpy(&seconds, &bits, sizeof seconds);
                // An unusable date leaves an empty value in its place, so the containers around it
                // can still be built while the problem travels up with it.
                if (!dateWithinRange(seconds)) {
                    problem = kDateOutOfRange;
                    return Value();
                }
                return Value(Date::fromTimeIntervalSinceReferenceDate(seconds));
            }
            case 0x8:
                return Value(static_cast<std::int64_t>(readBigEndian(bytes_, pos, object.low + 1u)));
            case 0x4: {
                // The bytes are copied, so the value does not depend on the input staying in
                // memory.
                const auto* start = reinterpret_cast<const std::uint8_t*>(bytes_.data() + pos);
                return Value(Data(std::vector<std::uint8_t>(start, start + object.length)));
            }
            case 0x5: {
                std::string text(bytes_.substr(pos, static_cast<std::size_t>(object.length)));
                problem = textRefusal(text);
                return Value(std::move(text));
            }
            default:
                return Value(utf16Text(pos, static_cast<std::size_t>(object.length), problem));
        }
    }

    // Builds every object's value in the order the walk finished them, so
    // that each container finds the values it refers to built.
    Reading build() {
        const std::uint32_t topSlot = slots_[static_cast<std::size_t>(top_)];
        TopEntries top;
        for (std::uint32_t slot : order_) {
            const BinaryObject object = reached_[slot].object;
            const char* problem = nullptr;
            // Keeps the first problem met; later ones do not replace it.
            auto note = [&problem](const char* inner) {
                if (!problem) problem = inner;
            };
            Value value;
            if (!isContainer(object.kind)) {
                value = scalar(object, problem);
            } else if (object.kind != 0xD) {
                // Sets end up here as well. A problem in one item becomes the array's problem, yet
                // the remaining items are still taken, which keeps the use counts right.
                Value::Array items;
                items.reserve(object.refCount);
                for (std::size_t i = 0; i < object.refCount; ++i) {
                    const char* inner = nullptr;
                    items.push_back(take(refs_[object.firstRef + i], inner));
                    note(inner);
                }
                value = Value(std::move(items));
            } else {
                // All the keys come before all the values: with 3 entries, references 0 to 2 are
                // keys and 3 to 5 their values, so key 1 goes with reference 4.
                const std::size_t entries = object.refCount / 2;
                Value::Dictionary dictionary;
                for (std::size_t i = 0; i < entries; ++i) {
                    const char* keyProblem = nullptr;
                    const char* valueProblem = nullptr;
                    const Value key = take(refs_[object.firstRef + i], keyProblem);
                    Value item = take(refs_[object.firstRef + entries + i], valueProblem);
                    std::string name = key.stringValue() ? *key.stringValue() : std::string();
                    // When both halves have a problem, the key's is the one reported.
                    const char* entryProblem = keyProblem ? keyProblem : valueProblem;
                    // Entries of the top dictionary are handed over one by one, each with its own
                    // problem, instead of being merged into one problem for the whole dictionary
                    // as happens further down.
                    if (slot == topSlot) {
                        top.add(std::move(name), std::move(item), entryProblem);
                        continue;
                    }
                    note(entryProblem);
                    // emplace() does not overwrite, so the first entry with a name stays and a
                    // repeat is noted as a problem of this dictionary.
                    if (!dictionary.emplace(std::move(name), std::move(item)).second) note(kDuplicateKey);
                }
                value = Value(std::move(dictionary));
            }
            reached_[slot].value = std::move(value);
            reached_[slot].problem = problem;
        }
        Reached& root = reached_[topSlot];
        // For a top dictionary, `top` settles the result from the entries it collected. Any other
        // top object has no entries to tell apart, so a problem anywhere inside it refuses the
        // whole list.
        if (root.object.kind == 0xD) return top.finish(entryByEntry_);
        if (root.problem) refuseList(Code::refused, root.problem);
        return Reading{std::move(root.value), {}};
    }

    std::string_view bytes_;
    Bounds bounds_;
    bool entryByEntry_;
    std::size_t trailer_ = 0;
    std::size_t offsetSize_ = 0;
    std::size_t refSize_ = 0;
    std::uint64_t count_ = 0;
    std::uint64_t top_ = 0;
    std::uint64_t table_ = 0;
    std::vector<std::uint64_t> refs_;   // every reached container's references, in order
    std::vector<std::uint32_t> slots_;  // each object's place in reached_, or kUnreached
    std::vector<Reached> reached_;
    // Runs parallel to the walk's stack; both are pushed and popped together.
    std::vector<std::size_t> next_;     // the walk's next reference in each open container
    std::vector<std::uint32_t> order_;  // reached_ in the order finished
};

}  // namespace

Reading readBinary(std::string_view bytes, const Bounds& bounds, bool entryByEntry) {
    // A fresh reader for each call, since its tables are filled for one list and not reset.
    return BinaryReader(bytes, bounds, entryByEntry).read();
}

}  // namespace foundation::plist
