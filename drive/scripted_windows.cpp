/*
 * Gives every running process one pretend main window, made on the first mainWindow call for its
 * pid and dropped when a later call finds the process gone. windows_ maps handles to each window's
 * pid, program name and frame, and byProcess_ maps pids back to handles. Every operation on a
 * window goes through record, which rejects unknown handles and writes one transcript line; only
 * setGeometry also changes state. keysText turns key strokes into the text of the keys line.
 */
#include "drive/scripted_windows.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QThread>
#include <QtGui/QKeySequence>

#include "drive/transcript.h"

namespace tavrin::drive {

namespace {

// The program a process runs, by file name; empty when it has ended. A
// child that has not yet replaced our program by its own is waited for (at
// most 2 s).
QString programName(qint64 pid)
{
    const QString proc = QStringLiteral("/proc/%1").arg(pid);
    // The exe link of a child still running this program points to this path, so the canonical
    // form is needed for the comparison to match.
    const QString own = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (!QFileInfo::exists(proc))
            return QString();
        // An unreadable link yields an empty target; the process then goes by its pid number, e.g.
        // "4711".
        const QString exe = QFile::symLinkTarget(proc + QStringLiteral("/exe"));
        if (exe.isEmpty())
            return QString::number(pid);
        // After 2000 ms the name is returned even if it is still this program's.
        if (exe != own || waited.elapsed() > 2000)
            return QFileInfo(exe).fileName();
        QThread::msleep(5);
    }
}

bool isModifier(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta;
}

}  // namespace

std::optional<quint64> ScriptedWindows::mainWindow(qint64 pid)
{
    // A known pid is checked again on every call: if its process has ended, both maps lose it and
    // the handle is never given out again, since next_ only grows.
    if (const auto it = byProcess_.find(pid); it != byProcess_.end()) {
        if (!programName(pid).isEmpty())
            return it->second;
        windows_.erase(it->second);
        byProcess_.erase(it);
        return std::nullopt;
    }
    const QString name = programName(pid);
    if (name.isEmpty())
        return std::nullopt;
    // Handles count up from 1 in the order pids are first asked for; a new process that reuses an
    // ended pid gets a fresh handle.
    const quint64 window = next_++;
    windows_[window] = Window{pid, name, QRect(0, 0, 640, 480)};
    byProcess_[pid] = window;
    return window;
}

std::optional<QRect> ScriptedWindows::geometry(quint64 window)
{
    const auto it = windows_.find(window);
    if (it == windows_.end())
        return std::nullopt;
    return it->second.frame;
}

bool ScriptedWindows::record(quint64 window, const QString& what)
{
    const auto it = windows_.find(window);
    if (it == windows_.end())
        return false;
    // Line form: "window NAME WHAT", NAME being the program's file name.
    transcript_.write(QStringLiteral("window ") + it->second.name + u' ' + what);
    return true;
}

bool ScriptedWindows::setGeometry(quint64 window, const QRect& frame)
{
    // An empty or negative size is refused before anything is written; record then rejects unknown
    // handles, so the frame only changes for an existing window.
    if (frame.width() <= 0 || frame.height() <= 0 ||
        !record(
            window,
            QStringLiteral("moved %1 %2 %3 %4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())))
        return false;
    // Indexing cannot add a window here, because record has just found it.
    windows_[window].frame = frame;
    return true;
}

bool ScriptedWindows::raise(quint64 window)
{
    return record(window, QStringLiteral("front"));
}

bool ScriptedWindows::lower(quint64 window)
{
    return record(window, QStringLiteral("back"));
}

bool ScriptedWindows::setInputEnabled(quint64 window, bool enabled)
{
    return record(window, enabled ? QStringLiteral("enabled") : QStringLiteral("disabled"));
}

bool ScriptedWindows::requestClose(quint64 window)
{
    return record(window, QStringLiteral("close"));
}

QString ScriptedWindows::keysText(const std::vector<KeyStroke>& strokes)
{
    QString text;
    for (const KeyStroke& s : strokes) {
        // Releases and lone modifier presses write nothing; modifiers appear only inside a
        // combination.
        if (!s.press || isModifier(s.key))
            continue;
        // Plain means one printable character (not below 0x20, not DEL) without Ctrl, Alt or
        // keypad, so Shift+a with text "A" writes "A".
        const bool plain = s.text.size() == 1 && s.text[0].unicode() >= 0x20 && s.text[0].unicode() != 0x7f &&
            !(s.modifiers & (Qt::ControlModifier | Qt::AltModifier)) && !(s.modifiers & Qt::KeypadModifier);
        if (plain) {
            text += s.text;
            continue;
        }
        // Shift is named only for strokes without text; Tab with text "\t" is not plain and writes
        // "{Tab}".
        const Qt::KeyboardModifiers shown = s.modifiers &
            (Qt::ControlModifier | Qt::AltModifier | Qt::KeypadModifier |
             (s.text.isEmpty() ? Qt::ShiftModifier : Qt::NoModifier));
        text += u'{' + QKeySequence(QKeyCombination(shown, Qt::Key(s.key))).toString() + u'}';
    }
    return text;
}

bool ScriptedWindows::sendKeys(quint64 window, const std::vector<KeyStroke>& strokes, QString* error)
{
    // Escaping keeps quotes and line breaks in the keys from breaking the line; this fails only
    // for an unknown handle.
    if (record(window, QStringLiteral("keys \"%1\"").arg(escapeDialogText(keysText(strokes)))))
        return true;
    if (error)
        *error = QStringLiteral("Could not identify application's main window.");
    return false;
}

bool ScriptedWindows::dropFiles(quint64 window, const QStringList& files, QString* error)
{
    if (record(window, QStringLiteral("drop \"%1\"").arg(escapeDialogText(files.join(u'|')))))
        return true;
    if (error)
        *error = QStringLiteral("Application does not accept dropped files.");
    return false;
}

}  // namespace tavrin::drive
