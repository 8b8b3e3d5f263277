/*
 * Plays page-transition effects as a series of frames painted into a 32-bit screen image.
 * startTransition returns a StepFrames whose first next() converts the new and old pictures and
 * derives the speed s and the step k. That first call also plans every frame as a paint closure
 * with a pause. Each call to next() paints one frame and returns its pause, then comes one plain
 * copy of the new picture, then nothing. Plug-in effects go the same way, each frame rendered by
 * the effect library when it is due.
 */
#include "window/transition_effects.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <vector>

#include "hosts/effect_library.h"
#include "hosts/random_source.h"

namespace tavrin {

namespace {

// The names in effect-number order.
constexpr std::array<const char*, kBuiltinEffectCount> kNames = {
    "None",         "Dissolve",         "Slide Left",       "Slide Right",    "Slide Up",     "Slide Down",
    "Explode",      "Implode",          "Weave Horizontal", "Weave Vertical", "Split Horizontal",
    "Split Vertical", "Wipe Left",      "Wipe Right",       "Wipe Up",        "Wipe Down",    "Circle",
    "Grow",         "Blocks",           "Checkerboard",     "Block Dissolve", "Fade",         "Transparent",
    "Page Turn",
};

}  // namespace

const DissolvePattern kDissolvePatterns[8] = {
    {0xFF, 0xFF, 0x77, 0xFF, 0xFF, 0xFF, 0x77, 0xFF}, {0xDD, 0xFF, 0x77, 0xFF, 0xDD, 0xFF, 0x77, 0xFF},
    {0x55, 0xFF, 0x55, 0xFF, 0x55, 0xFF, 0x55, 0xFF}, {0x55, 0xBB, 0x55, 0xEE, 0x55, 0xBB, 0x55, 0xEE},
    {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA}, {0x44, 0xAA, 0x11, 0xAA, 0x44, 0xAA, 0x11, 0xAA},
    {0x00, 0xAA, 0x00, 0xAA, 0x00, 0xAA, 0x00, 0xAA}, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
};

const DissolvePattern kBlockDissolvePatterns[8] = {
    {0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, {0x3F, 0x3F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    {0x1F, 0x1F, 0x1F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, {0x0F, 0x0F, 0x0F, 0x0F, 0xFF, 0xFF, 0xFF, 0xFF},
    {0x07, 0x07, 0x07, 0x07, 0x07, 0xFF, 0xFF, 0xFF}, {0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0xFF, 0xFF},
    {0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0xFF}, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
};

// x & 7 picks the bit from the most significant down: x 0 reads bit 7 and x 9 reads bit 6. A set
// bit keeps the old pixel, so the pattern repeats every 8 pixels both ways.
bool patternKeepsOld(const DissolvePattern& pattern, int x, int y)
{
    // The bytes run from the bottom row up: the top row is the last byte.
    const unsigned char row = pattern[7 - (y & 7)];
    return (row >> (7 - (x & 7))) & 1;
}

std::optional<BuiltinEffect> builtinEffect(const QString& name)
{
    // Matching ignores case but not spaces, so "slide left" matches and "SlideLeft" does not.
    for (int i = 0; i < kBuiltinEffectCount; ++i)
        if (name.compare(QLatin1String(kNames[size_t(i)]), Qt::CaseInsensitive) == 0)
            return BuiltinEffect(i);
    return std::nullopt;
}

QString builtinEffectName(BuiltinEffect effect)
{
    const int n = int(effect);
    // Numbers outside 0 .. kBuiltinEffectCount - 1 give an empty name.
    return n >= 0 && n < kBuiltinEffectCount ? QString::fromLatin1(kNames[size_t(n)]) : QString();
}

int effectSpeed(const QString& speedText)
{
    bool ok = false;
    // Example: "12" clamps to 10, "-3" to 0 and " 7 " to 7; text that does not parse gives the
    // middle speed 5.
    const qlonglong value = speedText.trimmed().toLongLong(&ok);
    if (!ok)
        return 5;
    return int(std::clamp<qlonglong>(value, 0, 10));
}

namespace {

constexpr int kMaxPluginFrames = 3600;

// One frame: what it paints and the pause after it.
struct Step {
    std::function<void(QImage&)> paint;
    int pause = 0;
};

// The built-in effects and plug-in effects alike become a list of steps
// built up front (the random order of "Blocks" included), each painting
// only inside the rectangle; the play ends with a plain copy unless the
// effect is "Transparent" through a clip region.
class StepFrames final : public EffectFrames {
public:
    // Nothing is planned here; planning waits for the first frame, which supplies the screen's
    // format.
    StepFrames(const TransitionRequest& request, EffectLibrary& plugins, RandomSource& random)
        : request_(request), plugins_(plugins), random_(random)
    {
    }

    std::optional<int> next(QImage& screen) override
    {
        // Planning on the first call needs the screen: its format and, when the request has no old
        // picture, its contents.
        if (!started_) {
            started_ = true;
            start(screen);
        }
        if (index_ < steps_.size()) {
            Step& step = steps_[index_++];
            step.paint(screen);
            return step.pause;
        }
        // After the planned steps, one frame copies the whole new picture so that the play ends on
        // it. This is skipped when start() or Transparent cleared finalCopy_.
        if (finalCopy_) {
            finalCopy_ = false;
            copy(screen, rect_);
            return 0;
        }
        return std::nullopt;
    }

private:
    void start(QImage& screen);
    void plan(BuiltinEffect effect);
    void planPlugin();

    // Copies the new picture, placed with its top-left corner at `at`, into
    // `area` (always cut to the rectangle and the picture).
    void copyAt(QImage& screen, QRect area, QPoint at) const
    {
        // Example: with rect_ at (10, 10) sized 100x50 and `at` at (10, 10), an area of (0,
        // 0)-(200, 200) shrinks to (10, 10)-(109, 59). Screen row y then reads row y - 10 of the
        // new picture.
        area &= rect_;
        area &= QRect(at, newImage_.size());
        area &= screen.rect();
        if (area.isEmpty())
            return;
        // Four bytes per pixel: start() plans only on a 32-bit screen and converts newImage_ to
        // the screen's format.
        const int bytes = area.width() * 4;
        for (int y = area.top(); y <= area.bottom(); ++y)
            std::memcpy(screen.scanLine(y) + area.left() * 4,
                        newImage_.constScanLine(y - at.y()) + (area.left() - at.x()) * 4, size_t(bytes));
    }
    void copy(QImage& screen, QRect area) const { copyAt(screen, area, rect_.topLeft()); }
    // The strip primitive: the area (x1, y1)-(x2, y2), right and bottom
    // exclusive.
    void strip(QImage& screen, int x1, int y1, int x2, int y2, QPoint at) const
    {
        if (x2 > x1 && y2 > y1)
            copyAt(screen, QRect(x1, y1, x2 - x1, y2 - y1), at);
    }
    void strip(QImage& screen, int x1, int y1, int x2, int y2) const { strip(screen, x1, y1, x2, y2, rect_.topLeft()); }
    // Moves what the screen shows inside the rectangle by (dx, dy); what
    // moves out of the rectangle is lost, what is uncovered stays.
    void scroll(QImage& screen, int dx, int dy) const;
    // Draws `source`'s part `from` stretched into `to`, cut to the rectangle.
    void stretch(QImage& screen, const QImage& source, QRect from, QRect to) const
    {
        if (to.width() <= 0 || to.height() <= 0 || from.isEmpty())
            return;
        QPainter painter(&screen);
        painter.setClipRect(rect_);
        painter.drawImage(to, source, from);
    }
    void add(std::function<void(QImage&)> paint, int pause) { steps_.push_back({std::move(paint), pause}); }

    TransitionRequest request_;
    EffectLibrary& plugins_;
    RandomSource& random_;
    QImage newImage_, oldImage_;
    QRect rect_;
    // L, T, R, B, W and H describe rect_, with R and B one past the right and bottom edges. s is
    // the speed 0..10, and k = 14 - s is the step, from 14 pixels at speed 0 down to 4 at speed
    // 10.
    int L = 0, T = 0, R = 0, B = 0, W = 0, H = 0;
    int s = 5, k = 9;
    std::vector<Step> steps_;
    size_t index_ = 0;
    bool started_ = false;
    // Cleared when nothing can be played, or when a Transparent step has already copied through
    // its clip.
    bool finalCopy_ = true;
};

void StepFrames::scroll(QImage& screen, int dx, int dy) const
{
    const QRect area = rect_ & screen.rect();
    if (area.isEmpty() || (dx == 0 && dy == 0))
        return;
    // The part that stays inside the rectangle after the move, as a source.
    const QRect source = area & area.translated(-dx, -dy);
    if (source.isEmpty())
        return;
    const int bytes = source.width() * 4;
    screen.bits();  // detached before any row is read (the overlay may share the last frame)
    auto row = [&](int y) {
        std::memmove(screen.scanLine(y + dy) + (source.left() + dx) * 4, screen.constScanLine(y) + source.left() * 4,
                     size_t(bytes));
    };
    // Rows are copied starting from the far end of the move, so each overlapping row is read
    // before it is overwritten; within a row, memmove handles the overlap of a horizontal move.
    if (dy > 0)
        for (int y = source.bottom(); y >= source.top(); --y)
            row(y);
    else
        for (int y = source.top(); y <= source.bottom(); ++y)
            row(y);
}

void StepFrames::start(QImage& screen)
{
    rect_ = request_.rect;
    // An empty rectangle, a missing new picture or a screen that is not 32 bits deep plays
    // nothing, not even the final copy.
    if (rect_.isEmpty() || request_.newImage.isNull() || screen.depth() != 32) {
        finalCopy_ = false;
        return;
    }
    newImage_ = request_.newImage.convertToFormat(screen.format());
    // The new picture is stretched to the rectangle, so every step can index it by offset from L
    // and T.
    if (newImage_.size() != rect_.size())
        newImage_ = newImage_.scaled(rect_.size());
    // Without an old picture in the request, the screen's current contents under the rectangle are
    // copied as the old picture.
    oldImage_ = request_.oldImage.isNull() ? screen.copy(rect_) : request_.oldImage.convertToFormat(screen.format());
    L = rect_.left();
    T = rect_.top();
    W = rect_.width();
    H = rect_.height();
    R = L + W;
    B = T + H;
    s = effectSpeed(request_.speedText);
    k = 14 - s;
    if (const auto effect = builtinEffect(request_.effect))
        plan(*effect);
    else
        planPlugin();
}

void StepFrames::planPlugin()
{
    const QString name = request_.effect.trimmed();
    // An empty name is never sent to the library.
    const EffectPace pace = name.isEmpty() ? EffectPace{} : plugins_.pace(name, s);
    if (pace.frames <= 0)
        return;  // nobody's effect: the final plain copy
    // Each frame is asked for when it is due, from the frame shown before;
    // a plug-in cannot ask for more frames than a minute of pauses holds.
    const int frames = std::min(pace.frames, kMaxPluginFrames);
    for (int i = 1; i <= frames; ++i) {
        // The last frame gets exactly 1.0, so that division cannot leave the plug-in short of the
        // end. For example, 4 frames give 0.25, 0.5, 0.75 and 1.0.
        const double progress = i == frames ? 1.0 : double(i) / frames;
        add(
            [this, name, progress](QImage& target) {
                // Each frame starts from what the screen shows inside the rectangle at that
                // moment.
                QImage frame = target.copy(rect_).convertToFormat(QImage::Format_RGB32);
                const QImage oldRgb = oldImage_.convertToFormat(QImage::Format_RGB32);
                const QImage newRgb = newImage_.convertToFormat(QImage::Format_RGB32);
                const EffectPictures pictures{oldRgb, newRgb, rect_, request_.speedText, request_.direction};
                // A frame returned at the wrong size counts as a failed frame.
                if (!plugins_.renderFrame(name, pictures, progress, frame) || frame.size() != rect_.size()) {
                    // A failed frame ends the play with the plain copy.
                    index_ = steps_.size();
                    return;
                }
                const QImage drawn = frame.convertToFormat(target.format());
                const QRect area = rect_ & target.rect();
                for (int y = area.top(); y <= area.bottom(); ++y)
                    std::memcpy(target.scanLine(y) + area.left() * 4,
                                drawn.constScanLine(y - T) + (area.left() - L) * 4, size_t(area.width()) * 4);
            },
            pace.pauseMs);
    }
}

void StepFrames::plan(BuiltinEffect effect)
{
    using E = BuiltinEffect;
    const int cx = L + W / 2, cy = T + H / 2;
    // The horizontal step of the effects that grow from the centre; a
    // rectangle lower than k leaves nothing to divide by: plain copy.
    const int rows = H / k;
    // Example: W 640, H 480 and k 9 give rows 53 and h 12. A growing box then widens 12 pixels a
    // side per step while it grows 9 taller, keeping roughly the rectangle's shape.
    const int h = rows > 0 ? std::max(1, W / rows) : 0;
    switch (effect) {
    case E::None: break;
    case E::WipeRight:
        // x runs up to R inclusive and each strip ends at x + k, so the last strip overshoots and
        // copyAt cuts it. For example, L 0, R 20 and k 9 give strips ending at 9, 18 and 27.
        for (int x = L; x <= R; x += k)
            add([this, x](QImage& sc) { strip(sc, L, T, x + k, B); }, s + 2);
        break;
    case E::WipeLeft:
        // Example: L 0, R 20 and k 9 give x values of 11, 2 and -7; the last strip starts left of
        // L and is cut there.
        for (int x = R - k; x > L - k; x -= k)
            add([this, x](QImage& sc) { strip(sc, x, T, R, B); }, s + 2);
        break;
    case E::WipeDown:
        for (int y = T; y <= B; y += k)
            add([this, y](QImage& sc) { strip(sc, L, T, R, y + k); }, s + 2);
        break;
    case E::WipeUp:
        for (int y = B - k; y > T - k; y -= k)
            add([this, y](QImage& sc) { strip(sc, L, y, R, B); }, s + 2);
        break;
    case E::SlideUp:
        // Each step scrolls the screen up by up to k and redraws y2..B with the new picture's top
        // at y2. The new page thus rises from the bottom edge, and the last step's y2 is T.
        for (int y = B; y > T;) {
            const int y2 = std::max(T, y - k);
            add(
                [this, y, y2](QImage& sc) {
                    scroll(sc, 0, -(y - y2));
                    strip(sc, L, y2, R, B, QPoint(L, y2));
                },
                s + 3);
            y = y2;
        }
        break;
    case E::SlideDown:
        // Here the new picture's bottom edge sits at y2. The loop stops once y2 reaches B - k,
        // which leaves the last band to the final plain copy.
        for (int y = T;;) {
            const int y2 = std::min(B, y + k);
            add(
                [this, y, y2](QImage& sc) {
                    scroll(sc, 0, y2 - y);
                    strip(sc, L, T, R, y2, QPoint(L, y2 + T - B));
                },
                s + 2);
            y = y2;
            if (y >= B - k)
                break;
        }
        break;
    case E::SlideRight:
        // As with SlideDown, but across: the new picture's right edge sits at x2, and the
        // remaining band is left to the final copy.
        for (int x = L;;) {
            const int x2 = std::min(R, x + k);
            add(
                [this, x, x2](QImage& sc) {
                    scroll(sc, x2 - x, 0);
                    strip(sc, L, T, x2, B, QPoint(x2 + L - R, T));
                },
                s + 2);
            x = x2;
            if (x >= R - k)
                break;
        }
        break;
    case E::SlideLeft:
        // As with SlideUp, but across: the new picture's left edge sits at x2 and reaches L on the
        // last step.
        for (int x = R; x > L;) {
            const int x2 = std::max(L, x - k);
            add(
                [this, x, x2](QImage& sc) {
                    scroll(sc, -(x - x2), 0);
                    strip(sc, x2, T, R, B, QPoint(x2, T));
                },
                s + 2);
            x = x2;
        }
        break;
    case E::Explode:
    case E::Grow: {
        if (h == 0)
            break;
        int l = cx, r = cx, t = cy, b = cy;
        // The box grows by h to each side and by k up and down per step, each side clamped to the
        // rectangle, until all four sides meet it. Explode copies the part of the new picture
        // under the box, while Grow draws the whole new picture shrunk into the box.
        while (!(l == L && r == R && t == T && b == B)) {
            l = std::max(L, l - h);
            r = std::min(R, r + h);
            t = std::max(T, t - k);
            b = std::min(B, b + k);
            const QRect area(l, t, r - l, b - t);
            if (effect == E::Explode)
                add([this, area](QImage& sc) { copy(sc, area); }, s);
            else
                add([this, area](QImage& sc) { stretch(sc, newImage_, newImage_.rect(), area); }, s);
        }
        break;
    }
    case E::Implode: {
        if (h == 0)
            break;
        int l = L, r = R, t = T, b = B;
        // An inner box shrinks by h and k per side, and the frame outside it takes the new
        // picture. On the step where the box vanishes, the region becomes the whole rectangle.
        while (r > l && b > t) {
            l += h;
            r -= h;
            t += k;
            b -= k;
            const QRegion outside = QRegion(rect_) - QRegion(QRect(l, t, std::max(0, r - l), std::max(0, b - t)));
            add(
                [this, outside](QImage& sc) {
                    for (const QRect& part : outside)
                        copy(sc, part);
                },
                s);
        }
        break;
    }
    case E::Circle: {
        if (h == 0)
            break;
        // The ellipse grows until its box reaches a quarter of W and H beyond each side, so by the
        // end its curve encloses the rectangle's corners.
        const QRect limit = rect_.adjusted(-(W / 4), -(H / 4), W / 4, H / 4);
        int l = cx, r = cx, t = cy, b = cy;
        while (!(l == limit.left() && r == limit.left() + limit.width() && t == limit.top() &&
                 b == limit.top() + limit.height())) {
            l = std::max(limit.left(), l - h);
            r = std::min(limit.left() + limit.width(), r + h);
            t = std::max(limit.top(), t - k);
            b = std::min(limit.top() + limit.height(), b + k);
            const QRect box(l, t, r - l, b - t);
            add(
                [this, box](QImage& sc) {
                    QPainterPath ellipse;
                    ellipse.addEllipse(box);
                    QPainter painter(&sc);
                    painter.setClipRect(rect_);
                    painter.setClipPath(ellipse, Qt::IntersectClip);
                    painter.drawImage(rect_.topLeft(), newImage_);
                },
                s);
        }
        break;
    }
    case E::SplitHorizontal: {
        // Example: speed 5 gives j 6 (5 halved to 2, plus 4); speed 0 gives 9 and speed 10 gives
        // 4.
        const int j = (10 - s) / 2 + 4;
        int x = cx, w = 0;
        do {
            x = std::max(L, x - j);
            w = std::min(W, w + 2 * j);
            add([this, x, w](QImage& sc) { strip(sc, x, T, x + w, B); }, 2 * s);
        } while (x != L && w != W);
        break;
    }
    case E::SplitVertical: {
        int y = cy, g = 0;
        do {
            y = std::max(T, y - k);
            g = std::min(H, g + 2 * k);
            add([this, y, g](QImage& sc) { strip(sc, L, y, R, y + g); }, 2 * s);
        } while (y != T && g != H);
        break;
    }
    case E::WeaveHorizontal:
    case E::WeaveVertical: {
        const bool across = effect == E::WeaveHorizontal;
        // Lines of 10-pixel squares alternate: odd lines carry a square moving from the low edge
        // and even lines one moving from the high edge. Each square moves its own width per step,
        // so its trail fills in with the new picture. Example: H 480 gives 48, and n runs 0..48,
        // so the last line can fall below the rectangle and is cut by copy.
        const int lines = std::max(1, (across ? H : W) / 10);
        const int lo = across ? L : T, hi = across ? R : B;
        int a = lo - 10, b = hi;
        while (!(a >= hi || b < lo)) {
            a = std::min(hi, a + 10);
            b = std::max(lo, b - 10);
            QRegion squares;
            for (int n = 0; n <= lines; ++n) {
                const int at = n % 2 == 1 ? a : b;
                squares += across ? QRect(at, T + 10 * n, 10, 10) : QRect(L + 10 * n, at, 10, 10);
            }
            add(
                [this, squares](QImage& sc) {
                    for (const QRect& part : squares)
                        copy(sc, part);
                },
                2 * s);
        }
        break;
    }
    case E::Blocks: {
        // Cells are 8 pixels, with counts rounded up so that partial cells at the edges are
        // included and then cut by copy.
        const int cols = (W + 7) / 8, cellRows = (H + 7) / 8;
        std::vector<QPoint> cells;
        cells.reserve(size_t(cols) * size_t(cellRows));
        for (int r = 0; r < cellRows; ++r)
            for (int c = 0; c < cols; ++c)
                cells.emplace_back(c, r);
        std::vector<QPoint> batch;
        while (!cells.empty()) {
            const size_t pick = size_t(random_.below(cells.size()));
            batch.push_back(cells[pick]);
            cells[pick] = cells.back();
            // Moving the last cell into the picked slot removes the pick without repeats. A frame
            // is emitted whenever the remaining count is a multiple of 10. Example: 25 cells give
            // frames of 5, 10 and 10 cells.
            cells.pop_back();
            if (cells.size() % 10 == 0) {
                add(
                    [this, batch](QImage& sc) {
                        for (const QPoint& cell : batch)
                            copy(sc, QRect(L + cell.x() * 8, T + cell.y() * 8, 8, 8));
                    },
                    s + 1);
                batch.clear();
            }
        }
        break;
    }
    case E::Checkerboard: {
        const int cols = (W + 7) / 8, cellRows = (H + 7) / 8;
        for (int pass = 0; pass < 2; ++pass)
            for (int r = 1; r <= cellRows; ++r) {
                // Example: in pass 0, row 1 starts at column 1 and row 2 at column 0, which copies
                // nothing. Pass 1 shifts every row by one column, filling the squares that pass 0
                // skipped.
                const int first = pass + r % 2;
                add(
                    [this, first, r, cols](QImage& sc) {
                        // Columns count from 1; column 0 lies left of the rectangle.
                        for (int c = first; c <= cols; c += 2)
                            copy(sc, QRect(L + 8 * (c - 1), T + 8 * (r - 1), 8, 8));
                    },
                    s + 1);
            }
        break;
    }
    case E::Dissolve:
    case E::BlockDissolve: {
        // Eight frames, one per pattern, each read relative to the rectangle's top-left corner so
        // that it stays aligned wherever the rectangle lies. A pixel whose pattern bit is clear
        // takes the new picture.
        const DissolvePattern* table = effect == E::Dissolve ? kDissolvePatterns : kBlockDissolvePatterns;
        for (int i = 0; i < 8; ++i)
            add(
                [this, table, i](QImage& sc) {
                    const QRect area = rect_ & sc.rect();
                    for (int y = area.top(); y <= area.bottom(); ++y) {
                        // Pixels are read as 32-bit words, which start() guarantees for the screen
                        // and the new picture alike.
                        auto* out = reinterpret_cast<quint32*>(sc.scanLine(y));
                        const auto* in = reinterpret_cast<const quint32*>(newImage_.constScanLine(y - T));
                        for (int x = area.left(); x <= area.right(); ++x)
                            if (!patternKeepsOld(table[i], x - L, y - T))
                                out[x] = in[x - L];
                    }
                },
                10 * s);
        break;
    }
    case E::Fade:
        // Seven frames at opacities 32..224 out of 255, each drawn over the previous result, so
        // the new picture builds up; the final copy then sets it fully.
        for (int opacity = 32; opacity <= 224; opacity += 32)
            add(
                [this, opacity](QImage& sc) {
                    QPainter painter(&sc);
                    painter.setClipRect(rect_);
                    painter.setOpacity(opacity / 255.0);
                    painter.drawImage(rect_.topLeft(), newImage_);
                },
                10 * s);
        break;
    case E::Transparent:
        // Without a clip region, Transparent plans nothing and ends on the plain copy. With one,
        // only the parts inside both the clip and the rectangle are copied. The final copy is then
        // skipped, so everywhere else keeps the old page.
        if (request_.clip) {
            const QRegion through = *request_.clip & QRegion(rect_);
            add(
                [this, through](QImage& sc) {
                    for (const QRect& part : through)
                        copy(sc, part);
                },
                0);
            finalCopy_ = false;
        }
        break;
    case E::PageTurn: {
        const int half = W / 2;
        // Example: W 400 and s 5 give half 200, step 200 / 15 = 13 and a starting pause of 30.
        const int step = half / (s + 10);
        if (step == 0)
            break;  // too narrow to turn: plain copy
        const int rightWidth = W - half;
        const int middle = L + half;
        int pause = 2 * (s + 10);
        // A forward turn folds the right half over; a negative direction folds the left half.
        const bool forward = request_.direction >= 0;
        // The first phase squeezes the old half that turns towards the middle,
        // uncovering the new picture behind it.
        const int turning = forward ? rightWidth : half;
        // Example: turning 200 pixels with step 13 gives widths 187, 174, ... down to 5, with
        // pauses 30, 28, ... down to 2. The second phase starts at pause 0 and climbs again, so
        // the turn quickens towards the middle and slows as it unfolds.
        for (int w = turning - step; w > 0; w -= step) {
            add(
                [this, w, forward, middle, half, rightWidth](QImage& sc) {
                    if (forward) {
                        // The new picture's right part fills the space beyond the squeezed page,
                        // and the old right half is squeezed into the w pixels beside the middle.
                        strip(sc, middle + w, T, R, B);
                        stretch(sc, oldImage_, QRect(half, 0, rightWidth, H), QRect(middle, T, w, H));
                    } else {
                        strip(sc, L, T, middle - w, B);
                        stretch(sc, oldImage_, QRect(0, 0, half, H), QRect(middle - w, T, w, H));
                    }
                },
                pause);
            pause -= 2;
        }
        // The second phase unfolds the new picture's other half from the
        // middle outwards.
        const int unfolding = forward ? half : rightWidth;
        for (int w = step; w < unfolding; w += step) {
            add(
                [this, w, forward, middle, half, rightWidth](QImage& sc) {
                    if (forward) {
                        // The new right half is whole by now, and the new left half is stretched
                        // into the w pixels left of the middle, over the old picture's left half.
                        strip(sc, middle, T, R, B);
                        stretch(sc, newImage_, QRect(0, 0, half, H), QRect(middle - w, T, w, H));
                    } else {
                        strip(sc, L, T, middle, B);
                        stretch(sc, newImage_, QRect(half, 0, rightWidth, H), QRect(middle, T, w, H));
                    }
                },
                pause);
            pause += 2;
        }
        break;
    }
    }
}

}  // namespace

std::unique_ptr<EffectFrames> startTransition(const TransitionRequest& request, EffectLibrary& plugins,
                                              RandomSource& random)
{
    // Each call gets its own frames object, and nothing is planned until its first next().
    return std::make_unique<StepFrames>(request, plugins, random);
}

}  // namespace tavrin
