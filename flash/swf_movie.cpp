#include "flash/swf_movie.h"

#include <QtCore/QtEndian>
#include <QtCore/QList>

namespace tavrin::swf {

namespace {

constexpr int kTagEnd = 0, kTagShowFrame = 1, kTagDoAction = 12, kTagFileAttributes = 69;
constexpr quint32 kActionScript3 = 0x08;
// Movies are small; a header that claims more than this is damaged.
constexpr quint32 kLargestMovie = 512u * 1024 * 1024;

struct Tag {
    int code = 0;
    qsizetype start = 0;   // of the record header
    qsizetype body = 0;    // of the body
    qsizetype length = 0;  // of the body
};

// The body of the file after the signature, version and length, inflated.
struct Body {
    MovieInfo info;
    QByteArray bytes;      // from the frame size on
    qsizetype tagsAt = 0;  // offset of the first tag in `bytes`
};

std::optional<Body> readBody(const QByteArray& data, QString* error)
{
    const auto fail = [&](const char* why) -> std::optional<Body> {
        if (error)
            *error = QString::fromLatin1(why);
        return std::nullopt;
    };
    if (data.size() < 8)
        return fail("The file is not a Flash movie.");
    const QByteArray signature = data.left(3);
    Body b;
    b.info.version = quint8(data[3]);
    const quint32 length = qFromLittleEndian<quint32>(data.constData() + 4);
    if (signature == "FWS") {
        b.bytes = data.mid(8);
    } else if (signature == "CWS") {
        b.info.compressed = true;
        if (length < 8 || length > kLargestMovie)
            return fail("The Flash movie is damaged.");
        QByteArray zipped(4, '\0');
        qToBigEndian<quint32>(length - 8, zipped.data());
        zipped.append(data.mid(8));
        b.bytes = qUncompress(zipped);
        if (b.bytes.isEmpty())
            return fail("The Flash movie is damaged.");
    } else if (signature == "ZWS") {
        b.info.lzma = true;
        return b;
    } else {
        return fail("The file is not a Flash movie.");
    }
    if (b.bytes.size() < 1)
        return fail("The Flash movie is damaged.");
    // The frame size: a rectangle of 4 values of n bits each.
    const int n = quint8(b.bytes[0]) >> 3;
    const qsizetype rectBytes = (5 + 4 * n + 7) / 8;
    if (b.bytes.size() < rectBytes + 4)
        return fail("The Flash movie is damaged.");
    auto bit = [&](qsizetype i) { return (quint8(b.bytes[i / 8]) >> (7 - i % 8)) & 1; };
    qint64 values[4];
    for (int v = 0; v < 4; ++v) {
        qint64 x = 0;
        for (int k = 0; k < n; ++k)
            x = (x << 1) | bit(5 + qsizetype(v) * n + k);
        if (n > 0 && (x & (qint64(1) << (n - 1))))
            x -= qint64(1) << n;  // negative
        values[v] = x;
    }
    b.info.width = int((values[1] - values[0]) / 20);
    b.info.height = int((values[3] - values[2]) / 20);
    const uchar* p = reinterpret_cast<const uchar*>(b.bytes.constData()) + rectBytes;
    b.info.frameRate = p[1] + p[0] / 256.0;
    b.info.frameCount = p[2] | (p[3] << 8);
    b.tagsAt = rectBytes + 4;
    return b;
}

// The top-level tags, up to and with the end tag; none when a tag runs past
// the end of the file.
std::optional<QList<Tag>> readTags(const QByteArray& bytes, qsizetype at)
{
    QList<Tag> tags;
    while (at + 2 <= bytes.size()) {
        Tag t;
        t.start = at;
        const quint16 head = qFromLittleEndian<quint16>(bytes.constData() + at);
        t.code = head >> 6;
        t.length = head & 0x3F;
        at += 2;
        if (t.length == 0x3F) {
            if (at + 4 > bytes.size())
                return std::nullopt;
            t.length = qFromLittleEndian<quint32>(bytes.constData() + at);
            at += 4;
        }
        t.body = at;
        if (t.length < 0 || t.length > bytes.size() - at)
            return std::nullopt;
        at += t.length;
        tags.append(t);
        if (t.code == kTagEnd)
            return tags;
    }
    return tags;  // no end tag: players accept that
}

// AVM1 byte code, written action by action.
class Code {
public:
    void op(quint8 code) { out_.append(char(code)); }
    void pushString(const char* s)
    {
        QByteArray body(1, '\0');
        body.append(s);
        body.append('\0');
        record(0x96, body);
    }
    void pushNull() { record(0x96, QByteArray(1, '\x02')); }
    void pushInt(qint32 v)
    {
        QByteArray body(1, '\x07');
        body.resize(5);
        qToLittleEndian<qint32>(v, body.data() + 1);
        record(0x96, body);
    }
    void getVariable(const char* name)
    {
        pushString(name);
        op(0x1C);
    }
    void getMember(const char* name)
    {
        pushString(name);
        op(0x4E);
    }
    // _root.method(no arguments), result dropped.
    void callRoot(const char* method, int arguments = 0)
    {
        pushInt(arguments);
        getVariable("_root");
        pushString(method);
        op(0x52);  // CallMethod
        op(0x17);  // Pop
    }
    // An anonymous function (left on the stack) with `body`.
    void function(std::initializer_list<const char*> parameters, const Code& body)
    {
        QByteArray head(1, '\0');  // no name
        QByteArray count(2, '\0');
        qToLittleEndian<quint16>(quint16(parameters.size()), count.data());
        head.append(count);
        for (const char* p : parameters) {
            head.append(p);
            head.append('\0');
        }
        QByteArray size(2, '\0');
        qToLittleEndian<quint16>(quint16(body.out_.size()), size.data());
        head.append(size);
        record(0x9B, head);
        out_.append(body.out_);
    }
    // flash.external.ExternalInterface.addCallback(name, null, function).
    void addCallback(const char* name, std::initializer_list<const char*> parameters, const Code& body)
    {
        function(parameters, body);
        pushNull();
        pushString(name);
        pushInt(3);
        getVariable("flash");
        getMember("external");
        getMember("ExternalInterface");
        pushString("addCallback");
        op(0x52);
        op(0x17);
    }
    void ifTrue(qint16 skip)
    {
        QByteArray body(2, '\0');
        qToLittleEndian<qint16>(skip, body.data());
        record(0x9D, body);
    }
    void append(const Code& more) { out_.append(more.out_); }
    const QByteArray& bytes() const { return out_; }

private:
    void record(quint8 code, const QByteArray& body)
    {
        out_.append(char(code));
        QByteArray length(2, '\0');
        qToLittleEndian<quint16>(quint16(body.size()), length.data());
        out_.append(length);
        out_.append(body);
    }
    QByteArray out_;
};

QByteArray tagBytes(int code, const QByteArray& body)
{
    QByteArray out(6, '\0');
    qToLittleEndian<quint16>(quint16((code << 6) | 0x3F), out.data());
    qToLittleEndian<quint32>(quint32(body.size()), out.data() + 2);
    return out + body;
}

QByteArray firstFrameScript()
{
    Code c;
    {
        Code b;
        b.getVariable("_root");
        b.getMember("_currentframe");
        b.op(0x3E);  // Return
        c.addCallback(callback::Frame, {}, b);
    }
    {
        Code b;
        b.getVariable("_root");
        b.getMember("_totalframes");
        b.op(0x3E);
        c.addCallback(callback::Total, {}, b);
    }
    const std::pair<const char*, const char*> plain[] = {{callback::Play, "play"},
                                                         {callback::Stop, "stop"},
                                                         {callback::Next, "nextFrame"},
                                                         {callback::Previous, "prevFrame"}};
    for (const auto& [name, method] : plain) {
        Code b;
        b.callRoot(method);
        c.addCallback(name, {}, b);
    }
    for (const auto& [name, method] : {std::pair{callback::GotoStop, "gotoAndStop"}, std::pair{callback::GotoPlay, "gotoAndPlay"}}) {
        Code b;
        b.getVariable("n");
        b.callRoot(method, 1);
        c.addCallback(name, {"n"}, b);
    }
    {
        // The variable by its name or path, as the movie sees it. The
        // parameters are named so that no movie variable has their names:
        // a parameter hides the movie's variable of the same name (a
        // movie's "name" would read and write the parameter).
        Code b;
        b.getVariable("__tvName");
        b.op(0x1C);
        b.op(0x3E);
        c.addCallback(callback::Get, {"__tvName"}, b);
    }
    {
        Code b;
        // The value comes with one character in front, dropped here: the
        // player's ExternalInterface hands an empty or blank text to the
        // movie as null (the Flash plug-in did the same).
        b.getVariable("__tvName");
        b.pushInt(1);
        b.pushInt(1);
        b.getVariable("__tvValue");
        b.pushString("substr");
        b.op(0x52);  // CallMethod: __tvValue.substr(1)
        b.op(0x1D);  // SetVariable
        c.addCallback(callback::Set, {"__tvName", "__tvValue"}, b);
    }
    {
        Code b;
        b.getVariable("_root");
        b.pushString("__tvNoLoop");
        b.getVariable("on");
        b.op(0x4F);  // SetMember
        c.addCallback(callback::NoLoop, {"on"}, b);
    }
    {
        // The movie waits on its first frame, the first time it shows it,
        // for the host to play it: the player starts a movie as soon as it
        // has loaded it, and the first frames could otherwise run (and send
        // their commands) before the host's stop arrives, even with
        // auto start off. The movie's own frame actions of frame 1 have run.
        // if (!_root.__tvStarted) { _root.__tvStarted = 1; stop(); }
        Code once;
        once.getVariable("_root");
        once.pushString("__tvStarted");
        once.pushInt(1);
        once.op(0x4F);  // SetMember
        once.op(0x07);  // Stop
        c.getVariable("_root");
        c.getMember("__tvStarted");
        c.ifTrue(qint16(once.bytes().size()));
        c.append(once);
    }
    c.op(0);
    return c.bytes();
}

QByteArray lastFrameScript()
{
    // if (!_root.__tvNoLoop) skip; stop();
    Code c;
    c.getVariable("_root");
    c.getMember("__tvNoLoop");
    c.op(0x12);  // Not
    c.ifTrue(1);
    c.op(0x07);  // Stop
    c.op(0);
    return c.bytes();
}

}  // namespace

std::optional<MovieInfo> readMovie(const QByteArray& data, QString* error)
{
    std::optional<Body> b = readBody(data, error);
    if (!b)
        return std::nullopt;
    if (b->info.lzma)
        return b->info;
    std::optional<QList<Tag>> tags = readTags(b->bytes, b->tagsAt);
    if (!tags) {
        if (error)
            *error = QStringLiteral("The Flash movie is damaged.");
        return std::nullopt;
    }
    for (const Tag& t : *tags)
        if (t.code == kTagFileAttributes && t.length >= 1)
            b->info.actionScript3 = quint8(b->bytes[t.body]) & kActionScript3;
    return b->info;
}

std::optional<QByteArray> addPlayerScript(const QByteArray& data)
{
    std::optional<Body> b = readBody(data, nullptr);
    if (!b || b->info.lzma)
        return std::nullopt;
    std::optional<QList<Tag>> tags = readTags(b->bytes, b->tagsAt);
    if (!tags)
        return std::nullopt;
    qsizetype firstShow = -1, lastShow = -1;
    for (const Tag& t : *tags) {
        if (t.code == kTagFileAttributes && t.length >= 1 && (quint8(b->bytes[t.body]) & kActionScript3))
            return std::nullopt;
        if (t.code == kTagShowFrame) {
            if (firstShow < 0)
                firstShow = t.start;
            lastShow = t.start;
        }
    }
    if (firstShow < 0)
        return std::nullopt;
    QByteArray body = b->bytes.left(firstShow);
    body.append(tagBytes(kTagDoAction, firstFrameScript()));
    if (lastShow == firstShow) {
        body.append(tagBytes(kTagDoAction, lastFrameScript()));
        body.append(b->bytes.mid(firstShow));
    } else {
        body.append(b->bytes.mid(firstShow, lastShow - firstShow));
        body.append(tagBytes(kTagDoAction, lastFrameScript()));
        body.append(b->bytes.mid(lastShow));
    }
    QByteArray out("FWS");
    out.append(char(b->info.version));
    QByteArray length(4, '\0');
    qToLittleEndian<quint32>(quint32(8 + body.size()), length.data());
    out.append(length);
    out.append(body);
    return out;
}

}  // namespace tavrin::swf
