#include "ScreenShot.h"

#include <cairo.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

#include "gfx/Canvas.h"
#include "gfx/Error.h"
#include "ui/Renderer.h"
#include "ui/Screen.h"

namespace host {

namespace {

// Rows read from the picture at a time: a strip of a phone screen is a few
// hundred kilobytes, where the whole picture would be twelve megabytes.
constexpr int shotStripRows = 64;
// IDAT chunks of this many bytes (the last one shorter).
constexpr std::size_t shotChunkBytes = 1 << 16;

class ShotPngFile {
public:
    explicit ShotPngFile(const std::filesystem::path& path) : path_(path), file_(std::fopen(path.c_str(), "wb")) {
        if (!file_) throw gfx::Error("cannot write PNG file " + path.string());
    }
    ~ShotPngFile() {
        if (file_) std::fclose(file_);
    }
    ShotPngFile(const ShotPngFile&) = delete;
    ShotPngFile& operator=(const ShotPngFile&) = delete;

    void bytes(const void* data, std::size_t size) {
        if (size > 0 && std::fwrite(data, 1, size, file_) != size) failed();
    }
    void chunk(const char (&type)[5], const std::uint8_t* data, std::size_t size) {
        std::uint8_t header[8];
        putU32(header, static_cast<std::uint32_t>(size));
        for (int i = 0; i < 4; ++i) header[4 + i] = static_cast<std::uint8_t>(type[i]);
        bytes(header, 8);
        bytes(data, size);
        uLong crc = crc32(0L, header + 4, 4);
        if (size > 0) crc = crc32(crc, data, static_cast<uInt>(size));
        std::uint8_t tail[4];
        putU32(tail, static_cast<std::uint32_t>(crc));
        bytes(tail, 4);
    }
    void close() {
        std::FILE* f = file_;
        file_ = nullptr;
        if (std::fclose(f) != 0) failed();
    }

    static void putU32(std::uint8_t* out, std::uint32_t v) {
        out[0] = static_cast<std::uint8_t>(v >> 24);
        out[1] = static_cast<std::uint8_t>(v >> 16);
        out[2] = static_cast<std::uint8_t>(v >> 8);
        out[3] = static_cast<std::uint8_t>(v);
    }

private:
    [[noreturn]] void failed() { throw gfx::Error("cannot write PNG file " + path_.string()); }

    std::filesystem::path path_;
    std::FILE* file_;
};

// The zlib stream of the image data, cut into IDAT chunks as it fills.
class ShotDeflater {
public:
    explicit ShotDeflater(ShotPngFile& file) : file_(file), out_(shotChunkBytes) {
        // The fastest level: a screen is mostly rows like the one above,
        // which the Up filter turns into runs of zeros.
        if (deflateInit2(&z_, 1, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
            throw gfx::Error("PNG: cannot start deflate");
        }
        z_.next_out = out_.data();
        z_.avail_out = static_cast<uInt>(out_.size());
    }
    ~ShotDeflater() { deflateEnd(&z_); }
    ShotDeflater(const ShotDeflater&) = delete;
    ShotDeflater& operator=(const ShotDeflater&) = delete;

    void add(const std::uint8_t* data, std::size_t size) { run(data, size, Z_NO_FLUSH); }
    void finish() { run(nullptr, 0, Z_FINISH); }

private:
    void run(const std::uint8_t* data, std::size_t size, int flush) {
        z_.next_in = const_cast<Bytef*>(data);
        z_.avail_in = static_cast<uInt>(size);
        for (;;) {
            int status = deflate(&z_, flush);
            if (status == Z_STREAM_ERROR) throw gfx::Error("PNG: deflate failed");
            if (z_.avail_out == 0) emit();
            if (flush == Z_FINISH ? status == Z_STREAM_END : z_.avail_in == 0) break;
        }
        if (flush == Z_FINISH) emit();
    }
    void emit() {
        const std::size_t used = out_.size() - z_.avail_out;
        if (used > 0) file_.chunk("IDAT", out_.data(), used);
        z_.next_out = out_.data();
        z_.avail_out = static_cast<uInt>(out_.size());
    }

    ShotPngFile& file_;
    std::vector<std::uint8_t> out_;
    z_stream z_{};
};

// One row of premultiplied ARGB words as a PNG row: filter byte "Up", then
// each straight-alpha RGBA byte minus the same byte of the row above
// (`above`, zeros for the first row). `rgba` receives the row's own bytes.
void shotFilterRow(const std::uint32_t* argb, int width, const std::vector<std::uint8_t>& above,
                   std::vector<std::uint8_t>& rgba, std::uint8_t* filtered) {
    for (int x = 0; x < width; ++x) {
        const std::uint32_t word = argb[x];
        const std::uint32_t a = word >> 24;
        std::uint8_t* p = &rgba[std::size_t(x) * 4];
        if (a == 255) {
            p[0] = static_cast<std::uint8_t>(word >> 16);
            p[1] = static_cast<std::uint8_t>(word >> 8);
            p[2] = static_cast<std::uint8_t>(word);
        } else if (a == 0) {
            p[0] = p[1] = p[2] = 0;
        } else {
            auto unmul = [a](std::uint32_t c) {
                return static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (c * 255 + a / 2) / a));
            };
            p[0] = unmul((word >> 16) & 0xFF);
            p[1] = unmul((word >> 8) & 0xFF);
            p[2] = unmul(word & 0xFF);
        }
        p[3] = static_cast<std::uint8_t>(a);
    }
    filtered[0] = 2;  // Up
    const std::size_t n = std::size_t(width) * 4;
    for (std::size_t i = 0; i < n; ++i) filtered[1 + i] = static_cast<std::uint8_t>(rgba[i] - above[i]);
}

}  // namespace

void ScreenShot::writePNG(const gfx::Image& image, const std::filesystem::path& path) {
    if (image.isEmpty()) throw gfx::Error("cannot write an empty picture to " + path.string());
    const gfx::Image upright = image.normalized();
    const int width = upright.pixelWidth();
    const int height = upright.pixelHeight();

    ShotPngFile file(path);
    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    file.bytes(signature, sizeof signature);
    std::uint8_t header[13];
    ShotPngFile::putU32(header, static_cast<std::uint32_t>(width));
    ShotPngFile::putU32(header + 4, static_cast<std::uint32_t>(height));
    header[8] = 8;   // bits per channel
    header[9] = 6;   // RGBA
    header[10] = 0;  // deflate
    header[11] = 0;  // adaptive filters
    header[12] = 0;  // not interlaced
    file.chunk("IHDR", header, sizeof header);

    ShotDeflater deflater(file);
    // The strip is a canvas in pixels; the picture is drawn into it one to
    // one, moved up by the rows already written, and its pixels read back.
    gfx::Canvas strip(gfx::Size{double(width), double(shotStripRows)}, 1.0);
    std::vector<std::uint8_t> rgba(std::size_t(width) * 4);
    std::vector<std::uint8_t> above(rgba.size(), 0);
    std::vector<std::uint8_t> filtered(1 + std::size_t(width) * 4);
    for (int top = 0; top < height; top += shotStripRows) {
        strip.drawWithCairo([](cairo_t* cr) {
            cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
            cairo_paint(cr);
            return true;
        });
        strip.drawImage(upright, gfx::Rect{0, -double(top), double(width), double(height)});
        const int rows = std::min(shotStripRows, height - top);
        strip.drawWithCairo([&](cairo_t* cr) {
            cairo_surface_t* surface = cairo_get_target(cr);
            cairo_surface_flush(surface);
            const unsigned char* data = cairo_image_surface_get_data(surface);
            const int stride = cairo_image_surface_get_stride(surface);
            for (int r = 0; r < rows; ++r) {
                const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::size_t(r) * stride);
                shotFilterRow(row, width, above, rgba, filtered.data());
                deflater.add(filtered.data(), filtered.size());
                std::swap(above, rgba);
            }
            return true;
        });
    }
    deflater.finish();
    file.chunk("IEND", nullptr, 0);
    file.close();
}

void ScreenShot::write(const std::vector<std::shared_ptr<ui::Window>>& windows, const std::filesystem::path& path,
                       double scale) {
    if (windows.empty()) throw gfx::Error("there is no window to draw into " + path.string());
    if (windows.size() == 1) {
        writePNG(ui::Renderer::renderWindow(*windows.front(), scale), path);
        return;
    }
    gfx::Canvas screen(ui::Screen::main().bounds().size, scale);
    for (const auto& w : windows) {
        gfx::Image image = ui::Renderer::renderWindow(*w, scale);
        if (!image.isEmpty()) screen.drawImage(image, w->frame());
    }
    writePNG(screen.makeImage(), path);
}

}  // namespace host
