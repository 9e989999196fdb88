#include "gfx/detail/PngEncoder.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "gfx/Error.h"

namespace gfx::detail {

namespace {

// IDAT chunks of at most this many bytes.
constexpr std::size_t kPngChunkBytes = 1 << 16;
constexpr std::uint32_t kAdlerModulus = 65521;

using PngSink = std::function<void(const std::uint8_t*, std::size_t)>;

void pngPutU32(std::uint8_t* out, std::uint32_t v) {
    out[0] = static_cast<std::uint8_t>(v >> 24);
    out[1] = static_cast<std::uint8_t>(v >> 16);
    out[2] = static_cast<std::uint8_t>(v >> 8);
    out[3] = static_cast<std::uint8_t>(v);
}

void pngChunk(const PngSink& write, const char (&type)[5], const std::uint8_t* data, std::size_t size) {
    std::uint8_t header[8];
    pngPutU32(header, static_cast<std::uint32_t>(size));
    std::memcpy(header + 4, type, 4);
    write(header, sizeof header);
    if (size > 0) write(data, size);
    uLong crc = crc32(0L, header + 4, 4);
    if (size > 0) crc = crc32(crc, data, static_cast<uInt>(size));
    std::uint8_t tail[4];
    pngPutU32(tail, static_cast<std::uint32_t>(crc));
    write(tail, sizeof tail);
}

// The zlib stream of the image data, cut into IDAT chunks as it fills.
class PngIdat {
public:
    explicit PngIdat(const PngSink& write) : write_(write) { pending_.reserve(kPngChunkBytes); }

    void add(const std::uint8_t* data, std::size_t size) {
        while (size > 0) {
            const std::size_t n = std::min(size, kPngChunkBytes - pending_.size());
            pending_.insert(pending_.end(), data, data + n);
            data += n;
            size -= n;
            if (pending_.size() == kPngChunkBytes) flush();
        }
    }
    void flush() {
        if (!pending_.empty()) pngChunk(write_, "IDAT", pending_.data(), pending_.size());
        pending_.clear();
    }

private:
    const PngSink& write_;
    std::vector<std::uint8_t> pending_;
};

// Rows that differ from the one above: raw deflate blocks from zlib at its
// fastest level.
class PngDeflater {
public:
    explicit PngDeflater(PngIdat& idat) : idat_(idat), out_(kPngChunkBytes) {
        if (deflateInit2(&z_, Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
            throw Error("PNG: cannot start deflate");
        }
    }
    ~PngDeflater() { deflateEnd(&z_); }
    PngDeflater(const PngDeflater&) = delete;
    PngDeflater& operator=(const PngDeflater&) = delete;

    void add(const std::uint8_t* data, std::size_t size) {
        run(data, size, Z_NO_FLUSH);
        pending_ = true;
    }
    // Ends the blocks so far on a byte, with nothing after them referring
    // back into them: other blocks can follow.
    void cut() {
        if (pending_) run(nullptr, 0, Z_FULL_FLUSH);
        pending_ = false;
    }
    void finish() { run(nullptr, 0, Z_FINISH); }

private:
    void run(const std::uint8_t* data, std::size_t size, int flush) {
        z_.next_in = const_cast<Bytef*>(data);
        z_.avail_in = static_cast<uInt>(size);
        for (;;) {
            z_.next_out = out_.data();
            z_.avail_out = static_cast<uInt>(out_.size());
            const int status = deflate(&z_, flush);
            if (status == Z_STREAM_ERROR) throw Error("PNG: deflate failed");
            idat_.add(out_.data(), out_.size() - z_.avail_out);
            // Full output means there may be more to come.
            if (z_.avail_out != 0 && z_.avail_in == 0 && (flush != Z_FINISH || status == Z_STREAM_END)) break;
        }
    }

    PngIdat& idat_;
    std::vector<std::uint8_t> out_;
    z_stream z_{};
    bool pending_ = false;
};

// Rows that repeat the one above are all zeros once filtered: a run of
// them is written here as one fixed-code deflate block of matches a byte
// back, a few dozen symbols a row, where zlib would read every byte.
class PngRepeatedRows {
public:
    // `rowBytes` zeros after each row's filter byte.
    PngRepeatedRows(PngIdat& idat, std::size_t rowBytes) : idat_(idat), rowBytes_(rowBytes) {}

    void write(int rows) {
        put(0, 1);  // not the last block
        put(1, 2);  // fixed codes
        for (int i = 0; i < rows; ++i) {
            literal(2);  // filter "Up"
            literal(0);
            std::size_t left = rowBytes_ - 1;
            while (left >= 3) {
                std::size_t length = std::min<std::size_t>(left, 258);
                // Never leave one or two bytes, which no match can carry.
                if (left - length == 1 || left - length == 2) length -= 3;
                match(static_cast<int>(length));
                left -= length;
            }
            for (; left > 0; --left) literal(0);
        }
        symbol(256);  // end of block
        // An empty stored block brings the stream back to a byte boundary,
        // where zlib's next blocks start.
        put(0, 3);
        if (count_ > 0) put(0, 8 - count_);
        put(0x0000, 16);
        put(0xFFFF, 16);
        idat_.add(bytes_.data(), bytes_.size());
        bytes_.clear();
    }

    // The Adler-32 of the stream after `rows` such rows.
    std::uint32_t adler(std::uint32_t adler, int rows) const {
        std::uint64_t a = adler & 0xFFFF, b = adler >> 16;
        for (int i = 0; i < rows; ++i) {
            a = (a + 2) % kAdlerModulus;
            b = (b + a + (rowBytes_ % kAdlerModulus) * a) % kAdlerModulus;
        }
        return static_cast<std::uint32_t>(b << 16 | a);
    }

private:
    // Bits go into the stream least significant first; Huffman codes most
    // significant first.
    void put(std::uint32_t bits, int count) {
        buffer_ |= std::uint64_t(bits) << count_;
        count_ += count;
        while (count_ >= 8) {
            bytes_.push_back(static_cast<std::uint8_t>(buffer_));
            buffer_ >>= 8;
            count_ -= 8;
        }
    }
    void code(std::uint32_t value, int length) {
        std::uint32_t reversed = 0;
        for (int i = 0; i < length; ++i) reversed |= ((value >> i) & 1u) << (length - 1 - i);
        put(reversed, length);
    }
    // The fixed literal/length code.
    void symbol(int s) {
        if (s < 144) {
            code(0x30 + s, 8);
        } else if (s < 256) {
            code(0x190 + (s - 144), 9);
        } else if (s < 280) {
            code(s - 256, 7);
        } else {
            code(0xC0 + (s - 280), 8);
        }
    }
    void literal(int byte) { symbol(byte); }
    // A match of `length` (3...258) one byte back.
    void match(int length) {
        static constexpr int base[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                       31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
        static constexpr int extra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                        2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
        int i = 28;
        while (base[i] > length) --i;
        symbol(257 + i);
        if (extra[i] > 0) put(static_cast<std::uint32_t>(length - base[i]), extra[i]);
        code(0, 5);  // distance 1
    }

    PngIdat& idat_;
    std::size_t rowBytes_;
    std::vector<std::uint8_t> bytes_;
    std::uint64_t buffer_ = 0;
    int count_ = 0;
};

void pngStraightRow(const std::uint32_t* argb, int width, std::uint8_t* rgba) {
    for (int x = 0; x < width; ++x, rgba += 4) straightRGBA(argb[x], rgba[0], rgba[1], rgba[2], rgba[3]);
}

struct PngFileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

void encodePNG(const std::uint32_t* argb, int width, int height, const PngSink& write) {
    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    write(signature, sizeof signature);
    std::uint8_t header[13];
    pngPutU32(header, static_cast<std::uint32_t>(width));
    pngPutU32(header + 4, static_cast<std::uint32_t>(height));
    header[8] = 8;   // bits per channel
    header[9] = 6;   // RGBA
    header[10] = 0;  // deflate
    header[11] = 0;  // adaptive filters
    header[12] = 0;  // not interlaced
    pngChunk(write, "IHDR", header, sizeof header);

    PngIdat idat(write);
    static const std::uint8_t zlibHeader[2] = {0x78, 0x01};  // deflate, 32K window, fastest
    idat.add(zlibHeader, sizeof zlibHeader);
    PngDeflater deflater(idat);
    const std::size_t rowBytes = std::size_t(width) * 4;
    PngRepeatedRows repeated(idat, rowBytes);
    std::uint32_t adler = 1;

    // Each row as filter byte "Up" and its bytes less those of the row
    // above (zeros above the first row).
    std::vector<std::uint8_t> above(rowBytes, 0);
    std::vector<std::uint8_t> rgba(rowBytes);
    std::vector<std::uint8_t> filtered(1 + rowBytes);
    filtered[0] = 2;
    for (int y = 0; y < height;) {
        const std::uint32_t* row = argb + std::size_t(y) * width;
        // Most rows of a screen repeat the one above.
        int run = 0;
        while (y > 0 && y + run < height && std::memcmp(row + std::size_t(run) * width, row - width, rowBytes) == 0) {
            ++run;
        }
        if (run > 0) {
            deflater.cut();
            repeated.write(run);
            adler = repeated.adler(adler, run);
            y += run;
            continue;
        }
        pngStraightRow(row, width, rgba.data());
        const std::uint8_t* in = rgba.data();
        const std::uint8_t* up = above.data();
        std::uint8_t* out = filtered.data() + 1;
        for (std::size_t i = 0; i < rowBytes; ++i) out[i] = static_cast<std::uint8_t>(in[i] - up[i]);
        deflater.add(filtered.data(), filtered.size());
        adler = static_cast<std::uint32_t>(adler32(adler, filtered.data(), static_cast<uInt>(filtered.size())));
        std::swap(above, rgba);
        ++y;
    }
    deflater.finish();
    std::uint8_t trailer[4];
    pngPutU32(trailer, adler);
    idat.add(trailer, sizeof trailer);
    idat.flush();
    pngChunk(write, "IEND", nullptr, 0);
}

void writePNGFile(const std::uint32_t* argb, int width, int height, const std::string& path) {
    std::unique_ptr<std::FILE, PngFileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) throw Error("cannot write PNG file " + path);
    encodePNG(argb, width, height, [&](const std::uint8_t* data, std::size_t size) {
        if (std::fwrite(data, 1, size, file.get()) != size) throw Error("cannot write PNG file " + path);
    });
    if (std::fclose(file.release()) != 0) throw Error("cannot write PNG file " + path);
}

}  // namespace gfx::detail
