#pragma once
// Our MCI command-string layer: the strings publications send with
// MCICommand ("open x.wav type waveaudio alias s", "play s from 0 wait",
// "status s length" ...) read into a command, and the error numbers and
// texts scripts see in MCIResult and [LastError]. What a command does is the
// media actions' (actions/mci_session). QtCore only.
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace tavrin {

// The error numbers scripts compare MCIResult with.
namespace mci_error {
constexpr int None = 0;
constexpr int InvalidDeviceId = 257;
constexpr int UnrecognizedKeyword = 259;
constexpr int UnrecognizedCommand = 261;
constexpr int Hardware = 262;
constexpr int InvalidDeviceName = 263;
constexpr int CannotLoadDriver = 266;
constexpr int MissingCommandString = 267;
constexpr int MissingStringArgument = 269;
constexpr int BadInteger = 270;
constexpr int MissingParameter = 273;
constexpr int UnsupportedFunction = 274;
constexpr int FileNotFound = 275;
constexpr int DeviceNotReady = 276;
constexpr int OutOfRange = 282;
constexpr int DuplicateAlias = 289;
constexpr int MissingDeviceName = 292;
constexpr int BadTimeFormat = 293;
constexpr int NoClosingQuote = 294;
constexpr int InvalidFile = 296;
}  // namespace mci_error

// The text of an error number; "Unknown error code" for a number without one.
QString mciErrorText(int code);

struct MciCommand {
    QString verb;    // lower case: open, play, status ...
    QString device;  // a file, an alias, a device type or "all", quotes removed
    bool wait = false;
    bool notify = false;
    // The words after the device name, lower-cased, with "wait" and
    // "notify" taken out; a quoted word keeps its case.
    QStringList words;

    // The word after `keyword` ("from" -> "500"); nothing when the keyword
    // is absent or last.
    std::optional<QString> valueAfter(const QString& keyword) const;
    bool has(const QString& keyword) const { return words.contains(keyword); }
};

// Reads a command string; nothing with `error` set when it cannot be read
// (an empty string, an unknown command, a missing device name, an open
// quote).
std::optional<MciCommand> parseMciCommand(const QString& text, int* error);

// The words of a command string: blanks separate, double quotes group (the
// quotes removed). False for a quote that is not closed.
bool splitMciWords(const QString& text, QStringList* words, QList<bool>* quoted = nullptr);

}  // namespace tavrin
