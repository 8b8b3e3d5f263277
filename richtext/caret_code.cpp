/*
 * Converts caret-code text to RTF one line at a time. caretCodeToRtf splits the input on CRLF and
 * passes each line to Converter::line, and finish closes the document that the constructor opened
 * with kPrologue. Converter carries state from line to line: the font size, the alignment, and any
 * open hyperlink or bookmark. Lines must therefore be fed in order, and finish called once at the
 * end. Each line first gets a paragraph header with the current alignment and size, and then its
 * text is either escaped or scanned for ^ codes.
 */
#include "richtext/caret_code.h"

#include <QtCore/QBuffer>
#include <QtCore/QIODevice>

#include <algorithm>

namespace tavrin::richtext {
namespace {

// Bytes asked of the device per read.
constexpr qsizetype kBlock = 2048;
// Upper bound on buffered bytes without a line end; once the next read could pass it, the buffer
// is converted as one line.
constexpr qsizetype kMaxLine = 32768;
// Sizes and colour numbers are read as decimal numbers of any length; they
// are clamped so that a long digit run cannot overflow.
constexpr int kMaxCodeNumber = 16383;

// Opens the RTF group that finish closes. It declares the code page, a sixteen-entry colour table
// whose indexes ^P numbers select through \cf, and seven tab stops.
const char kPrologue[] =
    "{\\rtf1\\ansi\\ansicpg1252\\deflang1033"
    "{\\colortbl\\red0\\green0\\blue0;\\red128\\green0\\blue0;\\red0\\green128\\blue0;\\red128\\green128\\blue0;"
    "\\red0\\green0\\blue128;\\red128\\green0\\blue128;\\red0\\green128\\blue128;\\red128\\green128\\blue128;"
    "\\red192\\green192\\blue192;\\red255\\green0\\blue0;\\red0\\green255\\blue0;\\red0\\green0\\blue255;"
    "\\red255\\green0\\blue255;\\red0\\green255\\blue255;\\red255\\green255\\blue0;\\red255\\green255\\blue255;}"
    "\\tx1440\\tx2880\\tx4320\\tx5760\\tx7200\\tx8640\\tx10080 ";

// Holds the RTF built so far and the state that spans lines; one instance builds one document.
class Converter {
public:
    explicit Converter(const CaretCodeOptions& o) : wordWrap_(o.wordWrap) { out_.append(kPrologue); }

    // Converts one line, which may still end in CRLF. With word wrap the CRLF is dropped and a
    // blank added so joined lines stay apart, while an empty line writes a header and \par and
    // starts the next paragraph with the pending alignment and nothing written.
    void line(QByteArray text)
    {
        if (wordWrap_) {
            if (text.endsWith("\r\n"))
                text.chop(2);
            if (text.isEmpty()) {
                header();
                out_.append("\\par\r\n");
                alignment_ = pending_;
                written_ = false;
                return;
            }
            text.append(' ');
        }
        // Marks where this line's output begins, so the no-wrap pass below rewrites only this
        // line.
        const qsizetype start = out_.size();
        header();
        // Lines with no caret are copied character by character through escaped, without scan.
        if (!text.contains('^')) {
            for (char c : text)
                escaped(c);
        } else {
            scan(text);
        }
        // A bookmark left open at the end of a line is closed here: its
        // destination group would otherwise hide every later line.
        if (bookmark_)
            closeBookmark();
        // Without word wrap the CRLF was written into the output as raw bytes; each one is turned
        // into \par here, so every input line ends its own paragraph.
        if (!wordWrap_) {
            QByteArray piece = out_.mid(start);
            piece.replace("\r\n", "\\par ");
            out_.truncate(start);
            out_.append(piece);
        }
    }

    // Closes the group opened by the prologue; call it once, after the last line.
    QByteArray finish()
    {
        out_.append('}');
        return out_;
    }

private:
    // Writes paragraph and run settings before each line's text. alignment_ 0, 1 or 2 picks \ql,
    // \qc or \qr, and the size in half-points follows \fs.
    void header()
    {
        static const char* const kAlign[] = {"\\ql", "\\qc", "\\qr"};
        out_.append(kAlign[alignment_]);
        out_.append("\\li0\\fi0\\ri0\\sb0\\sl\\sa0 \\plain\\f0\\fs");
        out_.append(QByteArray::number(size_));
        out_.append(' ');
    }

    // A backslash or brace gets a leading backslash so it stays literal text. written_ records
    // that the paragraph has text, which decides whether ^c or ^g can still reset the alignment.
    void escaped(char c)
    {
        if (c == '\\' || c == '{' || c == '}')
            out_.append('\\');
        out_.append(c);
        written_ = true;
    }

    // The decimal number after a code letter (a leading "-" allowed).
    static int number(const QByteArray& t, qsizetype& i)
    {
        bool negative = false;
        if (i < t.size() && t[i] == '-') {
            negative = true;
            ++i;
        }
        long long n = 0;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
            // Each step is clamped, so ^F123456 yields 16383. i is left on the first non-digit so
            // scanning resumes there, and no digits give 0.
            n = std::min<long long>(n * 10 + (t[i] - '0'), kMaxCodeNumber);
            ++i;
        }
        return int(negative ? -n : n);
    }

    // Resets character formatting to plain at the current size. It ends a link's underline and
    // hidden text and follows a bookmark.
    void plainRun()
    {
        out_.append("\\plain\\f0\\fs");
        out_.append(QByteArray::number(size_));
        out_.append(' ');
    }

    // Closes the \bkmkstart group and writes the shadowed text <B>. It then writes a \bkmkend
    // destination with the same already-escaped name and returns to plain formatting.
    void closeBookmark()
    {
        bookmark_ = false;
        out_.append("}\\shad <B>{\\*\\bkmkend ");
        out_.append(bookmarkName_);
        out_.append('}');
        plainRun();
    }

    // Handles one code letter. i points just past the letter, and letters that take a number move
    // i over its digits.
    void code(char letter, const QByteArray& t, qsizetype& i)
    {
        switch (letter) {
        case 'B': out_.append("\\b "); break;
        case 'b': out_.append("\\b0 "); break;
        case 'I': out_.append("\\i "); break;
        case 'i': out_.append("\\i0 "); break;
        case 'U': out_.append("\\ul "); break;
        case 'u': out_.append("\\ulnone "); break;
        case 'X': out_.append("\\strike "); break;
        case 'x': out_.append("\\strike0 "); break;
        case 'F':
            // ^F gives points and \fs wants half-points, so ^F12 writes \fs24; size_ is kept so
            // later headers and plain runs reuse it.
            size_ = 2 * number(t, i);
            out_.append("\\fs");
            out_.append(QByteArray::number(size_));
            break;
        case 'f':
            // Back to the default of 20 half-points.
            size_ = 20;
            out_.append("\\fs20");
            break;
        case 'P':
            out_.append("\\cf");
            out_.append(QByteArray::number(number(t, i)));
            out_.append(' ');
            break;
        case 'p': out_.append("\\cf0 "); break;
        // Tab codes consume their number but write only a plain \tab.
        case 'S':
        case 'T':
        case 's':
        case 't':
            number(t, i);
            out_.append("\\tab ");
            break;
        // Uppercase C and G set both the current and the pending alignment. The new value reaches
        // the output only at the next header, which is the next line.
        case 'C': alignment_ = pending_ = 1; break;
        case 'G': alignment_ = pending_ = 2; break;
        // Lowercase c and g clear the pending alignment. They clear the current one only while the
        // paragraph has no text yet, so a paragraph already begun keeps its alignment until it
        // ends.
        case 'c':
        case 'g':
            pending_ = 0;
            if (!written_)
                alignment_ = 0;
            break;
        // link_ 1 means link text is being written and 3 that the target after '=' is; a repeated
        // ^L while a link is open is ignored.
        case 'L':
            if (link_ == 0) {
                out_.append("\\uldb ");
                link_ = 1;
            }
            break;
        case 'l':
            if (link_ != 0) {
                plainRun();
                link_ = 0;
            }
            break;
        case 'M':
            // A second start inside an open bookmark would nest a group.
            if (!bookmark_) {
                bookmark_ = true;
                out_.append("{\\*\\bkmkstart ");
                bookmarkName_.clear();
            }
            break;
        case 'm':
            // An end without a start would close a group nobody opened and
            // end the document early; it is dropped.
            if (bookmark_)
                closeBookmark();
            break;
        // ^^ writes a literal caret.
        case '^': escaped('^'); break;
        default: break;  // unknown codes are dropped
        }
    }

    // Walks the line and sends each ^ plus the following letter to code. Other characters are
    // routed by state as link text, link target, bookmark name or plain text. A caret that is the
    // last byte is written as text.
    void scan(const QByteArray& t)
    {
        for (qsizetype i = 0; i < t.size();) {
            const char c = t[i];
            if (c == '^' && i + 1 < t.size()) {
                const char letter = t[i + 1];
                i += 2;
                code(letter, t, i);
                continue;
            }
            ++i;
            // In link text the first '=' switches to the target, which is written as hidden text.
            if (link_ == 1) {
                if (c == '=') {
                    out_.append("\\v ");
                    quoted_ = false;
                    link_ = 3;
                } else {
                    escaped(c);
                }
            } else if (link_ == 3) {
                // Inside the target, quotes toggle quoted_, and an unquoted '|' is written as the
                // hex escape \'b6 in place of itself.
                if (c == '"') {
                    quoted_ = !quoted_;
                    escaped(c);
                } else if (c == '|' && !quoted_) {
                    out_.append("\\'b6");
                } else {
                    escaped(c);
                }
            } else if (bookmark_) {
                // The name is copied into the destination; its braces and
                // backslashes are escaped so the group stays balanced.
                if (c == '\r' || c == '\n') {
                    // A line end closes the bookmark, so the paragraph
                    // break is not lost inside its destination.
                    closeBookmark();
                    escaped(c);
                    continue;
                }
                if (c == '\\' || c == '{' || c == '}')
                    out_.append('\\');
                out_.append(c);
                // The escaped form is stored so closeBookmark can append it unchanged.
                bookmarkName_.append(c == '\\' || c == '{' || c == '}' ? QByteArray("\\") + c : QByteArray(1, c));
            } else {
                escaped(c);
            }
        }
    }

    bool wordWrap_;
    QByteArray out_;
    // size_ is in half-points, alignment_ and pending_ hold 0, 1 or 2, and link_ holds 0, 1 or 3
    // as set in code and scan.
    int size_ = 20;
    int alignment_ = 0;
    int pending_ = 0;
    bool written_ = false;
    int link_ = 0;
    bool quoted_ = false;
    bool bookmark_ = false;
    QByteArray bookmarkName_;
};

}  // namespace

// Returns an empty array when the device is not open for reading or a read fails; otherwise
// returns the whole RTF document.
QByteArray caretCodeToRtf(QIODevice& input, const CaretCodeOptions& options)
{
    if (!input.isOpen() || !input.isReadable())
        return QByteArray();
    Converter converter(options);
    QByteArray buffer;
    QByteArray block(kBlock, Qt::Uninitialized);
    bool atEnd = false;
    for (;;) {
        // Complete lines, with their CRLF, are converted before anything more is read.
        qsizetype eol = buffer.indexOf("\r\n");
        if (eol >= 0) {
            converter.line(buffer.left(eol + 2));
            buffer.remove(0, eol + 2);
            continue;
        }
        // At end of input, whatever remains without a CRLF is the last line.
        if (atEnd) {
            if (!buffer.isEmpty())
                converter.line(buffer);
            break;
        }
        // Example with full reads: after 16 blocks the buffer holds 32768 bytes. 32768 + 2048
        // passes the limit, so those bytes become one line before the next read.
        if (buffer.size() + kBlock > kMaxLine) {
            // No line end within the limit: the whole buffer is one line.
            converter.line(buffer);
            buffer.clear();
        }
        const qint64 got = input.read(block.data(), kBlock);
        if (got < 0)
            return QByteArray();
        // A zero-byte read marks the end; appending nothing is harmless, and the next pass flushes
        // the rest.
        if (got == 0)
            atEnd = true;
        buffer.append(block.constData(), got);
    }
    return converter.finish();
}

QByteArray caretCodeToRtf(QByteArrayView text, const CaretCodeOptions& options)
{
    // QBuffer reads from a QByteArray, so the view is turned into one first.
    QByteArray copy = text.toByteArray();
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return caretCodeToRtf(buffer, options);
}

}  // namespace tavrin::richtext
