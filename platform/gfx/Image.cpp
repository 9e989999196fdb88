#include "gfx/Image.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <gio/gio.h>
#include <librsvg/rsvg.h>
#include <png.h>
#include <sys/stat.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <utility>

#include "gfx/Canvas.h"
#include "gfx/Error.h"
#include "gfx/Scratch.h"
#include "gfx/detail/PictureHeaders.h"
#include "gfx/detail/PixelLimits.h"
#include "gfx/detail/PngEncoder.h"
#include "gfx/detail/SvgReferenceCheck.h"

namespace gfx {

namespace {

void checkImageDimensions(long long width, long long height, const char* codec) {
    if (width <= 0 || height <= 0) {
        throw Error(std::string(codec) + ": image has no pixels");
    }
    // Decoders stop where the canvas does, so every image they give can be drawn.
    if (!detail::pixelSizeWithinLimits(double(width), double(height))) {
        throw Error(std::string(codec) + ": image of " + std::to_string(width) + " x " + std::to_string(height) +
                    " pixels is too large");
    }
}

void checkImageScale(double scale) {
    if (!(scale > 0) || !std::isfinite(scale)) throw Error("image scale must be positive and finite");
}

std::uint32_t premultipliedWord(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    auto mul = [a](std::uint8_t c) { return static_cast<std::uint32_t>((c * a + 127) / 255); };
    return (static_cast<std::uint32_t>(a) << 24) | (mul(r) << 16) | (mul(g) << 8) | mul(b);
}

// Straight RGBA bytes as stored words, one for each four bytes of `rgba`.
void premultiplyInto(std::span<const std::uint8_t> rgba, detail::PixelBuffer& words) {
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::uint8_t* p = &rgba[i * 4];
        // Pictures are mostly runs of one colour.
        words[i] = i > 0 && std::memcmp(p, p - 4, 4) == 0 ? words[i - 1] : premultipliedWord(p[0], p[1], p[2], p[3]);
    }
}

Image::Pixel straightPixel(std::uint32_t word) {
    Image::Pixel p;
    detail::straightRGBA(word, p.r, p.g, p.b, p.a);
    return p;
}

bool orientationSwapsAxes(Image::Orientation o) {
    using O = Image::Orientation;
    return o == O::left || o == O::right || o == O::leftMirrored || o == O::rightMirrored;
}

// --- EXIF -------------------------------------------------------------------

std::uint16_t readExifU16(const std::uint8_t* p, bool bigEndian) {
    return bigEndian ? static_cast<std::uint16_t>(p[0] << 8 | p[1]) : static_cast<std::uint16_t>(p[1] << 8 | p[0]);
}

std::uint32_t readExifU32(const std::uint8_t* p, bool bigEndian) {
    return bigEndian ? (std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3])
                     : (std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0]);
}

// The orientation tag of a TIFF block (the body of an Exif APP1 segment), or
// 0 when there is none. Every offset is checked against the block.
int exifOrientationInTiff(const std::uint8_t* tiff, std::size_t size) {
    if (size < 8) return 0;
    bool bigEndian;
    if (tiff[0] == 'I' && tiff[1] == 'I') {
        bigEndian = false;
    } else if (tiff[0] == 'M' && tiff[1] == 'M') {
        bigEndian = true;
    } else {
        return 0;
    }
    if (readExifU16(tiff + 2, bigEndian) != 42) return 0;
    const std::uint32_t ifd = readExifU32(tiff + 4, bigEndian);
    if (ifd > size || size - ifd < 2) return 0;
    const std::uint16_t count = readExifU16(tiff + ifd, bigEndian);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t entry = std::size_t(ifd) + 2 + std::size_t(i) * 12;
        if (entry + 12 > size) return 0;
        if (readExifU16(tiff + entry, bigEndian) != 0x0112) continue;
        const std::uint16_t type = readExifU16(tiff + entry + 2, bigEndian);
        const std::uint32_t n = readExifU32(tiff + entry + 4, bigEndian);
        if (type != 3 || n < 1) return 0;  // must be one SHORT
        const int value = readExifU16(tiff + entry + 8, bigEndian);
        return value >= 1 && value <= 8 ? value : 0;
    }
    return 0;
}

// Walks the JPEG markers before the scan looking for an Exif APP1 segment.
int jpegExifOrientation(std::span<const std::uint8_t> data) {
    if (data.size() < 4 || data[0] != 0xFF || data[1] != 0xD8) return 0;
    std::size_t pos = 2;
    while (pos + 4 <= data.size()) {
        if (data[pos] != 0xFF) return 0;
        const std::uint8_t marker = data[pos + 1];
        if (marker == 0xFF) {  // fill byte
            ++pos;
            continue;
        }
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            pos += 2;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) return 0;  // scan data or end: no more metadata
        const std::size_t length = std::size_t(data[pos + 2]) << 8 | data[pos + 3];
        if (length < 2 || pos + 2 + length > data.size()) return 0;
        const std::uint8_t* body = data.data() + pos + 4;
        const std::size_t bodySize = length - 2;
        if (marker == 0xE1 && bodySize >= 6 && std::memcmp(body, "Exif\0\0", 6) == 0) {
            const int value = exifOrientationInTiff(body + 6, bodySize - 6);
            if (value != 0) return value;
        }
        pos += 2 + length;
    }
    return 0;
}

// An APP1 segment holding only the orientation tag (big-endian TIFF).
std::vector<std::uint8_t> exifOrientationSegment(int value) {
    const std::uint8_t v = static_cast<std::uint8_t>(value);
    return {0xFF, 0xE1, 0x00, 0x22,                                               // APP1, length 34
            'E',  'x',  'i',  'f',  0x00, 0x00,                                   // Exif header
            'M',  'M',  0x00, 0x2A, 0x00, 0x00, 0x00, 0x08,                       // TIFF header, IFD0 at 8
            0x00, 0x01,                                                           // one entry
            0x01, 0x12, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0x00, v, 0x00, 0x00,  // orientation SHORT
            0x00, 0x00, 0x00, 0x00};                                              // no next IFD
}

// --- libjpeg-turbo ------------------------------------------------------------

struct TurboJpegHandle {
    tjhandle handle;
    explicit TurboJpegHandle(tjhandle h) : handle(h) {}
    ~TurboJpegHandle() {
        if (handle) tjDestroy(handle);
    }
    TurboJpegHandle(const TurboJpegHandle&) = delete;
    TurboJpegHandle& operator=(const TurboJpegHandle&) = delete;
};

// --- librsvg -------------------------------------------------------------------

// librsvg, with libxml2 and gdk-pixbuf behind it, is the largest library the
// layer uses, and most processes never decode an SVG: binding it at start
// cost every process tens of thousands of relocations. It is loaded on the
// first SVG instead, once for the process, and never unloaded.
struct RsvgLibrary {
    decltype(&rsvg_handle_new_from_stream_sync) newFromStream = nullptr;
    decltype(&rsvg_handle_get_intrinsic_size_in_pixels) intrinsicSizeInPixels = nullptr;
    decltype(&rsvg_handle_get_intrinsic_dimensions) intrinsicDimensions = nullptr;
    decltype(&rsvg_handle_render_document) renderDocument = nullptr;
    std::string problem;  // why it could not be loaded; empty when it was
};

template <typename Function>
void bindRsvgSymbol(void* library, const char* name, Function& function, std::string& problem) {
    function = reinterpret_cast<Function>(::dlsym(library, name));
    if (!function && problem.empty()) problem = std::string("librsvg lacks ") + name;
}

const RsvgLibrary& rsvgLibrary() {
    static const RsvgLibrary library = [] {
        RsvgLibrary l;
        void* handle = ::dlopen("librsvg-2.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = ::dlerror();
            l.problem = std::string("cannot load librsvg: ") + (why ? why : "unknown error");
            return l;
        }
        bindRsvgSymbol(handle, "rsvg_handle_new_from_stream_sync", l.newFromStream, l.problem);
        bindRsvgSymbol(handle, "rsvg_handle_get_intrinsic_size_in_pixels", l.intrinsicSizeInPixels, l.problem);
        bindRsvgSymbol(handle, "rsvg_handle_get_intrinsic_dimensions", l.intrinsicDimensions, l.problem);
        bindRsvgSymbol(handle, "rsvg_handle_render_document", l.renderDocument, l.problem);
        return l;
    }();
    return library;
}

constexpr int kCairoWordPixelFormat = std::endian::native == std::endian::little ? TJPF_BGRA : TJPF_ARGB;
constexpr int kPngWordFormat = std::endian::native == std::endian::little ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;

}  // namespace

struct Image::Bitmap::Deferred {
    std::once_flag once;
    std::function<void(detail::PixelBuffer&)> make;
};

Image::Bitmap::Bitmap() = default;
Image::Bitmap::~Bitmap() = default;

const detail::PixelBuffer& Image::Bitmap::pixels() const {
    if (deferred) {
        std::call_once(deferred->once, [this] {
            auto make = std::move(deferred->make);
            deferred->make = nullptr;
            if (make) make(argb);
            // Whatever happened, the bitmap holds its size in pixels.
            if (argb.size() != std::size_t(width) * std::size_t(height)) {
                argb = detail::PixelBuffer(std::size_t(width) * std::size_t(height));
            }
        });
    }
    return argb;
}

Image Image::madeOnFirstUse(int width, int height, double scale, std::function<void(std::span<std::uint8_t>)> make) {
    checkImageDimensions(width, height, "RGBA");
    checkImageScale(scale);
    auto bitmap = std::make_shared<Bitmap>();
    bitmap->width = width;
    bitmap->height = height;
    bitmap->deferred = std::make_unique<Bitmap::Deferred>();
    bitmap->deferred->make = [make = std::move(make), width, height](detail::PixelBuffer& argb) {
        if (!make) return;
        const std::size_t count = std::size_t(width) * std::size_t(height);
        // Straight bytes are only a step on the way to the stored words:
        // they go in scratch memory, and the words, kept while the picture
        // is shown, into pages faulted in at once.
        const ScratchArray<std::uint8_t> rgba(count * 4);
        make(rgba.span());
        detail::PixelBuffer words = detail::PixelBuffer::forKeptPicture(count);
        premultiplyInto(rgba.span(), words);
        argb = std::move(words);
    };
    return fromBitmap(std::move(bitmap), scale, Orientation::up);
}

Image Image::fromBitmap(std::shared_ptr<const Bitmap> bitmap, double scale, Orientation orientation) {
    Image image;
    image.bitmap_ = std::move(bitmap);
    image.scale_ = scale;
    image.orientation_ = orientation;
    return image;
}

Image Image::fromRGBA(int width, int height, std::span<const std::uint8_t> rgba, double scale,
                      Orientation orientation) {
    checkImageDimensions(width, height, "RGBA");
    checkImageScale(scale);
    if (rgba.size() != std::size_t(width) * std::size_t(height) * 4) {
        throw Error("RGBA: expected " + std::to_string(std::size_t(width) * height * 4) + " bytes, got " +
                    std::to_string(rgba.size()));
    }
    auto bitmap = std::make_shared<Bitmap>();
    bitmap->width = width;
    bitmap->height = height;
    bitmap->argb = detail::PixelBuffer(std::size_t(width) * height);
    premultiplyInto(rgba, bitmap->argb);
    return fromBitmap(std::move(bitmap), scale, orientation);
}

Image Image::decode(std::span<const std::uint8_t> data, double scale) {
    if (detail::looksLikePNG(data)) return decodePNG(data, scale);
    if (detail::looksLikeJPEG(data)) return decodeJPEG(data, scale);
    throw Error("image data is neither PNG nor JPEG (" + std::to_string(data.size()) + " bytes)");
}

Image Image::decodePNG(std::span<const std::uint8_t> data, double scale) {
    checkImageScale(scale);
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data.data(), data.size())) {
        const std::string message = png.message;
        png_image_free(&png);
        throw Error("PNG: " + message);
    }
    try {
        checkImageDimensions(png.width, png.height, "PNG");
    } catch (...) {
        png_image_free(&png);
        throw;
    }
    png.format = kPngWordFormat;
    auto bitmap = std::make_shared<Bitmap>();
    bitmap->width = static_cast<int>(png.width);
    bitmap->height = static_cast<int>(png.height);
    bitmap->argb = detail::PixelBuffer::forKeptPicture(std::size_t(png.width) * png.height);
    if (!png_image_finish_read(&png, nullptr, bitmap->argb.data(), static_cast<png_int_32>(png.width * 4), nullptr)) {
        const std::string message = png.message;
        png_image_free(&png);
        throw Error("PNG: " + message);
    }
    // libpng hands out straight alpha; Cairo wants it premultiplied.
    for (std::uint32_t& word : bitmap->argb) {
        const std::uint8_t a = word >> 24;
        if (a != 255) word = premultipliedWord((word >> 16) & 0xFF, (word >> 8) & 0xFF, word & 0xFF, a);
    }
    return fromBitmap(std::move(bitmap), scale, Orientation::up);
}

Image Image::decodeJPEG(std::span<const std::uint8_t> data, double scale) {
    checkImageScale(scale);
    if (data.empty()) throw Error("JPEG: no data");
    TurboJpegHandle tj(tjInitDecompress());
    if (!tj.handle) throw Error("JPEG: decoder unavailable");
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    auto* bytes = const_cast<unsigned char*>(data.data());  // the 2.x API is not const-correct; it only reads
    const auto size = static_cast<unsigned long>(data.size());
    if (tjDecompressHeader3(tj.handle, bytes, size, &width, &height, &subsampling, &colorspace) != 0) {
        throw Error(std::string("JPEG: ") + tjGetErrorStr2(tj.handle));
    }
    checkImageDimensions(width, height, "JPEG");
    // Each scan of a progressive picture is a pass over all of it: the
    // scans are counted before any is decoded (and the decoder keeps its
    // own, looser limit). A picture whose markers cannot be walked as the
    // decoder walks them could hide any number of scans from the count.
    const auto declared = detail::declaredJPEG(data);
    if (!declared) throw Error("JPEG: its markers cannot be followed, so its scans cannot be counted");
    if (declared->scans > detail::kMaxJpegScans) {
        throw Error("JPEG: image has more than " + std::to_string(detail::kMaxJpegScans) + " scans");
    }
    auto bitmap = std::make_shared<Bitmap>();
    bitmap->width = width;
    bitmap->height = height;
    bitmap->argb = detail::PixelBuffer::forKeptPicture(std::size_t(width) * height);
    if (tjDecompress2(tj.handle, bytes, size, reinterpret_cast<unsigned char*>(bitmap->argb.data()), width, width * 4,
                      height, kCairoWordPixelFormat, TJFLAG_ACCURATEDCT | TJFLAG_LIMITSCANS) != 0 &&
        tjGetErrorCode(tj.handle) == TJERR_FATAL) {
        // Warnings (a truncated scan) still leave a usable picture.
        throw Error(std::string("JPEG: ") + tjGetErrorStr2(tj.handle));
    }
    return fromBitmap(std::move(bitmap), scale, fromExifValue(jpegExifOrientation(data)));
}

Image Image::decodeAssetSVG(std::span<const std::uint8_t> data, double scale) {
    checkImageScale(scale);
    // librsvg would fetch and decode what a document embeds or names
    // without the decoders' limits: it reads the checked, canonical form.
    const detail::CheckedSvg checked =
        detail::checkedSvgAsset(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
    if (checked.refusal) throw Error("SVG: " + *checked.refusal);
    const RsvgLibrary& rsvg = rsvgLibrary();
    if (!rsvg.problem.empty()) throw Error("SVG: " + rsvg.problem);
    GInputStream* stream = g_memory_input_stream_new_from_data(checked.canonical.data(),
                                                               static_cast<gssize>(checked.canonical.size()), nullptr);
    GError* error = nullptr;
    RsvgHandle* handle = rsvg.newFromStream(stream, nullptr, RSVG_HANDLE_FLAGS_NONE, nullptr, &error);
    g_object_unref(stream);
    // Owned until the end, whichever way the decoding ends (the canvas may throw too).
    struct HandleUnref {
        void operator()(RsvgHandle* h) const { g_object_unref(h); }
    };
    const std::unique_ptr<RsvgHandle, HandleUnref> handleOwner(handle);
    auto failure = [&](const char* what) {
        std::string message = std::string("SVG: ") + what;
        if (error) {
            message += std::string(": ") + error->message;
            g_error_free(error);
            error = nullptr;
        }
        return Error(message);
    };
    if (!handle) throw failure("cannot parse document");
    double width = 0, height = 0;
    if (!rsvg.intrinsicSizeInPixels(handle, &width, &height)) {
        gboolean hasWidth = FALSE, hasHeight = FALSE, hasViewBox = FALSE;
        RsvgLength w, h;
        RsvgRectangle viewBox;
        rsvg.intrinsicDimensions(handle, &hasWidth, &w, &hasHeight, &h, &hasViewBox, &viewBox);
        if (!hasViewBox) throw failure("document has neither an absolute size nor a viewBox");
        width = viewBox.width;
        height = viewBox.height;
    }
    if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height)) {
        throw failure("document has no area");
    }
    const double pixelW = std::ceil(width * scale - 1e-9);
    const double pixelH = std::ceil(height * scale - 1e-9);
    // Checked here so that the canvas below cannot throw past the handle.
    if (!detail::pixelSizeWithinLimits(pixelW, pixelH)) {
        throw failure("document too large at this scale");
    }
    Canvas canvas(Size{pixelW / scale, pixelH / scale}, scale);
    const RsvgRectangle viewport{0, 0, width, height};
    const bool rendered =
        canvas.drawWithCairo([&](cairo_t* cr) { return rsvg.renderDocument(handle, cr, &viewport, &error) != FALSE; });
    if (!rendered) throw failure("cannot render document");
    return std::move(canvas).makeImage();
}

namespace {

struct FileStamp {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type modified;
    bool operator==(const FileStamp&) const = default;
};

// Files decoded before, by path and scale, while the file keeps its size and
// modification time. A screen names the same pictures every time it opens
// (a grid of 24 bank logos, each an SVG with text in it, costs more than the
// rest of its screen), and an image's pixels never change once made, so the
// same decoded picture serves every caller. Bounded: past the budget the
// cache starts again empty.
class DecodedFileCache {
public:
    static DecodedFileCache& shared() {
        // Never destroyed: images may be asked for while the process exits.
        static auto* cache = new DecodedFileCache;
        return *cache;
    }

    // An asset and an outside file of the same path are read by different
    // rules, so they are kept apart.
    struct Key {
        std::string path;
        double scale = 1;
        bool asset = false;
        auto operator<=>(const Key&) const = default;
    };

    std::optional<Image> find(const Key& key, const FileStamp& stamp) {
        std::lock_guard lock(mutex_);
        auto it = entries_.find(key);
        if (it == entries_.end() || it->second.stamp != stamp) return std::nullopt;
        return it->second.image;
    }

    void insert(const Key& key, const FileStamp& stamp, const Image& image) {
        const std::size_t bytes = std::size_t(image.pixelWidth()) * std::size_t(image.pixelHeight()) * 4;
        if (bytes > kBudgetBytes) return;
        std::lock_guard lock(mutex_);
        if (auto it = entries_.find(key); it != entries_.end()) {
            bytes_ -= it->second.bytes;
            entries_.erase(it);
        }
        if (bytes_ + bytes > kBudgetBytes) {
            entries_.clear();
            bytes_ = 0;
        }
        entries_.emplace(key, Entry{stamp, image, bytes});
        bytes_ += bytes;
    }

private:
    static constexpr std::size_t kBudgetBytes = std::size_t(32) << 20;
    struct Entry {
        FileStamp stamp;
        Image image;
        std::size_t bytes = 0;
    };
    std::mutex mutex_;
    std::map<Key, Entry> entries_;
    std::size_t bytes_ = 0;
};

// A file's bytes as the decoders take them.
std::span<const std::uint8_t> fileBytes(const std::string& content) {
    return {reinterpret_cast<const std::uint8_t*>(content.data()), content.size()};
}

// The largest picture file read. A photo at the largest size the decoders
// take (16384 x 16384) is some tens of MB as a JPEG of the best quality;
// larger files hold what no picture needs, and reading them costs seconds.
constexpr std::size_t kMaxPictureFileBytes = std::size_t(256) << 20;

// The bytes of the regular file at `path`, its size looked at before any is
// read: a device, a pipe or a file past the bound is refused without
// reading. Opened without blocking, so that a pipe is not waited on.
std::string pictureFileBytes(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) throw Error("cannot open image file " + path);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) throw Error("cannot open image file " + path);
    if (!S_ISREG(info.st_mode)) throw Error("cannot open image file " + path + ": not a regular file");
    const auto size = static_cast<std::uintmax_t>(info.st_size);
    if (size > kMaxPictureFileBytes) {
        throw Error("image file " + path + " is larger than " + std::to_string(kMaxPictureFileBytes) + " bytes");
    }
    // The size found above is all that is read, should the file grow.
    std::string bytes(static_cast<std::size_t>(size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw Error("cannot read image file " + path);
        if (n == 0) break;
        done += std::size_t(n);
    }
    bytes.resize(done);
    return bytes;
}

}  // namespace

Image Image::fromFile(const std::string& path, double scale) {
    return fromFileAs(path, scale, false);
}

Image Image::fromAssetFile(const std::string& path, double scale) {
    return fromFileAs(path, scale, true);
}

Image Image::fromFileAs(const std::string& path, double scale, bool asset) {
    std::error_code sizeError, timeError;
    const FileStamp stamp{std::filesystem::file_size(path, sizeError), std::filesystem::last_write_time(path, timeError)};
    const bool cacheable = !sizeError && !timeError;
    const DecodedFileCache::Key key{path, scale, asset};
    if (cacheable) {
        if (auto cached = DecodedFileCache::shared().find(key, stamp)) return *cached;
    }
    Image image;
    // Memory running out for the file or its pixels is the caller's error
    // like any other picture that cannot be read.
    try {
        const std::string bytes = pictureFileBytes(path);
        const std::span<const std::uint8_t> data = fileBytes(bytes);
        try {
            if (!asset || detail::looksLikePNG(data) || detail::looksLikeJPEG(data)) {
                image = decode(data, scale);
            } else {
                const std::string pixels = path.ends_with(".svg") ? compiledPath(path, scale) : std::string();
                // Missing, unreadable or refused pixels: the SVG is drawn.
                std::optional<Image> compiled;
                if (!pixels.empty()) compiled = fromCompiledFile(pixels, data, scale);
                image = compiled ? *compiled : decodeAssetSVG(data, scale);
            }
        } catch (const Error& e) {
            throw Error(path + ": " + e.what());
        }
    } catch (const std::bad_alloc&) {
        throw Error(path + ": not enough memory to read the picture");
    }
    if (cacheable) DecodedFileCache::shared().insert(key, stamp, image);
    return image;
}

int Image::pixelWidth() const {
    return bitmap_ ? bitmap_->width : 0;
}
int Image::pixelHeight() const {
    return bitmap_ ? bitmap_->height : 0;
}

Size Image::size() const {
    if (!bitmap_) return {};
    const double w = bitmap_->width / scale_;
    const double h = bitmap_->height / scale_;
    return orientationSwapsAxes(orientation_) ? Size{h, w} : Size{w, h};
}

Image::Pixel Image::pixelAt(int x, int y) const {
    if (!bitmap_ || x < 0 || y < 0 || x >= bitmap_->width || y >= bitmap_->height) {
        throw std::out_of_range("pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") outside the image");
    }
    return straightPixel(bitmap_->pixels()[std::size_t(y) * bitmap_->width + x]);
}

std::vector<Image::Pixel> Image::pixels() const {
    if (!bitmap_) return {};
    std::vector<Pixel> out(std::size_t(bitmap_->width) * std::size_t(bitmap_->height));
    readPixels(out);
    return out;
}

void Image::readPixels(std::span<Pixel> out) const {
    const std::size_t count = bitmap_ ? std::size_t(bitmap_->width) * std::size_t(bitmap_->height) : 0;
    if (out.size() != count) {
        throw std::invalid_argument("readPixels: room for " + std::to_string(out.size()) + " pixels, the image has " +
                                    std::to_string(count));
    }
    if (count == 0) return;
    const detail::PixelBuffer& words = bitmap_->pixels();
    for (std::size_t i = 0; i < count; ++i) {
        // Pictures are mostly runs of one colour.
        out[i] = i > 0 && words[i] == words[i - 1] ? out[i - 1] : straightPixel(words[i]);
    }
}

void Image::readAlphaRow(int y, std::span<std::uint8_t> out) const {
    if (!bitmap_ || y < 0 || y >= bitmap_->height) {
        throw std::out_of_range("row " + std::to_string(y) + " outside the image");
    }
    const std::size_t width = std::size_t(bitmap_->width);
    if (out.size() != width) {
        throw std::invalid_argument("readAlphaRow: room for " + std::to_string(out.size()) + " pixels, a row has " +
                                    std::to_string(width));
    }
    // Premultiplied or not, a pixel's alpha is its word's top byte.
    const std::uint32_t* row = bitmap_->pixels().data() + std::size_t(y) * width;
    for (std::size_t x = 0; x < width; ++x) out[x] = static_cast<std::uint8_t>(row[x] >> 24);
}

bool Image::hasSamePixels(const Image& other) const {
    if (bitmap_ == other.bitmap_) return true;
    if (!bitmap_ || !other.bitmap_) return false;
    if (bitmap_->width != other.bitmap_->width || bitmap_->height != other.bitmap_->height) return false;
    const detail::PixelBuffer& a = bitmap_->pixels();
    const detail::PixelBuffer& b = other.bitmap_->pixels();
    return a.size() == b.size() &&
           (a.size() == 0 || std::memcmp(a.data(), b.data(), a.size() * sizeof(std::uint32_t)) == 0);
}

Image Image::withOrientation(Orientation orientation) const {
    Image copy = *this;
    copy.orientation_ = orientation;
    return copy;
}

Image Image::withScale(double scale) const {
    checkImageScale(scale);
    Image copy = *this;
    copy.scale_ = scale;
    return copy;
}

Image Image::withRenderingMode(RenderingMode mode) const {
    Image copy = *this;
    copy.renderingMode_ = mode;
    return copy;
}

Image Image::tinted(const Color& tint, Style style) const {
    if (!bitmap_) return *this;
    const Rgba c = tint.rgba(style);
    auto bitmap = std::make_shared<Bitmap>();
    bitmap->width = bitmap_->width;
    bitmap->height = bitmap_->height;
    bitmap->argb = bitmap_->pixels();
    // A pixel's result depends on its alpha alone: 256 words, made once.
    std::array<std::uint32_t, 256> byAlpha;
    const auto red = static_cast<std::uint8_t>(std::lround(c.red * 255));
    const auto green = static_cast<std::uint8_t>(std::lround(c.green * 255));
    const auto blue = static_cast<std::uint8_t>(std::lround(c.blue * 255));
    for (std::uint32_t alpha = 0; alpha < 256; ++alpha) {
        byAlpha[alpha] = premultipliedWord(red, green, blue, static_cast<std::uint8_t>(std::lround(alpha * c.alpha)));
    }
    for (std::uint32_t& word : bitmap->argb) word = byAlpha[word >> 24];
    Image result = fromBitmap(std::move(bitmap), scale_, orientation_);
    return result;
}

Image Image::normalized() const {
    if (!bitmap_ || orientation_ == Orientation::up) return withRenderingMode(renderingMode_);
    Canvas canvas(size(), scale_);
    canvas.drawImage(*this, Rect{Point{}, size()});
    Image result = std::move(canvas).makeImage();
    result.renderingMode_ = renderingMode_;
    return result;
}

std::optional<Image> Image::cropped(const Rect& pixelRect) const {
    if (!bitmap_) return std::nullopt;
    const Rect area = pixelRect.integral().intersection(Rect{0, 0, double(bitmap_->width), double(bitmap_->height)});
    if (area.isEmpty()) return std::nullopt;
    const int x0 = static_cast<int>(area.minX());
    const int y0 = static_cast<int>(area.minY());
    const int w = static_cast<int>(area.width());
    const int h = static_cast<int>(area.height());
    auto bitmap = std::make_shared<Bitmap>();
    bitmap->width = w;
    bitmap->height = h;
    bitmap->argb = detail::PixelBuffer(std::size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        const auto* src = bitmap_->pixels().data() + std::size_t(y0 + y) * bitmap_->width + x0;
        std::copy(src, src + w, bitmap->argb.data() + std::size_t(y) * w);
    }
    Image result = fromBitmap(std::move(bitmap), scale_, orientation_);
    result.renderingMode_ = renderingMode_;
    return result;
}

Image Image::scaledToFit(Size target, double rendererScale) const {
    checkImageScale(rendererScale);
    const Size own = size();
    if (!bitmap_ || own.width <= 0 || own.height <= 0 || !(target.width > 0) || !(target.height > 0)) return {};
    const double ratio = std::min(target.width / own.width, target.height / own.height);
    const Size fitted{own.width * ratio, own.height * ratio};
    Canvas canvas(fitted, rendererScale);
    canvas.drawImage(*this, Rect{Point{}, fitted});
    Image result = std::move(canvas).makeImage();
    result.renderingMode_ = renderingMode_;
    return result;
}

std::vector<std::uint8_t> Image::pngData() const {
    if (!bitmap_) throw Error("PNG: cannot encode an empty image");
    const Image upright = normalized();
    const Bitmap& bm = *upright.bitmap_;
    std::vector<std::uint8_t> out;
    detail::encodePNG(bm.pixels().data(), bm.width, bm.height,
                      [&out](const std::uint8_t* data, std::size_t size) { out.insert(out.end(), data, data + size); });
    return out;
}

void Image::writePNG(const std::string& path) const {
    if (!bitmap_) throw Error("cannot write an empty image to " + path);
    const Image upright = normalized();
    const Bitmap& bm = *upright.bitmap_;
    detail::writePNGFile(bm.pixels().data(), bm.width, bm.height, path);
}

std::vector<std::uint8_t> Image::jpegData(double quality) const {
    if (!bitmap_) throw Error("JPEG: cannot encode an empty image");
    if (std::isnan(quality)) quality = 1.0;
    const int q = std::clamp(static_cast<int>(std::lround(quality * 100)), 1, 100);
    TurboJpegHandle tj(tjInitCompress());
    if (!tj.handle) throw Error("JPEG: encoder unavailable");
    unsigned char* encoded = nullptr;
    unsigned long encodedSize = 0;
    // Premultiplied words with alpha ignored are the picture over black.
    if (tjCompress2(tj.handle, reinterpret_cast<const unsigned char*>(bitmap_->pixels().data()), bitmap_->width,
                    bitmap_->width * 4, bitmap_->height, kCairoWordPixelFormat, &encoded, &encodedSize, TJSAMP_420, q,
                    TJFLAG_ACCURATEDCT) != 0) {
        const std::string message = tjGetErrorStr2(tj.handle);
        if (encoded) tjFree(encoded);
        throw Error("JPEG: " + message);
    }
    std::vector<std::uint8_t> out(encoded, encoded + encodedSize);
    tjFree(encoded);
    if (orientation_ != Orientation::up && out.size() >= 4) {
        // After SOI and, when present, the JFIF APP0 segment.
        std::size_t at = 2;
        if (out[2] == 0xFF && out[3] == 0xE0 && out.size() >= 6) at = 4 + (std::size_t(out[4]) << 8 | out[5]);
        const auto segment = exifOrientationSegment(exifValue(orientation_));
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(std::min(at, out.size())), segment.begin(), segment.end());
    }
    return out;
}

int Image::exifValue(Orientation orientation) {
    switch (orientation) {
        case Orientation::up:
            return 1;
        case Orientation::upMirrored:
            return 2;
        case Orientation::down:
            return 3;
        case Orientation::downMirrored:
            return 4;
        case Orientation::leftMirrored:
            return 5;
        case Orientation::right:
            return 6;
        case Orientation::rightMirrored:
            return 7;
        case Orientation::left:
            return 8;
    }
    return 1;
}

Image::Orientation Image::fromExifValue(int value) {
    switch (value) {
        case 2:
            return Orientation::upMirrored;
        case 3:
            return Orientation::down;
        case 4:
            return Orientation::downMirrored;
        case 5:
            return Orientation::leftMirrored;
        case 6:
            return Orientation::right;
        case 7:
            return Orientation::rightMirrored;
        case 8:
            return Orientation::left;
        default:
            return Orientation::up;
    }
}

}  // namespace gfx
