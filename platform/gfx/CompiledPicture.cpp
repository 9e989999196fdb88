// Vector pictures compiled to pixels when the module is built.
//
// Drawing an SVG costs a million instructions for a small icon and several
// for a card, and the first one in a process loads librsvg (another five
// million): a screen that shows a handful of them pays that on the way to its
// first frame. The build draws each picture of the bundle once for the scales
// screens have and stores the pixels beside the source; reading them back is
// a copy, or for a large picture a mapping of the file. The stored pixels are
// what decodeAssetSVG draws, so a picture looks the same either way.
//
// The file: a magic line, then little-endian 32-bit words: width, height,
// scale (pixels per point), the source's length and two words of its FNV-1a
// hash; then the pixels as premultiplied ARGB words. A picture under 128 KB
// of pixels ("QEVPICT1") stores them in spans, each a word whose high bit
// says whether one pixel repeats (then that pixel) or the count of pixels
// that follow as they are, in the low 31 bits: icons are mostly transparent
// or of one colour, so the spans keep the file small. A larger one
// ("QEVPICT2") stores them as they are from byte 64 to the end, so that a
// screen maps the file instead of writing its pixels into fresh memory,
// whose first touch costs several microseconds a page on a virtual machine
// that traps its guest's page tables (a document card is 90 pages).

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <string_view>

#include "gfx/Error.h"
#include "gfx/Image.h"
#include "gfx/detail/PixelLimits.h"

namespace gfx {

namespace {

constexpr std::string_view kSpansMagic = "QEVPICT1\n";
constexpr std::string_view kPlainMagic = "QEVPICT2\n";
constexpr std::uint32_t kRepeat = 0x80000000u;
constexpr std::uint32_t kCountMask = 0x7FFFFFFFu;
constexpr std::size_t kHeaderWords = 6;
constexpr std::size_t kHeaderBytes = kSpansMagic.size() + kHeaderWords * 4;
// Where the pixels stored as they are start.
constexpr std::size_t kPlainPixelsOffset = 64;
// Pictures with this many bytes of pixels or more are stored as they are
// (the size from which a kept picture gets memory of its own).
constexpr std::size_t kPlainPictureBytes = std::size_t(128) << 10;
static_assert(kPlainPixelsOffset >= kHeaderBytes && kPlainPixelsOffset % 4 == 0);

std::uint64_t sourceHash(std::span<const std::uint8_t> source) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (std::uint8_t byte : source) {
        hash ^= byte;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

void putWord(std::vector<std::uint8_t>& out, std::uint32_t word) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(word >> shift));
}

std::uint32_t wordAt(const std::uint8_t* bytes) {
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
           std::uint32_t(bytes[3]) << 24;
}

void putWords(std::vector<std::uint8_t>& out, const std::uint32_t* words, std::size_t count) {
    if constexpr (std::endian::native == std::endian::little) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(words);
        out.insert(out.end(), bytes, bytes + count * 4);
    } else {
        for (std::size_t i = 0; i < count; ++i) putWord(out, words[i]);
    }
}

void copyWords(std::uint32_t* to, const std::uint8_t* bytes, std::size_t count) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(to, bytes, count * 4);
    } else {
        for (std::size_t i = 0; i < count; ++i) to[i] = wordAt(bytes + i * 4);
    }
}

// `count` words of `value`: the first few written one by one, the rest
// copied from them in growing blocks (a card's plain fill is a run of tens
// of thousands of pixels).
void fillWords(std::uint32_t* to, std::size_t count, std::uint32_t value) {
    constexpr std::size_t kSeed = 16, kBlock = 512;
    const std::size_t seeded = std::min(count, kSeed);
    for (std::size_t i = 0; i < seeded; ++i) to[i] = value;
    for (std::size_t done = seeded; done < count;) {
        const std::size_t n = std::min({done, count - done, kBlock});
        std::memcpy(to + done, to, n * sizeof(std::uint32_t));
        done += n;
    }
}

// A run shorter than this costs more as a repeat than as it is.
constexpr std::size_t kShortestRepeat = 3;

struct CompiledHeader {
    bool plain = false;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::size_t count() const { return std::size_t(width) * height; }
};

// The header at the start of `bytes` (kHeaderBytes of them at least), when
// it is one of compiled pixels of `source` at `scale` of a size that may
// be drawn.
std::optional<CompiledHeader> compiledHeader(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> source,
                                             double scale) {
    if (bytes.size() < kHeaderBytes) return std::nullopt;
    CompiledHeader header;
    if (std::memcmp(bytes.data(), kPlainMagic.data(), kPlainMagic.size()) == 0) {
        header.plain = true;
    } else if (std::memcmp(bytes.data(), kSpansMagic.data(), kSpansMagic.size()) != 0) {
        return std::nullopt;
    }
    const std::uint8_t* at = bytes.data() + kSpansMagic.size();
    header.width = wordAt(at);
    header.height = wordAt(at + 4);
    const std::uint32_t pictureScale = wordAt(at + 8);
    const std::uint64_t hash = std::uint64_t(wordAt(at + 16)) | std::uint64_t(wordAt(at + 20)) << 32;
    // Pixels of another source, or of this one at another scale, are not this picture.
    if (double(pictureScale) != scale || wordAt(at + 12) != source.size() || hash != sourceHash(source)) {
        return std::nullopt;
    }
    if (header.width == 0 || header.height == 0 || !detail::pixelSizeWithinLimits(header.width, header.height)) {
        return std::nullopt;
    }
    return header;
}

// The length of a file of pixels stored as they are.
std::size_t plainFileBytes(const CompiledHeader& header) {
    return kPlainPixelsOffset + header.count() * 4;
}

}  // namespace

std::string Image::compiledPath(const std::string& source, double scale) {
    if (!(scale >= 1) || scale > 4 || scale != std::floor(scale)) return {};
    return source + "@" + std::to_string(static_cast<int>(scale)) + "x.pixels";
}

std::vector<std::uint8_t> Image::compiledData(std::span<const std::uint8_t> source) const {
    if (!bitmap_ || orientation_ != Orientation::up || scale_ != std::floor(scale_)) {
        throw Error("only an upright picture at a whole scale can be compiled");
    }
    const detail::PixelBuffer& argb = bitmap_->pixels();
    const std::uint32_t* words = argb.data();
    const std::size_t count = argb.size();
    const bool plain = count * 4 >= kPlainPictureBytes;
    const std::string_view magic = plain ? kPlainMagic : kSpansMagic;
    std::vector<std::uint8_t> out(magic.begin(), magic.end());
    const std::uint64_t hash = sourceHash(source);
    for (std::uint32_t word : {std::uint32_t(bitmap_->width), std::uint32_t(bitmap_->height), std::uint32_t(scale_),
                               std::uint32_t(source.size()), std::uint32_t(hash), std::uint32_t(hash >> 32)}) {
        putWord(out, word);
    }
    if (plain) {
        out.resize(kPlainPixelsOffset, 0);
        putWords(out, words, count);
        return out;
    }
    std::size_t literalStart = 0;
    auto flushLiteral = [&](std::size_t end) {
        while (literalStart < end) {
            const std::size_t n = std::min<std::size_t>(end - literalStart, kCountMask);
            putWord(out, static_cast<std::uint32_t>(n));
            putWords(out, words + literalStart, n);
            literalStart += n;
        }
    };
    std::size_t i = 0;
    while (i < count) {
        std::size_t j = i + 1;
        while (j < count && words[j] == words[i] && j - i < kCountMask) ++j;
        if (j - i >= kShortestRepeat) {
            flushLiteral(i);
            putWord(out, kRepeat | static_cast<std::uint32_t>(j - i));
            putWord(out, words[i]);
            literalStart = j;
        }
        i = j;
    }
    flushLiteral(count);
    return out;
}

std::optional<Image> Image::fromCompiledData(std::span<const std::uint8_t> compiled,
                                             std::span<const std::uint8_t> source, double scale) {
    const std::optional<CompiledHeader> header = compiledHeader(compiled, source, scale);
    if (!header) return std::nullopt;
    const std::size_t count = header->count();
    if (header->plain && compiled.size() != plainFileBytes(*header)) return std::nullopt;
    auto bitmap = std::make_shared<Bitmap>();
    bitmap->width = static_cast<int>(header->width);
    bitmap->height = static_cast<int>(header->height);
    bitmap->argb = detail::PixelBuffer::forKeptPicture(count);
    std::uint32_t* to = bitmap->argb.data();
    if (header->plain) {
        copyWords(to, compiled.data() + kPlainPixelsOffset, count);
        return fromBitmap(std::move(bitmap), scale, Orientation::up);
    }
    std::size_t filled = 0;
    const std::uint8_t* end = compiled.data() + compiled.size();
    const std::uint8_t* at = compiled.data() + kHeaderBytes;
    while (filled < count) {
        if (end - at < 4) return std::nullopt;
        const std::uint32_t op = wordAt(at);
        at += 4;
        const std::size_t n = op & kCountMask;
        if (n == 0 || n > count - filled) return std::nullopt;
        if (op & kRepeat) {
            if (end - at < 4) return std::nullopt;
            const std::uint32_t pixel = wordAt(at);
            at += 4;
            // The buffer starts transparent.
            if (pixel != 0) fillWords(to + filled, n, pixel);
        } else {
            if (std::size_t(end - at) / 4 < n) return std::nullopt;
            copyWords(to + filled, at, n);
            at += n * 4;
        }
        filled += n;
    }
    if (at != end) return std::nullopt;
    return fromBitmap(std::move(bitmap), scale, Orientation::up);
}

namespace {

// The file's bytes from `offset` to `offset + length`, or none when it
// gives fewer.
std::optional<std::vector<std::uint8_t>> compiledFileBytes(int fd, std::size_t offset, std::size_t length) {
    std::vector<std::uint8_t> bytes(length);
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n = ::pread(fd, bytes.data() + done, length - done, off_t(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::nullopt;
        done += std::size_t(n);
    }
    return bytes;
}

}  // namespace

std::optional<Image> Image::fromCompiledFile(const std::string& path, std::span<const std::uint8_t> source,
                                             double scale) {
    // Non-blocking, so that a pipe where the file should be is not waited on.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    std::optional<Image> image;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        const std::size_t length = std::size_t(info.st_size);
        // A file smaller than the pictures stored as they are is read whole,
        // in one call.
        const bool mayBePlain =
            std::endian::native == std::endian::little && length >= kPlainPixelsOffset + kPlainPictureBytes;
        const auto head = compiledFileBytes(fd, 0, mayBePlain ? kHeaderBytes : length);
        const std::optional<CompiledHeader> header = head ? compiledHeader(*head, source, scale) : std::nullopt;
        if (header && header->plain && mayBePlain) {
            // The file's pages are drawn from as they are; a file of another
            // length than its header says is refused, as a damaged one is.
            detail::PixelBuffer pixels;
            if (length == plainFileBytes(*header)) {
                pixels = detail::PixelBuffer::mappedFromFile(fd, length, kPlainPixelsOffset, header->count());
            }
            if (pixels.size() == header->count()) {
                auto bitmap = std::make_shared<Bitmap>();
                bitmap->width = static_cast<int>(header->width);
                bitmap->height = static_cast<int>(header->height);
                bitmap->argb = std::move(pixels);
                image = fromBitmap(std::move(bitmap), scale, Orientation::up);
            }
        } else if (header) {
            const auto whole = mayBePlain ? compiledFileBytes(fd, 0, length) : head;
            if (whole) image = fromCompiledData(*whole, source, scale);
        }
    }
    ::close(fd);
    return image;
}

}  // namespace gfx
