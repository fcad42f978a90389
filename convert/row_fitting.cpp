#include "convert/row_fitting.h"

#include <QtGlobal>

#include <cstring>
#include <memory>

#include "platform/core/runtime_error.h"

namespace convert {

namespace {

// The most rows a decode by rows asks room for at once.
constexpr int kDecodedRows = 16;

// A row of a placement and the picture's rows it is made of, at most.
struct Rows {
    int first, last;
};

// What DrawFitting does with a picture, row by row of its placement.
class Fitting {
  public:
    Fitting(patterns::Fitting fitting, QSize picture)
        : m_copy(fitting == patterns::Fitting::Centred),
          m_from(patterns::SourceRectangle(fitting, picture.width(), picture.height())),
          m_at(patterns::Place(fitting, float(picture.width()), float(picture.height()))) {
        // The rows of the placement that lie on the 32 x 32 target; none
        // when it is empty.
        m_top = qMax(0, -m_at.y);
        m_end = m_at.width > 0 ? qMin(m_at.height, 32 - m_at.y) : m_top;
    }

    int Top() const { return m_top; }
    int End() const { return m_end; }

    // For a copy, row j itself. For a scaling, StretchBlt's span of row j
    // lies within: from the row where j begins, j * rows / height, to the
    // one before the row where j + 1 begins, or the row where j begins
    // when an enlargement repeats it; counted from the source rectangle's
    // top.
    Rows RowsOf(int j) const {
        if (m_copy) return {j, j};
        const qint64 rows = m_from.height, height = m_at.height;
        const qint64 first = j * rows / height;
        return {int(m_from.y + first), int(m_from.y + qMax(first, ((j + 1) * rows - 1) / height))};
    }

    // The most picture rows one row of the placement is made of.
    int MostRows() const {
        int most = 1;
        for (int j = m_top; j < m_end; ++j) {
            const Rows rows = RowsOf(j);
            most = qMax(most, rows.last - rows.first + 1);
        }
        return most;
    }

    // Row j of the placement, drawn with DrawFitting's call from `band`,
    // which holds the picture's rows from `bandTop` on, the rows of j
    // among them. A stretch draws only what lies on its target, so it
    // draws j alone into `row`, a 32 x 1 DC, from where it is copied.
    void Draw(int j, HDC target, HDC band, int bandTop, HDC row) const {
        const int y = m_at.y + j;
        if (m_copy) {
            BitBlt(target, m_at.x, y, m_at.width, 1, band, 0, j - bandTop, SRCCOPY);
            return;
        }
        StretchBlt(row, m_at.x, m_at.y - y, m_at.width, m_at.height, band, m_from.x,
                   m_from.y - bandTop, m_from.width, m_from.height, SRCCOPY);
        BitBlt(target, m_at.x, y, m_at.width, 1, row, m_at.x, 0, SRCCOPY);
    }

  private:
    bool m_copy;
    patterns::Placement m_from; // the part of the picture drawn
    patterns::Placement m_at;
    int m_top = 0, m_end = 0;
};

struct DeleteDC {
    void operator()(HDC__* dc) const { DeleteMemoryDC(dc); }
};

} // namespace

QSize RowBandSize(patterns::Fitting fitting, QSize picture) {
    const int rows = Fitting(fitting, picture).MostRows() + 2 * kDecodedRows;
    return {picture.width(), qMin(rows, picture.height())};
}

void DrawFittingByRows(patterns::Fitting fitting, HDC target, pictures::PictureFile& file,
                       HDC band) {
    const QSize picture = file.RowsSize();
    const Fitting rows(fitting, picture);
    int bandRows = 0;
    auto* bits = reinterpret_cast<uchar*>(GetMemoryDCBits(band, nullptr, &bandRows, nullptr));
    const qsizetype stride = qsizetype(picture.width()) * 4;
    const std::unique_ptr<HDC__, DeleteDC> row(CreateMemoryDC(32, 1));
    if (!row) core::Raise(core::kErrOutOfMemory);

    int next = rows.Top(); // the next row of the placement to draw
    int bandTop = 0;       // the picture's row at the top of the band
    const auto drawAbove = [&](int decoded) {
        for (; next < rows.End() && rows.RowsOf(next).last < decoded; ++next)
            rows.Draw(next, target, band, bandTop, row.get());
    };
    file.DecodeRows([&](int first, int count, qsizetype& rowStride) {
        drawAbove(first);
        // The rows still to be drawn from: those of the next row of the
        // placement decoded so far.
        const Rows needed = next < rows.End() ? rows.RowsOf(next) : Rows{first, first};
        const int keep = qBound(bandTop, needed.first, first);
        if (first + count > bandTop + bandRows || needed.last >= bandTop + bandRows) {
            std::memmove(bits, bits + (keep - bandTop) * stride,
                         std::size_t(first - keep) * stride);
            bandTop = keep;
        }
        rowStride = stride;
        return bits + (first - bandTop) * stride;
    });
    drawAbove(picture.height());
}

} // namespace convert
