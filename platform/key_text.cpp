/*
 * Turns SendKeys key text, or plain text, into an ordered list of press and release strokes.
 * parseKeyText scans the text one character at a time. It hands each plain character, brace group
 * or modifier word to a StrokeWriter, which appends the strokes and tracks which modifiers are
 * held so that every later stroke carries them. At the end the writer releases any modifier still
 * held. A syntax error instead returns nothing and discards the strokes gathered so far.
 */
#include "platform/key_text.h"

namespace tavrin {

namespace {

// Named keys of the key syntax.
struct NamedKey {
    const char* name;
    int key;
    const char* text;
    bool keypad;
};

constexpr NamedKey kNamedKeys[] = {
    {"BKSP", Qt::Key_Backspace, "\b", false},
    {"BS", Qt::Key_Backspace, "\b", false},
    {"BACKSPACE", Qt::Key_Backspace, "\b", false},
    {"BREAK", Qt::Key_Pause, "", false},
    {"CAPSLOCK", Qt::Key_CapsLock, "", false},
    {"CLEAR", Qt::Key_Clear, "", false},
    {"DEL", Qt::Key_Delete, "\x7f", false},
    {"DELETE", Qt::Key_Delete, "\x7f", false},
    {"DOWN", Qt::Key_Down, "", false},
    {"END", Qt::Key_End, "", false},
    {"ENTER", Qt::Key_Return, "\r", false},
    {"ESC", Qt::Key_Escape, "\x1b", false},
    {"ESCAPE", Qt::Key_Escape, "\x1b", false},
    {"HELP", Qt::Key_Help, "", false},
    {"HOME", Qt::Key_Home, "", false},
    {"INS", Qt::Key_Insert, "", false},
    {"LEFT", Qt::Key_Left, "", false},
    {"NUMLOCK", Qt::Key_NumLock, "", false},
    {"PGDN", Qt::Key_PageDown, "", false},
    {"PGUP", Qt::Key_PageUp, "", false},
    {"PRTSC", Qt::Key_Print, "", false},
    {"RIGHT", Qt::Key_Right, "", false},
    {"SCROLLLOCK", Qt::Key_ScrollLock, "", false},
    {"TAB", Qt::Key_Tab, "\t", false},
    {"UP", Qt::Key_Up, "", false},
};

struct ModifierWord {
    const char* word;
    int key;
    Qt::KeyboardModifier modifier;
    bool down;
};

constexpr ModifierWord kModifierWords[] = {
    {"SHIFTDN", Qt::Key_Shift, Qt::ShiftModifier, true},    {"SHIFTUP", Qt::Key_Shift, Qt::ShiftModifier, false},
    {"CTRLDN", Qt::Key_Control, Qt::ControlModifier, true}, {"CTRLUP", Qt::Key_Control, Qt::ControlModifier, false},
    {"ALTDN", Qt::Key_Alt, Qt::AltModifier, true},          {"ALTUP", Qt::Key_Alt, Qt::AltModifier, false},
};

// A repeat count is bounded: a scenario cannot ask for a billion presses.
constexpr int kMaxRepeat = 1000;

// The characters a US keyboard types with Shift held.
bool shiftedPunctuation(QChar c)
{
    return QStringView(u"~!@#$%^&*()_+{}|:\"<>?").contains(c);
}

// Collects the strokes; `held` is the set of modifiers currently down, added to the modifiers of
// each stroke written.
class StrokeWriter {
public:
    std::vector<KeyStroke> strokes;
    Qt::KeyboardModifiers held;

    // A key press followed at once by its release, both with the held modifiers plus `extra`.
    void tap(int key, Qt::KeyboardModifiers extra, const QString& text)
    {
        const Qt::KeyboardModifiers mods = held | extra;
        strokes.push_back({true, key, mods, text});
        strokes.push_back({false, key, mods, text});
    }
    void character(QChar c)
    {
        if (c == u'\r' || c == u'\n') {
            tap(Qt::Key_Return, {}, QStringLiteral("\r"));
            return;
        }
        if (c == u'\t') {
            tap(Qt::Key_Tab, {}, QStringLiteral("\t"));
            return;
        }
        Qt::KeyboardModifiers extra;
        // Lower-case letters map to Qt's letter keys, which use the upper-case code. An upper-case
        // letter's code already equals its key, so it only gains Shift. Other characters keep
        // their own code as the key, and one from 128 up uses its upper-case form.
        int key = c.unicode();
        if (c >= u'a' && c <= u'z')
            key = Qt::Key_A + (c.unicode() - u'a');
        else if (c >= u'A' && c <= u'Z')
            extra |= Qt::ShiftModifier;
        else if (shiftedPunctuation(c))
            extra |= Qt::ShiftModifier;
        else if (c.unicode() >= 128)
            key = c.toUpper().unicode();
        // With Ctrl held, a letter's text is replaced below: for 'c', 'C' is 0x43 and 0x43 & 0x1F
        // gives 0x03.
        QString text(c);
        // Ctrl with a letter types its control character, as a keyboard does.
        if ((held & Qt::ControlModifier) && c.isLetter() && c.unicode() < 128)
            text = QChar(char16_t(c.toUpper().unicode() & 0x1F));
        tap(key, extra, text);
    }
    void modifier(const ModifierWord& m)
    {
        // A press of a modifier already held, or a release of one not held, writes nothing. A
        // press is written with the modifier already in `held`, a release with it already removed.
        if (m.down) {
            if (held & m.modifier)
                return;
            held |= m.modifier;
            strokes.push_back({true, m.key, held, QString()});
        } else {
            if (!(held & m.modifier))
                return;
            held &= ~Qt::KeyboardModifiers(m.modifier);
            strokes.push_back({false, m.key, held, QString()});
        }
    }
    // Releases each modifier still held, in the order Shift, Ctrl, Alt.
    void releaseAll()
    {
        for (const ModifierWord& m : kModifierWords)
            if (!m.down && (held & m.modifier))
                modifier(m);
    }
};

}  // namespace

std::optional<std::vector<KeyStroke>> parseKeyText(const QString& keys, QString* error)
{
    StrokeWriter out;
    auto invalid = [&](const char* why) {
        if (error)
            *error = QString::fromUtf8(why);
        return std::nullopt;
    };
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QChar c = keys[i];
        if (c == u'~') {
            out.tap(Qt::Key_Return, {}, QStringLiteral("\r"));
            continue;
        }
        if (c != u'{') {
            if (c == u'}')
                return invalid("Invalid key");
            out.character(c);
            continue;
        }
        // "{}}": the closing brace itself.
        if (keys.mid(i, 3) == QLatin1String("{}}")) {
            out.character(u'}');
            i += 2;
            continue;
        }
        // The search starts two past the brace, so the character right after it always belongs to
        // the group: "{{}" reads as "{" and "{~}" as a literal tilde.
        const qsizetype close = keys.indexOf(u'}', i + 2);
        if (close < 0)
            return invalid("Missing \"}\"");
        const QString inside = keys.mid(i + 1, close - i - 1);
        i = close;
        QString name = inside;
        int count = 1;
        // Only a blank after the first character splits off a count. "{a 3}" types a three times
        // and "{a 0}" types nothing, while "{ }" has no count and types one blank.
        const qsizetype blank = inside.indexOf(u' ');
        if (blank > 0) {
            name = inside.left(blank);
            bool ok = false;
            count = inside.mid(blank + 1).trimmed().toInt(&ok);
            if (!ok || count < 0 || count > kMaxRepeat)
                return invalid("Invalid key");
        }
        if (name.size() == 1) {
            for (int k = 0; k < count; ++k)
                out.character(name[0]);
            continue;
        }
        const QString upper = name.toUpper();
        bool done = false;
        // Modifier words ignore any count.
        for (const ModifierWord& m : kModifierWords) {
            if (upper == QLatin1String(m.word)) {
                out.modifier(m);
                done = true;
                break;
            }
        }
        if (done)
            continue;
        for (const NamedKey& k : kNamedKeys) {
            if (upper == QLatin1String(k.name)) {
                for (int r = 0; r < count; ++r)
                    out.tap(k.key, {}, QString::fromLatin1(k.text));
                done = true;
                break;
            }
        }
        if (done)
            continue;
        // F1 .. F16 and the keypad digits N0 .. N9.
        bool ok = false;
        // A name starting with F whose rest is not 1..16, such as "F17", falls through and ends as
        // an invalid key.
        if (upper.startsWith(u'F')) {
            const int n = upper.mid(1).toInt(&ok);
            if (ok && n >= 1 && n <= 16) {
                for (int r = 0; r < count; ++r)
                    out.tap(Qt::Key_F1 + n - 1, {}, QString());
                continue;
            }
        }
        if (upper.size() == 2 && upper[0] == u'N' && upper[1].isDigit()) {
            const int d = upper[1].digitValue();
            // Keypad digits use the digit's key with the keypad modifier and type the digit
            // itself.
            for (int r = 0; r < count; ++r)
                out.tap(Qt::Key_0 + d, Qt::KeypadModifier, QString(upper[1]));
            continue;
        }
        return invalid("Invalid key");
    }
    // Every modifier word pressed but not released gets its release here, so "{SHIFTDN}ab" ends
    // with a Shift release.
    out.releaseAll();
    return std::move(out.strokes);
}

// There is no key syntax and no modifier word here, so nothing is ever held and no release pass is
// needed.
std::vector<KeyStroke> plainTextStrokes(const QString& text)
{
    StrokeWriter out;
    for (const QChar c : text)
        out.character(c);
    return std::move(out.strokes);
}

}  // namespace tavrin
