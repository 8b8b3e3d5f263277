/*
 * Builds an uncompressed SWF file in memory from calls made in frame order. Shape, placement and
 * background tags go straight into tags_. Frame actions gather in actions_ until showFrame or
 * finish writes them as one DoAction tag ahead of the ShowFrame or End tag. finish then puts the
 * header in front (signature, version, total length, stage rectangle, frame rate, frame count), so
 * it must come last. Bit-packed records go through Bits, which writes the high bit first and pads
 * the last byte with zero bits.
 */
#include "support/swf_writer.h"

#include <QtCore/QtEndian>

#include <cmath>

namespace tavrin::testing {

namespace {

constexpr int kTwips = 20;

// Bits written high bit first, as SWF packs its records.
class Bits {
public:
    // Writes the low `count` bits of value, most significant first; for example put(5, 3) appends
    // 1, 0, 1.
    void put(quint32 value, int count)
    {
        for (int i = count - 1; i >= 0; --i) {
            current_ = quint8((current_ << 1) | ((value >> i) & 1));
            if (++used_ == 8)
                flush();
        }
    }
    // Keeps the low `count` bits of the two's complement form, so -1 in 4 bits becomes 1111; a
    // count of 32 or more uses the full mask, which avoids a 32-bit shift.
    void putSigned(qint32 value, int count) { put(quint32(value) & ((count >= 32) ? 0xFFFFFFFFu : ((1u << count) - 1)), count); }
    QByteArray bytes()
    {
        // Pads the last partial byte with zero bits; with no partial byte the output is left as it
        // is.
        if (used_)
            put(0, 8 - used_);
        return out_;
    }

private:
    void flush()
    {
        out_.append(char(current_));
        current_ = 0;
        used_ = 0;
    }
    QByteArray out_;
    quint8 current_ = 0;
    int used_ = 0;
};

// Bits a signed value needs.
int signedBits(qint32 v)
{
    // The smallest n whose n-bit two's complement range holds v: 0 needs 1 bit, and 160 needs 9
    // (range -256..255).
    int n = 1;
    while (!(v >= -(1 << (n - 1)) && v < (1 << (n - 1))))
        ++n;
    return n;
}

QByteArray rect(const QRect& r)
{
    // SWF rectangles are xmin, xmax, ymin, ymax in twips (20 per pixel); QRect(0,0,8,4) gives 0,
    // 160, 0, 80, and all four fields share the widest width, here 9 bits.
    const qint32 values[] = {r.left() * kTwips, (r.left() + r.width()) * kTwips, r.top() * kTwips,
                             (r.top() + r.height()) * kTwips};
    int n = 1;
    for (qint32 v : values)
        n = qMax(n, signedBits(v));
    Bits b;
    // The shared field width is stored in 5 bits, ahead of the four values.
    b.put(quint32(n), 5);
    for (qint32 v : values)
        b.putSigned(v, n);
    return b.bytes();
}

// SWF integers are little-endian: 579 is written as 0x43, 0x02.
void u16(QByteArray& out, int v)
{
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

void u32(QByteArray& out, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
}

void rgb(QByteArray& out, QRgb c)
{
    out.append(char(qRed(c)));
    out.append(char(qGreen(c)));
    out.append(char(qBlue(c)));
}

QByteArray cString(const QString& s)
{
    QByteArray b = s.toUtf8();
    b.append('\0');
    return b;
}

// A straight edge of (dx, dy) twips.
void edge(Bits& b, qint32 dx, qint32 dy)
{
    // The record stores the bit count minus 2 in 4 bits, so the count is at least 2; edge(160, 0)
    // has a count of 9 and stores 7.
    const int n = qMax(2, qMax(signedBits(dx), signedBits(dy)));
    b.put(1, 1);  // edge record
    b.put(1, 1);  // straight
    b.put(quint32(n - 2), 4);
    // Only a diagonal edge needs both deltas; a horizontal or vertical edge writes a flag and one
    // delta.
    if (dx != 0 && dy != 0) {
        b.put(1, 1);  // general line
        b.putSigned(dx, n);
        b.putSigned(dy, n);
    } else {
        b.put(0, 1);
        b.put(dx == 0 ? 1 : 0, 1);  // vertical
        b.putSigned(dx == 0 ? dy : dx, n);
    }
}

}  // namespace

SwfWriter::SwfWriter(QSize stage, double framesPerSecond, int version, bool actionScript3)
    : stage_(stage), fps_(framesPerSecond), version_(version)
{
    // The FileAttributes tag (69) is written first, and only for version 8 or later.
    if (version_ >= 8) {
        QByteArray flags;
        u32(flags, actionScript3 ? 0x08 : 0);  // ActionScript 3, or 1 and 2; no network access asked
        tag(69, flags);
    }
}

void SwfWriter::tag(int code, const QByteArray& body)
{
    // The short header puts the code in the upper 10 bits and the length in the lower 6;
    // SetBackgroundColor becomes 9<<6 | 3 = 579. A length of 63 or more is marked by 0x3F and
    // followed by a 32-bit length.
    if (body.size() < 0x3F) {
        u16(tags_, (code << 6) | int(body.size()));
    } else {
        u16(tags_, (code << 6) | 0x3F);
        u32(tags_, quint32(body.size()));
    }
    tags_.append(body);
}

void SwfWriter::background(QRgb colour)
{
    QByteArray body;
    rgb(body, colour);
    tag(9, body);
}

// Writes a DefineShape (tag 2) whose character id is `id`, then a PlaceObject2 (tag 26) that
// places that character at depth `id`.
void SwfWriter::rectangle(int id, const QRect& r, QRgb colour)
{
    QByteArray body;
    u16(body, id);
    body.append(rect(r));
    body.append(char(1));  // one fill style
    body.append(char(0));  // solid
    rgb(body, colour);
    body.append(char(0));  // no line styles
    Bits b;
    b.put(1, 4);  // fill index bits
    b.put(0, 4);  // line index bits
    // Style change: move to the top left, fill style 1 on the right.
    const qint32 x = r.left() * kTwips, y = r.top() * kTwips;
    const qint32 w = r.width() * kTwips, h = r.height() * kTwips;
    b.put(0, 1);
    b.put(0, 1);  // new styles
    b.put(0, 1);  // line style
    b.put(1, 1);  // fill style 1
    b.put(0, 1);  // fill style 0
    b.put(1, 1);  // move to
    // The move-to point shares one field width, stored in 5 bits and taken from the wider of x and
    // y.
    const int m = qMax(signedBits(x), signedBits(y));
    b.put(quint32(m), 5);
    b.putSigned(x, m);
    b.putSigned(y, m);
    b.put(1, 1);  // fill style 1 is the first style
    // Four edges go right, down, left and up, which brings the pen back to the move-to point and
    // closes the outline.
    edge(b, w, 0);
    edge(b, 0, h);
    edge(b, -w, 0);
    edge(b, 0, -h);
    // The end record is a zero type bit followed by five zero flags.
    b.put(0, 6);  // end of shape
    body.append(b.bytes());
    tag(2, body);

    QByteArray place;
    place.append(char(0x02));  // has a character
    u16(place, id);            // depth
    u16(place, id);            // character
    tag(26, place);
}

void SwfWriter::stop()
{
    actions_.append(char(0x07));
}

void SwfWriter::play()
{
    actions_.append(char(0x06));
}

void SwfWriter::fsCommand(const QString& command, const QString& arguments)
{
    // A GetURL action (0x83) whose URL is "FSCommand:" plus the command and whose target is the
    // arguments; its length is the byte size of both zero-terminated UTF-8 strings.
    const QByteArray body = cString(QStringLiteral("FSCommand:") + command) + cString(arguments);
    actions_.append(char(0x83));
    u16(actions_, int(body.size()));
    actions_.append(body);
}

void SwfWriter::setVariable(const QString& name, const QString& value)
{
    // Each value is pushed as a string (type 0), name first so that value ends on top, then
    // SetVariable (0x1D) takes both.
    for (const QString& s : {name, value}) {
        const QByteArray body = char(0) + cString(s);  // a string
        actions_.append(char(0x96));
        u16(actions_, int(body.size()));
        actions_.append(body);
    }
    actions_.append(char(0x1D));
}

void SwfWriter::loadVariables(const QString& url)
{
    // The url is pushed, then "_level0" as the target, before GetURL2 reads both.
    for (const QString& s : {url, QStringLiteral("_level0")}) {
        const QByteArray body = char(0) + cString(s);
        actions_.append(char(0x96));
        u16(actions_, int(body.size()));
        actions_.append(body);
    }
    actions_.append(char(0x9A));  // GetURL2
    u16(actions_, 1);
    actions_.append(char(0x80));  // load variables, into a level, no variables sent
}

void SwfWriter::flushActions()
{
    if (actions_.isEmpty())
        return;
    // DoAction (tag 12) ends with the end-of-actions byte 0; a frame with no actions gets no
    // DoAction tag at all.
    tag(12, actions_ + char(0));
    actions_.clear();
}

void SwfWriter::showFrame()
{
    flushActions();
    tag(1, QByteArray());
    ++frames_;
}

QByteArray SwfWriter::finish()
{
    flushActions();
    tag(0, QByteArray());
    QByteArray head = rect(QRect(QPoint(0, 0), stage_));
    // The frame rate is 8.8 fixed point: 12 fps becomes 3072, written as 0x00, 0x0C.
    const int rate = int(std::lround(fps_ * 256));
    u16(head, rate);
    u16(head, frames_);
    QByteArray file("FWS");
    file.append(char(version_));
    // The stored length covers the whole file, including the 8 bytes of signature, version and
    // length.
    u32(file, quint32(8 + head.size() + tags_.size()));
    return file + head + tags_;
}

}  // namespace tavrin::testing
