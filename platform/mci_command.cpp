/*
 * Reads MCI command strings into an MciCommand and gives the texts of MCI error numbers.
 * splitMciWords breaks the string into words and records which ones were quoted. parseMciCommand
 * checks the first word against the known verbs and takes the second as the device. It sorts the
 * rest into the wait and notify flags or the lower-cased word list. Failures are reported only
 * through the error number.
 */
#include "platform/mci_command.h"

#include <array>

namespace tavrin {

namespace {

struct ErrorRow {
    int code;
    const char* text;
};

// clang-format off
constexpr std::array<ErrorRow, 20> kErrorTexts = {{
    {mci_error::InvalidDeviceId,       "The device name given is not open or is not known."},
    {mci_error::UnrecognizedKeyword,   "The command contains a word the device does not know."},
    {mci_error::UnrecognizedCommand,   "The command is not a known media command."},
    {mci_error::Hardware,              "The media device reported a hardware error."},
    {mci_error::InvalidDeviceName,     "The device name is not valid."},
    {mci_error::CannotLoadDriver,      "No media device is available for this file or type."},
    {mci_error::MissingCommandString,  "No command was given."},
    {mci_error::MissingStringArgument, "A text value is missing from the command."},
    {mci_error::BadInteger,            "A number in the command is not a whole number."},
    {mci_error::MissingParameter,      "The command needs a value that is missing."},
    {mci_error::UnsupportedFunction,   "The media device cannot carry out this command."},
    {mci_error::FileNotFound,          "The media file cannot be found."},
    {mci_error::DeviceNotReady,        "The media device is not ready."},
    {mci_error::OutOfRange,            "A value in the command is out of range."},
    {mci_error::DuplicateAlias,        "The alias is already used by an open device."},
    {mci_error::MissingDeviceName,     "The command needs a device name."},
    {mci_error::BadTimeFormat,         "The time format is not supported."},
    {mci_error::NoClosingQuote,        "A quoted value has no closing quote."},
    {mci_error::InvalidFile,           "The media file cannot be played: its format is not supported or a decoder is missing."},
    {mci_error::None,                  "The command succeeded."},
}};

// The commands this layer knows; the ones that name no device are marked.
struct VerbRow {
    const char* verb;
    bool needsDevice;
};
constexpr std::array<VerbRow, 20> kVerbs = {{
    {"open", true}, {"close", true}, {"play", true}, {"pause", true}, {"resume", true},
    {"stop", true}, {"seek", true}, {"status", true}, {"set", true}, {"setaudio", true},
    {"window", true}, {"put", true}, {"where", true}, {"update", true}, {"info", true},
    {"capability", true}, {"cue", true}, {"step", true}, {"record", true}, {"sysinfo", true},
}};
// clang-format on

}  // namespace

// A linear scan of the text table. 0 has its own text, so only numbers outside the table get
// "Unknown error code".
QString mciErrorText(int code)
{
    for (const ErrorRow& row : kErrorTexts)
        if (row.code == code)
            return QString::fromLatin1(row.text);
    return QStringLiteral("Unknown error code");
}

// A quote can start or end inside a word, and the word continues: ab"c d"e gives the one word "abc
// de", marked quoted. A pair of quotes with nothing between still makes a word, an empty one.
bool splitMciWords(const QString& text, QStringList* words, QList<bool>* quoted)
{
    QString word;
    bool inWord = false, inQuotes = false, wasQuoted = false;
    const auto finish = [&] {
        if (inWord) {
            words->append(word);
            if (quoted)
                quoted->append(wasQuoted);
        }
        word.clear();
        inWord = wasQuoted = false;
    };
    for (const QChar c : text) {
        if (inQuotes) {
            if (c == u'"')
                inQuotes = false;
            else
                word.append(c);
        } else if (c == u'"') {
            // Setting inWord here is what keeps an empty quoted word from being dropped by
            // finish().
            inQuotes = inWord = wasQuoted = true;
        } else if (c.isSpace()) {
            finish();
        } else {
            word.append(c);
            inWord = true;
        }
    }
    // On an open quote, the words finished so far stay appended to `words`.
    if (inQuotes)
        return false;
    finish();
    return true;
}

std::optional<QString> MciCommand::valueAfter(const QString& keyword) const
{
    // The first occurrence counts, and the match is case-sensitive against lower-cased words, so
    // keywords are passed in lower case. For "play s from 500 to 900", "from" gives "500".
    const qsizetype i = words.indexOf(keyword);
    if (i < 0 || i + 1 >= words.size())
        return std::nullopt;
    return words.at(i + 1);
}

// `error` must not be null; it is set to None first and overwritten on each failure.
std::optional<MciCommand> parseMciCommand(const QString& text, int* error)
{
    *error = mci_error::None;
    QStringList words;
    QList<bool> quoted;
    if (!splitMciWords(text, &words, &quoted)) {
        *error = mci_error::NoClosingQuote;
        return std::nullopt;
    }
    if (words.isEmpty()) {
        *error = mci_error::MissingCommandString;
        return std::nullopt;
    }
    MciCommand command;
    // Only the verb is lower-cased here; the device keeps its case.
    command.verb = words.at(0).toLower();
    const VerbRow* verb = nullptr;
    for (const VerbRow& row : kVerbs)
        if (command.verb == QLatin1String(row.verb))
            verb = &row;
    if (!verb) {
        *error = mci_error::UnrecognizedCommand;
        return std::nullopt;
    }
    if (words.size() < 2) {
        *error = mci_error::MissingDeviceName;
        return std::nullopt;
    }
    command.device = words.at(1);
    for (qsizetype i = 2; i < words.size(); ++i) {
        // A quoted word is never read as the wait or notify flag and keeps its case. `quoted` has
        // one entry per word, so it lines up with `words` by index.
        const QString w = quoted.at(i) ? words.at(i) : words.at(i).toLower();
        if (!quoted.at(i) && w == QLatin1String("wait"))
            command.wait = true;
        else if (!quoted.at(i) && w == QLatin1String("notify"))
            command.notify = true;
        else
            command.words.append(w);
    }
    return command;
}

}  // namespace tavrin
