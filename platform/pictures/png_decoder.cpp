#include "platform/pictures/png_decoder.h"

#include <QtEndian>

#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include <png.h>

#include "platform/core/runtime_error.h"
#include "platform/pictures/picture.h"
#include "platform/pictures/refusal.h"

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "PNG rows are laid out as little-endian ARGB32");

namespace pictures {

namespace {

// How a read through libpng ended, when it did not end well.
enum class Failure { None, Broken, CutShort, Unreadable, OutOfMemory };

// Adam7's seven passes: where each starts and how far apart its pixels are.
constexpr int kPassX[7] = {0, 4, 0, 2, 0, 1, 0}, kPassDX[7] = {8, 8, 4, 4, 2, 2, 1};
constexpr int kPassY[7] = {0, 0, 4, 0, 2, 0, 1}, kPassDY[7] = {8, 8, 8, 4, 4, 2, 2};

// v * 255 / 65535, rounded, for every 16-bit v.
inline uint32_t Eight(uint32_t v) {
    v += 128;
    return (v - (v >> 8)) >> 8;
}

} // namespace

bool IsPng(const QByteArray& start) {
    return start.startsWith(QByteArrayLiteral("\x89PNG\r\n\x1a\n"));
}

// libpng gives up by a long jump, so every call that may give up is made
// from a function of its own that holds nothing to destroy.
struct PngDecoder::State {
    explicit State(QIODevice& device) : device(device) {}
    ~State() {
        if (png != nullptr) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }

    void Fail(Failure kind, const char* words) {
        if (failure != Failure::None) return;
        failure = kind;
        std::strncpy(message, words, sizeof message - 1);
    }

    static void OnError(png_structp png, png_const_charp words) {
        auto& state = *static_cast<State*>(png_get_error_ptr(png));
        const bool memory = std::strstr(words, "ut of memory") != nullptr ||
                            std::strstr(words, "ut of Memory") != nullptr;
        state.Fail(memory ? Failure::OutOfMemory : Failure::Broken, words);
        png_longjmp(png, 1);
    }

    // Warnings cost no pixels (a broken ancillary chunk is passed over).
    static void OnWarning(png_structp, png_const_charp) {}

    static void OnRead(png_structp png, png_bytep out, size_t length) {
        auto& state = *static_cast<State*>(png_get_io_ptr(png));
        while (length > 0) {
            if (state.at == state.buffer.size()) {
                state.buffer = state.device.read(64 * 1024);
                state.at = 0;
                if (state.buffer.isEmpty()) {
                    state.Fail(state.device.atEnd() ? Failure::CutShort : Failure::Unreadable, "");
                    png_longjmp(png, 1);
                }
            }
            const std::size_t step = std::min(length, std::size_t(state.buffer.size() - state.at));
            std::memcpy(out, state.buffer.constData() + state.at, step);
            state.at += qsizetype(step);
            out += step;
            length -= step;
        }
    }

    bool ReadHeader() {
        if (setjmp(png_jmpbuf(png))) return false;
        png_read_info(png, info);
        return true;
    }

    // Sets libpng to give rows of 8-bit BGRA (ARGB32) or 16-bit RGBA.
    bool SetUp(bool alpha) {
        if (setjmp(png_jmpbuf(png))) return false;
        png_set_expand(png); // a palette to RGB, grey of fewer bits to 8, tRNS to alpha
        const int type = png_get_color_type(png, info);
        if ((type & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
        const bool deep = png_get_bit_depth(png, info) == 16;
        if (!alpha) png_set_filler(png, deep ? 0xFFFF : 0xFF, PNG_FILLER_AFTER);
        if (deep)
            png_set_swap(png);
        else
            png_set_bgr(png);
        png_read_update_info(png, info);
        return true;
    }

    // The chunks after the pixels, to the end chunk, which a whole file has.
    bool ReadEnd() {
        if (setjmp(png_jmpbuf(png))) return false;
        png_read_end(png, nullptr);
        return true;
    }

    bool ReadRow(png_bytep row) {
        if (setjmp(png_jmpbuf(png))) return false;
        png_read_row(png, row, nullptr);
        return true;
    }

    QIODevice& device;
    QByteArray buffer;
    qsizetype at = 0;
    png_structp png = nullptr;
    png_infop info = nullptr;
    Failure failure = Failure::None;
    char message[256] = {};
};

PngDecoder::PngDecoder(QIODevice& device, const QString& name)
    : m_state(std::make_unique<State>(device)), m_name(name) {
    State& state = *m_state;
    if (!device.seek(0)) {
        state.Fail(Failure::Unreadable, "");
        Refuse();
    }
    state.png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, State::OnError, State::OnWarning);
    if (state.png != nullptr) state.info = png_create_info_struct(state.png);
    if (state.info == nullptr) core::Raise(core::kErrOutOfMemory);
    png_set_read_fn(state.png, &state, State::OnRead);
    // The size is checked here, with its own message.
    png_set_user_limits(state.png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_set_chunk_cache_max(state.png, kMaxPngChunks);
    png_set_chunk_malloc_max(state.png, png_alloc_size_t(kMaxPngChunkBytes));
    png_set_keep_unknown_chunks(state.png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    static const png_byte kText[] = "tEXt\0zTXt\0iTXt";
    png_set_keep_unknown_chunks(state.png, PNG_HANDLE_CHUNK_NEVER, kText, 3);
    if (!state.ReadHeader()) Refuse();
    CheckPictureSize(m_name, Size());
}

PngDecoder::~PngDecoder() = default;

QSize PngDecoder::Size() const {
    return QSize(int(png_get_image_width(m_state->png, m_state->info)),
                 int(png_get_image_height(m_state->png, m_state->info)));
}

void PngDecoder::Decode(QImage& image) {
    State& state = *m_state;
    png_structp png = state.png;
    png_infop info = state.info;
    const bool alpha = (png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) != 0 ||
                       png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    const bool deep = png_get_bit_depth(png, info) == 16;
    const bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    if (!state.SetUp(alpha)) Refuse();

    const QSize size = Size();
    const int width = size.width(), height = size.height();
    image = QImage(size, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull()) core::Raise(core::kErrOutOfMemory);
    // An 8-bit row of a plain picture goes straight into the image; any
    // other into this, and from there to its pixels.
    std::vector<png_byte> row;
    if (deep || interlaced) {
        try {
            row.resize(png_get_rowbytes(png, info));
        } catch (const std::bad_alloc&) {
            core::Raise(core::kErrOutOfMemory);
        }
    }
    for (int pass = 0; pass < (interlaced ? 7 : 1); ++pass) {
        const int x0 = interlaced ? kPassX[pass] : 0, dx = interlaced ? kPassDX[pass] : 1;
        const int y0 = interlaced ? kPassY[pass] : 0, dy = interlaced ? kPassDY[pass] : 1;
        if (x0 >= width) continue; // a pass with no pixels has no rows
        for (int y = y0; y < height; y += dy) {
            auto* to = reinterpret_cast<uint32_t*>(image.scanLine(y));
            if (row.empty()) {
                if (!state.ReadRow(reinterpret_cast<png_bytep>(to))) Refuse();
                continue;
            }
            if (!state.ReadRow(row.data())) Refuse();
            if (deep) {
                const auto* from = reinterpret_cast<const uint16_t*>(row.data());
                for (int x = x0; x < width; x += dx, from += 4)
                    to[x] = Eight(from[3]) << 24 | Eight(from[0]) << 16 | Eight(from[1]) << 8 |
                            Eight(from[2]);
            } else {
                const auto* from = reinterpret_cast<const uint32_t*>(row.data());
                for (int x = x0; x < width; x += dx) to[x] = *from++;
            }
        }
    }
    if (!state.ReadEnd()) Refuse();
}

void PngDecoder::Refuse() const {
    switch (m_state->failure) {
    case Failure::CutShort:
        RefusePicture(m_name, QStringLiteral("its data is cut short"));
    case Failure::OutOfMemory:
        core::Raise(core::kErrOutOfMemory);
    case Failure::Broken:
        RefusePicture(
            m_name,
            QStringLiteral("its data is broken (%1)").arg(QString::fromLatin1(m_state->message)));
    default:
        RefusePicture(m_name, QStringLiteral("the file cannot be read"));
    }
}

} // namespace pictures
