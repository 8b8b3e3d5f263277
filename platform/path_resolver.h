#pragma once
// Turns the Windows-form file names a publication uses ("C:\Pub\a.png",
// "images\a.png", "\Data\x.txt") into host paths. "\" and "/" both separate;
// a drive letter is mapped (or dropped); every part is matched against the
// host file system without regard to case, as Windows would. This is the one
// place that splits publication paths; nothing else does it by hand.
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace tavrin {

class PathResolver {
public:
    PathResolver() = default;
    explicit PathResolver(QString baseFolder) : base_(std::move(baseFolder)) {}

    // The folder that relative names and names without a drive start from:
    // the publication's folder.
    void setBaseFolder(const QString& folder) { base_ = folder; }
    QString baseFolder() const { return base_; }

    // "C:" -> host folder. Unmapped drives are dropped (the rest of the name
    // is taken from the host root).
    void mapDrive(QChar letter, const QString& hostFolder);

    // The host path for a publication name. Parts that exist on disk take the
    // letter case they have there; parts that do not exist are kept as given
    // (so a file about to be created gets the name the script asked for).
    // "." parts are dropped and ".." climbs, as Windows does.
    QString resolve(const QString& name) const;

    // The splitting rules, shared with everyone who needs them.
    static bool isSeparator(QChar c) { return c == u'\\' || c == u'/'; }
    static bool hasDrive(const QString& name);
    // Text after the last "\", "/" or drive colon.
    static QString fileNamePart(const QString& name);
    // Everything up to and including the last "\", "/" or drive colon.
    static QString folderPart(const QString& name);
    // The extension with its dot ("" when there is none).
    static QString extensionPart(const QString& name);
    static QStringList splitParts(const QString& name);
    // "C:" for a name with a drive letter, "\\server\share" for a network
    // name, "" otherwise.
    static QString drivePart(const QString& name);
    // True for "embedded:\\\name" (any case).
    static bool isEmbeddedName(const QString& name);

    // The entry of `folder` whose name equals `part` without regard to case;
    // an exact match wins. Empty when none.
    static QString matchEntry(const QString& folder, const QString& part);

private:
    QString base_;
    QHash<QChar, QString> drives_;
};

}  // namespace tavrin
