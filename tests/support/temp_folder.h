#pragma once
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

namespace tavrin::test {

// A temporary folder for one test, removed afterwards.
class TempFolder {
public:
    TempFolder();
    QString path() const { return dir_.path(); }
    QString file(const QString& relative) const;
    // Writes `data` to `relative`, creating folders; returns the full path.
    QString write(const QString& relative, const QByteArray& data) const;
    static QByteArray read(const QString& path);

private:
    QTemporaryDir dir_;
};

}  // namespace tavrin::test
