#pragma once
// Other programs' windows as the driver sees them without a display: every
// running process has one main window (handles from 1, in the order they
// are first asked for), at 0,0 and 640 by 480 until a script moves it, on a
// work area of 1024 by 768. What the scripts do to them is written to the
// transcript, naming the program by its file name:
//   window NAME moved X Y W H | front | back | disabled | enabled | close
//   window NAME keys "TEXT"   (named keys and shortcuts as {Tab}, {Ctrl+C})
//   window NAME drop "FILE|FILE"
// No window has a title or class to be found by.
#include <map>

#include "hosts/window_host.h"

namespace tavrin::drive {

class Transcript;

class ScriptedWindows final : public WindowHost {
public:
    explicit ScriptedWindows(Transcript& transcript) : transcript_(transcript) {}

    bool supported() const override { return true; }
    std::optional<quint64> mainWindow(qint64 pid) override;
    std::optional<quint64> findWindow(const QString&) override { return std::nullopt; }
    std::optional<QRect> geometry(quint64 window) override;
    bool setGeometry(quint64 window, const QRect& frame) override;
    QRect workArea(quint64) override { return QRect(0, 0, 1024, 768); }
    bool raise(quint64 window) override;
    bool lower(quint64 window) override;
    bool setInputEnabled(quint64 window, bool enabled) override;
    bool requestClose(quint64 window) override;
    bool sendKeys(quint64 window, const std::vector<KeyStroke>& strokes, QString* error) override;
    bool acceptsDrops(quint64 window) override { return windows_.count(window) != 0; }
    bool dropFiles(quint64 window, const QStringList& files, QString* error) override;

    // The keys as the transcript writes them.
    static QString keysText(const std::vector<KeyStroke>& strokes);

private:
    struct Window {
        qint64 pid = 0;
        QString name;
        QRect frame{0, 0, 640, 480};
    };
    bool record(quint64 window, const QString& what);

    Transcript& transcript_;
    std::map<quint64, Window> windows_;
    std::map<qint64, quint64> byProcess_;
    quint64 next_ = 1;
};

}  // namespace tavrin::drive
