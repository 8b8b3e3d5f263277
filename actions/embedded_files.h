#pragma once
// What the file actions need of the embedded file library, as a seam: the
// runtime passes the library itself (LibraryEmbeddedFiles), tests a fake.
#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>

namespace tavrin {

class ContainerLibrary;

class EmbeddedFiles {
public:
    virtual ~EmbeddedFiles() = default;
    // The member's content size, or nothing when there is no such member.
    virtual std::optional<qint64> memberSize(const QString& name) = 0;
    // The member's content (inflated), or nothing with `error` set ("" when
    // there is no such member).
    virtual std::optional<QByteArray> memberData(const QString& name, QString* error) = 0;
    // Writes the member to `hostTarget`, replacing it; on failure `error`
    // receives "File does not exist." or the failure's text.
    virtual bool extractToFile(const QString& name, const QString& hostTarget, QString* error) = 0;
};

// The embedded file library behind the seam.
class LibraryEmbeddedFiles : public EmbeddedFiles {
public:
    explicit LibraryEmbeddedFiles(ContainerLibrary& library) : library_(library) {}
    std::optional<qint64> memberSize(const QString& name) override;
    std::optional<QByteArray> memberData(const QString& name, QString* error) override;
    bool extractToFile(const QString& name, const QString& hostTarget, QString* error) override;

private:
    ContainerLibrary& library_;
};

}  // namespace tavrin
