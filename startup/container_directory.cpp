/*
 * Reads and writes a binary directory made of a header of settings followed by member entries,
 * with little-endian integers and strings stored as a 16-bit length plus bytes encoded through a
 * code page. readDirectory parses the bytes into a LibraryHeader and appends LibRec entries, and
 * writeDirectory emits the same layout. Which header fields are present depends on earlier ones:
 * testRun, packageForm, runMode and changeDisplay. DirReader is a bounds-checked cursor, and any
 * short read jumps it to the end so every later read fails as well.
 */
#include "startup/container_directory.h"

#include <QtCore/QtEndian>

namespace tavrin {
namespace {

// Holds a reference to the bytes, so the array must outlive the reader.
class DirReader {
public:
    explicit DirReader(const QByteArray& b) : b_(b) {}
    bool atEnd() const { return pos_ >= b_.size(); }
    bool u8(quint8& v)
    {
        if (b_.size() - pos_ < 1)
            return fail();
        v = static_cast<quint8>(b_[pos_++]);
        return true;
    }
    bool i32(qint32& v)
    {
        if (b_.size() - pos_ < 4)
            return fail();
        v = qFromLittleEndian<qint32>(b_.constData() + pos_);
        pos_ += 4;
        return true;
    }
    // For example, 05 00 followed by five bytes consumes seven bytes and decodes the five through
    // cp.
    bool str(QString& v, const CodePage& cp)
    {
        if (b_.size() - pos_ < 2)
            return fail();
        const quint16 n = qFromLittleEndian<quint16>(b_.constData() + pos_);
        pos_ += 2;
        if (b_.size() - pos_ < n)
            return fail();
        v = cp.decode(QByteArrayView(b_.constData() + pos_, n));
        pos_ += n;
        return true;
    }
    qsizetype pos() const { return pos_; }
    void setPos(qsizetype pos) { pos_ = pos; }
    // Steps over `n` bytes; false when fewer are left.
    bool skip(qsizetype n)
    {
        if (b_.size() - pos_ < n)
            return fail();
        pos_ += n;
        return true;
    }
    // Steps over a string's length and bytes.
    bool skipStr()
    {
        if (b_.size() - pos_ < 2)
            return fail();
        const quint16 n = qFromLittleEndian<quint16>(b_.constData() + pos_);
        pos_ += 2;
        return skip(n);
    }

private:
    // Moving the cursor to the end makes atEnd true, so the entry loops in readDirectory stop
    // after a failure.
    bool fail()
    {
        pos_ = b_.size();
        return false;
    }
    const QByteArray& b_;
    qsizetype pos_ = 0;
};

void putU8(QByteArray& o, quint8 v)
{
    o.append(static_cast<char>(v));
}
void putI32(QByteArray& o, qint32 v)
{
    char b[4];
    qToLittleEndian<qint32>(v, b);
    o.append(b, 4);
}
// The length prefix is 16 bits, so encoded text longer than 65535 bytes is cut to that many.
void putStr(QByteArray& o, const QString& s, const CodePage& cp)
{
    QByteArray bytes = cp.encode(s);
    if (bytes.size() > 0xFFFF)
        bytes.truncate(0xFFFF);
    char b[2];
    qToLittleEndian<quint16>(static_cast<quint16>(bytes.size()), b);
    o.append(b, 2);
    o.append(bytes);
}

}  // namespace

// On input that is cut short it returns ok false with a message, and h and members may already be
// partly filled by then. Entries are appended to members, not replacing it.
DirectoryReadResult readDirectory(const QByteArray& dir, bool packageForm, const CodePage& cp, LibraryHeader& h,
                                  QList<LibRec>& members)
{
    DirectoryReadResult r;
    DirReader in(dir);
    auto bad = [&r](const char* what) {
        r.ok = false;
        r.error = QString::fromLatin1(what);
        return r;
    };
    if (!in.i32(h.reservedValue) || !in.u8(h.testRun))
        return bad("directory header is cut short");
    h.startPage = 1;
    // A testRun byte of 3 marks a start page that follows; it is stored as testRun 2, and
    // otherwise startPage stays 1.
    if (h.testRun == 3) {
        h.testRun = 2;
        if (!in.i32(h.startPage))
            return bad("directory header is cut short (start page)");
    }
    if (h.testRun != 0) {
        if (!in.str(h.debugArgument, cp) || !in.str(h.functionsFolder, cp) || !in.str(h.imageLibraryFolder, cp) ||
            !in.str(h.iconFile, cp))
            return bad("directory header is cut short (test-run settings)");
    }
    h.packageForm = packageForm;
    // The package form has no run-mode block at all, so its bytes go straight on to the strings
    // and entries.
    if (packageForm) {
        h.runMode = RunPackage;
    } else {
        if (!in.u8(h.runMode) || !in.u8(h.singleInstance))
            return bad("directory header is cut short (run mode)");
        if (h.runMode == RunApplication) {
            if (!in.u8(h.changeDisplay))
                return bad("directory header is cut short (display change)");
            if (h.changeDisplay == 1) {
                if (!in.i32(h.displayWidth) || !in.i32(h.displayHeight) || !in.u8(h.displayBits))
                    return bad("directory header is cut short (display mode)");
            }
        }
        if (!in.str(h.splashImage, cp))
            return bad("directory header is cut short (splash image)");
        if (h.runMode == RunScreenSaver && !in.str(h.previewImage, cp))
            return bad("directory header is cut short (preview image)");
    }
    // The entries are counted first (a quick pass over their lengths), so
    // the list is allocated once.
    const qsizetype first = in.pos();
    qsizetype count = 0;
    // Each entry is a string, a kind byte and three i32 (12 bytes), plus two i32 and an alpha byte
    // (9 bytes) for images. A failed skip breaks before ++count, so a partial trailing entry is
    // not counted.
    for (quint8 kind = 0; !in.atEnd(); ++count)
        if (!in.skipStr() || !in.u8(kind) || !in.skip(12) || (kind == KindImage && !in.skip(9)))
            break;
    // The failed or finished counting pass left the cursor at the end, so it is moved back to the
    // first entry.
    in.setPos(first);
    members.reserve(members.size() + count);
    while (!in.atEnd()) {
        LibRec m;
        // A cut-short entry returns an error, but the entries appended before it stay in members.
        if (!in.str(m.name, cp) || !in.u8(m.kind) || !in.i32(m.unpackedSize) || !in.i32(m.offset) ||
            !in.i32(m.storedSize))
            return bad("member entry is cut short");
        if (m.kind == KindImage) {
            quint8 alpha = 0;
            if (!in.i32(m.imageWidth) || !in.i32(m.imageHeight) || !in.u8(alpha))
                return bad("image member entry is cut short");
            // Only an alpha byte of exactly 1 sets hasAlpha.
            m.hasAlpha = alpha == 1;
        }
        members.append(std::move(m));
    }
    r.ok = true;
    return r;
}

QByteArray writeDirectory(const LibraryHeader& h, const QList<LibRec>& members, const CodePage& cp)
{
    QByteArray o;
    putI32(o, h.reservedValue);
    // For example, testRun 2 with startPage 5 writes 03 then 05 00 00 00, while startPage 1 writes
    // just 02; this is the reverse of the mapping in readDirectory.
    if (h.testRun == 2 && h.startPage != 1) {
        putU8(o, 3);
        putI32(o, h.startPage);
    } else {
        putU8(o, h.testRun);
    }
    if (h.testRun != 0) {
        putStr(o, h.debugArgument, cp);
        putStr(o, h.functionsFolder, cp);
        putStr(o, h.imageLibraryFolder, cp);
        putStr(o, h.iconFile, cp);
    }
    // The package form writes no run-mode block, matching readDirectory, which skips it when told
    // packageForm.
    if (!h.packageForm) {
        putU8(o, h.runMode);
        putU8(o, h.singleInstance);
        if (h.runMode == RunApplication) {
            putU8(o, h.changeDisplay);
            if (h.changeDisplay == 1) {
                putI32(o, h.displayWidth);
                putI32(o, h.displayHeight);
                putU8(o, h.displayBits);
            }
        }
        putStr(o, h.splashImage, cp);
        if (h.runMode == RunScreenSaver)
            putStr(o, h.previewImage, cp);
    }
    for (const LibRec& m : members) {
        putStr(o, m.name, cp);
        putU8(o, m.kind);
        putI32(o, m.unpackedSize);
        putI32(o, m.offset);
        putI32(o, m.storedSize);
        if (m.kind == KindImage) {
            putI32(o, m.imageWidth);
            putI32(o, m.imageHeight);
            putU8(o, m.hasAlpha ? 1 : 0);
        }
    }
    return o;
}

}  // namespace tavrin
