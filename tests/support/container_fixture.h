#pragma once
// Builds container files byte by byte for the tests, on a code path of its
// own (not the packer's writer), so that both can be checked against it.
#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace tavrin::test {

struct FixtureMember {
    QByteArray name;  // raw Windows-1252 bytes
    quint8 kind = 0;
    QByteArray data;
    bool compress = false;
    qint32 width = 0, height = 0;
    quint8 alpha = 0;
    // Overrides for hostile entries.
    std::optional<qint32> offset, storedSize, unpackedSize;
};

struct FixtureContainer {
    QByteArray leading = "MZ-runtime-image";  // bytes before the members
    qint32 reserved = 0;
    quint8 testRun = 0;
    qint32 startPage = 1;  // written when testRun == 3
    QByteArray debugArgument, functionsFolder, imageLibraryFolder, iconFile;
    bool packageForm = false;
    quint8 runMode = 0, singleInstance = 0, changeDisplay = 0;
    qint32 displayWidth = 0, displayHeight = 0;
    quint8 displayBits = 0;
    QByteArray splashImage, previewImage;
    QList<FixtureMember> members;

    // Hostile knobs.
    std::optional<qint32> dirLengthOverride;
    std::optional<qint32> trailerOverride;
    std::optional<QByteArray> rawDirectory;  // inflated directory bytes as given
    int truncateCompressedDirectoryBy = 0;

    FixtureContainer& add(const QByteArray& name, const QByteArray& data, bool compress = false, quint8 kind = 0)
    {
        FixtureMember m;
        m.name = name;
        m.data = data;
        m.compress = compress;
        m.kind = kind;
        members.append(m);
        return *this;
    }

    QByteArray directoryBytes() const;  // what the directory inflates to
    QByteArray build() const;
    // Writes build() to `path`; returns the path.
    QString writeTo(const QString& path) const;
};

QByteArray zlibCompress(const QByteArray& data);

}  // namespace tavrin::test
